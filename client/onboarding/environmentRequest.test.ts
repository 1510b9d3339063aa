import { describe, expect, it } from "vitest";
import { environmentRequest, randomStageColour } from "./environmentRequest";
import { DEFAULT_STAGES } from "./wizardState";

describe("the environment step's request", () => {
  it("sends colours as the light accent and stages numbered from 0", () => {
    expect(environmentRequest({ name: " Vendas ", emoji: "", color: "azul", pipelines: [...DEFAULT_STAGES] })).toEqual({
      name: "Vendas",
      color: "#2563eb",
      pipelines: [
        { name: "Pendente", sort: 0, photo: "#2563eb" },
        { name: "Em progresso", sort: 1, photo: "#65a30d" },
        { name: "Concluído", sort: 2, photo: "#e11d48" },
      ],
    });
  });

  it("sends an emoji when one was chosen, for the environment and for a stage", () => {
    const request = environmentRequest({ name: "A", emoji: "🚀", color: "lima", pipelines: [{ name: "B", color: "azul", emoji: "⭐" }] });
    expect(request).toMatchObject({ photo: "🚀", pipelines: [{ photo: "⭐" }] });
  });

  it("draws a new stage's colour from the named palette", () => {
    expect(randomStageColour(() => 0)).toBe("roxo");
    expect(randomStageColour(() => 0.999)).toBe("grafite");
  });
});
