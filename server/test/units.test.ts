import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { parseRange } from '../src/http/range.ts';
import { compareSemver } from '../src/semver.ts';
import { fold } from '../src/text.ts';
import { parseFaults } from '../src/http/faults.ts';
import { normaliseUserCode } from '../src/auth/device-codes.ts';
import { generateCatalogue } from '../src/demo/catalogue.ts';

describe('helpers', () => {
  it('parses byte ranges', () => {
    const cases: [string | undefined, ReturnType<typeof parseRange>][] = [
      [undefined, null],
      ['bytes=0-99', { start: 0, end: 99 }],
      ['bytes=100-', { start: 100, end: 999 }],
      ['bytes=-100', { start: 900, end: 999 }],
      ['bytes=-5000', { start: 0, end: 999 }],
      ['bytes=990-5000', { start: 990, end: 999 }],
      ['bytes=1000-', 'unsatisfiable'],
      ['bytes=-0', 'unsatisfiable'],
      ['bytes=50-10', null],
      ['bytes=0-1,5-6', null],
      ['items=0-1', null],
      ['bytes=-', null],
    ];
    for (const [header, expected] of cases) assert.deepEqual(parseRange(header, 1000), expected, String(header));
  });

  it('orders semantic versions', () => {
    const ordered = ['0.9.9', '1.0.0-alpha', '1.0.0-alpha.1', '1.0.0-beta.2', '1.0.0-beta.4', '1.0.0-beta.11', '1.0.0-rc.1', '1.0.0', '1.0.1', '1.10.0', '2.0.0'];
    for (let i = 0; i < ordered.length; i++) {
      for (let j = 0; j < ordered.length; j++) {
        assert.equal(compareSemver(ordered[i], ordered[j]), Math.sign(i - j), `${ordered[i]} vs ${ordered[j]}`);
      }
    }
    assert.equal(compareSemver('1.0.0+build.5', '1.0.0'), 0);
    assert.throws(() => compareSemver('1.0', '1.0.0'));
  });

  it('folds Czech text for search', () => {
    assert.equal(fold('Žluťoučký KŮŇ úpěl ďábelské ódy'), 'zlutoucky kun upel dabelske ody');
  });

  it('reads fault switches', () => {
    assert.deepEqual(parseFaults(' browse=slow:1500; title=fail:503 ;play=drop;me=fail:500:2;search=slow:800+fail:502'), {
      browse: { slowMs: 1500 }, title: { failStatus: 503 }, play: { drop: true }, me: { failStatus: 500, times: 2 },
      search: { slowMs: 800, failStatus: 502 },
    });
    for (const bad of ['browse', 'browse=explode', 'browse=fail:200', 'browse=slow:-1', 'me=fail:500:0']) assert.throws(() => parseFaults(bad), bad);
  });

  it('normalises typed television codes', () => {
    for (const typed of ['ABC-123', 'abc123', ' abc-123 ', 'ABC 123']) assert.equal(normaliseUserCode(typed), 'ABC-123');
  });

  it('generates the same catalogue every time, with the demo variety', () => {
    const a = generateCatalogue();
    assert.deepEqual(generateCatalogue(), a);
    const streams = a.flatMap((t) => [...t.streams, ...t.seasons.flatMap((s) => s.episodes.flatMap((e) => e.streams))]);
    assert.equal(new Set(streams.map((s) => s.id)).size, streams.length, 'stream ids are unique');
    for (const h of [720, 1080, 2160]) assert.ok(streams.some((s) => s.height === h));
    assert.ok(streams.some((s) => s.failCount > 2 && s.okCount === 0));
    assert.ok(streams.some((s) => s.hdr));
    assert.ok(a.filter((t) => t.anime).length >= 20);
    assert.ok(a.some((t) => t.seasons.some((s) => s.episodes.length > 12)));
    assert.equal(new Set(a.map((t) => t.title)).size, a.length, 'titles are unique');
  });
});
