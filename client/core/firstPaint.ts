/** Runs `task` after the browser has painted the frame being prepared now. */
export function afterNextPaint(task: () => void): void {
  // The animation frame callback runs before that paint; a task queued from it runs after.
  requestAnimationFrame(() => setTimeout(task, 0));
}
