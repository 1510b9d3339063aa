import { useCallback, useEffect, useRef, useState } from "react";
import { createClipRecorder, type ClipRecorder } from "../../../shared/recording/clipRecorder";
import { AudioRecordingError, LEVEL_SAMPLE_MS, levelOf, recordingErrorOf, restingLevels, withLevel } from "./audioRecording";

export type RecordingStatus = "idle" | "starting" | "recording";

export type StopOutcome = { clip: { blob: Blob; seconds: number } } | { error: "no_audio" | "stop_failed" };

/** Everything a recording holds; all of it is released when the recording ends, however it ends. */
interface Session {
  stream: MediaStream;
  recorder: ClipRecorder;
  startedAt: number;
  counter: ReturnType<typeof setInterval>;
  meter: { context: AudioContext; frame: number } | null;
}

function releaseSession(session: Session): void {
  clearInterval(session.counter);
  if (session.meter) {
    cancelAnimationFrame(session.meter.frame);
    void session.meter.context.close().catch(() => undefined);
  }
  for (const track of session.stream.getTracks()) track.stop();
}

/**
 * The microphone for one composer: a counter of whole seconds and a level display sampled at
 * most every 60 ms while recording; stop hands over the clip, discard drops it.
 */
export function useAudioRecorder() {
  const [status, setStatus] = useState<RecordingStatus>("idle");
  const [seconds, setSeconds] = useState(0);
  const [levels, setLevels] = useState(restingLevels);
  const session = useRef<Session | null>(null);
  const alive = useRef(true);

  const end = useCallback(() => {
    if (session.current) releaseSession(session.current);
    session.current = null;
    if (alive.current) setStatus("idle");
  }, []);

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
      session.current?.recorder.discard();
      end();
    };
  }, [end]);

  const startMeter = (stream: MediaStream): Session["meter"] => {
    try {
      const context = new AudioContext();
      const analyser = context.createAnalyser();
      analyser.fftSize = 64;
      analyser.smoothingTimeConstant = 0.4;
      context.createMediaStreamSource(stream).connect(analyser);
      const bins = new Uint8Array(analyser.frequencyBinCount);
      const meter = { context, frame: 0 };
      let sampledAt = 0;
      const sample = (time: number) => {
        if (time - sampledAt >= LEVEL_SAMPLE_MS) {
          sampledAt = time;
          analyser.getByteFrequencyData(bins);
          const level = levelOf(bins);
          setLevels((current) => withLevel(current, level));
        }
        meter.frame = requestAnimationFrame(sample);
      };
      meter.frame = requestAnimationFrame(sample);
      return meter;
    } catch (failure) {
      console.warn("Could not start Web Audio visualizer:", failure);
      return null;
    }
  };

  /** Asks for the microphone and starts; refusals come back as an AudioRecordingError. */
  const start = useCallback(async (): Promise<void> => {
    if (session.current || status !== "idle") return;
    if (!navigator.mediaDevices?.getUserMedia) throw new AudioRecordingError("insecure_context");
    setStatus("starting");
    let stream: MediaStream;
    try {
      stream = await navigator.mediaDevices.getUserMedia({ audio: true });
    } catch (failure) {
      if (alive.current) setStatus("idle");
      throw recordingErrorOf(failure);
    }
    if (!alive.current) {
      for (const track of stream.getTracks()) track.stop();
      return;
    }
    try {
      const recorder = createClipRecorder(stream);
      recorder.start();
      const startedAt = Date.now();
      setSeconds(0);
      setLevels(restingLevels());
      const counter = setInterval(() => setSeconds(Math.floor((Date.now() - startedAt) / 1000)), 250);
      session.current = { stream, recorder, startedAt, counter, meter: null };
      session.current.meter = startMeter(stream);
      setStatus("recording");
    } catch (failure) {
      for (const track of stream.getTracks()) track.stop();
      setStatus("idle");
      throw recordingErrorOf(failure);
    }
  }, [status]);

  /** Stops and hands over the clip with the counter's whole seconds as its duration. */
  const stop = useCallback(async (): Promise<StopOutcome> => {
    const current = session.current;
    if (!current) return { error: "no_audio" };
    const elapsed = Math.floor((Date.now() - current.startedAt) / 1000);
    try {
      const blob = await current.recorder.stop();
      return blob.size > 0 ? { clip: { blob, seconds: elapsed } } : { error: "no_audio" };
    } catch {
      return { error: "stop_failed" };
    } finally {
      end();
    }
  }, [end]);

  const discard = useCallback(() => {
    session.current?.recorder.discard();
    end();
  }, [end]);

  return { status, seconds, levels, start, stop, discard };
}
