import { describe, expect, it } from 'vitest';
import { deviceEntry, vipLine } from './accountText';

describe('account line', () => {
  it.each([
    [true, '3. 5. 2026', 'ok', 'VIP aktivní do 3. 5. 2026'],
    [true, null, 'ok', 'VIP aktivní'],
    [false, '3. 5. 2026', 'warn', 'Bez VIP — přehrávání nebude fungovat'],
    [false, null, 'warn', 'Bez VIP — přehrávání nebude fungovat']
  ])('vip %s until %s', (vip, label, tone, text) => expect(vipLine(vip, label)).toEqual({ tone, text }));
});

describe('device entry', () => {
  it.each([
    [{ deviceName: 'Obývák TV', lastSeenAt: '2026-05-03T10:00:00' }, { name: 'Obývák TV', seen: '3. 5. 2026' }],
    [{ deviceName: null, lastSeenAt: null }, { name: 'Neznámé zařízení', seen: null }],
    [{ deviceName: '', lastSeenAt: undefined }, { name: 'Neznámé zařízení', seen: null }],
    [{ deviceName: 'Kodi' }, { name: 'Kodi', seen: null }]
  ])('%j', (device, shown) => expect(deviceEntry(device)).toEqual(shown));
});
