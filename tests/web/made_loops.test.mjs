// Made loops as the page plays them: a made voice's pieces are sources of
// their loop started on the audio clock where the one before stops. Each case
// renders the page's own code into an OfflineAudioContext, so that every
// sample can be checked.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';

const browser = sharedBrowser();

// Runs `name`'s script of calls on slot 31 into an offline context of
// `frames`, with and without its last piece; resolves to the largest
// difference from the expected samples (in 16-bit steps), the first sample
// that differs by more than one, and the first sample at which the two
// renders differ (where the last piece is heard).
async function renderCase(app, name, frames) {
  return app.page.evaluate(async (name, frames) => {
    const A = window.rhythmpads.audio;
    const noise = (n, seed) => {
      const out = new Int16Array(n);
      for (let i = 0; i < n; i++) {
        seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
        out[i] = (seed >>> 17) - 16384;
      }
      return out;
    };
    const old = noise(2 * 1700, 7);  // two cycles of 1700
    const next = noise(3 * 1300, 11);  // three cycles of 1300
    const intro = noise(900, 3);
    const recording = noise(4 * 1800, 13);  // four cycles of 1800
    const slot = 31;
    // Each case: the calls, and the sample the voice should give at i.
    const cases = {
      'swap': {
        calls: [() => A.makeVoice(slot, 1, 1), () => A.madePiece(slot, old, 0, 0, true),
                () => A.madePiece(slot, next, 1300, 1700, true)],
        want: (i) => (i < 1700 ? old[i] : next[(1300 + i - 1700) % next.length]),
      },
      'count-in': {
        calls: [() => A.makeVoice(slot, 1, 1), () => A.madePiece(slot, intro, 0, 0, false),
                () => A.madePiece(slot, old, 0, 900, true)],
        want: (i) => (i < 900 ? intro[i] : old[(i - 900) % old.length]),
      },
      'follow': {
        calls: [(ctx) => {
          const buffer = new AudioBuffer(
              {numberOfChannels: 1, length: recording.length, sampleRate: 48000});
          buffer.getChannelData(0).set(Array.from(recording, (s) => s / 32768));
          const node = ctx.createGain();
          node.connect(ctx.destination);
          const source = ctx.createBufferSource();
          source.buffer = buffer;
          source.loop = true;
          source.connect(node);
          source.start(0);
          A.voices[slot] = {sound: -1, loop: true, rate: 1, gain: 1, source, node, base: 0,
                            since: 0};
          // The first boundary beyond the next frame's pieces: cycle 3.
          const cycle = A.follow(slot, 1800);
          if (cycle !== 3) throw new Error(`followed from cycle ${cycle}`);
        }, () => A.madePiece(slot, next, 0, 0, true)],
        want: (i) => (i < 5400 ? recording[i] : next[(i - 5400) % next.length]),
      },
      'half speed': {
        calls: [() => A.makeVoice(slot, 0.5, 1), () => A.madePiece(slot, old, 0, 0, true),
                () => A.madePiece(slot, next, 1300, 1700, true)],
        want: null,
      },
      'faster after 1024 samples': {
        calls: [(ctx) => {
          A.makeVoice(slot, 1, 1);
          ctx.suspend(1024 / 48000).then(() => {
            A.setMadeRate(A.voices[slot], 2);
            ctx.resume();
          });
        }, () => A.madePiece(slot, old, 0, 0, true),
                () => A.madePiece(slot, next, 1300, 1700, true)],
        want: null,
      },
    };
    const saved = A.context;
    const render = async (calls) => {
      const ctx = new OfflineAudioContext(1, frames, 48000);
      A.context = ctx;
      calls.forEach((call) => call(ctx));
      const rendered = await ctx.startRendering();
      A.voices[slot] = null;
      return rendered.getChannelData(0);
    };
    const c = cases[name];
    const out = await render(c.calls);
    const without = await render(c.calls.slice(0, -1));
    A.context = saved;
    let worst = 0;
    let firstWrong = -1;
    let heard = -1;
    for (let i = 0; i < frames; i++) {
      if (heard < 0 && Math.abs(out[i] - without[i]) > 1 / 32768) heard = i;
      if (!c.want) continue;
      const error = Math.abs(out[i] * 32768 - c.want(i));
      worst = Math.max(worst, error);
      if (error > 1 && firstWrong < 0) firstWrong = i;
    }
    return {worst, firstWrong, heard};
  }, name, frames);
}

describe('made loops in the page', () => {
  test('pieces hand over on the audio clock without a gap or an overlap', async (t) => {
    const {app} = await openApp(t, browser(), {options: {'start-screen': 'room_1_sharqy_1'}});
    await app.waitForFrame(2);
    const cases = [
      // name, the sample where the last piece is heard
      ['swap', 1700],                // the new loop's second cycle after the old first
      ['count-in', 900],             // the loop after the intro
      ['follow', 5400],              // the new loop after the recording's third cycle
    ];
    for (const [name, at] of cases) {
      const r = await renderCase(app, name, 9600);
      assert.equal(r.firstWrong, -1, `${name}: the first wrong sample`);
      assert.ok(r.worst <= 1, `${name}: largest difference ${r.worst}`);
      assert.ok(Math.abs(r.heard - at) <= 1, `${name}: heard at ${r.heard}, not ${at}`);
    }
    // The rate moves where a piece starts: 1700 frames at half speed; at 1,
    // then 2 from sample 1024: 1024 + 676 / 2.
    for (const [name, at] of [['half speed', 3400], ['faster after 1024 samples', 1362]]) {
      const r = await renderCase(app, name, 9600);
      assert.ok(Math.abs(r.heard - at) <= 2, `${name}: heard at ${r.heard}, not ${at}`);
    }
    assert.deepEqual(app.errors, []);
  });
});
