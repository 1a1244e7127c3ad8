// The texts of the account line and of a signed-in device entry.
import { formatDate } from '../../services/format';

export function vipLine(vip: boolean, vipUntilLabel: string | null): { tone: 'ok' | 'warn'; text: string } {
  if (!vip) return { tone: 'warn', text: 'Bez VIP — přehrávání nebude fungovat' };
  return { tone: 'ok', text: vipUntilLabel ? `VIP aktivní do ${vipUntilLabel}` : 'VIP aktivní' };
}

export function deviceEntry(device: { deviceName?: string | null; lastSeenAt?: string | null }): { name: string; seen: string | null } {
  return { name: device.deviceName || 'Neznámé zařízení', seen: formatDate(device.lastSeenAt) };
}
