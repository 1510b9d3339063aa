/** 8-4-4-4-12 hex digits, any case, version 1 to 5, variant 8, 9, a or b. */
const UUID_SHAPE = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-5][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

export function isUuidShape(value: string): boolean {
  return UUID_SHAPE.test(value);
}
