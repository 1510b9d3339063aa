import { Pause, Play } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { waveform } from "./waveform";

const clock = (seconds: number) => {
  const whole = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
};

const SPEEDS = [1, 1.5, 2];

/**
 * Play and pause (one audio at a time), seek, elapsed and total time, speed and a waveform; used by
 * messages, the composer's kept clips and the files tab.
 */
export function AudioPlayer({ url, duration, bars = 36 }: { url: string | null; duration: number | null | undefined; bars?: number }) {
  const { t } = useTranslation();
  const audio = useRef<HTMLAudioElement>(null);
  const [playing, setPlaying] = useState(false);
  const [elapsed, setElapsed] = useState(0);
  const [total, setTotal] = useState(duration ?? 0);
  const [speed, setSpeed] = useState(0);
  const heights = useMemo(() => waveform(url ?? "", bars), [url, bars]);
  useEffect(() => {
    if (audio.current) audio.current.playbackRate = SPEEDS[speed]!;
  }, [speed]);
  if (!url) return null;
  const toggle = () => {
    const element = audio.current;
    if (!element) return;
    if (element.paused) {
      for (const other of document.querySelectorAll("audio")) if (other !== element) other.pause();
      void element.play().catch(() => setPlaying(false));
    } else element.pause();
  };
  const progress = total > 0 ? elapsed / total : 0;
  return (
    <div data-testid="audio-player" className="flex max-w-xs items-center gap-2 rounded-full bg-zinc-100 px-2 py-1 dark:bg-zinc-800">
      <audio
        ref={audio}
        src={url}
        preload="metadata"
        onPlay={() => setPlaying(true)}
        onPause={() => setPlaying(false)}
        onEnded={() => setPlaying(false)}
        onTimeUpdate={(e) => setElapsed(e.currentTarget.currentTime)}
        onLoadedMetadata={(e) => Number.isFinite(e.currentTarget.duration) && setTotal(e.currentTarget.duration)}
      />
      <button type="button" onClick={toggle} aria-label={playing ? t("audio_player.pause", "Pausar") : t("audio_player.play", "Tocar")} className="rounded-full p-1 hover:bg-zinc-200 dark:hover:bg-zinc-700">
        {playing ? <Pause className="size-4" aria-hidden /> : <Play className="size-4" aria-hidden />}
      </button>
      <span className="relative flex h-6 flex-1 items-center gap-px" aria-hidden>
        {heights.map((h, i) => (
          <span key={i} className={`w-0.5 rounded ${i / bars < progress ? "bg-violet-600" : "bg-zinc-400"}`} style={{ height: `${h}%` }} />
        ))}
        <input
          type="range"
          min={0}
          max={total || 0}
          step={0.1}
          value={elapsed}
          aria-label={t("audio_player.position", "Posição")}
          className="absolute inset-0 opacity-0"
          onChange={(e) => {
            if (audio.current) audio.current.currentTime = Number(e.currentTarget.value);
          }}
        />
      </span>
      <span className="text-xs text-zinc-500 tabular-nums">{`${clock(elapsed)} / ${clock(total)}`}</span>
      <button type="button" onClick={() => setSpeed((s) => (s + 1) % SPEEDS.length)} className="rounded px-1 text-xs font-medium hover:bg-zinc-200 dark:hover:bg-zinc-700">
        {`${SPEEDS[speed]}x`}
      </button>
    </div>
  );
}
