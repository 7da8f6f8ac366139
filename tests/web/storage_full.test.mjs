// Storage that runs out: with a small quota for the site the worker saves
// what fits, the background download stops and the strip says so, a pad not
// saved still plays from the network, and nothing is fetched again and
// again.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {AppPage, PHONE, appUrl} from './support/app_page.mjs';
import {recordTexts, waitForSource, waitForText} from './support/offline.mjs';
import {sharedBrowser} from './support/session.mjs';
import {startSite} from './support/site.mjs';
import {padRows} from './support/trace.mjs';

const browser = sharedBrowser();
const SCREEN = 'room_1_sharqy_1';
const OTHER_SCREEN = 'room6_turky';
const QUOTA = 3 * 1024 * 1024;

// The app in a tab of its own whose origin has `quota` bytes of storage.
async function openWithQuota(t, site, quota, options) {
  const context = await browser().createBrowserContext();
  const page = await context.newPage();
  t.after(() => context.close().catch(() => {}));
  await page.setViewport(PHONE);
  await page.evaluateOnNewDocument(recordTexts);
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.overrideQuotaForOrigin', {origin: site.origin, quotaSize: quota});
  const app = new AppPage(context, page);
  await page.goto(appUrl(site, options));
  return app;
}

describe('a full storage quota', () => {
  test('with 3 MiB, every pad pressed plays while online, the strip says the storage is full, ' +
           'and no recording is fetched twice in 30 s',
       async (t) => {
         const site = await startSite();
         t.after(() => site.stop());
         const app = await openWithQuota(t, site, QUOTA, {'start-screen': SCREEN});
         await waitForText(app, 'Storage full: ', 60000);
         const {saved, full, queue} = await app.page.evaluate(() => {
           const offline = window.rhythmpads.offline;
           return {saved: offline.savedRhythms(), full: offline.full, queue: offline.queue.length};
         });
         assert.ok(full && saved > 0 && saved < 278, `${saved} saved`);
         assert.equal(queue, 0, 'the background download stopped');
         const line = await app.page.evaluate(() => window.rhythmpads.offline.line());
         assert.equal(line, `Storage full: ${saved} of 278 saved`);

         // On another screen, pads whose recordings are not saved: they come
         // from the network.
         await app.page.goto(appUrl(site, {'start-screen': OTHER_SCREEN}));
         await app.waitForFrame(5);
         const rows = padRows();
         const frame = await app.lastFrame();
         const onScreen = new Set(frame.instances.map((i) => i.type));
         const state = await app.page.evaluate(() => ({saved: window.rhythmpads.offline.saved}));
         const pads = rows.filter((row) => onScreen.has(row.pad_type) && !state.saved[row.sound])
                          .filter((row) => {
                            const box = frame.instances.find((i) => i.type === row.pad_type).bbox;
                            return box[3] < frame.view_h - 140;
                          })
                          .slice(0, 9);
         assert.ok(pads.length >= 5, `${pads.length} pads to press`);
         for (const row of pads) {
           await app.tapOn(row.pad_type);
           await waitForSource(app, row.sound).catch(() => {
             assert.fail(`${row.pad_type} did not sound: ${app.console.slice(-2).map((m) => m.text)}`);
           });
         }
         // Half a minute more: no round of retries fetches anything again.
         const pressed = site.requests.length;
         await new Promise((resolve) => setTimeout(resolve, 31000));
         const late = site.requests.slice(pressed).filter((p) => p.startsWith('/recordings/'));
         assert.deepEqual(late, [], 'fetched in the half minute after the presses');
         // Each came down once (the page's fetch before the worker was there
         // is only revalidated when the worker saves it).
         const counts = new Map();
         for (const reply of site.replies.filter((r) => r.path.startsWith('/recordings/') &&
                                                        r.status === 200)) {
           counts.set(reply.path, (counts.get(reply.path) || 0) + 1);
         }
         assert.deepEqual([...counts].filter(([, n]) => n > 1), [], 'downloaded more than once');
         assert.deepEqual(app.errors, []);
       });
});
