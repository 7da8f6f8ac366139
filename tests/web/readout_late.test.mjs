// The readout follows every loop that sounds, however late its recording
// came: after 20 s on Sharqi 1 most of the screen's recordings are no longer
// decoded in the page (the decoded audio's budget holds a few dozen), so most
// presses wait for a fetch and a decode. Each one still shows its rhythm's
// name soon after it sounds, and the live region names it once.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';
import {padRows, readData} from './support/trace.mjs';

const browser = sharedBrowser();
const SCREEN = 'room_1_sharqy_1';

// Runs in the page before its scripts: when each trace line came, when each
// source started, and every text the live region was given.
function stampFrames() {
  const trace = [];
  const times = [];
  trace.push = function(...lines) {
    for (let i = 0; i < lines.length; i++) times.push(performance.now());
    return Array.prototype.push.apply(this, lines);
  };
  window.rhythmpadsTrace = trace;
  window.rpTestFrameTimes = times;
  window.rpTestStarts = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(...args) {
    window.rpTestStarts.push({at: performance.now(), frame: trace.length, loop: this.loop});
    return start.apply(this, args);
  };
  window.rpTestSaid = [];
  document.addEventListener('DOMContentLoaded', () => {
    const region = document.getElementById('rp-live');
    new MutationObserver(() => window.rpTestSaid.push(region.textContent))
        .observe(region, {childList: true, characterData: true, subtree: true});
  });
}

// The name the readout shows for each pad type.
function rhythmNames() {
  const rhythms = readData('rhythms.json');
  return new Map(padRows().map((row) => {
    const entry = rhythms.recordings[row.recording];
    return [row.pad_type, rhythms.bases[entry.base].name];
  }));
}

describe('the readout after a wait for the recording', () => {
  test('on Sharqi 1 after 20 s on the screen, each of the 71 pads pressed in order is named ' +
           'within 200 ms of its sound, and the live region says each once',
       async (t) => {
         const names = rhythmNames();
         const {app} = await openApp(
             t, browser(), {options: {'start-screen': SCREEN}, init: [stampFrames]});
         await app.waitForFrame(20 * 60, 40000);
         let frame = await app.lastFrame();
         const pads = frame.instances.filter((i) => names.has(i.type))
                          .sort((a, b) => a.bbox[1] - b.bbox[1] || a.bbox[0] - b.bbox[0]);
         assert.equal(pads.length, 71);
         const states = (await app.audio()).entryStates;
         const rows = new Map(padRows().map((row) => [row.pad_type, row]));
         const waited = pads.filter((p) => (states[rows.get(p.type).sound] || 'none') === 'none');
         t.diagnostic(`${waited.length} of 71 recordings not decoded when pressed`);
         assert.ok(waited.length > 20, 'most presses wait for their recording');

         const late = [];
         for (const pad of pads) {
           const [left, top, right, bottom] = pad.bbox;
           let y = (top + bottom) / 2 - frame.view_y;
           // Out of the view (or under the advert banner): scroll it up.
           while (y > frame.view_h - 140) {
             await app.touchDown(710, frame.view_h - 200);
             await app.touchMove(710, 400);
             await app.touchMove(710, 300);
             await app.touchUp();
             frame = await app.waitFrames(2);
             y = (top + bottom) / 2 - frame.view_y;
           }
           const name = names.get(pad.type);
           const said = await app.page.evaluate(() => window.rpTestSaid.length);
           const starts = await app.page.evaluate(() => window.rpTestStarts.length);
           await app.tap((left + right) / 2, y);
           // The loop sounds, the readout names it, and the live region says so.
           const seen = await app.page.waitForFunction((from, fromSaid, want) => {
             const start = window.rpTestStarts.slice(from).find((s) => s.loop);
             if (!start) return false;
             const trace = window.rhythmpadsTrace;
             for (let i = start.frame; i < trace.length; i++) {
               const readout = JSON.parse(trace[i]).readout;
               if (!readout || readout.name !== want) continue;
               const spoken = window.rpTestSaid.slice(fromSaid);
               if (!spoken.some((text) => text.includes('Playing ' + want))) return false;
               return {delay: window.rpTestFrameTimes[i] - start.at, spoken};
             }
             return false;
           }, {timeout: 10000, polling: 20}, starts, said, name).catch(() => null);
           assert.ok(seen, `${pad.type} (${name}): not named after its sound`);
           const {delay} = await seen.jsonValue();
           if (delay > 200) late.push(`${pad.type}: ${Math.round(delay)} ms`);
         }
         assert.deepEqual(late, [], 'named more than 200 ms after the sound');
         // Once each: a press is said when its loop sounds, and nothing else
         // names a rhythm.
         const spoken = await app.page.evaluate(() => window.rpTestSaid);
         assert.equal(spoken.filter((text) => text.includes('Playing')).length, 71,
                      spoken.join('\n'));
       });
});
