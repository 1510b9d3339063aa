import { describe, expect, it } from "vitest";
import { backgroundJobToast } from "./backgroundJobs";

describe("background job toasts", () => {
  it.each([
    ["import", { status: "done", filename: "a.xlsx" }, { type: "success", title: 'Importação "a.xlsx" concluída' }],
    ["import", { status: "failed", filename: "a.xlsx", error_message: "Linha 3" }, { type: "error", title: 'Importação "a.xlsx" falhou', description: "Linha 3" }],
    ["import", { status: "failed", filename: "a.xlsx" }, { type: "error", title: 'Importação "a.xlsx" falhou', description: "Tente novamente." }],
    ["export", { status: "done", filename: "b.csv" }, { type: "success", title: 'Exportação "b.csv" concluída' }],
    ["export", { status: "failed", filename: "b.csv", error_message: "x" }, { type: "error", title: 'Exportação "b.csv" falhou', description: "Tente novamente." }],
    ["import", { status: "processing" }, null],
    ["export", null, null],
  ] as const)("%s %j", (kind, payload, expected) => expect(backgroundJobToast(kind, payload)).toEqual(expected));
});
