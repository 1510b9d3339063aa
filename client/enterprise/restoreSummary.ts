import type { RestorePreview } from "./records";

/** The restore page's figures: environments, pipelines, and items (cards summed over the pipelines). */
export function restoreSummary(preview: RestorePreview | undefined) {
  const environments = (preview?.environment_list ?? []).map((environment) => ({
    name: environment.name ?? "",
    pipelines: (environment.pipelines ?? []).map((pipeline) => ({ name: pipeline.name ?? "", cards: Number.isFinite(pipeline.cards) ? Number(pipeline.cards) : 0 })),
  }));
  const pipelines = environments.flatMap((environment) => environment.pipelines);
  return {
    enterprise: preview?.enterprise,
    environments,
    totals: { environments: environments.length, pipelines: pipelines.length, items: pipelines.reduce((sum, pipeline) => sum + pipeline.cards, 0) },
  };
}
