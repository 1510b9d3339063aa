/**
 * The service may send any event name with a leading "." (a broadcasting convention for names
 * outside its default namespace). Matching looks the name up as it stands, then without the dot.
 */
export function matchEventName(incoming: string, names: readonly string[]): string | undefined {
  if (names.includes(incoming)) return incoming;
  if (incoming.startsWith(".")) {
    const bare = incoming.slice(1);
    if (names.includes(bare)) return bare;
  }
  return undefined;
}

/** Both spellings of a name, for channels whose handlers are bound one name at a time. */
export function withDottedSpelling(name: string): [string, string] {
  return [name, `.${name}`];
}

/** Events of the protocol itself, never meant for the application's handlers. */
export function isProtocolEvent(name: string): boolean {
  return name.startsWith("pusher:") || name.startsWith("pusher_internal:");
}
