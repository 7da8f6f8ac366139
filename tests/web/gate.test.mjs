// The availability gate in the browser: the flag fetched from the page's own
// origin (or another maker server), the decision in frame 180, the message
// dialog drawn on the canvas and the end of the app when it is closed.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';
import {closedPort, FLAG_PATH, neverAnswer, reply} from './support/site.mjs';
import {callsOf, dayOfYear, requestPatternFault} from './support/trace.mjs';

const TODAY = '2026-03-01';
const MESSAGE = 'التطبيق قيد التحديث, حاول في وقت اخر';
const DAY_KEY = 'check_.ini/day/num';
// The dialog's close control, in view pixels of a 1280-row view; the dialog
// stands in the middle of a taller one.
const CLOSE = {
  x: 360,
  y: 760
};

const browser = sharedBrowser();

async function storedDay(app) {
  return app.page.evaluate((key) => window.localStorage.getItem(key), DAY_KEY);
}

// The message shows in frame 180 and only then; the launch screen stays.
function assertMessageAt180(frames) {
  const shown = callsOf(frames, 'dialog_show');
  assert.deepEqual(shown.map((c) => [c.frame, c.text]), [[180, MESSAGE]]);
  assert.deepEqual(callsOf(frames, 'goto'), []);
  assert.ok(frames.every((f) => f.screen === frames[0].screen), 'the launch screen stays');
}

// Closing the message by touch ends the app: the trace's last frame holds the
// close and the end, the canvas gives way to the ended page.
async function closeMessageAndExpectEnd(app) {
  const {view_h: viewHeight} = await app.lastFrame();
  await app.touchDown(CLOSE.x, CLOSE.y + (viewHeight - 1280) / 2);
  await app.lift();
  await app.page.waitForFunction(() => window.rhythmpadsEnded === true, {timeout: 5000});
  const frames = await app.frames();
  const last = frames[frames.length - 1];
  assert.deepEqual(
      last.calls.map((c) => c.op).filter((op) => op === 'dialog_closed' || op === 'end'),
      ['dialog_closed', 'end']);
  const page = await app.page.evaluate(
      () => ({
        canvas: getComputedStyle(document.getElementById('rp-canvas')).display,
        message: getComputedStyle(document.getElementById('rp-message')).display,
        text: document.getElementById('rp-message').textContent,
      }));
  assert.equal(page.canvas, 'none');
  assert.equal(page.message, 'block');
  assert.match(page.text, /ended/);
  // No frame runs after the end.
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.equal(await app.traceLength(), frames.length);
}

describe('the gate against the page\'s own origin', () => {
  test('flag 1 goes on to first_page after frame 180 and stores today\'s day', async (t) => {
    const {site, app} = await openApp(t, browser(), {options: {today: TODAY}});
    await app.waitForFrame(182);
    const frames = await app.frames();

    const gets = callsOf(frames, 'http_get');
    assert.deepEqual(gets.map((c) => [c.frame, c.url]), [[1, site.origin + FLAG_PATH]]);
    const replies = callsOf(frames, 'http_reply');
    assert.deepEqual(replies.map((c) => [c.id, c.status, c.body]), [[gets[0].id, 0, '1']]);
    const writes = callsOf(frames, 'settings_write');
    assert.deepEqual(
        writes.map((c) => [c.frame, c.file, c.section, c.key, Number(c.value)]),
        [[replies[0].frame, 'check_.ini', 'day', 'num', dayOfYear(TODAY)]]);
    assert.equal(await storedDay(app), String(dayOfYear(TODAY)));

    assert.deepEqual(
        callsOf(frames, 'goto').map((c) => [c.frame, c.screen]), [[180, 'first_page']]);
    assert.ok(frames.slice(0, 181).every((f) => f.screen === frames[0].screen));
    assert.equal(frames[181].screen, 'first_page');
    assert.deepEqual(callsOf(frames, 'dialog_show'), []);
  });

  test(
      'flag 0 shows the message at frame 180, stores nothing, and closing it ends the app',
      async (t) => {
        const {app} = await openApp(
            t, browser(), {routes: {[FLAG_PATH]: reply(200, '0')}, options: {today: TODAY}});
        await app.waitForFrame(200);
        const frames = await app.frames();
        assert.deepEqual(callsOf(frames, 'http_reply').map((c) => [c.status, c.body]), [[0, '0']]);
        assert.equal(callsOf(frames, 'http_get').length, 1, 'a complete reply is not asked again');
        assert.deepEqual(callsOf(frames, 'settings_write'), []);
        assert.equal(await storedDay(app), null);
        assertMessageAt180(frames);
        await closeMessageAndExpectEnd(app);
      });

  test(
      'with the server down the request fails and is sent again, and the message comes at 180',
      async (t) => {
        const port = await closedPort();
        const maker = 'https://127.0.0.1:' + port;
        const {app} = await openApp(t, browser(), {options: {today: TODAY, 'maker-server': maker}});
        await app.waitForFrame(200);
        const frames = await app.frames();
        const gets = callsOf(frames, 'http_get');
        assert.ok(gets.length > 1, 'requests follow each other: ' + gets.length);
        assert.equal(requestPatternFault(frames, maker + FLAG_PATH), null);
        assert.ok(callsOf(frames, 'http_reply').every((c) => c.status < 0));
        assert.ok(gets.some((c) => c.frame > 180), 'the requests go on under the message');
        assertMessageAt180(frames);
        await closeMessageAndExpectEnd(app);
      });

  test(
      'a server that never answers leaves the frames running and the message comes at 180',
      async (t) => {
        const {app} = await openApp(
            t, browser(), {routes: {[FLAG_PATH]: neverAnswer()}, options: {today: TODAY}});
        await app.waitForFrame(240);
        const frames = await app.frames();
        assert.deepEqual(callsOf(frames, 'http_get').map((c) => c.frame), [1]);
        assert.deepEqual(callsOf(frames, 'http_reply'), []);
        assertMessageAt180(frames);
        await closeMessageAndExpectEnd(app);
      });
});
