// A second visit: the day of the last positive answer kept in localStorage,
// and the app started from the service worker's cache with the server gone.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {appUrl} from './support/app_page.mjs';
import {openApp, sharedBrowser} from './support/session.mjs';
import {FLAG_PATH} from './support/site.mjs';
import {callsOf, dayOfYear, padRow} from './support/trace.mjs';

const TODAY = '2026-03-01';
const browser = sharedBrowser();

// Goes to the app's address again with these options, as a new visit.
async function revisit(app, site, options) {
  await app.page.goto(appUrl(site, options));
}

describe('a second visit', () => {
  test(
      'the day stored by a positive answer spares later visits within 30 days the request',
      async (t) => {
        const {site, app} = await openApp(t, browser(), {options: {today: TODAY}});
        await app.waitForFrame(181);
        const flags = () => site.requests.filter((p) => p === FLAG_PATH).length;
        assert.equal(flags(), 1);

        const visits = [
          {today: TODAY, asks: false}, {today: '2026-03-31', asks: false},  // 30 days on
          {today: '2026-04-15', asks: true},                                // 45 days on
        ];
        for (const v of visits) {
          const before = flags();
          await revisit(app, site, {today: v.today});
          const frames = [await app.waitForFrame(0), await app.waitForFrame(1)];
          const read = callsOf(frames, 'settings_read');
          assert.deepEqual(
              read.map((c) => [c.frame, c.section, c.key, Number(c.value)]),
              [[0, 'day', 'num', dayOfYear(TODAY)]], v.today);
          assert.equal(callsOf(frames, 'http_get').length, v.asks ? 1 : 0, v.today);
          if (!v.asks) {
            const decided = await app.waitForFrame(181);
            assert.equal(decided.screen, 'first_page', v.today);
            assert.equal(flags(), before, v.today + ': no request reached the server');
          }
        }
      });

  test(
      'after one visit the app starts with the server gone and plays a recording it fetched',
      async (t) => {
        const {site, app} = await openApp(t, browser(), {options: {today: TODAY}});
        await app.waitForFrame(181);
        await app.page.waitForFunction(
            () => navigator.serviceWorker.controller !== null, {timeout: 10000});
        await app.tapOn('go_app');
        const pad = padRow('sngs_1');
        await app.page.waitForFunction(
            (s) => window.rhythmpads.audio.entries[s] &&
                window.rhythmpads.audio.entries[s].state === 'ready',
            {timeout: 10000}, pad.sound);

        await site.stop();
        await revisit(app, site, {today: TODAY});
        const frames = [await app.waitForFrame(1)];
        assert.deepEqual(callsOf(frames, 'http_get'), []);
        assert.equal((await app.waitForFrame(181)).screen, 'first_page');
        assert.equal(
            await app.page.evaluate(() => navigator.serviceWorker.controller !== null), true);

        await app.tapOn('go_app');
        await app.waitFrames(2);
        await app.tapOn('sngs_1');
        await app.page.waitForFunction(
            (s) => window.rhythmpads.audio.voices.some((v) => v && v.sound === s && v.source),
            {timeout: 10000}, pad.sound);
        // Recordings never fetched online are missing offline; this one is not.
        assert.deepEqual(app.lines(`audio: sound ${pad.sound} (`), []);
        assert.deepEqual(app.errors, []);
      });
});
