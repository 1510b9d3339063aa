import { expect, test } from "@playwright/test";
import { apiBaseUrl, demo, demoEnterprise, signIn } from "./support/service";
import { signInAs } from "./support/signIn";

test("a mention reaches the other user as a toast, and the window title flashes", async ({ page }) => {
  const enterprise = await demoEnterprise();
  await signInAs(page, demo.member);
  const carla = await signIn(demo.member);
  const ana = await signIn(demo.owner);

  const chats = await fetch(`${apiBaseUrl}/chats`, { headers: { Authorization: `Bearer ${ana.token}`, "X-Enterprise-Id": enterprise.uuid } });
  const groups = Object.values(((await chats.json()) as { data: Record<string, unknown> }).data).filter(Array.isArray);
  const geral = (groups.flat() as Array<{ id: number; name: string }>).find((chat) => chat.name === "geral")!;

  const body = new FormData();
  body.append("content[text]", "@Carla Membro pode olhar o relatório?");
  body.append("content[mentions][]", String(carla.user.id));
  const sent = await fetch(`${apiBaseUrl}/chats/${geral.id}/messages`, { method: "POST", headers: { Authorization: `Bearer ${ana.token}` }, body });
  expect(sent.status).toBe(201);

  const toast = page.locator("[data-sonner-toast]").filter({ hasText: "Você foi mencionado" });
  await expect(toast).toBeVisible();
  await expect(toast).toContainText("mencionou você em #geral");
  await expect.poll(() => page.title(), { timeout: 5_000 }).toMatch(/^\(\d+\) Novas? Notificaç/);
});
