// Czech display text for the numbers in service records.

function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

/** Decimal units; the unit is chosen before rounding, so 999 999 999 bytes read "1000 MB". */
export function formatSize(bytes: number): string {
  if (bytes >= 1_000_000_000) {
    // Integer tenths first, so 1 250 000 000 rounds to 1.3 and not 1.2 through a float error.
    return `${(roundHalfUp(bytes / 100_000_000) / 10).toFixed(1)} GB`;
  }
  if (bytes >= 1_000_000) return `${roundHalfUp(bytes / 1_000_000)} MB`;
  return `${roundHalfUp(bytes / 1000)} kB`;
}

function twoDigits(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

/** Player clock: "1:05", "1:02:05". */
export function formatClock(seconds: number): string {
  const total = Number.isFinite(seconds) && seconds > 0 ? seconds : 0;
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const secs = Math.floor(total % 60);
  if (hours > 0) return `${hours}:${twoDigits(minutes)}:${twoDigits(secs)}`;
  return `${minutes}:${twoDigits(secs)}`;
}

/** Running time: "45 min", "1 h 35 min"; empty for a missing or zero value. */
export function formatRuntime(minutes: number | null | undefined): string {
  if (!minutes) return '';
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return hours > 0 ? `${hours} h ${rest} min` : `${rest} min`;
}

/** Czech numeric date in local time ("5. 3. 2025"); null when the value is missing or unreadable. */
export function formatDate(value: string | number | Date | null | undefined): string | null {
  if (value === null || value === undefined || value === '') return null;
  const date = value instanceof Date ? value : new Date(value);
  if (Number.isNaN(date.getTime())) return null;
  return `${date.getDate()}. ${date.getMonth() + 1}. ${date.getFullYear()}`;
}

/** Rating with one decimal, as on cards and the hero. */
export function formatRating(rating: number): string {
  return rating.toFixed(1);
}
