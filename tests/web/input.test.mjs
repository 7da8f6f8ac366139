// Pointer input in the browser: the canvas letterboxed into a wide window
// and the whole of a screen taller than 9:16, sharp at its pixel ratio, a
// finger or a mouse mapped to view pixels, and only the first finger of
// several followed.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {PHONE} from './support/app_page.mjs';
import {openApp, sharedBrowser} from './support/session.mjs';
import {callsOf, padRow} from './support/trace.mjs';

const SCREEN = 'room_1_sharqy_1';
const browser = sharedBrowser();

describe('the canvas in a window', () => {
  const cases = [
    {name: 'a finger on a phone', viewport: PHONE, press: 'tap'},
    {
      name: 'a mouse in a wide desktop window',
      viewport: {width: 1280, height: 720, deviceScaleFactor: 1},
      press: 'click'
    },
    {
      name: 'a finger on a tablet held sideways',
      viewport: {width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
      press: 'tap'
    },
  ];
  for (const c of cases) {
    test(`fills the window's height or width and takes ${c.name} where it lands`, async (t) => {
      const {app} =
          await openApp(t, browser(), {options: {'start-screen': SCREEN}, viewport: c.viewport});
      await app.waitForFrame(5);
      const canvas = await app.page.evaluate(() => {
        const all = document.querySelectorAll('canvas');
        const c = document.getElementById('rp-canvas');
        const r = c.getBoundingClientRect();
        return {
          count: all.length,
          left: r.left,
          top: r.top,
          width: r.width,
          height: r.height,
          pixels: [c.width, c.height],
          touchAction: getComputedStyle(c).touchAction
        };
      });
      const {width, height, deviceScaleFactor} = c.viewport;
      assert.equal(canvas.count, 1);
      // The design's 9:16 shape, or the whole screen where it is taller.
      const shape = Math.min(720 / 1280, width / height);
      assert.ok(Math.abs(canvas.width / canvas.height - shape) < 0.002, 'the view\'s shape');
      assert.ok(
          Math.abs(canvas.width - width) < 1 || Math.abs(canvas.height - height) < 1,
          'as large as the window allows');
      assert.ok(Math.abs(canvas.left * 2 + canvas.width - width) < 1, 'centred across');
      assert.ok(Math.abs(canvas.top * 2 + canvas.height - height) < 1, 'centred down');
      assert.equal(canvas.pixels[0], Math.round(canvas.width * deviceScaleFactor), 'sharp');
      assert.equal(canvas.touchAction, 'none');

      const row = padRow('sngs_3');
      const from = await app.traceLength();
      const {x, y} = await app.centreOf(row.pad_type);
      await app[c.press](x, y);
      const plays = callsOf(await app.frames(from), 'play');
      assert.deepEqual(plays.map((p) => [p.sound, p.loop]), [[row.sound, true]]);
      await app.page.waitForFunction(
          (s) => window.rhythmpads.audio.voices.some((v) => v && v.sound === s && v.source),
          {timeout: 10000}, row.sound);
    });
  }
});

// Runs in the page: lists the pointer of every press the browser sends.
function listPresses() {
  window.rpTestPresses = [];
  window.addEventListener('pointerdown', (e) => window.rpTestPresses.push(e.pointerId), true);
}

describe('several fingers', () => {
  // Raw touch events with every finger on the glass, as a phone sends them.
  async function touches(app, cdp, type, points) {
    await cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map(([id, at]) => ({id, x: at.cssX, y: at.cssY})),
    });
    await app.waitFrames(1);
  }

  test('a second finger presses nothing and scrolls nothing while the first is down', async (t) => {
    const {app} = await openApp(t, browser(), {options: {'start-screen': SCREEN}});
    const cdp = await app.page.createCDPSession();
    const start = await app.waitForFrame(5);
    const pad = await app.centreOf('sngs_1');
    const first = await app.toCss(710, 1150);
    const firstUp = await app.toCss(710, 850);
    const second = await app.toCss(pad.x, pad.y);
    const secondDown = await app.toCss(pad.x, pad.y + 300);
    const from = await app.traceLength();

    await touches(app, cdp, 'touchStart', [[1, first]]);
    await touches(app, cdp, 'touchStart', [[1, first], [2, second]]);
    await touches(app, cdp, 'touchMove', [[1, first], [2, secondDown]]);
    const still = await app.lastFrame();
    assert.equal(still.view_y, start.view_y, 'the second finger scrolls nothing');
    await touches(app, cdp, 'touchMove', [[1, firstUp], [2, secondDown]]);
    const scrolled = await app.lastFrame();
    assert.ok(
        Math.abs(scrolled.view_y - (start.view_y + first.y - firstUp.y)) < 1e-6,
        'the first finger scrolls: ' + scrolled.view_y);
    await touches(app, cdp, 'touchEnd', []);
    const frames = await app.frames(from);
    assert.deepEqual(callsOf(frames, 'play'), [], 'the pad under the second finger is not pressed');
  });
});
