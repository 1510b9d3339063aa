import appIcon from "../../assets/app-icon.png";

export function Logo({ compact = false }: { compact?: boolean }) {
  return (
    <span className="flex items-center gap-2 font-semibold text-brand dark:text-violet-200">
      <img src={appIcon} alt="" width={24} height={24} className="size-6 rounded-md" />
      {!compact && <span>Zibo</span>}
    </span>
  );
}
