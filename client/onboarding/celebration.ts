import type { Options } from "canvas-confetti";

const BURST = { ticks: 400, gravity: 0.4, particleCount: 800 } satisfies Options;
export const CELEBRATION_BURSTS: readonly Options[] = [
  { ...BURST, angle: 15, startVelocity: 65, origin: { x: -0.1, y: 0.6 } },
  { ...BURST, angle: 165, startVelocity: 65, origin: { x: 1.1, y: 0.6 } },
  { ...BURST, spread: 360, colors: ["#6366f1", "#ffffff", "#f59e0b"], origin: { x: 0.5, y: 0.4 } },
];
const REPEAT_MS = 8000;
const MAX_DELAY_MS = 2000;

/**
 * Three bursts, each after a random delay of up to 2 s, again every 8 s while the page is visible.
 * Returns the stop function. The animation library loads only when a celebration starts.
 */
export function startCelebration(): () => void {
  let stopped = false;
  const timers = new Set<ReturnType<typeof setTimeout>>();
  const later = (ms: number, run: () => void) => {
    const timer = setTimeout(() => {
      timers.delete(timer);
      run();
    }, ms);
    timers.add(timer);
  };
  const round = () => {
    if (stopped) return;
    if (document.visibilityState === "visible") {
      void import("canvas-confetti").then(({ default: confetti }) => {
        for (const burst of CELEBRATION_BURSTS) later(Math.random() * MAX_DELAY_MS, () => !stopped && void confetti(burst));
      });
    }
    later(REPEAT_MS, round);
  };
  // Hidden pages stop throwing at once; the next round starts again once visible.
  const onVisibility = () => {
    if (document.visibilityState !== "visible") void import("canvas-confetti").then(({ default: confetti }) => confetti.reset());
  };
  document.addEventListener("visibilitychange", onVisibility);
  round();
  return () => {
    stopped = true;
    document.removeEventListener("visibilitychange", onVisibility);
    for (const timer of timers) clearTimeout(timer);
    timers.clear();
    void import("canvas-confetti").then(({ default: confetti }) => confetti.reset());
  };
}
