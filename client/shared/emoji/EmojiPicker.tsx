export interface PickedEmoji {
  id: string;
  native: string;
}

export interface EmojiPickerProps {
  onPick(emoji: PickedEmoji): void;
  exclude?: string[];
}

// Interim picker with the final interface: a handful of common emoji until the full data set is wired.
const COMMON: PickedEmoji[] = [
  { id: "grinning", native: "😀" },
  { id: "joy", native: "😂" },
  { id: "heart", native: "❤️" },
  { id: "+1", native: "👍" },
  { id: "tada", native: "🎉" },
  { id: "pray", native: "🙏" },
];

export function EmojiPicker({ onPick, exclude = [] }: EmojiPickerProps) {
  return (
    <div className="flex gap-1 p-2">
      {COMMON.filter((emoji) => !exclude.includes(emoji.id)).map((emoji) => (
        <button key={emoji.id} type="button" aria-label={emoji.id} onClick={() => onPick(emoji)}>
          {emoji.native}
        </button>
      ))}
    </div>
  );
}
