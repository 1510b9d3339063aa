import { describe, expect, it } from "vitest";
import { readSettings } from "./settings";

describe("build-time settings", () => {
  it("defaults to the local work service", () => {
    expect(readSettings({})).toEqual({
      apiBaseUrl: "http://127.0.0.1:8000/api",
      realtime: { host: "127.0.0.1", port: 6001, tls: false, key: "zibo-local-key" },
      gif: { url: "http://127.0.0.1:8000/api/gif-service/v1", key: "local-gif-key" },
      helpCenterUrl: "",
      restoreWord: "RESTAURAR",
    });
  });

  it("reads given values and drops a trailing slash from the base URL", () => {
    const settings = readSettings({
      VITE_API_BASE_URL: "https://work.example.test/api/",
      VITE_REALTIME_HOST: "rt.example.test",
      VITE_REALTIME_PORT: "443",
      VITE_REALTIME_TLS: "true",
      VITE_REALTIME_KEY: "k",
    });
    expect(settings.apiBaseUrl).toBe("https://work.example.test/api");
    expect(settings.realtime).toEqual({ host: "rt.example.test", port: 443, tls: true, key: "k" });
  });

  it.each([
    ["https://help.example.test/pt", "https://help.example.test/pt"],
    ["javascript:alert(1)", ""],
    ["", ""],
  ])("keeps the help address %j only when it is a web page", (value, expected) => {
    expect(readSettings({ VITE_HELP_CENTER_URL: value }).helpCenterUrl).toBe(expected);
  });

  it("keeps a GIF key set to nothing on purpose, and follows the base URL for the stand-in's address", () => {
    expect(readSettings({ VITE_GIF_SERVICE_KEY: "" }).gif.key).toBe("");
    expect(readSettings({ VITE_API_BASE_URL: "http://127.0.0.1:9100/api" }).gif.url).toBe("http://127.0.0.1:9100/api/gif-service/v1");
  });

  it("ignores a port that is not a port", () => {
    expect(readSettings({ VITE_REALTIME_PORT: "http" }).realtime.port).toBe(6001);
  });
});
