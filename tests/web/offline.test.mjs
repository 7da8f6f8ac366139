// Every recording saved for offline use: after the launch the page fetches
// each one in the background through the service worker, which keeps only
// whole recordings; a press goes ahead of that download and of any stalled
// fetch; a loop that cannot be had says so in the readout strip.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {AppPage, appUrl} from './support/app_page.mjs';
import {launchBrowser, makeProfile} from './support/browser.mjs';
import {openApp, sharedBrowser} from './support/session.mjs';
import {neverAnswer, recordingRoutes, reply, startSite} from './support/site.mjs';
import {callsOf, padRow, padRows} from './support/trace.mjs';

const browser = sharedBrowser();
const ROOM = 'room_1_sharqy_1';
const RHYTHM_SCREENS = [
  'room_1_sharqy_1', 'room2_sharqy_2', 'room3_iraqy', 'room4_khaleej', 'room5_mgharby',
  'room6_turky', 'room7_irany', 'room8_kurdy', 'room9_ymani'
];
const padsByType = new Map(padRows().map((row) => [row.pad_type, row]));

// Runs in the page: every text drawn on a canvas is listed, so that a test
// sees what the readout strip says.
function recordTexts() {
  window.rpTestTexts = [];
  const fill = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function(text, ...rest) {
    window.rpTestTexts.push(String(text));
    if (window.rpTestTexts.length > 4000) window.rpTestTexts.splice(0, 2000);
    return fill.call(this, text, ...rest);
  };
}

async function waitForText(app, start, timeout = 10000) {
  await app.page.waitForFunction(
      (s) => window.rpTestTexts.some((text) => text.startsWith(s)), {timeout, polling: 50}, start);
}

// Until the background download has been through every recording.
async function waitForSaving(app) {
  await app.page.waitForFunction(() => {
    const offline = window.rhythmpads && window.rhythmpads.offline;
    return offline && offline.ready && offline.queue.length === 0 && !offline.active;
  }, {timeout: 60000, polling: 100});
}

async function waitForSource(app, sound, timeout = 10000) {
  await app.page.waitForFunction(
      (s) => window.rhythmpads.audio.voices.some((v) => v && v.sound === s && v.source),
      {timeout}, sound);
}

// Whether the worker's cache holds this path.
async function cached(app, path) {
  return app.page.evaluate(async (p) => {
    for (const name of await caches.keys()) {
      if (name.startsWith('rhythmpads-recordings-') &&
          await (await caches.open(name)).match(p)) {
        return true;
      }
    }
    return false;
  }, path);
}

// Presses every pad of the screen shown, scrolling down as it goes, and
// waits for each one's source; resolves to the pad types pressed.
async function pressEveryPad(app) {
  const pressed = [];
  let frame = await app.lastFrame();
  for (;;) {
    const view = frame.view_y;
    const pads = frame.instances.filter((i) => padsByType.has(i.type));
    for (const pad of pads) {
      const [left, top, right, bottom] = pad.bbox;
      const y = (top + bottom) / 2 - view;
      if (pressed.includes(pad.type) || y < 40 || y > 1140) continue;  // the ad banner: 1170 on
      await app.tap((left + right) / 2, y);
      const {sound} = padsByType.get(pad.type);
      await waitForSource(app, sound).catch(async () => {
        const state = await app.page.evaluate((s) => window.rhythmpads.audio.entries[s], sound);
        assert.fail(`${frame.screen}: ${pad.type} at ${y} did not sound: ${JSON.stringify(state)}` +
                    `; ${app.console.slice(-3).map((m) => m.text).join('; ')}`);
      });
      pressed.push(pad.type);
    }
    if (pads.every((pad) => pressed.includes(pad.type))) return pressed;
    assert.ok(view < frame.screen_h - frame.view_h, frame.screen + ': pads out of reach');
    await app.touchDown(710, 1000);
    await app.touchMove(710, 650);
    await app.touchMove(710, 300);
    await app.touchUp();
    frame = await app.waitFrames(2);
  }
}

describe('every pad offline', () => {
  test(
      'after one visit whose download has finished, the browser restarted with the server ' +
          'gone sounds all 280 pads, with no console error',
      async (t) => {
        const profile = makeProfile();
        const site = await startSite();
        let own = await launchBrowser({profile});
        t.after(async () => {
          await own.close().catch(() => {});
          await site.stop();
        });
        const visit = await AppPage.open(own, site, {'start-screen': ROOM}, {persistent: true});
        await waitForSaving(visit);
        const saved = await visit.page.evaluate(() => window.rhythmpads.offline.savedRhythms());
        assert.equal(saved, 278);
        await own.close();
        await site.stop();

        own = await launchBrowser({profile});
        const app = await AppPage.open(
            own, site, {'start-screen': RHYTHM_SCREENS[0]}, {persistent: true, init: [recordTexts]});
        const pressed = [];
        for (const screen of RHYTHM_SCREENS) {
          await app.page.goto(appUrl(site, {'start-screen': screen}));
          await app.waitForFrame(5);
          const here = await pressEveryPad(app);
          const sources = (await app.audio()).sources.filter((s) => s.loop);
          assert.equal(sources.length, here.length, screen + ': a source for each press');
          pressed.push(...here);
        }
        assert.equal(new Set(pressed).size, 280);
        assert.deepEqual(app.console.filter((m) => m.type === 'error'), []);
        assert.deepEqual(app.errors, []);
        assert.deepEqual(app.lines('audio: '), []);
        assert.equal(await app.page.evaluate(() => window.rhythmpads.offline.line()), '');
      });

  test(
      'offline, a pad whose recording was never saved still acts as a press and the strip ' +
          'says it cannot play; the progress line says some are missing',
      async (t) => {
        const missing = padRow('sngs_2');
        const {site, app} = await openApp(t, browser(), {
          routes: recordingRoutes(missing.recording, reply(404, 'gone')),
          options: {'start-screen': ROOM},
          init: [recordTexts],
        });
        await waitForSaving(app);
        await site.stop();
        await app.page.goto(appUrl(site, {'start-screen': ROOM}));
        await app.waitForFrame(5);
        await waitForText(app, 'Offline: 277 of 278 rhythms saved', 20000);

        const before = await app.traceLength();
        await app.tapOn('sngs_2');
        await waitForText(app, 'Not saved for offline use');
        const frames = await app.frames(before);
        const plays = callsOf(frames, 'play');
        assert.deepEqual(plays.map((p) => [p.sound, p.loop]), [[missing.sound, true]]);
        const marked = frames.find((f) => f.frame > plays[0].frame);
        assert.ok(marked.instances.some((i) => i.type === 'cercle_red1'), 'the marker shows');
        assert.deepEqual((await app.audio()).sources, []);

        // A saved one still sounds, and the sign goes with it.
        await app.tapOn('sngs_1');
        await waitForSource(app, padRow('sngs_1').sound);
        assert.equal(await app.page.evaluate(() => window.rhythmpads.audio.unavailableLine()), '');
      });
});

describe('downloads that cannot poison or stall', () => {
  test(
      'a login page in place of a recording is not kept, and the pad sounds once the server ' +
          'sends the recording',
      async (t) => {
        const row = padRow('sngs_1');
        let portal = true;
        const login = reply(200, '<html>login</html>', 'text/html');
        const {app} = await openApp(t, browser(), {
          routes: recordingRoutes(row.recording, (request, response) => {
            if (!portal) return false;
            login(request, response);
            return true;
          }),
          options: {'start-screen': ROOM},
          init: [recordTexts],
        });
        await app.page.waitForFunction(
            () => navigator.serviceWorker.controller !== null, {timeout: 10000});
        await app.tapOn('sngs_1');
        await app.page.waitForFunction(
            (s) => window.rhythmpads.audio.entries[s].state === 'failed', {timeout: 10000},
            row.sound);
        await waitForText(app, 'This rhythm could not be loaded');
        const lines = app.lines('audio: ');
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
