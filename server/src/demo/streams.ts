import { Random } from './random.ts';
import type { DemoStream } from './model.ts';

/** Plain ASCII form of a title for file names: "Tichý les" -> "Tichy.Les". */
export function fileTitle(title: string): string {
  return title
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .replace(/[^A-Za-z0-9]+/g, ' ')
    .trim()
    .split(' ')
    .map((w) => w[0].toUpperCase() + w.slice(1))
    .join('.');
}

interface StreamContext {
  rng: Random;
  nextId: () => number;
  groups: string[];
  baseName: string;
  year: number;
  /** "S01E05" for an episode, null for a film. */
  episodeTag: string | null;
}

/** File names on the file host say CZ for Czech. */
const langToken = (code: string) => (code === 'cs' ? 'CZ' : code.toUpperCase());

const HDR_LABELS = ['HDR10', 'HDR10+', 'Dolby Vision', 'HLG'];

function pickHeight(rng: Random): number | null {
  const r = rng.next();
  if (r < 0.03) return null;
  if (r < 0.06) return 480;
  if (r < 0.35) return 720;
  if (r < 0.8) return 1080;
  return 2160;
}

function sizeFor(rng: Random, height: number | null, episode: boolean): number {
  const gb = (lo: number, hi: number) => Math.round((lo + rng.next() * (hi - lo)) * 1e9);
  const scale = episode ? 0.25 : 1;
  const [lo, hi] = height === null || height < 720 ? [0.4, 1.2] : height === 720 ? [0.7, 2.6] : height === 1080 ? [1.4, 12] : [12, 58];
  return Math.max(150_000_000, Math.round(gb(lo, hi) * scale)) + rng.int(0, 999_999);
}

/** One stream whose labels agree with its file name, as the indexer would guess them. */
export function makeStream(ctx: StreamContext, forced?: Partial<DemoStream>): DemoStream {
  const { rng } = ctx;
  const height = forced?.height !== undefined ? forced.height : pickHeight(rng);
  const codec = forced?.videoCodec !== undefined ? forced.videoCodec
    : rng.chance(0.05) ? null : height === 2160 ? rng.pick(['hevc', 'hevc', 'av1']) : rng.pick(['h264', 'h264', 'hevc']);
  const hdr = forced?.hdr !== undefined ? forced.hdr : height === 2160 && rng.chance(0.7) ? rng.pick(HDR_LABELS) : null;
  const audioRoll = rng.next();
  let audioLangs: string[];
  if (forced?.audioLangs) audioLangs = forced.audioLangs;
  else if (audioRoll < 0.3) audioLangs = ['cs'];
  else if (audioRoll < 0.5) audioLangs = ['cs', 'en'];
  else if (audioRoll < 0.58) audioLangs = ['sk'];
  else if (audioRoll < 0.7) audioLangs = ['en'];
  else audioLangs = [];
  const langExplicit = forced?.langExplicit ?? (audioLangs.length === 0 && rng.chance(0.5));
  const subLangs = forced?.subLangs ?? (rng.chance(0.5) ? ['cs'] : rng.chance(0.3) ? ['cs', 'en'] : rng.chance(0.2) ? ['sk'] : []);
  const dualAudio = forced?.dualAudio ?? audioLangs.length > 1;
  const failing = rng.chance(0.08);
  const failCount = forced?.failCount ?? (failing ? rng.int(3, 9) : rng.int(0, 2));
  const okCount = forced?.okCount ?? (failing ? 0 : rng.int(0, 40));

  const parts = [ctx.baseName];
  parts.push(ctx.episodeTag ?? String(ctx.year));
  if (height) parts.push(height === 2160 ? '2160p' : `${height}p`);
  parts.push(rng.pick(['WEB-DL', 'BluRay', 'WEBRip', 'HDTV']));
  if (hdr) parts.push(hdr === 'Dolby Vision' ? 'DV' : hdr);
  if (codec) parts.push(codec === 'h264' ? 'x264' : codec === 'hevc' ? 'x265' : 'AV1');
  if (audioLangs.length) parts.push(audioLangs.map(langToken).join('.') + (audioLangs.includes('cs') ? '.dabing' : ''));
  else if (langExplicit) parts.push('ORIG');
  if (subLangs.length) parts.push(subLangs.map(langToken).join('.') + '.tit');
  const filename = parts.join('.') + '-' + rng.pick(ctx.groups) + rng.pick(['.mkv', '.mkv', '.mkv', '.mp4', '.avi']);

  return {
    id: ctx.nextId(),
    filename,
    size: forced?.size ?? sizeFor(rng, height, ctx.episodeTag !== null),
    height,
    hdr,
    videoCodec: codec,
    audioLangs,
    subLangs,
    langExplicit,
    dualAudio,
    failCount,
    okCount,
  };
}

export function episodeTag(season: number, episode: number): string {
  return `S${String(season).padStart(2, '0')}E${String(episode).padStart(2, '0')}`;
}
