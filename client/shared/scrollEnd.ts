/** Whether a scrolled element's end is within `distance` pixels: time to load the next page. */
export function isNearScrollEnd(element: HTMLElement, distance = 200): boolean {
  return element.scrollHeight - element.scrollTop - element.clientHeight <= distance;
}
