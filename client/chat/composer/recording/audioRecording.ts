/** Recording a voice clip: its errors, the level display and the counter. */

export type AudioRecordingErrorCode = "permission_denied" | "no_device" | "device_busy" | "insecure_context" | "generic";

/** Texts by code (translation keys "audio_error_" + code carry the same defaults). */
export const AUDIO_ERROR_TEXTS: Record<AudioRecordingErrorCode, string> = {
  permission_denied: "Microphone permission denied. Enable it in System Settings → Privacy → Microphone.",
  no_device: "No microphone detected.",
  device_busy: "Microphone is in use by another app.",
  insecure_context: "Microphone access requires HTTPS or localhost.",
  generic: "Could not access the microphone. Try again.",
};

export class AudioRecordingError extends Error {
  constructor(readonly code: AudioRecordingErrorCode) {
    super(AUDIO_ERROR_TEXTS[code]);
    this.name = "AudioRecordingError";
  }
}

/** What a refusal of the microphone means, from the browser's error name. */
export function recordingErrorOf(failure: unknown): AudioRecordingError {
  if (failure instanceof AudioRecordingError) return failure;
  const name = typeof failure === "object" && failure !== null && "name" in failure ? String((failure as { name: unknown }).name) : "";
  switch (name) {
    case "NotAllowedError":
    case "PermissionDeniedError":
    case "SecurityError":
      return new AudioRecordingError("permission_denied");
    case "NotFoundError":
    case "DevicesNotFoundError":
    case "OverconstrainedError":
    case "ConstraintNotSatisfiedError":
      return new AudioRecordingError("no_device");
    case "NotReadableError":
    case "TrackStartError":
    case "AbortError":
      return new AudioRecordingError("device_busy");
    default:
      return new AudioRecordingError("generic");
  }
}

export const LEVEL_BARS = 300;
export const LEVEL_REST = 0.15;
export const LEVEL_SAMPLE_MS = 60;

/** A flat display, as recording starts. */
export const restingLevels = (): number[] => Array.from({ length: LEVEL_BARS }, () => LEVEL_REST);

/** The level of one analyser reading: the mean of its bins over 255, times 3, plus 0.1, within 0.1 … 1. */
export function levelOf(bins: ArrayLike<number>): number {
  if (bins.length === 0) return 0.1;
  let sum = 0;
  for (let i = 0; i < bins.length; i++) sum += bins[i] ?? 0;
  return Math.min(1, Math.max(0.1, (sum / bins.length / 255) * 3 + 0.1));
}

/** The display after a new reading: it enters on the right, the oldest leaves on the left. */
export function withLevel(levels: readonly number[], level: number): number[] {
  return [...levels.slice(levels.length - LEVEL_BARS + 1), level];
}

/** The counter, "mm:ss". */
export function counterText(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${String(Math.floor(whole / 60)).padStart(2, "0")}:${String(whole % 60).padStart(2, "0")}`;
}
