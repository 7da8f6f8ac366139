// A new version of the site reaches an open tab: the page says quietly that
// it is ready, one reload runs it, and the old shell's cache goes once no
// page uses it. The recordings saved stay saved: an update that changes one
// replaces only that one, and keeps the old copy until the new one is saved.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {AppPage, PHONE, appUrl} from './support/app_page.mjs';
import {recordTexts, waitForSaving, waitForText} from './support/offline.mjs';
import {sharedBrowser} from './support/session.mjs';
import {neverAnswer, startSite} from './support/site.mjs';
import {buildOf, copySite, publish} from './support/site_versions.mjs';
import {padRow} from './support/trace.mjs';

const browser = sharedBrowser();
const SCREEN = 'room_1_sharqy_1';
const NOTICE = 'A new version is ready: reopen to use it';

// The site copy served, with `routes` in front of it, and the app open on it.
async function openOnCopy(t, routes = {}) {
  const root = copySite(t);
  const site = await startSite({root, routes});
  const app = await AppPage.open(browser(), site, {'start-screen': SCREEN}, {init: [recordTexts]});
  t.after(async () => {
    await app.close().catch(() => {});
    await site.stop();
  });
  await app.page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                                 {timeout: 15000});
  return {root, site, app};
}

// The user leaves the tab for another app and comes back to it.
async function leaveAndComeBack(app) {
  const other = await app.page.browserContext().newPage();
  await other.bringToFront();
  await app.page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000});
  await app.page.bringToFront();
  await other.close();
}

// The tab closed and the app opened again in a new one, as at the next
// launch; the old tab's object stays usable for the test's checks.
async function reopen(t, app, site) {
  const context = app.page.browserContext();
  await app.page.close();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  await page.evaluateOnNewDocument(recordTexts);
  const again = new AppPage(null, page);
  t.after(() => page.close().catch(() => {}));
  await page.goto(appUrl(site, {'start-screen': SCREEN}));
  return again;
}

async function shellCaches(app) {
  return app.page.evaluate(
      async () => (await caches.keys()).filter((name) => name.startsWith('rhythmpads-shell-')));
}

describe('a site update', () => {
  test('with a tab open: the page shows the notice, one reload runs the new version, and the ' +
           'old shell cache goes once no page uses it',
       async (t) => {
         const {root, site, app} = await openOnCopy(t);
         await app.waitForFrame(30);
         assert.equal(await buildOf(app), 1);
         publish(root, 2);
         await leaveAndComeBack(app);
         await waitForText(app, NOTICE, 20000);
         assert.equal(await buildOf(app), 1, 'the open page keeps its version');
         assert.equal((await shellCaches(app)).length, 2, 'the new shell is cached beside the old');

         await app.page.goto(appUrl(site, {'start-screen': SCREEN}));
         await app.waitForFrame(5);
         assert.equal(await buildOf(app), 2, 'one reload runs the new version');
         await app.waitFrames(30);
         assert.equal(await app.page.evaluate(() => window.rhythmpads.offline.updateReady), false);
         assert.deepEqual(app.errors, []);

         const next = await reopen(t, app, site);
         await next.waitForFrame(5);
         assert.equal(await buildOf(next), 2);
         await next.page.waitForFunction(async () => {
           const names = await caches.keys();
           return names.filter((name) => name.startsWith('rhythmpads-shell-')).length === 1;
         }, {timeout: 20000}).catch(() => {});
         assert.equal((await shellCaches(next)).length, 1, 'the old shell cache is gone');
       });

  test('that changes one recording keeps the other 277 saved and playable offline, and the ' +
           'old copy of the changed one until the new one is saved',
       async (t) => {
         const changed = padRow('sngs_2');
         let stall = false;
         const stalled = neverAnswer();
         const {root, site, app} = await openOnCopy(t, {
           [`/recordings/${changed.recording}.ogg`]: (request, response) =>
               stall ? stalled(request, response) : false,
         });
         await waitForSaving(app);
         assert.equal(await app.page.evaluate(() => window.rhythmpads.offline.savedRhythms()), 278);

         // The new version's copy of it never comes down.
         stall = true;
         publish(root, 2, {changed: [`${changed.recording}.ogg`]});
         await leaveAndComeBack(app);
         await waitForText(app, NOTICE, 20000);
         await app.page.goto(appUrl(site, {'start-screen': SCREEN}));
         await app.waitForFrame(5);
         assert.equal(await buildOf(app), 2);

         // Reopened with the server gone.
         await site.stop();
         const offline = await reopen(t, app, site);
         await offline.waitForFrame(5);
         assert.equal(await buildOf(offline), 2, 'offline, the new version from the worker');
         await waitForText(offline, 'Offline: 277 of 278 rhythms saved', 20000);
         // Each pad's recording from the worker, with the server gone.
         const replies = await offline.page.evaluate(async () => {
           const {audio, offline} = window.rhythmpads;
           const out = {kept: 0, older: [], missing: []};
           for (const sound of offline.rhythms) {
             const reply = await fetch(audio.url(sound)).catch(() => null);
             if (reply && reply.status === 200 && reply.headers.get('X-Rhythmpads-Kept')) {
               out.kept++;
             } else if (reply && reply.status === 200) {
               out.older.push(audio.names[sound]);
             } else {
               out.missing.push(audio.names[sound]);
             }
           }
           return out;
         });
         assert.deepEqual(replies, {kept: 277, older: [changed.recording], missing: []});
         for (const pad of ['sngs_1', 'sngs_2']) {
           await offline.tapOn(pad);
           await offline.page.waitForFunction(
               (s) => window.rhythmpads.audio.voices.some((v) => v && v.sound === s && v.source),
               {timeout: 10000}, padRow(pad).sound);
         }
       });
});
