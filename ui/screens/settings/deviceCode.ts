// A television shows a short code that the user types here; the service decides whether it is valid.

export const DEVICE_CODE_MAX = 8;

/** The code as sent: without surrounding blanks, in capitals. Nothing else is checked. */
export function normalizeDeviceCode(text: string): string {
  return text.trim().toUpperCase();
}
