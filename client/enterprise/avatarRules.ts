/** Enterprise pictures: an image of at most 2 MB (the service checks again). */
export const MAX_AVATAR_BYTES = 2 * 1024 * 1024;

/** The translation key of what is wrong with a chosen file, or null. */
export function avatarProblem(file: Pick<File, "type" | "size">): string | null {
  if (!file.type.startsWith("image/")) return "avatar_not_an_image";
  if (file.size > MAX_AVATAR_BYTES) return "avatar_too_large";
  return null;
}
