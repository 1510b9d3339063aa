import { NAMED_PALETTE, accentColour } from "../shared/palette";
import type { WizardState } from "./wizardState";

/** The environment step as the service takes it: colours as their light accent, stages in order. */
export function environmentRequest(environment: WizardState["firstEnvironment"]) {
  return {
    name: environment.name.trim(),
    color: accentColour(environment.color),
    ...(environment.emoji ? { photo: environment.emoji } : {}),
    pipelines: environment.pipelines.map((stage, sort) => ({
      name: stage.name.trim(),
      sort,
      photo: stage.emoji || accentColour(stage.color),
    })),
  };
}

export function randomStageColour(random: () => number = Math.random): string {
  return NAMED_PALETTE[Math.floor(random() * NAMED_PALETTE.length)]!.name;
}
