// Start-up actions and top-of-stack notices that other parts of the UI register with the frame.
import type { Component } from 'svelte';

type StartupAction = () => unknown;

const actions: StartupAction[] = [];
const topNotices: Component[] = [];

/** Registers an action that the frame starts, without waiting, after the session restore. */
export function registerStartupAction(action: StartupAction): void {
  actions.push(action);
}

/** Runs the registered actions in registration order; a failing one does not stop the others. */
export function runStartupActions(): void {
  for (const action of actions) {
    try {
      Promise.resolve(action()).catch((error) => console.error(error));
    } catch (error) {
      console.error(error);
    }
  }
}

/** Registers a notice drawn at the top of the frame's notice stack (above the notifications). */
export function registerTopNotice(notice: Component): void {
  topNotices.push(notice);
}

export function getTopNotices(): readonly Component[] {
  return topNotices;
}
