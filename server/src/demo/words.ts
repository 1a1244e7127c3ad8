import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const wordsDir = fileURLToPath(new URL('../../demo/words/', import.meta.url));

/** Lines of one word list, without comments and blanks. */
export function wordList(name: string): string[] {
  return readFileSync(wordsDir + name + '.txt', 'utf8')
    .split('\n')
    .map((l) => l.trim())
    .filter((l) => l && !l.startsWith('#'));
}

export interface Adjective { forms: Record<'m' | 'f' | 'n', string>; en: string }
export interface Noun { cs: string; gender: 'm' | 'f' | 'n'; en: string }

let cached: ReturnType<typeof readWords> | null = null;

/** The word lists, read once per process. */
export function loadWords() {
  return (cached ??= readWords());
}

function readWords() {
  const adjectives: Adjective[] = wordList('adjectives').map((l) => {
    const [cs, en] = l.split('|');
    const [m, f, n] = cs.split(',');
    return { forms: { m, f, n }, en };
  });
  const nouns: Noun[] = wordList('nouns').map((l) => {
    const [cs, gender, en] = l.split('|');
    return { cs, gender: gender as Noun['gender'], en };
  });
  const anime = wordList('anime').map((l) => {
    const [original, cs] = l.split('|');
    return { original, cs };
  });
  return {
    adjectives,
    nouns,
    anime,
    genres: wordList('genres'),
    taglines: wordList('phrases'),
    overview: wordList('overview'),
    people: wordList('people'),
    episodes: wordList('episodes'),
    groups: wordList('groups'),
  };
}
export type Words = ReturnType<typeof loadWords>;
