/** An address field of the invitation dialogs, with what is wrong with it below. */
export function EmailField({ label, value, problem, onChange }: { label: string; value: string; problem: string | null; onChange: (value: string) => void }) {
  return (
    <>
      <label className="flex flex-col gap-1 text-sm font-medium">
        {label}
        <input
          type="email"
          value={value}
          autoFocus
          onChange={(event) => onChange(event.target.value)}
          aria-invalid={problem ? true : undefined}
          className="rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950"
        />
      </label>
      {problem && (
        <p role="alert" className="text-xs text-red-600">
          {problem}
        </p>
      )}
    </>
  );
}
