/**
 * Search highlighting by plain text splitting: the typed text is looked up with `indexOf`, never
 * turned into a pattern, so "(", "*" or "\" are just characters.
 */

export interface TextPart {
  text: string;
  match: boolean;
}

/** Case-insensitive where lower-casing keeps every position; exact otherwise. */
export function splitMatches(text: string, query: string): TextPart[] {
  const needle = query.trim();
  if (needle === "" || text === "") return text === "" ? [] : [{ text, match: false }];
  const lowerText = text.toLowerCase();
  const lowerNeedle = needle.toLowerCase();
  const folds = lowerText.length === text.length && lowerNeedle.length === needle.length;
  const haystack = folds ? lowerText : text;
  const wanted = folds ? lowerNeedle : needle;

  const parts: TextPart[] = [];
  let from = 0;
  for (let at = haystack.indexOf(wanted); at >= 0; at = haystack.indexOf(wanted, from)) {
    if (at > from) parts.push({ text: text.slice(from, at), match: false });
    parts.push({ text: text.slice(at, at + wanted.length), match: true });
    from = at + wanted.length;
  }
  if (from < text.length) parts.push({ text: text.slice(from), match: false });
  return parts;
}

/** Where the first match starts, case-insensitively where possible; -1 when absent. */
export function firstMatchAt(text: string, query: string): number {
  const parts = splitMatches(text, query);
  let at = 0;
  for (const part of parts) {
    if (part.match) return at;
    at += part.text.length;
  }
  return -1;
}
