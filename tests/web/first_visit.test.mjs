// A first visit's downloads: each file once, the worker filling its cache
// from what the page fetched, the fonts the launch screen does not draw
// with coming after frame 1, and nothing that can wait going out before the
// availability flag has its answer.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';
import {FLAG_PATH, neverAnswer, reply} from './support/site.mjs';

const TODAY = '2026-03-01';
const browser = sharedBrowser();

async function waitForWorker(app) {
  await app.page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                                 {timeout: 15000});
}

// Paths that went out with a body more than once.
function downloadedTwice(replies) {
  const counts = new Map();
  for (const r of replies.filter((r) => r.status === 200)) {
    counts.set(r.path, (counts.get(r.path) || 0) + 1);
  }
  return [...counts].filter(([, n]) => n > 1).map(([p]) => p);
}

describe('a first visit', () => {
  test('downloads each file once: the worker fills its shell cache through the HTTP cache',
       async (t) => {
         const {site, app} = await openApp(t, browser(), {options: {today: TODAY}});
         await app.waitForFrame(181);
         await waitForWorker(app);
         assert.deepEqual(downloadedTwice(site.replies), []);
         // The page was revalidated, not sent again, and the worker holds the
         // whole shell.
         assert.ok(site.replies.some((r) => r.path === '/' && r.status === 304));
         const cached = await app.page.evaluate(async () => {
           const names = (await caches.keys()).filter((n) => n.startsWith('rhythmpads-shell-'));
           return (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname);
         });
         const shell = await app.page.evaluate(async () => {
           const source = await (await fetch('sw.js')).text();
           return JSON.parse(source.match(/const SHELL = (\[.*\]);/)[1]);
         });
         assert.deepEqual(cached.sort(),
                          shell.map((p) => '/' + p.replace(/^\.\//, '')).sort());
         assert.deepEqual(app.errors, []);
       });

  test('frame 1 waits for the launch screen\'s font only; the others load after it',
       async (t) => {
         const {app} = await openApp(t, browser(), {options: {today: TODAY}});
         await app.waitForFrame(181);
         const fonts = await app.page.evaluate(async () => {
           await window.rhythmpadsLoad.firstFrame;
           await document.fonts.ready;
           const firstFrameAt = window.rhythmpads.stats.firstFrameAt;
           return window.rhythmpadsFonts.map((face) => {
             const entry = performance.getEntriesByName(new URL(face.url, location.href).href)[0];
             return {
               family: face.family,
               launch: face.launch,
               before: entry.startTime < firstFrameAt,
               loaded: [...document.fonts].some(
                   (f) => f.family.replace(/"/g, '') === face.family && f.status === 'loaded'),
             };
           });
         });
         assert.deepEqual(fonts.filter((f) => f.launch).map((f) => f.family), ['DejaVu Sans Bold']);
         for (const face of fonts) {
           assert.equal(face.before, face.launch, face.family);
           assert.equal(face.loaded, true, face.family);
         }
       });

  // [what the flag does, its route, the frame by which downloads may start]
  const FLAGS = [
    ['answers after 600 ms', (request, response) => {
      setTimeout(() => reply(200, '1')(request, response), 600);
    }, null],
    ['never answers', neverAnswer(), 181],
  ];
  for (const [what, route, byFrame] of FLAGS) {
    test('when the availability flag ' + what + ', the worker registers only after its answer' +
             ' or the launch', async (t) => {
      const {site, app} = await openApp(t, browser(), {routes: {[FLAG_PATH]: route},
                                                       options: {today: TODAY}});
      const early = await app.page.evaluate(() => ({...window.rhythmpadsLoad.reached}));
      assert.equal(early.background, undefined, 'nothing waited for may start at once');
      const frame = await app.page.evaluate(async () => {
        await window.rhythmpadsLoad.background;
        return window.rhythmpadsTrace.length;
      });
      if (byFrame !== null) assert.ok(frame >= byFrame, 'released at frame ' + frame);
      await waitForWorker(app);
      const order = site.requests;
      assert.ok(order.indexOf(FLAG_PATH) >= 0);
      assert.ok(order.indexOf('/sw.js') > order.indexOf(FLAG_PATH), order.join(' '));
      if (byFrame === null) {
        const answered = site.replies.findIndex((r) => r.path === FLAG_PATH);
        const registered = site.replies.findIndex((r) => r.path === '/sw.js');
        assert.ok(answered >= 0 && registered > answered, 'the worker came after the answer');
      }
    });
  }
});
