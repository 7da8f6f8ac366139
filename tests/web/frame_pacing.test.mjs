// The app runs 60 frames of app time a second whatever the display's rate,
// and a hidden tab's time does not count. The page's animation callback is
// replaced by one at a chosen rate, so that a 120 Hz or a 30 Hz display can
// be played in a headless browser. The display's callbacks drive the frames
// while a finger is down or the picture moves; a still screen runs on a
// timer.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';

const browser = sharedBrowser();

// Runs in the page before its scripts: animation callbacks at `rate` a
// second; window.rpDisplay.pause() stops them as a hidden tab does.
function displayAt(rate) {
  let waiting = [];
  let paused = false;
  let hidden = false;
  Object.defineProperty(document, 'hidden', {get: () => hidden});
  window.requestAnimationFrame = (callback) => waiting.push(callback);
  setInterval(() => {
    if (paused) return;
    const callbacks = waiting;
    waiting = [];
    const now = performance.now();
    callbacks.forEach((callback) => callback(now));
  }, 1000 / rate);
  window.rpDisplay = {
    hide() {
      paused = hidden = true;
      document.dispatchEvent(new Event('visibilitychange'));
    },
    show() {
      paused = hidden = false;
      document.dispatchEvent(new Event('visibilitychange'));
    },
  };
}

async function openAt(t, rate) {
  const {app} = await openApp(t, browser(), {
    options: {'start-screen': 'first_page'},
    init: [`(${displayAt})(${rate})`],
  });
  await app.page.waitForFunction(() => (window.rhythmpadsTrace || []).length > 10);
  return app;
}

// App frames per second of page time over `ms`.
async function frameRate(page, ms) {
  return page.evaluate(async (span) => {
    const frames0 = window.rhythmpadsTrace.length;
    const t0 = performance.now();
    await new Promise((resolve) => setTimeout(resolve, span));
    return (window.rhythmpadsTrace.length - frames0) * 1000 / (performance.now() - t0);
  }, ms);
}

for (const rate of [120, 30]) {
  test(`a ${rate} Hz display still runs 60 app frames a second`, async (t) => {
    const app = await openAt(t, rate);
    await app.touchDown(360, 25);  // a finger held on an empty part of first_page
    const fps = await frameRate(app.page, 2000);
    assert.ok(Math.abs(fps - 60) <= 6, `${fps.toFixed(1)} frames a second`);
  });
}

test('a still screen runs 60 app frames a second on its timer', async (t) => {
  // A display far too slow for the app: once the screen's fade is over, the
  // timer keeps the frames coming.
  const app = await openAt(t, 10);
  await app.page.waitForFunction(() => window.rhythmpadsTrace.length > 60);
  const fps = await frameRate(app.page, 2000);
  assert.ok(Math.abs(fps - 60) <= 6, `${fps.toFixed(1)} frames a second`);
});

test('a hidden tab pauses and does not catch up when shown again', async (t) => {
  const app = await openAt(t, 60);
  const [before, during, afterShow] = await app.page.evaluate(async () => {
    const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    window.rpDisplay.hide();
    await wait(50);
    const hiddenAt = window.rhythmpadsTrace.length;
    await wait(1000);
    const stillHidden = window.rhythmpadsTrace.length;
    window.rpDisplay.show();
    await wait(200);
    return [hiddenAt, stillHidden, window.rhythmpadsTrace.length];
  });
  assert.equal(during, before, 'no frame ran while hidden');
  // 200 ms shown is about 12 frames; catching up the hidden second would be 60 more.
  assert.ok(afterShow - during <= 20, `${afterShow - during} frames in the 200 ms after showing`);
});
