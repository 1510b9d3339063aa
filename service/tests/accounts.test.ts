import { readdirSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { Api, type ErrorBody, type SignedIn, type UserRecord } from "./support/api";
import { latestMail, outboxMails } from "./support/outbox";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

let service: RunningService;
let api: Api;

beforeAll(async () => {
  service = await startService();
  api = new Api(service.apiUrl);
});
afterAll(async () => service?.stop());

let counter = 0;
const freshEmail = () => `pessoa${++counter}.${Date.now()}@zibo.test`;

async function signUp(email: string, password = "senha1234") {
  return api.call<{ user: UserRecord } & ErrorBody>("POST", "/user", {
    body: { name: "Pessoa Nova", email, password, token: null, lang: "pt-BR" },
  });
}

describe("sign-in", () => {
  it("answers user, token and the role in the user's enterprise", async () => {
    const answer = await api.signIn(demo.manager, demoPassword);
    expect(answer.user.email).toBe(demo.manager);
    expect(answer.token.length).toBeGreaterThan(40);
    expect(answer.role?.role_name).toBe("Gerente");
    expect(answer.invite_accepted).toBe(false);
  });

  it.each([
    ["a wrong password", demo.owner, "wrong-password"],
    ["an unknown e-mail", "ninguem@zibo.test", demoPassword],
  ])("refuses %s with the same 401", async (_case, email, password) => {
    const answer = await api.call("POST", "/auth", { body: { email, password } });
    expect(answer.status).toBe(401);
    expect(answer.body.message).toBe("E-mail ou senha incorretos.");
  });

  it("makes an account wait after five wrong passwords, even for the right one, without holding up others", async () => {
    const email = freshEmail();
    await signUp(email);
    for (let i = 0; i < 5; i++) {
      expect((await api.call("POST", "/auth", { body: { email, password: `errada-${i}` } })).status).toBe(401);
    }
    const held = await api.call<ErrorBody & { retry_after: number }>("POST", "/auth", { body: { email, password: "senha1234" } });
    expect(held.status).toBe(429);
    expect(held.headers.get("Retry-After")).toBe("1");
    expect(held.body.retry_after).toBe(1);
    expect((await api.signIn(demo.manager, demoPassword)).user.email).toBe(demo.manager);

    await new Promise((resolve) => setTimeout(resolve, 1100));
    expect((await api.signIn(email, "senha1234")).user.email).toBe(email);
  });

  it("signs out: the token ends at once, and signing out again changes nothing", async () => {
    const { token, user } = await api.signIn(demo.member, demoPassword);
    const other = await api.signIn(demo.member, demoPassword);
    expect((await api.call("POST", "/auth/logout", { token })).status).toBe(200);
    expect((await api.call("GET", `/user/${user.id}`, { token })).status).toBe(401);
    expect((await api.call("POST", "/auth/logout", { token })).status).toBe(200);
    expect((await api.call("GET", `/user/${user.id}`, { token: other.token })).status).toBe(200);
  });

  it("stores only a hash: the token works as bearer, a changed token does not", async () => {
    const { token, user } = await api.signIn(demo.member, demoPassword);
    expect((await api.call("GET", `/user/${user.id}`, { token })).status).toBe(200);
    expect((await api.call("GET", `/user/${user.id}`, { token: `${token}x` })).status).toBe(401);
    expect((await api.call("GET", `/user/${user.id}`)).status).toBe(401);
  });
});

describe("sign-up and e-mail verification", () => {
  it.each([
    ["no name", { name: "", email: "x@zibo.test", password: "senha1234" }, "name"],
    ["a bad e-mail", { name: "X", email: "not-an-email", password: "senha1234" }, "email"],
    ["a short password", { name: "X", email: "y@zibo.test", password: "a1" }, "password"],
    ["a password without digits", { name: "X", email: "z@zibo.test", password: "abcdefghij" }, "password"],
    ["a password that is not text", { name: "X", email: "w@zibo.test", password: 12345678 }, "password"],
  ])("refuses %s per field", async (_case, body, field) => {
    const answer = await api.call("POST", "/user", { body });
    expect(answer.status).toBe(422);
    expect(answer.body.errors?.[field]).toHaveLength(1);
    const fields = (answer.body.error as { fields: { field: string; error: string }[] }).fields;
    expect(fields.map((f) => f.field)).toContain(field);
  });

  it("refuses an e-mail already in use, whatever its case", async () => {
    const answer = await signUp(demo.owner.toUpperCase());
    expect(answer.status).toBe(422);
    expect(answer.body.errors?.email?.[0]).toBe("Este e-mail já está em uso.");
  });

  it("creates an unverified account and verifies it with the e-mailed code", async () => {
    const email = freshEmail();
    expect((await signUp(email)).status).toBe(201);
    const session = await api.signIn(email, "senha1234");
    expect(session.user.email_verified_at).toBeNull();
    expect(session.role).toBeNull();

    const mail = latestMail(service.outboxDir, email, "email_verification");
    expect(mail.data.code).toMatch(/^\d{6}$/);
    const wrongCode = mail.data.code === "000000" ? "111111" : "000000";
    const refused = await api.call("POST", "email/verify-code", { token: session.token, body: { code: wrongCode } });
    expect(refused.status).toBe(422);
    expect(refused.body.error).toBe("Código inválido ou expirado.");

    const verified = await api.call<{ user: UserRecord }>("POST", "email/verify-code", {
      token: session.token,
      body: { code: mail.data.code },
    });
    expect(verified.status).toBe(200);
    expect(verified.body.user.email_verified_at).not.toBeNull();
  });

  it("kills a code after five wrong tries", async () => {
    const email = freshEmail();
    await signUp(email);
    const { token } = await api.signIn(email, "senha1234");
    const code = latestMail(service.outboxDir, email, "email_verification").data.code!;
    const wrong = code === "999999" ? "888888" : "999999";
    for (let i = 0; i < 5; i++) await api.call("POST", "email/verify-code", { token, body: { code: wrong } });
    const late = await api.call("POST", "email/verify-code", { token, body: { code } });
    expect(late.status).toBe(422);

    // A new code from the resend works.
    expect((await api.call("POST", "email/verification-notification", { token })).status).toBe(200);
    const fresh = latestMail(service.outboxDir, email, "email_verification").data.code;
    expect((await api.call("POST", "email/verify-code", { token, body: { code: fresh } })).status).toBe(200);
  });

  it("signs in once through the e-mailed link, which also verifies the address", async () => {
    const email = freshEmail();
    await signUp(email);
    const link = latestMail(service.outboxDir, email, "email_verification").data.token!;
    const exchanged = await api.call<SignedIn>("POST", "/auth/exchange-code", { body: { code: link } });
    expect(exchanged.status).toBe(200);
    expect(exchanged.body.user.email_verified_at).not.toBeNull();
    expect((await api.call("POST", "/auth/exchange-code", { body: { code: link } })).status).toBe(422);
  });

  it("refuses a name that is not UTF-8 before anything is stored or mailed", async () => {
    const email = freshEmail();
    const form = new URLSearchParams({ email, password: "senha1234" }).toString();
    const answer = await api.call("POST", "/user", {
      rawBody: `name=%FF%FE&${form}`,
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
    });
    expect(answer.status).toBe(422);
    expect(answer.body.errors?.name).toHaveLength(1);
    expect((await api.call("POST", "/auth", { body: { email, password: "senha1234" } })).status).toBe(401);
    expect(outboxMails(service.outboxDir).filter((m) => m.to === email)).toHaveLength(0);
    expect(readdirSync(service.outboxDir).filter((name) => name.startsWith("."))).toEqual([]);

    const { token, user } = await api.signIn(demo.member, demoPassword);
    const rename = await api.call("PUT", `/user/${user.id}`, {
      token,
      rawBody: "name=%FF%FE",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
    });
    expect(rename.status).toBe(422);
    expect(rename.body.errors?.name).toHaveLength(1);
  });

  it("lets the address change before verification and mails the new one", async () => {
    const email = freshEmail();
    await signUp(email);
    const { token } = await api.signIn(email, "senha1234");
    const other = freshEmail();
    const changed = await api.call<{ user: UserRecord }>("PUT", "user/email", { token, body: { email: other } });
    expect(changed.status).toBe(200);
    expect(changed.body.user.email).toBe(other);
    expect(latestMail(service.outboxDir, other, "email_verification").data.code).toMatch(/^\d{6}$/);
    const taken = await api.call("PUT", "user/email", { token, body: { email: demo.owner } });
    expect(taken.status).toBe(422);
  });
});

describe("password reset and change", () => {
  it("answers the same for unknown addresses and mails nothing", async () => {
    const before = outboxMails(service.outboxDir).length;
    const answer = await api.call("POST", "/auth/reset-password", { body: { email: "ghost@zibo.test", lang: "en" } });
    expect(answer.status).toBe(200);
    expect(outboxMails(service.outboxDir)).toHaveLength(before);
  });

  it("resets once with the e-mailed token and signs out every device", async () => {
    const email = freshEmail();
    await signUp(email);
    const old = await api.signIn(email, "senha1234");
    expect((await api.call("POST", "/auth/reset-password", { body: { email, lang: "pt-BR" } })).status).toBe(200);
    const token = latestMail(service.outboxDir, email, "password_reset").data.token!;

    const short = await api.call("POST", "/auth/change-password", { body: { token_reset_password: token, password: "12345" } });
    expect(short.status).toBe(422);
    const done = await api.call("POST", "/auth/change-password", { body: { token_reset_password: token, password: "nova-senha" } });
    expect(done.status).toBe(200);
    expect((await api.call("POST", "/auth/change-password", { body: { token_reset_password: token, password: "outra-senha" } })).status).toBe(422);

    expect((await api.call("GET", `/user/${old.user.id}`, { token: old.token })).status).toBe(401);
    expect((await api.signIn(email, "nova-senha")).user.email).toBe(email);
  });

  it("changes the password with the profile rules and can sign out the other devices", async () => {
    const email = freshEmail();
    await signUp(email);
    const here = await api.signIn(email, "senha1234");
    const there = await api.signIn(email, "senha1234");
    const change = (body: object) => api.call("PUT", "/user/change-password", { token: here.token, body });

    const wrongCurrent = await change({ passwordCurrent: "nope", passwordNew: "Nova#Senha1", logout_others: false });
    expect(wrongCurrent.status).toBe(422);
    expect(wrongCurrent.body.errors?.passwordCurrent).toBeDefined();
    const weak = await change({ passwordCurrent: "senha1234", passwordNew: "senhafraca1", logout_others: false });
    expect(weak.body.errors?.passwordNew).toBeDefined();

    expect((await change({ passwordCurrent: "senha1234", passwordNew: "Nova#Senha1", logout_others: true })).status).toBe(200);
    expect((await api.call("GET", `/user/${here.user.id}`, { token: here.token })).status).toBe(200);
    expect((await api.call("GET", `/user/${here.user.id}`, { token: there.token })).status).toBe(401);
    // The page then signs this window out too, which ends its own token as well.
    await api.call("POST", "/auth/logout", { token: here.token });
    expect((await api.call("GET", `/user/${here.user.id}`, { token: here.token })).status).toBe(401);
  });
});

describe("profile and language", () => {
  it("lets a user read and change only their own account", async () => {
    const owner = await api.signIn(demo.owner, demoPassword);
    const member = await api.signIn(demo.member, demoPassword);
    expect((await api.call("GET", `/user/${member.user.id}`, { token: owner.token })).status).toBe(403);
    expect((await api.call("PUT", `/user/${member.user.id}`, { token: owner.token, body: { name: "X" } })).status).toBe(403);

    const updated = await api.call<{ user: UserRecord & { about: string } }>("PUT", `/user/${owner.user.id}`, {
      token: owner.token,
      body: { name: "Ana Dona", about: "<b>sobre</b>", company: "" },
    });
    expect(updated.status).toBe(200);
    expect(updated.body.user.about).toBe("<b>sobre</b>");
    const badUrl = await api.call("PUT", `/user/${owner.user.id}`, { token: owner.token, body: { url: "javascript:alert(1)" } });
    expect(badUrl.status).toBe(422);
  });

  it("keeps the language on the server", async () => {
    const { token } = await api.signIn(demo.member, demoPassword);
    expect((await api.call("POST", "/user-language", { token, body: { language: "en" } })).status).toBe(200);
    expect((await api.call<{ message: string }>("GET", "/user-language", { token })).body.message).toBe("en");
    expect((await api.call("POST", "/user-language", { token, body: { language: "fr" } })).status).toBe(422);
    expect((await api.call("GET", "/user-language")).status).toBe(401);
  });

  it("accepts the closing page's offline beacon, which carries no token", async () => {
    const beacon = await api.call("POST", "/user/offline", {
      rawBody: "{}",
      headers: { "Content-Type": "text/plain;charset=UTF-8", Origin: "zibo://localhost" },
    });
    expect(beacon.status).toBe(200);
  });
});
