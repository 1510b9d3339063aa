// The local work service the suite started (see playwright.config.ts): its address, the demo
// accounts, a small API client for arranging and checking state, and its outbox of e-mails.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";

export const apiBaseUrl = `http://127.0.0.1:${process.env.ZIBO_E2E_API_PORT}/api`;
const outboxDir = join(process.env.ZIBO_E2E_SERVICE_DIR ?? "", "outbox");

export const demoPassword = "zibo-demo-123";
export const demo = { owner: "dona@zibo.test", manager: "gerente@zibo.test", member: "membro@zibo.test" } as const;

export async function api<T>(method: string, path: string, options: { token?: string; body?: unknown } = {}): Promise<T> {
  const response = await fetch(`${apiBaseUrl}${path}`, {
    method,
    headers: {
      "Content-Type": "application/json",
      ...(options.token ? { Authorization: `Bearer ${options.token}` } : {}),
    },
    body: options.body === undefined ? undefined : JSON.stringify(options.body),
  });
  const body = (await response.json().catch(() => ({}))) as T;
  if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}: ${JSON.stringify(body)}`);
  return body;
}

export interface SignedIn {
  token: string;
  user: { id: number; email: string };
}

export function signIn(email: string, password = demoPassword): Promise<SignedIn> {
  return api<SignedIn>("POST", "/auth", { body: { email, password } });
}

export async function demoEnterprise(): Promise<{ id: number; uuid: string; name: string }> {
  const owner = await signIn(demo.owner);
  const { enterprises } = await api<{ enterprises: Array<{ id: number; uuid: string; name: string }> }>(
    "GET",
    `/enterprise/user?user_id=${owner.user.id}`,
    { token: owner.token },
  );
  const enterprise = enterprises.find((e) => e.name === "Zibo Demo");
  if (!enterprise) throw new Error("the demo enterprise is missing");
  return enterprise;
}

interface OutboxMail {
  kind: string;
  to: string;
  data: { code?: string; token?: string; link?: string };
}

/** The newest e-mail of a kind sent to an address. */
export function latestMail(
  to: string,
  kind: "email_verification" | "password_reset" | "enterprise_invitation" | "connection_invitation",
): OutboxMail | undefined {
  const index = join(outboxDir, "index.jsonl");
  if (!existsSync(index)) return undefined;
  return readFileSync(index, "utf8")
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => JSON.parse(line) as OutboxMail)
    .filter((mail) => mail.kind === kind && mail.to.toLowerCase() === to.toLowerCase())
    .at(-1);
}

/**
 * A new member of the demo enterprise, signed up through an invitation: for journeys that need
 * someone no earlier journey can have left signed in, or that end a membership for good.
 */
export async function newDemoMember(name: string, prefix: string): Promise<SignedIn> {
  const enterprise = await demoEnterprise();
  const email = `${prefix}-${Date.now()}@zibo.test`;
  const owner = await signIn(demo.owner);
  const { invite } = await api<{ invite: { uuid: string } }>("POST", "/enterprise/invite-user", {
    token: owner.token,
    body: { enterprise_id: enterprise.id, email, role: "member" },
  });
  let token: string | undefined;
  for (let attempt = 0; attempt < 50 && !token; attempt++) {
    token = latestMail(email, "enterprise_invitation")?.data.token;
    if (!token) await new Promise((resolve) => setTimeout(resolve, 100));
  }
  if (!token) throw new Error(`no invitation e-mail reached ${email}`);
  await api("POST", "/user", { body: { name, email, password: demoPassword, token, lang: "pt-BR" } });
  const member = await signIn(email);
  await api("POST", `/users/accept-invite/${invite.uuid}`, { token: member.token });
  return member;
}

/**
 * A new account that went through the whole onboarding wizard and so owns exactly one
 * enterprise: for journeys that change what a person owns without touching the demo people.
 */
export async function newFounder(name: string, prefix: string): Promise<SignedIn & { enterprise: { id: number; uuid: string; name: string } }> {
  const email = `${prefix}-${Date.now()}@zibo.test`;
  await api("POST", "/user", { body: { name, email, password: demoPassword, lang: "pt-BR" } });
  let session = await signIn(email);
  let code: string | undefined;
  for (let attempt = 0; attempt < 50 && !code; attempt++) {
    code = latestMail(email, "email_verification")?.data.code;
    if (!code) await new Promise((resolve) => setTimeout(resolve, 100));
  }
  if (!code) throw new Error(`no verification e-mail reached ${email}`);
  await api("POST", "/email/verify-code", { token: session.token, body: { code } });
  session = await signIn(email);

  const form = new FormData();
  form.append("name", `Empresa de ${name}`);
  form.append("_method", "PUT");
  const saved = await fetch(`${apiBaseUrl}/onboarding/enterprise`, { method: "POST", headers: { Authorization: `Bearer ${session.token}` }, body: form });
  if (!saved.ok) throw new Error(`the wizard's enterprise step answered ${saved.status}`);
  const { enterprise } = (await saved.json()) as { enterprise: { id: number; uuid: string; name: string } };
  await api("POST", "/onboarding/skip-invite", { token: session.token, body: {} });
  await api("PUT", "/onboarding/environment", {
    token: session.token,
    body: { name: "Projetos", color: "#2563eb", pipelines: [{ name: "Pendente", sort: 0, photo: "#2563eb" }] },
  });
  await api("POST", "/onboarding/complete", { token: session.token });
  return { ...session, enterprise };
}
