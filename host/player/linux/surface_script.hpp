/*
 * Every trigger is coalesced into one requestAnimationFrame callback. Triggers are DOM mutations,
 * capture-phase resize, scroll, transition, animation and load events, and a 250 ms timer. The
 * callback walks the body's element tree and posts the JSON text only when it differs from the
 * last text sent. Running the script again in the same world installs nothing new: it calls
 * window.__tavloSurfaceWatch, which forgets the last report and forces a fresh one. Elements with
 * display none or zero opacity are skipped with their whole subtree. Hidden ones are not reported,
 * but their children are still visited, while a reported media element ends the descent.
 */
#pragma once
// Runs in a private script world of the web view: while an element marked `player-surface` is on
// the page, it reports the rectangles (CSS pixels, viewport) where the page paints something; with
// no such element it reports null. It reports only changes, at most once per animation frame.
#include <string_view>

namespace tavlo::player {

// The script and its message handler must be registered in this same world, or the script cannot
// reach the handler.
inline constexpr const char* kSurfaceWorld = "tavlo-surface";
// The script reaches the handler as window.webkit.messageHandlers.tavloSurface, so this name must
// stay equal to that property.
inline constexpr const char* kSurfaceHandler = "tavloSurface";

// Rectangles use floor and ceil and are clamped to the viewport, so partial pixels count as
// covered. Example: left 10.4, right 20.2 gives x 10, width 11. clear() treats a colour whose last
// component is 0, such as rgba(0, 0, 0, 0), as transparent.
inline constexpr std::string_view kSurfaceScript = R"js((() => {
  if (window.__tavloSurfaceWatch) { window.__tavloSurfaceWatch(); return; }
  const handler = window.webkit.messageHandlers.tavloSurface;
  const media = /^(IMG|VIDEO|CANVAS|IFRAME|EMBED|OBJECT|svg|SVG)$/;
  const controls = /^(INPUT|SELECT|TEXTAREA|BUTTON)$/;
  const clear = (color) => !color || color === 'transparent' || /[,/]\s*0(\.0*)?%?\s*\)$/.test(color);
  const paints = (el, cs) => {
    if (media.test(el.tagName)) return true;
    // A form control in its native look paints itself; restyled, it paints only what its style says.
    if (controls.test(el.tagName) && (cs.appearance || cs.webkitAppearance || 'none') !== 'none') return true;
    if (!clear(cs.backgroundColor) || cs.backgroundImage !== 'none' || cs.boxShadow !== 'none') return true;
    for (const side of ['Top', 'Right', 'Bottom', 'Left']) {
      if (parseFloat(cs['border' + side + 'Width']) > 0 && cs['border' + side + 'Style'] !== 'none' &&
          !clear(cs['border' + side + 'Color'])) return true;
    }
    for (const node of el.childNodes) if (node.nodeType === 3 && node.data.trim()) return true;
    return false;
  };
  const collect = () => {
    if (!document.querySelector('.player-surface')) return null;
    const rects = [];
    const width = innerWidth, height = innerHeight;
    const visit = (el) => {
      const cs = getComputedStyle(el);
      if (cs.display === 'none' || parseFloat(cs.opacity) === 0) return;
      if (cs.visibility !== 'hidden' && paints(el, cs)) {
        const r = el.getBoundingClientRect();
        const x0 = Math.max(0, Math.floor(r.left)), y0 = Math.max(0, Math.floor(r.top));
        const x1 = Math.min(width, Math.ceil(r.right)), y1 = Math.min(height, Math.ceil(r.bottom));
        if (x1 > x0 && y1 > y0) rects.push([x0, y0, x1 - x0, y1 - y0]);
        if (media.test(el.tagName)) return;
      }
      for (const child of el.children) visit(child);
    };
    if (document.body) visit(document.body);
    return rects;
  };
  let last = undefined, queued = false;
  const report = () => {
    queued = false;
    const rects = collect();
    const text = JSON.stringify(rects);
    if (text !== last) { last = text; handler.postMessage(text); }
  };
  const schedule = () => { if (!queued) { queued = true; requestAnimationFrame(report); } };
  window.__tavloSurfaceWatch = () => { last = undefined; schedule(); };
  new MutationObserver(schedule).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  for (const type of ['resize', 'scroll', 'transitionrun', 'transitionend', 'animationstart', 'animationend', 'load'])
    addEventListener(type, schedule, true);
  // Running transitions and animations move things without mutations.
  setInterval(schedule, 250);
  schedule();
})();)js";

}  // namespace tavlo::player
