import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, renameSync, writeFileSync, rmSync } from 'node:fs';
import { resolve } from 'node:path';
import { MEDIA_FILES } from '../routes/media.ts';

export const SAMPLE_SECONDS = 90;

function srt(seconds: number): string {
  const lines = ['Vítej v ukázce TAVLO.', 'Tohle jsou české titulky.', 'Obraz se hýbe, aby šlo poznat přehrávání.', 'Zvuk má dvě stopy: češtinu a angličtinu.'];
  const clock = (s: number) => `${String(Math.floor(s / 3600)).padStart(2, '0')}:${String(Math.floor(s / 60) % 60).padStart(2, '0')}:${String(s % 60).padStart(2, '0')},000`;
  const out: string[] = [];
  for (let i = 0, t = 1; t < seconds; i++, t += 5) out.push(`${i + 1}\n${clock(t)} --> ${clock(Math.min(t + 3, seconds))}\n${lines[i % lines.length]}\n`);
  return out.join('\n');
}

function ffmpeg(args: string[]): void {
  execFileSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', ...args], { stdio: ['ignore', 'inherit', 'inherit'] });
}

/**
 * The two samples the media links point at: a Matroska file (moving picture, audio cs + en, Czech
 * subtitles) for the desktop player and a WebM for browsers. Small and quick to make. Written under a
 * temporary name first so a half-made file is never served.
 */
export function ensureMedia(dir: string, seconds = SAMPLE_SECONDS): string[] {
  mkdirSync(dir, { recursive: true });
  const made: string[] = [];
  const mkv = resolve(dir, MEDIA_FILES.mkv);
  const webm = resolve(dir, MEDIA_FILES.webm);
  const s = String(seconds);
  const picture = ['-f', 'lavfi', '-i', `testsrc2=size=320x180:rate=15:duration=${s}`];
  if (!existsSync(mkv)) {
    const subs = resolve(dir, 'sample.cs.srt');
    writeFileSync(subs, srt(seconds));
    ffmpeg([
      ...picture,
      '-f', 'lavfi', '-i', `sine=frequency=440:sample_rate=48000:duration=${s}`,
      '-f', 'lavfi', '-i', `sine=frequency=660:sample_rate=48000:duration=${s}`,
      '-i', subs,
      '-map', '0:v', '-map', '1:a', '-map', '2:a', '-map', '3:s',
      '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-g', '30',
      '-c:a', 'libopus', '-b:a', '32k', '-c:s', 'srt',
      '-metadata:s:a:0', 'language=cze', '-metadata:s:a:0', 'title=Čeština',
      '-metadata:s:a:1', 'language=eng', '-metadata:s:a:1', 'title=English',
      '-metadata:s:s:0', 'language=cze', '-metadata:s:s:0', 'title=České titulky',
      '-f', 'matroska', mkv + '.part',
    ]);
    renameSync(mkv + '.part', mkv);
    rmSync(subs);
    made.push(mkv);
  }
  if (!existsSync(webm)) {
    ffmpeg([
      ...picture,
      '-f', 'lavfi', '-i', `sine=frequency=440:sample_rate=48000:duration=${s}`,
      '-map', '0:v', '-map', '1:a',
      '-c:v', 'libvpx', '-deadline', 'realtime', '-cpu-used', '8', '-b:v', '300k', '-g', '30',
      '-c:a', 'libopus', '-b:a', '32k', '-metadata:s:a:0', 'language=cze',
      '-f', 'webm', webm + '.part',
    ]);
    renameSync(webm + '.part', webm);
    made.push(webm);
  }
  return made;
}
