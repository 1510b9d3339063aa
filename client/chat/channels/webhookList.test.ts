import { describe, expect, it } from "vitest";
import type { ChatWebhook } from "./channelRecords";
import { channelsWithoutWebhook, webhooksMatching } from "./webhookList";

const hook = (id: number, chat: string, name: string | null): ChatWebhook => ({ id, url: "", active: true, name, chat: { id: id * 10, name: chat } });

describe("enterprise webhook list", () => {
  const webhooks = [hook(1, "deploys", "CI"), hook(2, "alertas", null), hook(3, "vendas", "Planilha CI")];

  it.each([
    ["", [2, 1, 3]],
    ["ci", [1, 3]],
    ["ALERT", [2]],
    ["nada", []],
  ])("filtering by %j shows %j", (filter, ids) => {
    expect(webhooksMatching(webhooks, filter).map((w) => w.id)).toEqual(ids);
  });

  it("offers only channels without a webhook", () => {
    const chats = [
      { id: 10, kind: "channel", name: "deploys" },
      { id: 40, kind: "channel", name: "geral" },
      { id: 50, kind: "direct", name: "Ana" },
    ];
    expect(channelsWithoutWebhook(chats, webhooks).map((c) => c.id)).toEqual([40]);
  });
});
