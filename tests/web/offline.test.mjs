// Every recording saved for offline use: after the launch the page fetches
// each one in the background through the service worker; after one visit
// every pad sounds with the server gone, and a loop that cannot be had says
// so in the readout strip.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {AppPage, appUrl} from './support/app_page.mjs';
import {launchBrowser, makeProfile} from './support/browser.mjs';
import {recordTexts, waitForSaving, waitForSource, waitForText} from './support/offline.mjs';
import {openApp, sharedBrowser} from './support/session.mjs';
import {FLAG_PATH, neverAnswer, recordingRoutes, reply, startSite} from './support/site.mjs';
import {callsOf, padRow, padRows} from './support/trace.mjs';

const browser = sharedBrowser();
const ROOM = 'room_1_sharqy_1';
const RHYTHM_SCREENS = [
  'room_1_sharqy_1', 'room2_sharqy_2', 'room3_iraqy', 'room4_khaleej', 'room5_mgharby',
  'room6_turky', 'room7_irany', 'room8_kurdy', 'room9_ymani'
];
const CLICK = 'klick_crash';
const padsByType = new Map(padRows().map((row) => [row.pad_type, row]));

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
      // The advert banner holds the view's bottom 110 rows.
      if (pressed.includes(pad.type) || y < 40 || y > frame.view_h - 140) continue;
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
        const visit = await AppPage.open(
            own, site, {'start-screen': ROOM}, {persistent: true, init: [recordTexts]});
        await waitForText(visit, 'Saving rhythms for offline use: ', 20000);
        await waitForSaving(visit);
        const saved = await visit.page.evaluate(() => window.rhythmpads.offline.savedRhythms());
        assert.equal(saved, 278);
        // Done: the progress line goes.
        await visit.page.evaluate(() => {
          window.rpTestTexts = [];
        });
        await visit.waitFrames(10);
        const drawn = await visit.page.evaluate(() => window.rpTestTexts);
        assert.deepEqual(drawn.filter((text) => text.startsWith('Saving')), []);
        await own.close();
        await site.stop();

        own = await launchBrowser({profile});
        const app = await AppPage.open(
            own, site, {'start-screen': RHYTHM_SCREENS[0]},
            {persistent: true, init: [recordTexts]});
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

describe('the browser\'s data saver', () => {
  // Runs in the page before its scripts: the browser asks to save data.
  function saveData() {
    Object.defineProperty(Navigator.prototype, 'connection', {
      configurable: true,
      get: () => ({saveData: true, addEventListener() {}}),
    });
  }

  test('with it on, only what is played is fetched and kept, and the strip says so', async (t) => {
    const row = padRow('sngs_2');
    const {site, app} =
        await openApp(
            t, browser(), {options: {'start-screen': ROOM}, init: [saveData, recordTexts]});
    await app.page.waitForFunction(
        () => navigator.serviceWorker.controller !== null, {timeout: 10000});
    await app.waitForFrame(190);
    await waitForText(app, 'Data saver: only rhythms you play are saved');
    await app.tapOn('sngs_2');
    await waitForSource(app, row.sound);
    await app.waitFrames(30);
    // The click of the first touch comes with the shell; of the loops, only
    // the one played.
    const fetched = site.requests.filter((p) => p.startsWith('/recordings/'));
    assert.deepEqual(fetched, [`/recordings/${CLICK}.flac`, `/recordings/${row.recording}.ogg`]);
    assert.deepEqual(await app.page.evaluate(() => window.rhythmpads.offline.queue), []);
  });
});

describe('when the download starts', () => {
  // [what the availability flag does, a route and what lets it answer, the
  // first frame it may start in]
  const FLAGS = [
    ['answers once the page has waited for it', () => {
      let answer;
      const answered = new Promise((resolve) => { answer = resolve; });
      const route = (request, response) => {
        answered.then(() => reply(200, '1')(request, response));
      };
      return {route, answer};
    }, 1],
    ['never answers', () => ({route: neverAnswer(), answer: () => {}}), 181],
  ];
  for (const [what, flag, notBefore] of FLAGS) {
    test('when the availability flag ' + what + ', it waits for the answer or the launch',
         async (t) => {
           const {route, answer} = flag();
           const {app} = await openApp(t, browser(), {routes: {[FLAG_PATH]: route},
                                                      options: {today: '2026-12-24'}});
           await app.waitForFrame(10);
           assert.equal(await app.page.evaluate(() => window.rhythmpads.offline.started), false);
           answer();
           await app.page.waitForFunction(() => window.rhythmpads.offline.started,
                                          {timeout: 15000});
           const at = await app.page.evaluate(() => ({
             frame: window.rhythmpadsTrace.length - 1,
             background: window.rhythmpadsLoad.reached.background === true,
           }));
           assert.ok(at.background, 'started before the page let downloads that wait begin');
           assert.ok(at.frame >= notBefore, `started in frame ${at.frame}`);
           assert.ok(at.frame <= 181 + 30, `started as late as frame ${at.frame}`);
         });
  }
});
