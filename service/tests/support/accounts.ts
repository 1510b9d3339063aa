// Fresh accounts for tests that need people outside the demo enterprise.
import type { Api, SignedIn } from "./api";
import { latestMail } from "./outbox";
import type { RunningService } from "./service";

let counter = 0;

export function uniqueEmail(prefix: string): string {
  return `${prefix}${++counter}.${Date.now()}@zibo.test`;
}

/** Signs up (with whatever extra sign-up fields are given), confirms the address when asked, and signs in. */
export async function newAccount(
  api: Api,
  service: RunningService,
  options: { email?: string; verify?: boolean; extra?: Record<string, unknown> } = {},
): Promise<SignedIn> {
  const email = options.email ?? uniqueEmail("pessoa");
  const created = await api.call("POST", "/user", {
    body: { name: "Pessoa Nova", email, password: "senha1234", ...options.extra },
  });
  if (created.status !== 201) throw new Error(`sign-up of ${email} failed with ${created.status}: ${JSON.stringify(created.body)}`);
  let session = await api.signIn(email, "senha1234");
  if ((options.verify ?? true) && !session.user.email_verified_at) {
    const code = latestMail(service.outboxDir, email, "email_verification").data.code;
    await api.call("POST", "email/verify-code", { token: session.token, body: { code } });
    session = await api.signIn(email, "senha1234");
  }
  return session;
}

/** An enterprise owned by the account, created directly (not through the wizard). */
export async function ownEnterprise(api: Api, owner: SignedIn, name = "Empresa Parceira"): Promise<{ id: number; uuid: string; name: string }> {
  const answer = await api.call<{ enterprise: { id: number; uuid: string; name: string } }>("POST", "/enterprise", {
    token: owner.token,
    body: { name, description: "", user_id: owner.user.id, photo: "", links: "", is_new_enterprise: true },
  });
  if (answer.status !== 201) throw new Error(`creating ${name} failed with ${answer.status}`);
  return answer.body.enterprise;
}

/** A tiny valid PNG header: enough for the service's image check. */
export const pngBytes: Uint8Array<ArrayBuffer> = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]);
