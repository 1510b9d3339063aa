import { encodeWav, toVoiceSamples } from "./wavEncoding";

/** Records one audio clip from a microphone stream. */
export interface ClipRecorder {
  /** The container the clip will have, as recorded (never relabelled). */
  readonly mimeType: string;
  start(): void;
  /** Stops and hands over the clip: an empty blob when nothing was captured. */
  stop(): Promise<Blob>;
  /** Stops and drops what was captured. */
  discard(): void;
}

/** The containers tried in order of preference; the first that the engine records wins. */
const RECORDER_TYPES = ["audio/webm", "audio/ogg;codecs=opus", "audio/mp4"];

/** The type to give the engine's media recorder, or null when it cannot record audio at all. */
export function recorderTypeFor(isTypeSupported: ((type: string) => boolean) | undefined): string | null {
  if (!isTypeSupported) return null;
  return RECORDER_TYPES.find((type) => safely(() => isTypeSupported(type))) ?? null;
}

function safely(check: () => boolean): boolean {
  try {
    return check();
  } catch {
    return false;
  }
}

/**
 * The engine's media recorder where it can encode audio; otherwise the samples captured through
 * Web Audio, written as WAV. Some engines construct a media recorder but refuse to start it.
 */
export function createClipRecorder(stream: MediaStream): ClipRecorder {
  const type = typeof MediaRecorder === "undefined" ? null : recorderTypeFor((t) => MediaRecorder.isTypeSupported(t));
  return type ? mediaClipRecorder(stream, type) : wavClipRecorder(stream);
}

function mediaClipRecorder(stream: MediaStream, type: string): ClipRecorder {
  const recorder = new MediaRecorder(stream, { mimeType: type });
  const chunks: Blob[] = [];
  recorder.ondataavailable = (event) => {
    if (event.data.size > 0) chunks.push(event.data);
  };
  const mimeType = () => recorder.mimeType || type;
  return {
    get mimeType() {
      return mimeType();
    },
    start: () => recorder.start(),
    stop: () =>
      new Promise<Blob>((resolve, reject) => {
        if (recorder.state === "inactive") return resolve(new Blob(chunks, { type: mimeType() }));
        recorder.onstop = () => resolve(new Blob(chunks, { type: mimeType() }));
        recorder.onerror = () => reject(new Error("recorder failed to stop"));
        recorder.stop();
      }),
    discard: () => {
      recorder.ondataavailable = null;
      if (recorder.state !== "inactive") recorder.stop();
      chunks.length = 0;
    },
  };
}

function wavClipRecorder(stream: MediaStream): ClipRecorder {
  const context = new AudioContext();
  const source = context.createMediaStreamSource(stream);
  // The processor's output stays silent: it is connected only so that the engine keeps pulling input.
  const processor = context.createScriptProcessor(4096, 1, 1);
  const captured: Float32Array[] = [];
  let capturing = false;
  processor.onaudioprocess = (event) => {
    if (capturing) captured.push(new Float32Array(event.inputBuffer.getChannelData(0)));
  };
  const close = () => {
    capturing = false;
    processor.onaudioprocess = null;
    source.disconnect();
    processor.disconnect();
    void context.close().catch(() => undefined);
  };
  return {
    mimeType: "audio/wav",
    start: () => {
      source.connect(processor);
      processor.connect(context.destination);
      capturing = true;
    },
    stop: async () => {
      const rate = context.sampleRate;
      close();
      const total = captured.reduce((sum, chunk) => sum + chunk.length, 0);
      if (total === 0) return new Blob([], { type: "audio/wav" });
      const joined = new Float32Array(total);
      let offset = 0;
      for (const chunk of captured) {
        joined.set(chunk, offset);
        offset += chunk.length;
      }
      return new Blob([encodeWav(toVoiceSamples([joined], rate))], { type: "audio/wav" });
    },
    discard: () => {
      close();
      captured.length = 0;
    },
  };
}
