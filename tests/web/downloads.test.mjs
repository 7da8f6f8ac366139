// Recording downloads that cannot poison the worker's cache or stall a
// press: only a whole recording is kept, a press goes ahead of a fetch that
// hangs, and every fetch gives up after 20 s.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {appUrl} from './support/app_page.mjs';
import {cached, recordTexts, waitForSource, waitForText} from './support/offline.mjs';
import {openApp, sharedBrowser} from './support/session.mjs';
import {neverAnswer, recordingRoutes, reply} from './support/site.mjs';
import {padRow} from './support/trace.mjs';

const browser = sharedBrowser();
const ROOM = 'room_1_sharqy_1';

describe('downloads that cannot poison or stall', () => {
  test(
      'a login page in place of a recording is not kept, and the pad sounds once the server ' +
          'sends the recording',
      async (t) => {
        const row = padRow('sngs_1');
        let portal = true;
        const login = reply(200, '<html>login</html>', 'text/html');
        const {site, app} = await openApp(t, browser(), {
          routes: recordingRoutes(row.recording, (request, response) => {
            if (!portal) return false;
            login(request, response);
            return true;
          }),
          options: {'start-screen': ROOM},
          init: [recordTexts],
        });
        // A second visit, so that every fetch of the page goes through the
        // worker.
        await app.page.waitForFunction(
            () => navigator.serviceWorker.controller !== null, {timeout: 10000});
        const seen = app.console.length;
        await app.page.goto(appUrl(site, {'start-screen': ROOM}));
        await app.waitForFrame(5);
        await app.tapOn('sngs_1');
        await app.page.waitForFunction(
            (s) => window.rhythmpads.audio.entries[s].state === 'failed', {timeout: 10000},
            row.sound);
        await waitForText(app, 'This rhythm could not be loaded');
        const lines =
            app.console.slice(seen).map((m) => m.text).filter((l) => l.startsWith('audio: '));
        assert.equal(lines.length, 1, lines.join('\n'));
        assert.match(lines[0], /cannot be fetched \(HTTP 502 a reply of type text\/html/);
        assert.equal(await cached(app, `recordings/${row.recording}.ogg`), false);

        portal = false;
        await app.tapOn('sngs_1');
        await waitForSource(app, row.sound);
        assert.equal(await cached(app, `recordings/${row.recording}.ogg`), true);
      });

  test(
      'a recording whose server never answers holds up no press on another pad, and its ' +
          'fetch gives up after 20 s with one line',
      async (t) => {
        const stalled = padRow('sngs_1');
        const other = padRow('sngs_2');
        const {app} = await openApp(t, browser(), {
          routes: recordingRoutes(stalled.recording, neverAnswer()),
          options: {'start-screen': ROOM},
        });
        await app.waitForFrame(5);
        await app.tapOn('sngs_1');
        const pressedAt = Date.now();
        await app.tapOn('sngs_2');
        await waitForSource(app, other.sound, 5000);
        assert.deepEqual(app.lines(`audio: sound ${stalled.sound} (`), []);

        await app.page.waitForFunction(
            (s) => window.rhythmpads.audio.entries[s].state === 'failed',
            {timeout: 30000, polling: 200}, stalled.sound);
        const waited = (Date.now() - pressedAt) / 1000;
        assert.ok(waited > 15 && waited < 25, `it gave up after ${waited} s`);
        const lines = app.lines(`audio: sound ${stalled.sound} (`);
        assert.equal(lines.length, 1, lines.join('\n'));
        assert.match(lines[0], /cannot be fetched \(.*timed out after 20 s/);
      });
});
