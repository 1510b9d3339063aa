export type JobKind = "import" | "export";

export interface JobToast {
  type: "success" | "error";
  title: string;
  description?: string;
}

const TRY_AGAIN = "Tente novamente.";

function record(payload: unknown): Record<string, unknown> {
  return typeof payload === "object" && payload !== null ? (payload as Record<string, unknown>) : {};
}

/** The toast for a finished spreadsheet import or export, or null while the job runs. */
export function backgroundJobToast(kind: JobKind, payload: unknown): JobToast | null {
  const { status, filename, error_message: errorMessage } = record(payload);
  const label = kind === "import" ? "Importação" : "Exportação";
  const file = `"${typeof filename === "string" ? filename : ""}"`;
  if (status === "done") return { type: "success", title: `${label} ${file} concluída` };
  if (status === "failed") {
    const description =
      kind === "import" && typeof errorMessage === "string" && errorMessage.trim() !== "" ? errorMessage : TRY_AGAIN;
    return { type: "error", title: `${label} ${file} falhou`, description };
  }
  return null;
}
