import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { readBootSignIn, removeBootLayer } from "./bootLayer";
import { wireBootSignIn } from "./bootSignIn";

const screens = join(dirname(fileURLToPath(import.meta.url)), "screens");

/** The entry page's boot layer with its pt-BR sign-in page, as the built page carries it. */
function mountBootLayer() {
  document.body.innerHTML = `<div id="boot" data-boot="sign-in"><div data-boot-screen="sign-in" lang="pt-BR">${readFileSync(join(screens, "sign-in.pt-BR.html"), "utf8")}</div></div>`;
  return document.querySelector("form")!;
}

const field = (name: string) => document.querySelector<HTMLInputElement>(`input[name=${name}]`)!;
const alerts = () => [...document.querySelectorAll("[role=alert]")].map((element) => element.textContent);

function answer(status: number, body: unknown) {
  return vi.fn(async () => new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } }));
}

function wire() {
  const started: Array<Promise<string | null>> = [];
  wireBootSignIn(mountBootLayer(), { apiBaseUrl: "http://service.test/api", language: "pt-BR", isHandingOver: () => false, onSignInStart: (done) => started.push(done) });
  return started;
}

function send(email: string, password: string) {
  field("email").value = email;
  field("password").value = password;
  document.querySelector("form")!.requestSubmit();
}

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  window.history.replaceState(null, "", "/login");
});
afterEach(() => {
  vi.unstubAllGlobals();
  removeBootLayer();
});

describe("the boot layer's sign-in form", () => {
  it("refuses what the page refuses, under the fields, as the page draws it", () => {
    const fetch = answer(200, {});
    vi.stubGlobal("fetch", fetch);
    const started = wire();
    send("ninguém", "");
    expect(alerts()).toEqual(["Email inválido", "Informe sua senha"]);
    expect(field("email").getAttribute("aria-invalid")).toBe("true");
    expect(field("email").getAttribute("aria-describedby")).toBe("email-error");
    expect(fetch).not.toHaveBeenCalled();
    expect(started).toEqual([]);
    // Put right, the messages go.
    send("membro@zibo.test", "x");
    expect(alerts()).toEqual([]);
    expect(field("email").hasAttribute("aria-invalid")).toBe(false);
  });

  it.each([
    [401, "E-mail/senha incorretos!", "credentials"],
    [422, "E-mail/senha incorretos!", "credentials"],
    [500, "Não foi possível falar com o serviço. Verifique sua conexão e tente novamente.", "unavailable"],
  ])("a %i keeps the form with its message, stores nothing, and says so to the page that takes over", async (status, message, failure) => {
    vi.stubGlobal("fetch", answer(status, { message: "não" }));
    const started = wire();
    send("membro@zibo.test", "errada");
    expect(document.querySelector("button[type=submit]")).toHaveProperty("disabled", true);
    expect(await started[0]).toBeNull();
    expect(alerts()).toEqual([message]);
    expect(document.querySelector("button[type=submit]")).toHaveProperty("disabled", false);
    expect(localStorage.getItem("token")).toBeNull();
    expect(readBootSignIn()).toMatchObject({ email: "membro@zibo.test", password: "errada", failure });
  });

  it("signs in as the page does and leads where the page would", async () => {
    window.history.replaceState(null, "", "/login?redirect=%2Fc%2Fabc%2Fnotes");
    const fetch = answer(200, { token: "tok", user: { id: 3, name: "Carla" }, role: { role_name: "member" } });
    vi.stubGlobal("fetch", fetch);
    sessionStorage.setItem("env-filter-main-paused:7", "1");
    const started = wire();
    send(" membro@zibo.test ", "zibo-demo-123");
    expect(await started[0]).toBe("/c/abc/notes");
    expect(fetch).toHaveBeenCalledWith("http://service.test/api/auth", expect.objectContaining({ method: "POST", credentials: "include" }));
    const [, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
    expect(JSON.parse(String(init.body))).toEqual({
      email: "membro@zibo.test",
      password: "zibo-demo-123",
      lang: "pt-BR",
    });
    expect(localStorage.getItem("token")).toBe("tok");
    expect(JSON.parse(sessionStorage.getItem("role")!)).toEqual({ role_name: "member" });
    expect(sessionStorage.getItem("env-filter-main-paused:7")).toBeNull();
  });

  it.each([
    ["/login?redirect=%2F%2Fexample.com", "/"],
    ["/login?invite=tok1", "/invite/tok1"],
    ["/login?invite_connection=u1&invite=tok1", "/connection-invite/u1"],
  ])("from %s leads to %s", async (address, destination) => {
    window.history.replaceState(null, "", address);
    vi.stubGlobal("fetch", answer(200, { token: "tok", user: { id: 3 } }));
    const started = wire();
    send("membro@zibo.test", "zibo-demo-123");
    expect(await started[0]).toBe(destination);
  });

  it("leaves a form sent while the application takes over to it", () => {
    const fetch = answer(200, {});
    vi.stubGlobal("fetch", fetch);
    wireBootSignIn(mountBootLayer(), { apiBaseUrl: "http://service.test/api", language: "pt-BR", isHandingOver: () => true, onSignInStart: () => {} });
    send("membro@zibo.test", "zibo-demo-123");
    expect(fetch).not.toHaveBeenCalled();
    expect(readBootSignIn()?.submitRequested).toBe(true);
  });
});
