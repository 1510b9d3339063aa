import { describe, expect, it } from "vitest";
import type { ChatDetail } from "../chatRecords";
import { knownNamesOf } from "./knownNames";

const participants: ChatDetail["participants"] = [{ user: { id: 1, name: "Ana Dona" } }, null, { user: { id: 2, name: "Bruno" } }];
const enterprisePeople = [
  { id: 3, name: "Carla Membro" },
  { id: 9, name: "Bruno" },
];
const environmentMembers = [
  { id: 4, name: "Davi" },
  { id: 8, name: "Carla Membro" },
];

describe("knownNamesOf", () => {
  it.each([
    { case: "a channel knows its participants and not the enterprise", kind: "channel", expected: { "ana dona": "1", bruno: "2" } },
    {
      case: "a direct chat knows the enterprise's users too",
      kind: "direct",
      expected: { "ana dona": "1", bruno: "2", "carla membro": "3" },
    },
  ])("$case", ({ kind, expected }) => {
    const names = knownNamesOf({ id: 1, kind, participants }, { enterprisePeople });
    expect(Object.fromEntries(names)).toEqual(expected);
  });

  it("takes the environment's members, and lets closer people win a shared name", () => {
    const names = knownNamesOf({ id: 1, kind: "direct", participants }, { enterprisePeople, environmentMembers });
    // Bruno the participant over Bruno of the enterprise; Carla of the enterprise over the environment's.
    expect(Object.fromEntries(names)).toEqual({ "ana dona": "1", bruno: "2", "carla membro": "3", davi: "4" });
  });

  it("skips people without an id or a name", () => {
    const names = knownNamesOf({ id: 1, kind: "channel", participants: [{ user: { name: "Sem Id" } }, { user: { id: 5, name: "  " } }, { user: { id: 6 } }] });
    expect(names.size).toBe(0);
  });
});
