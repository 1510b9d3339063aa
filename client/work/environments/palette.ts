/** Colours of environments, pipelines, tags and select options, in the order the pickers show them. */
export const ENVIRONMENT_PALETTE = [
  { name: "Orange", hex: "#ea580c" },
  { name: "Amber", hex: "#d97706" },
  { name: "Yellow", hex: "#ca8a04" },
  { name: "Lime", hex: "#65a30d" },
  { name: "Green", hex: "#16a34a" },
  { name: "Emerald", hex: "#059669" },
  { name: "Cyan", hex: "#0891b2" },
  { name: "Sky", hex: "#0284c7" },
  { name: "Blue", hex: "#2563eb" },
  { name: "Indigo", hex: "#4f46e5" },
  { name: "Violet", hex: "#7c3aed" },
  { name: "Purple", hex: "#9333ea" },
  { name: "Fuchsia", hex: "#c026d3" },
  { name: "Pink", hex: "#db2777" },
  { name: "Rose", hex: "#e11d48" },
  { name: "Yellow2", hex: "#fde047" },
  { name: "Cyan2", hex: "#67e8f9" },
  { name: "Teal", hex: "#99f6e4" },
] as const;

/** The icons an environment can take. */
export const ENVIRONMENT_ICONS = ["📁", "🚀", "💼", "📈", "🎯", "🛠️", "💡", "📦", "🧾", "💬", "📣", "🤝", "🏷️", "🗂️", "📅", "✅", "⭐", "🔥", "🌱", "🎨", "🧪", "💰", "📚", "🏠"] as const;

export const isHexColour = (value: string) => /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i.test(value);
