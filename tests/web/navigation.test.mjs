// Moving through the app by touch in the browser: from the launch to
// first_page, the start button to the first rhythm screen, the exit button
// to the ended page, and dragging to scroll a long screen.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';
import {recordingSeconds} from './support/site.mjs';
import {callsOf, opsAmong, soundIndex} from './support/trace.mjs';

const browser = sharedBrowser();
const CLICK = 'klick_crash';

describe('first_page and start', () => {
  test(
      'the launch leads to first_page, and a tap on start plays the click and opens ' +
          'room_1_sharqy_1',
      async (t) => {
        const {app} = await openApp(t, browser(), {options: {today: '2026-03-01'}});
        const arrived = await app.waitForFrame(185);
        assert.equal(arrived.screen, 'first_page');
        const types = new Set(arrived.instances.map((i) => i.type));
        for (const type of ['go_app', 'sharq_1_bl', 'ymani_b_o', 'exittttt', 'go_velmora']) {
          assert.ok(types.has(type), type + ' on first_page');
        }

        const before = await app.traceLength();
        await app.tapOn('go_app');
        const next = await app.waitFrames(1);
        const frames = await app.frames(before);
        const left = frames.find((f) => f.calls.some((c) => c.op === 'goto'));
        assert.ok(left, 'a goto after the tap');
        assert.deepEqual(opsAmong(left, ['play', 'goto']), ['play', 'goto']);
        const play = left.calls.find((c) => c.op === 'play');
        assert.deepEqual([play.sound, play.loop], [soundIndex(CLICK), false]);
        assert.equal(left.calls.find((c) => c.op === 'goto').screen, 'room_1_sharqy_1');
        assert.equal(next.screen, 'room_1_sharqy_1');

        // The tap was the page's first gesture: it made the audio context,
        // and the click sounded once, not looped.
        await app.page.waitForFunction(
            () => (window.rpTestSources || []).length > 0, {timeout: 5000});
        const a = await app.audio();
        assert.equal(a.state, 'running');
        assert.deepEqual(
            a.sources.map((s) => [s.loop, Math.round(s.duration * 1000)]),
            [[false, Math.round(recordingSeconds(CLICK) * 1000)]]);
      });
});

describe('exit', () => {
  test('a tap on exit stops all sound and shows the ended page', async (t) => {
    const {app} = await openApp(t, browser(), {options: {'start-screen': 'first_page'}});
    await app.waitForFrame(5);
    const before = await app.traceLength();
    const exit = await app.centreOf('exittttt');
    await app.touchDown(exit.x, exit.y);
    await app.lift();
    await app.page.waitForFunction(() => window.rhythmpadsEnded === true, {timeout: 5000});
    const frames = await app.frames(before);
    const last = frames[frames.length - 1];
    assert.deepEqual(opsAmong(last, ['stop_all', 'end']), ['stop_all', 'end']);
    assert.deepEqual(callsOf(frames.slice(0, -1), 'end'), []);

    const a = await app.audio();
    assert.deepEqual(a.playing, []);
    assert.ok(a.sources.every((s) => s.stopped || s.ended), 'no source left running');
    const page = await app.page.evaluate(
        () => ({
          canvas: getComputedStyle(document.getElementById('rp-canvas')).display,
          message: getComputedStyle(document.getElementById('rp-message')).display,
          text: document.getElementById('rp-message').textContent,
        }));
    assert.deepEqual([page.canvas, page.message], ['none', 'block']);
    assert.match(page.text, /ended/);
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.equal(await app.traceLength(), before + frames.length, 'no frame after the end');
  });
});

describe('touch-drag scrolling', () => {
  // Drags on room_1_sharqy_1 (taller than the phone's view), as the desktop
  // drags: the grabbed content point stays under the finger within the
  // bounds, a lift moves nothing, sideways moves scroll nothing.
  const drags = [
    {
      name: 'down the screen, past its end and back up past the top',
      points: [
        [710, 1150], [710, 850], [710, 400], [710, 100], [710, 40], [710, 140], [710, 640],
        [710, 1160], [710, 1100], [710, 850], [710, 600]
      ]
    },
    {name: 'a second drag from the scrolled view', points: [[710, 600], [710, 500], [710, 800]]},
    {name: 'sideways only', points: [[20, 700], [400, 700], [705, 700]]},
  ];

  test('the view follows the finger as on the desktop, within the screen\'s bounds', async (t) => {
    const {app} = await openApp(t, browser(), {options: {'start-screen': 'room_1_sharqy_1'}});
    const first = await app.waitForFrame(5);
    const bound = first.screen_h - first.view_h;
    assert.ok(bound > 0, 'the screen is taller than the view');
    let viewY = first.view_y;
    for (const drag of drags) {
      const [down, ...moves] = drag.points;
      const pressed = await app.touchDown(...down);
      const grabbed = viewY + pressed.y;
      assert.ok(
          Math.abs((await app.lastFrame()).view_y - viewY) < 1e-6,
          `${drag.name}: the press moves nothing`);
      for (const point of moves) {
        const at = await app.touchMove(...point);
        viewY = Math.min(Math.max(grabbed - at.y, 0), bound);
        const seen = (await app.lastFrame()).view_y;
        assert.ok(Math.abs(seen - viewY) < 1e-6, `${drag.name}, at ${point}: ${seen} not ${viewY}`);
      }
      await app.touchUp();
      await app.waitFrames(2);
      assert.ok(
          Math.abs((await app.lastFrame()).view_y - viewY) < 1e-6,
          `${drag.name}: the lift leaves the view`);
    }
    const frames = await app.frames();
    const offsets = new Set(frames.map((f) => f.view_y));
    assert.ok(offsets.has(0) && offsets.has(bound), 'both bounds reached');
  });
});
