/** The named colour palette: light and dark variants of background, text and accent. */
export interface PaletteColours {
  bg: string;
  text: string;
  accent: string;
}

export interface PaletteEntry {
  name: string;
  light: PaletteColours;
  dark: PaletteColours;
}

const rows: Array<[string, string, string, string, string, string, string]> = [
  ["roxo", "#c4b5fd", "#3b0764", "#7c3aed", "#3b1d8a", "#c4b5fd", "#a78bfa"],
  ["violeta", "#d8b4fe", "#4c1d95", "#9333ea", "#2e1065", "#c084fc", "#c084fc"],
  ["azul", "#bfdbfe", "#1e3a8a", "#2563eb", "#1e3a8a", "#bfdbfe", "#60a5fa"],
  ["cau", "#bae6fd", "#0c4a6e", "#0284c7", "#0c4a6e", "#bae6fd", "#38bdf8"],
  ["ciano", "#a5f3fc", "#164e63", "#0891b2", "#164e63", "#a5f3fc", "#22d3ee"],
  ["verde-agua", "#99f6e4", "#064e3b", "#0d9488", "#064e3b", "#99f6e4", "#2dd4bf"],
  ["verde", "#bbf7d0", "#14532d", "#16a34a", "#14532d", "#bbf7d0", "#4ade80"],
  ["lima", "#d9f99d", "#365314", "#65a30d", "#365314", "#d9f99d", "#a3e635"],
  ["amarelo", "#fef08a", "#713f12", "#ca8a04", "#713f12", "#fef08a", "#facc15"],
  ["ambar", "#fde68a", "#78350f", "#d97706", "#78350f", "#fde68a", "#fbbf24"],
  ["laranja", "#fed7aa", "#7c2d12", "#ea580c", "#7c2d12", "#fed7aa", "#fb923c"],
  ["vermelho", "#fecaca", "#7f1d1d", "#dc2626", "#7f1d1d", "#fecaca", "#f87171"],
  ["rosa", "#fbcfe8", "#831843", "#db2777", "#831843", "#fbcfe8", "#f472b6"],
  ["fucsia", "#f5d0fe", "#701a75", "#c026d3", "#701a75", "#f0abfc", "#e879f9"],
  ["indigo", "#c7d2fe", "#312e81", "#4f46e5", "#312e81", "#c7d2fe", "#818cf8"],
  ["coral", "#fda4af", "#881337", "#e11d48", "#881337", "#fda4af", "#fb7185"],
  ["slate", "#cbd5e1", "#1e293b", "#475569", "#2d3748", "#cbd5e1", "#94a3b8"],
  ["cinza", "#d1d5db", "#1f2937", "#4b5563", "#374151", "#d1d5db", "#9ca3af"],
  ["zinco", "#d4d4d8", "#18181b", "#52525b", "#3f3f46", "#d4d4d8", "#a1a1aa"],
  ["grafite", "#d6d3d1", "#1c1917", "#57534e", "#44403c", "#d6d3d1", "#a8a29e"],
];

export const NAMED_PALETTE: readonly PaletteEntry[] = rows.map(([name, lb, lt, la, db, dt, da]) => ({
  name,
  light: { bg: lb, text: lt, accent: la },
  dark: { bg: db, text: dt, accent: da },
}));

const BRAND = "#5A1980";

/** A colour the service stored (a palette name or "#rrggbb") as a CSS colour; anything else is the brand's. */
export function accentColour(value: string | null | undefined): string {
  if (!value) return BRAND;
  if (/^#[0-9a-f]{6}$/i.test(value) || /^#[0-9a-f]{3}$/i.test(value)) return value;
  return NAMED_PALETTE.find((entry) => entry.name === value)?.light.accent ?? BRAND;
}
