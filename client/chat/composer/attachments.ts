/** The files a message takes along: at most ten, none over 50 MB. */
export const MAX_ATTACHMENT_BYTES = 52_428_800;
export const MAX_ATTACHMENTS = 10;

export interface AttachmentAddition {
  /** The attachments after the addition. */
  files: File[];
  /** Names of the files refused for their size. */
  tooLarge: string[];
  /** Some files were left out because the message would hold more than ten. */
  overLimit: boolean;
}

/**
 * Adds files to a message's attachments. `reserved` counts places already taken by other media
 * files of the same message (kept voice clips after the first travel as media).
 */
export function addAttachments(current: readonly File[], incoming: readonly File[], reserved = 0): AttachmentAddition {
  const tooLarge = incoming.filter((file) => file.size > MAX_ATTACHMENT_BYTES).map((file) => file.name);
  const fitting = incoming.filter((file) => file.size <= MAX_ATTACHMENT_BYTES);
  const room = Math.max(0, MAX_ATTACHMENTS - reserved - current.length);
  return { files: [...current, ...fitting.slice(0, room)], tooLarge, overLimit: fitting.length > room };
}

export type AttachmentKind = "image" | "video" | "file";

/** Images and videos show as thumbnails, anything else as a chip. */
export function attachmentKind(file: Pick<File, "type">): AttachmentKind {
  const major = file.type.split("/")[0];
  return major === "image" || major === "video" ? major : "file";
}

/** The extension a chip shows: what follows the last dot, "file" when there is none. */
export function chipExtension(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot <= 0 || dot === name.length - 1 ? "file" : name.slice(dot + 1).toLowerCase();
}
