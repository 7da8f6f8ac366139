// The rhythm readout in the browser: the same app code, its playhead taken
// from the page's audio clock through the mixer's position.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';

const browser = sharedBrowser();

async function playing(t, screen, padType) {
  const {app} = await openApp(t, browser(), {options: {'start-screen': screen}});
  await app.waitForFrame(20);
  const before = await app.traceLength();
  await app.tapOn(padType);
  await app.page.waitForFunction(
      () => window.rhythmpads.audio.voices.some((v) => v && v.loop && v.source), {timeout: 10000});
  return {app, from: before};
}

async function dragKnob(app, knob, to) {
  const from = await app.centreOf(knob);
  await app.touchDown(from.x, from.y);
  await app.touchMove(to, from.y);
  await app.touchUp();
  return app.waitFrames(3);
}

describe('readout', () => {
  for (const [screen, padType] of [['room_1_sharqy_1', 'sngs_1'], ['room6_turky', 'object99']]) {
    test(`on ${screen} it names the loop and steps through its cycle with the sound`,
         async (t) => {
           const {app, from} = await playing(t, screen, padType);
           await app.waitFrames(150);
           const shown = (await app.frames(from)).filter((f) => f.readout !== null);
           assert.ok(shown.length > 100, 'the readout shows while the loop plays');
           const first = shown[0].readout;
           assert.ok(first.name && first.meter && first.bpm > 0 && first.steps > 0,
                     JSON.stringify(first));
           // Frame by frame the playhead stays or moves on by one step, and in
           // two and a half seconds it has been on every step of the cycle.
           const seen = new Set();
           for (let i = 1; i < shown.length; i++) {
             const a = shown[i - 1].readout.step;
             const b = shown[i].readout.step;
             seen.add(b);
             assert.ok(b === a || b === (a + 1) % first.steps,
                       `frame ${shown[i].frame}: step ${a} then ${b}`);
           }
           assert.equal(seen.size, first.steps);
         });
  }

  test('its BPM follows the tempo knob, and the stop clears it', async (t) => {
    const {app} = await playing(t, 'room_1_sharqy_1', 'sngs_1');
    const base = (await app.waitFrames(2)).readout.bpm;
    for (const to of [560, 200]) {
      const frame = await dragKnob(app, 'slider_pitch', to);
      assert.equal(frame.readout.bpm, Math.round(base * frame.state.pers), `knob at ${to}`);
    }
    await app.tapOn('stoop');
    assert.equal((await app.waitFrames(2)).readout, null);
  });
});
