// Who is signed in, and whether the service answered at start-up.
import { ApiClient, TokenStore } from './api';
import { formatDate } from './format';
import type { UserAccount } from './records';

function projectAccount(answer: UserAccount): UserAccount {
  return {
    id: answer.id,
    username: answer.username,
    vip: answer.vip,
    vipUntil: answer.vipUntil,
    stale: answer.stale
  };
}

export class SessionStore {
  user = $state<UserAccount | null>(null);
  loading = $state(true);
  offline = $state(false);

  get isLoggedIn(): boolean {
    return this.user !== null;
  }

  get canPlay(): boolean {
    return this.user !== null && this.user.vip === true;
  }

  get vipUntilLabel(): string | null {
    return this.user ? formatDate(this.user.vipUntil) : null;
  }

  /** Health check, then the account when tokens are stored. Never fails. */
  async restore(): Promise<void> {
    this.loading = true;
    try {
      await ApiClient.health();
    } catch {
      this.offline = true;
      this.loading = false;
      return;
    }
    this.offline = false;
    if (!TokenStore.access && !TokenStore.refresh) {
      this.loading = false;
      return;
    }
    try {
      this.user = projectAccount(await ApiClient.me());
    } catch {
      TokenStore.clear();
      this.user = null;
    }
    this.loading = false;
  }

  /** Signs in; the ApiError of a refused sign-in passes to the caller. */
  async login(username: string, password: string): Promise<void> {
    const result = await ApiClient.login(username, password);
    // Tokens first, so whatever a change of user sets off already carries the new access token.
    TokenStore.set(result.accessToken, result.refreshToken);
    this.user = result.user;
  }

  /** Tells the service when it can, then signs out locally in any case. */
  async logout(): Promise<void> {
    try {
      await ApiClient.logout();
    } catch {
      // Signing out locally does not depend on the service.
    }
    TokenStore.clear();
    this.user = null;
  }

  /** Reads the account again; keeps the old record on failure. */
  async refresh(): Promise<void> {
    if (!this.user) return;
    try {
      this.user = projectAccount(await ApiClient.me());
    } catch {
      // keep the last known account
    }
  }
}

export const session = new SessionStore();
