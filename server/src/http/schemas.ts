/** Small schema pieces. Query values arrive as text, so their shape is checked with patterns. */
export const idParam = { type: 'string', pattern: '^[1-9][0-9]{0,9}$' } as const;
export const positiveInt = { type: 'string', pattern: '^[1-9][0-9]{0,5}$' } as const;
export const decimal = { type: 'string', pattern: '^[0-9]{1,2}(\\.[0-9]{1,3})?$' } as const;

export function params(props: Record<string, unknown>) {
  return { type: 'object', properties: props, required: Object.keys(props) };
}
export function query(props: Record<string, unknown>, required: string[] = []) {
  return { type: 'object', properties: props, required };
}
export function body(props: Record<string, unknown>, required: string[] = Object.keys(props)) {
  return { type: 'object', properties: props, required };
}
