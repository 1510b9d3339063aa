/** The delete button waits until the enterprise's name is typed exactly (leading and trailing spaces aside). */
export function deleteConfirmed(typed: string, enterpriseName: string | null | undefined): boolean {
  const name = (enterpriseName ?? "").trim();
  return name !== "" && typed.trim() === name;
}
