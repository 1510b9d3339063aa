/** Bar heights (20–99 %) derived from the address, so each audio keeps its own shape. */
export function waveform(url: string, bars: number): number[] {
  let seed = 0;
  for (let i = 0; i < url.length; i++) seed += url.charCodeAt(i);
  return Array.from({ length: bars }, (_, i) => {
    const x = Math.sin(seed + i) * 10_000;
    return (x - Math.floor(x)) * 80 + 20;
  });
}
