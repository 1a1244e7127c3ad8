/** The service's tables. Created on open; every statement is idempotent. */
export const SCHEMA = `
CREATE TABLE IF NOT EXISTS titles (
  id INTEGER PRIMARY KEY,
  type TEXT NOT NULL CHECK (type IN ('movie', 'tv')),
  imdb_id TEXT,
  title TEXT NOT NULL,
  original_title TEXT,
  year INTEGER,
  rating REAL,
  genres TEXT NOT NULL DEFAULT '[]',
  runtime INTEGER,
  anime INTEGER NOT NULL DEFAULT 0,
  popularity REAL NOT NULL DEFAULT 0,
  tagline TEXT,
  overview TEXT,
  image_form TEXT NOT NULL DEFAULT 'tmdb',
  search_text TEXT NOT NULL DEFAULT '',
  title_rank INTEGER NOT NULL DEFAULT 0,
  stream_count INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS titles_popularity ON titles (popularity DESC);
CREATE TABLE IF NOT EXISTS title_genres (
  title_id INTEGER NOT NULL REFERENCES titles(id) ON DELETE CASCADE,
  genre TEXT NOT NULL,
  PRIMARY KEY (genre, title_id)
);
CREATE TABLE IF NOT EXISTS genres (
  genre TEXT PRIMARY KEY,
  position INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS episodes (
  id INTEGER PRIMARY KEY,
  title_id INTEGER NOT NULL REFERENCES titles(id) ON DELETE CASCADE,
  season INTEGER NOT NULL,
  episode INTEGER NOT NULL,
  name TEXT,
  indexed INTEGER NOT NULL DEFAULT 0,
  UNIQUE (title_id, season, episode)
);
CREATE TABLE IF NOT EXISTS streams (
  id INTEGER PRIMARY KEY,
  title_id INTEGER NOT NULL REFERENCES titles(id) ON DELETE CASCADE,
  episode_id INTEGER REFERENCES episodes(id) ON DELETE CASCADE,
  position INTEGER NOT NULL DEFAULT 0,
  filename TEXT NOT NULL,
  size INTEGER NOT NULL,
  height INTEGER,
  hdr TEXT,
  video_codec TEXT,
  audio_langs TEXT NOT NULL DEFAULT '[]',
  sub_langs TEXT NOT NULL DEFAULT '[]',
  lang_explicit INTEGER NOT NULL DEFAULT 0,
  dual_audio INTEGER NOT NULL DEFAULT 0,
  fail_count INTEGER NOT NULL DEFAULT 0,
  ok_count INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS streams_owner ON streams (title_id, episode_id);
CREATE INDEX IF NOT EXISTS streams_episode ON streams (episode_id);

CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  vip INTEGER NOT NULL DEFAULT 0,
  vip_until TEXT,
  provider_expired INTEGER NOT NULL DEFAULT 0,
  stale INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS device_sessions (
  id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  device_name TEXT,
  created_at TEXT NOT NULL,
  last_seen_at TEXT,
  revoked_at TEXT
);
CREATE TABLE IF NOT EXISTS access_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES device_sessions(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES device_sessions(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
);
CREATE TABLE IF NOT EXISTS device_codes (
  device_code_hash TEXT PRIMARY KEY,
  user_code TEXT NOT NULL UNIQUE,
  device_name TEXT,
  expires_at INTEGER NOT NULL,
  approved_user_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
  consumed INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS watchlist (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title_id INTEGER NOT NULL REFERENCES titles(id) ON DELETE CASCADE,
  added_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, title_id)
);
CREATE TABLE IF NOT EXISTS progress (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title_id INTEGER NOT NULL REFERENCES titles(id) ON DELETE CASCADE,
  episode_key INTEGER NOT NULL, -- the episode id, 0 for the title itself
  position_sec REAL NOT NULL,
  duration_sec REAL NOT NULL,
  percent REAL NOT NULL,
  finished INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, title_id, episode_key)
);
CREATE TABLE IF NOT EXISTS play_grants (
  token_hash TEXT PRIMARY KEY,
  stream_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL,
  device_uuid TEXT NOT NULL,
  expires_at INTEGER NOT NULL
);
`;
