/** Replaces the `/c/<segment>` of a path with another enterprise; a path without one becomes `/c/<uuid>`. */
export function withEnterpriseInPath(path: string, uuid: string): string {
  const encoded = encodeURIComponent(uuid);
  return /^\/c\/[^/?#]+/.test(path) ? path.replace(/^\/c\/[^/?#]+/, `/c/${encoded}`) : `/c/${encoded}`;
}
