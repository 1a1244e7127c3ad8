import { describe, expect, it } from 'vitest';
import { imageUrl } from './imageUrl';

const bases = { poster: 'https://img.example.cz', tmdb: 'https://tmdb.example.org' };
const devBases = { poster: 'http://127.0.0.1:8787', tmdb: 'http://127.0.0.1:8787' };

describe('imageUrl', () => {
  it.each([
    // poster-host addresses: the size segment follows the request
    ['https://img.example.cz/poster/small/ab/c.jpg', 'large', 'https://img.example.cz/poster/large/ab/c.jpg'],
    ['https://img.example.cz/poster/small/ab/c.jpg', 'small', 'https://img.example.cz/poster/small/ab/c.jpg'],
    ['https://img.example.cz/backdrop/large/x.jpg', 'medium', 'https://img.example.cz/backdrop/medium/x.jpg'],
    ['https://img.example.cz/poster/medium/x.jpg', 'huge', 'https://img.example.cz/poster/medium/x.jpg'],
    ['https://img.example.cz/poster/large/x.jpg', undefined, 'https://img.example.cz/poster/medium/x.jpg'],
    // any other absolute address stays as it is
    ['https://img.example.cz/poster2/small/x.jpg', 'large', 'https://img.example.cz/poster2/small/x.jpg'],
    ['https://img.example.cz/Poster/small/x.jpg', 'large', 'https://img.example.cz/Poster/small/x.jpg'],
    ['http://img.example.cz/poster/small/x.jpg', 'large', 'http://img.example.cz/poster/small/x.jpg'],
    ['https://other.example.cz/poster/small/x.jpg', 'large', 'https://other.example.cz/poster/small/x.jpg'],
    ['https://img.example.cz.evil.io/poster/small/x.jpg', 'large', 'https://img.example.cz.evil.io/poster/small/x.jpg'],
    ['https://img.example.cz/poster/x.jpg', 'large', 'https://img.example.cz/poster/x.jpg'],
    ['https://img.example.cz/poster/tiny/x.jpg', 'large', 'https://img.example.cz/poster/tiny/x.jpg'],
    // TMDB file paths
    ['/abc.jpg', 'small', 'https://tmdb.example.org/t/p/w342/abc.jpg'],
    ['/abc.jpg', 'medium', 'https://tmdb.example.org/t/p/w500/abc.jpg'],
    ['/abc.jpg', 'large', 'https://tmdb.example.org/t/p/w780/abc.jpg'],
    ['/abc.jpg', 'original', 'https://tmdb.example.org/t/p/w500/abc.jpg'],
    ['/abc.jpg', undefined, 'https://tmdb.example.org/t/p/w500/abc.jpg']
  ])('%s in size %s → %s', (path, size, expected) => {
    expect(imageUrl(path, size, bases)).toBe(expected);
  });

  it.each([[''], [null], [undefined]])('%j gives no address', (path) => {
    expect(imageUrl(path, 'large', bases)).toBeNull();
  });

  it('a poster host configured as a loopback http origin gets its sizes swapped too', () => {
    expect(imageUrl('http://127.0.0.1:8787/poster/medium/35.svg', 'small', devBases)).toBe('http://127.0.0.1:8787/poster/small/35.svg');
    expect(imageUrl('http://127.0.0.1:9999/poster/medium/35.svg', 'small', devBases)).toBe('http://127.0.0.1:9999/poster/medium/35.svg');
  });
});
