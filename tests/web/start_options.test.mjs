// The page's query options: a bad one stops the start with one clear line on
// the page and in the console, and no frame runs; the page's own origin is
// the one maker server that may be plain http.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';
import {FLAG_PATH} from './support/site.mjs';
import {callsOf} from './support/trace.mjs';

const browser = sharedBrowser();

async function failedStart(t, options) {
  const {app} = await openApp(t, browser(), {options});
  await app.page.waitForFunction(
      () => document.getElementById('rp-message').textContent !== '', {timeout: 10000});
  await new Promise((resolve) => setTimeout(resolve, 300));
  const page = await app.page.evaluate(
      () => ({
        text: document.getElementById('rp-message').textContent,
        shown: getComputedStyle(document.getElementById('rp-message')).display !== 'none',
        canvas: getComputedStyle(document.getElementById('rp-canvas')).display,
        frames: (window.rhythmpadsTrace || []).length,
      }));
  return {app, page};
}

describe('start options', () => {
  const bad = [
    {option: 'maker-server', value: 'http://maker.example.test'},
    {option: 'maker-server', value: 'https://maker.example.test/path'},
    {option: 'store', value: 'ftp://store.example.test'},
    {option: 'today', value: '2026-13-45'},
    {option: 'today', value: '2024-1-011'},
    {option: 'today', value: '+024-03-01'},
    {option: 'ads', value: 'sometimes'},
    {option: 'start-screen', value: 'nowhere'},
  ];
  for (const c of bad) {
    test(`${c.option}=${c.value} stops the start with one line naming it`, async (t) => {
      const {app, page} = await failedStart(t, {[c.option]: c.value});
      assert.ok(page.shown, 'the message is shown');
      assert.ok(page.text.startsWith('rhythmpads: '), page.text);
      assert.ok(
          page.text.includes(c.option) && page.text.includes(JSON.stringify(c.value)), page.text);
      assert.ok(!page.text.includes('--'), 'named as in the address, not the command line');
      const errors = app.console.filter((m) => m.type === 'error').map((m) => m.text);
      assert.deepEqual(errors, [page.text]);
      assert.equal(page.frames, 0, 'no frame runs');
    });
  }

  test('a failed start hides the canvas and throws nothing', async (t) => {
    const {app, page} = await failedStart(t, {today: '2026-13-45'});
    assert.equal(page.canvas, 'none');
    assert.deepEqual(app.errors, []);
  });

  test('the page\'s own origin may be given as a plain http maker server', async (t) => {
    const {site, app} = await openApp(t, browser(), {options: (s) => ({'maker-server': s.origin})});
    const frames = [await app.waitForFrame(1)];
    assert.deepEqual(callsOf(frames, 'http_get').map((c) => c.url), [site.origin + FLAG_PATH]);
  });
});
