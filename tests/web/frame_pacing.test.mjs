// The app runs 60 frames of app time a second whatever the display's rate,
// and a hidden tab's time does not count. The page's animation callback is
// replaced by one at a chosen rate, so that a 120 Hz or a 30 Hz display can
// be played in a headless browser. The display's callbacks drive the frames
// while a finger is down or the picture moves; a still screen runs on a
// timer.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {serveSite} from '../../web/serve.mjs';
import {launchBrowser} from './support/browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const siteDir = path.resolve(root, process.env.RP_WEB_SITE || 'build-web/site');

let browser;
let site;
before(async () => {
  site = await serveSite(siteDir);
  browser = await launchBrowser();
});
after(async () => {
  await browser.close();
  site.server.close();
});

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

async function openAt(rate) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(displayAt, rate);
  await page.goto(site.url + '?trace=1&start-screen=first_page');
  await page.waitForFunction(() => (window.rhythmpadsTrace || []).length > 10);
  return {context, page};
}

// A finger held down on an empty part of first_page.
async function holdFinger(page) {
  const point = await page.evaluate(() => {
    const box = document.getElementById('rp-canvas').getBoundingClientRect();
    return {x: box.left + box.width / 2, y: box.top + box.height * 0.02};
  });
  await page.touchscreen.touchStart(point.x, point.y);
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
  test(`a ${rate} Hz display still runs 60 app frames a second`, async () => {
    const {context, page} = await openAt(rate);
    await holdFinger(page);
    const fps = await frameRate(page, 2000);
    assert.ok(Math.abs(fps - 60) <= 6, `${fps.toFixed(1)} frames a second`);
    await context.close();
  });
}

test('a still screen runs 60 app frames a second on its timer', async () => {
  // A display far too slow for the app: once the screen's fade is over, the
  // timer keeps the frames coming.
  const {context, page} = await openAt(10);
  await page.waitForFunction(() => window.rhythmpadsTrace.length > 60);
  const fps = await frameRate(page, 2000);
  assert.ok(Math.abs(fps - 60) <= 6, `${fps.toFixed(1)} frames a second`);
  await context.close();
});

test('a hidden tab pauses and does not catch up when shown again', async () => {
  const {context, page} = await openAt(60);
  const [before, during, afterShow] = await page.evaluate(async () => {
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
  await context.close();
});
