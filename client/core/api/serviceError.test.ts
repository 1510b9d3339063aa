import { AxiosError, type AxiosResponse, type InternalAxiosRequestConfig, AxiosHeaders } from "axios";
import { describe, expect, it } from "vitest";
import { isServiceError, serviceCall, toServiceError } from "./serviceError";

function responseFailure(status: number, data: unknown): AxiosError {
  const config = { headers: new AxiosHeaders() } as InternalAxiosRequestConfig;
  const response: AxiosResponse = { data, status, statusText: "", headers: {}, config };
  return new AxiosError("Request failed with status code " + status, "ERR_BAD_REQUEST", config, null, response);
}

describe("error value", () => {
  it.each([
    {
      label: "service message and validation details",
      failure: responseFailure(422, { message: "Dados inválidos", errors: { name: ["obrigatório"] } }),
      expected: { status: 422, message: "Dados inválidos", errors: { name: ["obrigatório"] } },
    },
    {
      label: "no message in the body: the failure's own",
      failure: responseFailure(404, {}),
      expected: { status: 404, message: "Request failed with status code 404" },
    },
    {
      label: "no response: status 500 and the transport's message",
      failure: new AxiosError("Network Error", "ERR_NETWORK"),
      expected: { status: 500, message: "Network Error" },
    },
    {
      label: "nothing at all: the unknown-error text",
      failure: "boom",
      expected: { status: 500, message: "Erro desconhecido" },
    },
    {
      label: "a body that is not an object",
      failure: responseFailure(502, "<html>bad gateway</html>"),
      expected: { status: 502, message: "Request failed with status code 502" },
    },
  ])("$label", ({ failure, expected }) => {
    expect(toServiceError(failure)).toEqual(expected);
  });

  it("reads `error` for the sign-in services", () => {
    const value = toServiceError(responseFailure(401, { message: "x", error: "Credenciais inválidas" }), { detail: "error" });
    expect(value).toEqual({ status: 401, message: "x", error: "Credenciais inválidas" });
  });

  it("uses a feature's own fallback message", () => {
    expect(toServiceError(null, { fallbackMessage: "Erro desconhecido ao buscar mensagens" }).message).toBe(
      "Erro desconhecido ao buscar mensagens",
    );
  });

  it("serviceCall resolves with the body or throws the value", async () => {
    await expect(serviceCall(Promise.resolve({ data: { ok: 1 } }))).resolves.toEqual({ ok: 1 });
    await expect(serviceCall(Promise.reject(responseFailure(403, { message: "proibido" })))).rejects.toEqual({
      status: 403,
      message: "proibido",
    });
  });

  it.each([
    [{ status: 403, message: "x" }, true],
    [{ error: "x" }, true],
    [new Error("x"), false],
    [responseFailure(500, {}), false],
    ["text", false],
    [null, false],
  ])("isServiceError(%o) → %s", (value, expected) => expect(isServiceError(value)).toBe(expected));
});
