// The practice sheet in the browser: a press on the readout strip opens it,
// its close button or a press outside closes it, every setting changes
// through its controls, the settings are kept in localStorage (an item of
// their own, never the availability gate's), a later visit plays by them, and
// practice=SETTINGS in the address wins over them.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {appUrl} from './support/app_page.mjs';
import {openApp, sharedBrowser} from './support/session.mjs';

const SCREEN = 'room_1_sharqy_1';
const STORE_KEY = 'rhythmpads/practice';
const browser = sharedBrowser();

async function openRoom(t, options = {}) {
  const {site, app} =
      await openApp(t, browser(), {options: {'start-screen': SCREEN, ...options}});
  await app.waitForFrame(5);
  return {site, app};
}

async function openSheet(app) {
  await app.tapOn('rhythm_readout');
  const frame = await app.waitFrames(1);
  assert.equal(frame.practice.sheet_open, true, 'the readout strip opens the sheet');
  return frame;
}

const storage = (app) => app.page.evaluate(() => ({...window.localStorage}));

// Every setting, one tap after another, and the settings after each.
const STEPS = [
  ['practice_tempo_up', 'bpm=112'],  // from Maqsum's own 111
  ['practice_tempo_down', 'bpm=111'],
  ['practice_tempo_down', 'bpm=110'],
  ['practice_tempo_reset', ''],
  ['practice_count_in_2', 'count-in=2'],
  ['practice_count_in_1', 'count-in=1'],
  ['practice_click', 'count-in=1,click=1'],
  ['practice_part_frame', 'count-in=1,click=1,mute=frame'],
  ['practice_part_claps', 'count-in=1,click=1,mute=frame+claps'],
  ['practice_part_goblet', 'count-in=1,click=1,mute=goblet+frame+claps'],
  ['practice_part_goblet', 'count-in=1,click=1,mute=frame+claps'],
  ['practice_skeleton', 'count-in=1,click=1,mute=frame+claps,skeleton=1'],
  ['practice_trainer', 'count-in=1,click=1,mute=frame+claps,skeleton=1,trainer=80:120:4:2'],
  ['practice_trainer_from_down', 'count-in=1,click=1,mute=frame+claps,skeleton=1,trainer=79:120:4:2'],
  ['practice_trainer_to_up', 'count-in=1,click=1,mute=frame+claps,skeleton=1,trainer=79:121:4:2'],
  ['practice_trainer_step_up', 'count-in=1,click=1,mute=frame+claps,skeleton=1,trainer=79:121:5:2'],
  ['practice_trainer_every_down', 'count-in=1,click=1,mute=frame+claps,skeleton=1,trainer=79:121:5:1'],
  ['practice_count_in_0', 'click=1,mute=frame+claps,skeleton=1,trainer=79:121:5:1'],
];
const LAST = STEPS.at(-1)[1];

describe('the practice sheet', () => {
  test('opens from the readout strip, and closes by its button or a press outside', async (t) => {
    const {app} = await openRoom(t);
    const closers = [
      ['the close button', () => app.tapOn('practice_close')],
      ['a press left of the panel', () => app.tap(8, 600)],
    ];
    for (const [name, close] of closers) {
      const open = await openSheet(app);
      assert.ok(open.instances.some((i) => i.type === 'practice_close'), name);
      await close();
      const closed = await app.waitFrames(1);
      assert.equal(closed.practice.sheet_open, false, name + ' closes it');
      assert.deepEqual(closed.instances.filter((i) => i.type.startsWith('practice_')), [], name);
    }
  });

  test('a change while pad 1 plays its recording goes over to the render at its next cycle boundary',
       async (t) => {
         const {app} = await openRoom(t);
         await app.tapOn('sngs_1');
         await app.waitFrames(2);
         await openSheet(app);
         await app.tapOn('practice_tempo_down');
         const changed = await app.waitFrames(1);
         assert.equal(changed.practice.bpm, 110);
         assert.equal(changed.practice.sounding_bpm, null, 'the recording plays on');
         assert.equal(changed.readout.bpm, 111);
         // r1_s1 is three cycles of 2.16 s: it goes over at the first boundary
         // after the render, not at the end of its pass (6.5 s in).
         const asked = Date.now();
         await app.page.waitForFunction(() => {
           const trace = window.rhythmpadsTrace;
           return JSON.parse(trace[trace.length - 1]).practice.sounding_bpm === 110;
         }, {timeout: 15000, polling: 50});
         const waited = Date.now() - asked;
         assert.ok(waited < 5500, `it went over ${waited} ms after the change`);
         const after = (await app.frames(changed.frame)).map((f) => [f.practice.sounding_bpm,
                                                                       f.readout.bpm]);
         const first = after.findIndex(([bpm]) => bpm === 110);
         assert.ok(after.slice(0, first).every(([bpm, shown]) => bpm === null && shown === 111));
         assert.ok(after.slice(first).every(([bpm, shown]) => bpm === 110 && shown === 110),
                   'the readout stays with the render once it sounds');
       });

  test('changes every setting through its controls and keeps them in localStorage',
       async (t) => {
         const {site, app} = await openRoom(t);
         await openSheet(app);
         for (const [control, spec] of STEPS) {
           await app.tapOn(control);
           const frame = await app.waitFrames(1);
           assert.equal(frame.practice.spec, spec, control);
         }
         // Tap tempo: the mean of the taps, a whole number of BPM.
         for (let i = 0; i < 3; i++) await app.tapOn('practice_tap');
         const tapped = (await app.waitFrames(1)).practice;
         assert.ok(Number.isInteger(tapped.bpm) && tapped.bpm >= 30 && tapped.bpm <= 300,
                   'tapped ' + tapped.bpm);
         await app.tapOn('practice_tempo_reset');
         await app.tapOn('practice_close');
         const closed = await app.waitFrames(1);
         assert.equal(closed.practice.spec, LAST);

         const kept = await storage(app);
         assert.equal(kept[STORE_KEY], LAST);
         assert.deepEqual(Object.keys(kept).filter((key) => key.startsWith('check_.ini') &&
                                                            /practice/.test(key)), []);

         // A later visit plays by them; practice=SETTINGS in the address wins.
         await app.page.reload();
         assert.equal((await app.waitForFrame(2)).practice.spec, LAST);
         await app.page.goto(appUrl(site, {'start-screen': SCREEN, practice: 'bpm=90'}));
         assert.equal((await app.waitForFrame(2)).practice.spec, 'bpm=90');
       });
});

describe('practice in the browser', () => {
  test('practice=SETTINGS plays a pressed pad\'s render from the worker at its tempo, and a ' +
           'hidden page keeps it sounding',
       async (t) => {
         const {app} = await openRoom(t, {practice: 'bpm=80,count-in=1'});
         await app.tapOn('sngs_1');
         await app.page.waitForFunction(
             () => window.rhythmpads.audio.voices.some((v) => v && v.made && v.source),
             {timeout: 30000, polling: 50});
         assert.equal((await app.waitFrames(2)).readout.bpm, 80);
         const rendered = await app.page.evaluate(() => ({
           worker: window.rhythmpads.synth.worker !== null,
           renders: window.rhythmpads.synth.renderMs.length,
           made: window.rhythmpads.audio.voices.filter((v) => v && v.made && v.source).length,
         }));
         assert.deepEqual(rendered, {worker: true, renders: 1, made: 1});

         const other = await (app.context || app.page.browser()).newPage();
         await other.bringToFront();
         await app.page.waitForFunction(() => document.hidden, {timeout: 5000});
         await new Promise((resolve) => setTimeout(resolve, 2000));
         const state = await app.page.evaluate(() => window.rhythmpads.audio.context.state);
         assert.equal(state, 'running', 'a practice loop plays on hidden');
         assert.equal(await app.page.evaluate(() => navigator.mediaSession.metadata.title),
                      'Maqsum');
         await other.close();
       });
});
