// The smaller signs of the offline saving: the count follows the worker's
// cache (site data cleared while the page is open), two tabs share one
// background download instead of fetching everything twice, and a site whose
// worker cannot be installed (a quota too small for the shell) says that
// offline use is not available. (That "plays once online" is said only
// offline: whole_recordings.test.mjs cuts a download while online.)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {AppPage, PHONE, appUrl} from './support/app_page.mjs';
import {recordTexts, waitForSaving, waitForSource, waitForText} from './support/offline.mjs';
import {openApp, sharedBrowser} from './support/session.mjs';
import {recordingRoutes, siteRoot, startSite} from './support/site.mjs';
import {padRow} from './support/trace.mjs';

const browser = sharedBrowser();
const SCREEN = 'room_1_sharqy_1';

// Every recording served `ms` later than the files would be, as a slow
// server does, so that two tabs' downloads overlap; revalidated by ETag as
// the files are.
function slowRecordings(ms) {
  const routes = {};
  const folder = path.join(siteRoot, 'recordings');
  for (const file of fs.readdirSync(folder)) {
    const bytes = fs.readFileSync(path.join(folder, file));
    const etag = '"' + bytes.length.toString(16) + '"';
    const type = file.endsWith('.ogg') ? 'audio/ogg' : 'audio/flac';
    routes['/recordings/' + file] = (request, response) => {
      setTimeout(() => {
        const headers = {'Cache-Control': 'no-cache', 'ETag': etag};
        if (request.headers['if-none-match'] === etag) {
          response.writeHead(304, headers);
          response.end();
          return;
        }
        response.writeHead(200, {...headers, 'Content-Type': type, 'Content-Length': bytes.length});
        response.end(bytes);
      }, ms);
    };
  }
  return routes;
}

async function recordingsInCache(app) {
  return app.page.evaluate(async () => {
    const names = (await caches.keys()).filter((n) => n.startsWith('rhythmpads-recordings-'));
    let count = 0;
    for (const name of names) count += (await (await caches.open(name)).keys()).length;
    return count;
  });
}

describe('the offline signs', () => {
  test('after the site\'s data is cleared, the count follows the cache and saving starts over',
       async (t) => {
         const {site, app} = await openApp(t, browser(), {options: {'start-screen': SCREEN}});
         await waitForSaving(app);
         const cdp = await app.page.createCDPSession();
         await cdp.send('Storage.clearDataForOrigin',
                        {origin: site.origin, storageTypes: 'cache_storage'});
         // Within a listing's interval the count is the cache's again, and
         // what went is fetched anew.
         await app.page.waitForFunction(() => window.rhythmpads.offline.savedRhythms() < 100,
                                        {timeout: 20000});
         await waitForSaving(app);
         const saved = await app.page.evaluate(() => window.rhythmpads.offline.savedRhythms());
         assert.equal(saved, 278);
         assert.ok(await recordingsInCache(app) >= 278);
       });

  test('two tabs download each recording once between them', async (t) => {
    const site = await startSite({routes: slowRecordings(25)});
    const context = await browser().createBrowserContext();
    t.after(async () => {
      await context.close().catch(() => {});
      await site.stop();
    });
    const open = async (screen) => {
      const page = await context.newPage();
      await page.setViewport(PHONE);
      const app = new AppPage(context, page);
      await page.goto(appUrl(site, {'start-screen': screen}));
      return app;
    };
    // The second opens while the first is downloading in the background.
    const first = await open(SCREEN);
    await first.page.waitForFunction(() => window.rhythmpads.offline.savedRhythms() > 30,
                                     {timeout: 20000});
    const second = await open('room6_turky');
    await waitForSaving(first);
    await waitForSaving(second);
    const counts = new Map();
    for (const reply of site.replies.filter((r) => r.path.startsWith('/recordings/') &&
                                                   r.status === 200)) {
      counts.set(reply.path, (counts.get(reply.path) || 0) + 1);
    }
    assert.deepEqual([...counts].filter(([, n]) => n > 1), [], 'downloaded more than once');
    // Not even asked for again (a revalidation is a round trip on a phone's
    // link), but for the few that a tab's own first loads ask for before the
    // worker holds them: the click, a screen's recording the other tab is
    // saving at that moment.
    const asked = site.requests.filter((p) => p.startsWith('/recordings/'));
    t.diagnostic(`${asked.length} requests for ${new Set(asked).size} recordings`);
    assert.ok(asked.length <= 279 + 10, `${asked.length} requests for 279 recordings`);
    assert.equal(await second.page.evaluate(() => window.rhythmpads.offline.savedRhythms()), 278);
  });

  test('a recording that keeps failing is asked for again after waits that at least double, ' +
           'up to a cap, a few times at most',
       async (t) => {
         const row = padRow('sngs_2');
         const asked = [];
         const failing = (request, response) => {
           asked.push(performance.now());
           response.writeHead(503, {'Content-Type': 'text/plain', 'Cache-Control': 'no-store'});
           response.end('busy');
         };
         // Another screen, so that no screen load asks for it.
         const {app} = await openApp(t, browser(), {
           routes: recordingRoutes(row.recording, failing),
           options: {'start-screen': 'room6_turky'},
         });
         // The page's waits, scaled down for the test: 100 ms doubling, at most 400 ms.
         await app.page.waitForFunction(() => window.rhythmpads, {timeout: 10000});
         await app.page.evaluate(() => {
           Object.assign(window.rhythmpads.offline, {firstRetryMs: 100, lastRetryMs: 400});
         });
         await app.page.waitForFunction(
             () => window.rhythmpads.offline.ready && !window.rhythmpads.offline.retry &&
                   window.rhythmpads.offline.retryRound >= window.rhythmpads.offline.retries,
             {timeout: 40000, polling: 50});
         await new Promise((resolve) => setTimeout(resolve, 1000));
         const rounds = await app.page.evaluate(() => window.rhythmpads.offline.retries);
         assert.equal(asked.length, 1 + rounds, 'asked once, then once a round');
         const waits = asked.slice(1).map((at, i) => at - asked[i]);
         t.diagnostic('waits: ' + waits.map((w) => Math.round(w)).join(', ') + ' ms');
         for (let i = 0; i < waits.length; i++) {
           assert.ok(waits[i] >= Math.min(100 * 2 ** i, 400) - 20, `wait ${i}: ${waits[i]} ms`);
         }
       });

  test('with a quota too small for the shell no worker installs, the strip says offline use ' +
           'is not available, and pads still play',
       async (t) => {
         const site = await startSite();
         const context = await browser().createBrowserContext();
         t.after(async () => {
           await context.close().catch(() => {});
           await site.stop();
         });
         const page = await context.newPage();
         await page.setViewport(PHONE);
         await page.evaluateOnNewDocument(recordTexts);
         const cdp = await page.createCDPSession();
         await cdp.send('Storage.overrideQuotaForOrigin',
                        {origin: site.origin, quotaSize: 100 * 1024});
         const app = new AppPage(context, page);
         await page.goto(appUrl(site, {'start-screen': SCREEN}));
         await waitForText(app, 'Offline use is not available: rhythms play online only', 20000);
         assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);
         await app.tapOn('sngs_3');
         await waitForSource(app, padRow('sngs_3').sound);
       });
});
