// The live region speaks once per change that matters (a new screen, a new
// rhythm, a settled tempo): at most one update every 500 ms, and nothing
// while a finger drags.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';

const browser = sharedBrowser();

// Runs in the page before its scripts: every text given to the live region,
// with when.
function recordSpoken() {
  window.rpTestSaid = [];
  document.addEventListener('DOMContentLoaded', () => {
    const region = document.getElementById('rp-live');
    new MutationObserver(() => window.rpTestSaid.push({text: region.textContent, at: performance.now()}))
        .observe(region, {childList: true, characterData: true, subtree: true});
  });
}

describe('the live region', () => {
  test('a 0.6 s drag of the tempo knob gives at most one update, naming the tempo it settled at',
       async (t) => {
         const {app} = await openApp(
             t, browser(), {options: {'start-screen': 'room_1_sharqy_1'}, init: [recordSpoken]});
         await app.waitForFrame(5);
         await app.tapOn('sngs_1');
         await app.page.waitForFunction(
             () => window.rpTestSaid.some((s) => s.text.includes('Playing')), {timeout: 10000});
         await app.waitFrames(40);
         const before = await app.page.evaluate(() => window.rpTestSaid.length);
         const knob = await app.centreOf('slider_pitch');
         const began = await app.page.evaluate(() => performance.now());
         await app.touchDown(knob.x, knob.y);
         // 36 frames of moves, each a step to the right and back again.
         for (let i = 1; i <= 36; i++) {
           await app.touchMove(knob.x + (i % 12 < 6 ? i % 6 : 6 - (i % 6)) * 25, knob.y);
         }
         const lifted = await app.page.evaluate(() => performance.now());
         assert.ok(lifted - began >= 550, `the drag lasted ${Math.round(lifted - began)} ms`);
         await app.touchUp();
         await app.waitFrames(60);
         const said = (await app.page.evaluate(() => window.rpTestSaid)).slice(before);
         assert.ok(said.length <= 1, JSON.stringify(said));
         assert.ok(said.every((s) => s.at > lifted), 'nothing while the finger was down');
         const {readout} = await app.lastFrame();
         const shown = await app.page.evaluate(() => document.getElementById('rp-live').textContent);
         assert.ok(shown.endsWith(`, ${readout.bpm} BPM.`), shown);
       });

  test('pads pressed in quick succession are said at most once every 500 ms, the last one ' +
           'at the end',
       async (t) => {
    const {app} = await openApp(
        t, browser(), {options: {'start-screen': 'room_1_sharqy_1'}, init: [recordSpoken]});
    await app.waitForFrame(60);
    const before = await app.page.evaluate(() => window.rpTestSaid.length);
    const began = await app.page.evaluate(() => performance.now());
    for (const pad of ['sngs_1', 'sngs_2', 'sngs_3', 'sngs_4', 'sngs_5']) {
      await app.tapOn(pad);
      await app.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 100)));
    }
    const ended = await app.page.evaluate(() => performance.now());
    await app.waitFrames(90);
    const said = (await app.page.evaluate(() => window.rpTestSaid)).slice(before);
    for (let i = 1; i < said.length; i++) {
      assert.ok(said[i].at - said[i - 1].at >= 490, JSON.stringify(said));
    }
    // Five presses, fewer updates: one each 500 ms of pressing at most.
    assert.ok(said.length <= Math.min(4, Math.floor((ended - began) / 500) + 2),
              `${said.length} updates in ${Math.round(ended - began)} ms of presses`);
    const {readout} = await app.lastFrame();
    assert.match(said[said.length - 1].text, new RegExp('Playing ' + readout.name));
  });
});
