import { Pause, SendHorizontal, Trash2 } from "lucide-react";
import { counterText } from "./audioRecording";

interface RecordingBarProps {
  seconds: number;
  levels: readonly number[];
  onDiscard: () => void;
  onKeep: () => void;
  onSend: () => void;
}

/** Shown in place of the input while the microphone records: the counter, the levels and the three ways out. */
export function RecordingBar({ seconds, levels, onDiscard, onKeep, onSend }: RecordingBarProps) {
  return (
    <div className="flex items-center gap-2" data-testid="recording-bar">
      <button type="button" onClick={onDiscard} aria-label="Descartar gravação" title="Descartar gravação" className="rounded p-2 text-red-600 hover:bg-red-50 dark:hover:bg-red-950">
        <Trash2 className="size-4" aria-hidden />
      </button>
      <span className="text-sm text-red-600 tabular-nums" data-testid="recording-counter">
        {counterText(seconds)}
      </span>
      <span className="flex h-8 min-w-0 flex-1 items-center gap-px overflow-hidden" aria-hidden>
        {levels.map((level, index) => (
          <span key={index} className="w-px shrink-0 rounded bg-violet-500" style={{ height: `${Math.round(level * 100)}%` }} />
        ))}
      </span>
      <button type="button" onClick={onKeep} aria-label="Pausar e anexar áudio" title="Pausar e anexar áudio" className="rounded p-2 text-zinc-600 hover:bg-zinc-100 dark:hover:bg-zinc-800">
        <Pause className="size-4" aria-hidden />
      </button>
      <button type="button" onClick={onSend} aria-label="Enviar áudio" title="Enviar áudio" className="rounded-md bg-violet-600 p-2 text-white hover:bg-violet-700">
        <SendHorizontal className="size-4" aria-hidden />
      </button>
    </div>
  );
}
