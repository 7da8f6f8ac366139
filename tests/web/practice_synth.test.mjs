// The synthesizer in the browser: its Web Worker starts only at the first
// render asked for, and a render at the recording's own settings is, sample
// for sample, the shipped loop (its FLAC file as the browser decodes it).
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';

const browser = sharedBrowser();

// The recordings checked: a riq loop (r1_s1, Maqsum), one with claps, and the
// longest of them all.
const RECORDINGS = ['r1_s1', 'sound2', 'r1_s14'];

async function openRoom(t) {
  const {app} = await openApp(t, browser(), {options: {'start-screen': 'room_1_sharqy_1'}});
  await app.waitForFrame(5);
  return app;
}

// The page's requests whose address names the synthesizer.
function synthRequests(app) {
  return app.page.evaluate(() => performance.getEntriesByType('resource')
                                      .map((entry) => entry.name)
                                      .filter((name) => name.includes('rhythmpads_synth')));
}

// Renders `request` in the worker and compares its loop with the FLAC file
// of `recording` decoded in the page; resolves to what was found.
function renderAgainstFlac(app, recording, request) {
  return app.page.evaluate(async (name, asked) => {
    const reply = await window.rhythmpads.synth.render(asked);
    if (reply.problem) return {problem: reply.problem};
    const bytes = await (await fetch('recordings/' + name + '.flac')).arrayBuffer();
    const decoded = await new OfflineAudioContext(1, 1, 48000).decodeAudioData(bytes);
    const shipped = decoded.getChannelData(0);
    let differing = 0;
    let first = -1;
    let largest = 0;
    const length = Math.min(shipped.length, reply.loop.length);
    // Chromium turns a 16-bit sample s into s / 32768 when negative and
    // s / 32767 when not.
    const sample = (x) => Math.round(x < 0 ? x * 32768 : x * 32767);
    for (let i = 0; i < length; i++) {
      const step = Math.abs(sample(shipped[i]) - reply.loop[i]);
      if (step !== 0) {
        differing++;
        largest = Math.max(largest, step);
        if (first < 0) first = i;
      }
    }
    return {
      problem: '',
      frames: reply.loop.length,
      shippedFrames: shipped.length,
      introFrames: reply.intro.length,
      cycleFrames: reply.cycleFrames,
      differing,
      first,
      largest,
    };
  }, recording, request);
}

// r1_s1 is Maqsum, 4/4, at 111 BPM: a cycle of four quarter notes.
const MAQSUM_QUARTERS = 4;

describe('the synthesizer\'s worker', () => {
  test('starts at the first render, not with the page', async (t) => {
    const app = await openRoom(t);
    assert.deepEqual(await synthRequests(app), []);
    assert.equal(await app.page.evaluate(() => window.rhythmpads.synth.worker), null);
    const found = await renderAgainstFlac(app, 'r1_s1', {recording: 'r1_s1'});
    assert.equal(found.problem, '');
    // The worker fetches its .wasm itself, out of the page's sight.
    const requested = await synthRequests(app);
    assert.equal(requested.length, 1, requested.join('\n'));
    assert.match(requested[0], /rhythmpads_synth\.[0-9a-f]{16}\.js$/);
  });

  test(
      'a render at the recording\'s own settings is the shipped loop, sample for sample',
      async (t) => {
        const app = await openRoom(t);
        for (const recording of RECORDINGS) {
          const cases = [
            {name: 'every setting left out', request: {recording}},
            {
              name: 'every setting at its default',
              request: {
                recording,
                bpm: 0,
                goblet: true,
                frame: true,
                claps: true,
                click: false,
                skeleton: false,
                count_in_cycles: 0
              }
            },
          ];
          for (const c of cases) {
            const found = await renderAgainstFlac(app, recording, c.request);
            const what = `${recording}, ${c.name}`;
            assert.equal(found.problem, '', what);
            assert.equal(found.frames, found.shippedFrames, what + ': its length');
            assert.equal(found.introFrames, 0, what + ': no count-in');
            assert.equal(found.frames % found.cycleFrames, 0, what + ': whole cycles');
            assert.deepEqual(
                [found.differing, found.first], [0, -1], what + ': samples that differ, first');
          }
        }
      });

  test('a recording with no rhythm entry, or a malformed request, is a problem', async (t) => {
    const app = await openRoom(t);
    const problems = await app.page.evaluate(async () => {
      const synth = window.rhythmpads.synth;
      const cases = [{recording: 'no_such_loop'}, {bpm: 80}];
      const out = [];
      for (const request of cases) out.push((await synth.render(request)).problem);
      return out;
    });
    assert.match(problems[0], /no rhythm entry for "no_such_loop"/);
    assert.match(problems[1], /malformed request/);
  });
});

describe('practice renders in the worker', () => {
  test('follow their settings: the tempo sets the cycle, a count-in is whole cycles', async (t) => {
    const app = await openRoom(t);
    const cases = [
      {name: 'at 60 BPM', request: {recording: 'r1_s1', bpm: 60}, bpm: 60, intro: 0},
      {name: 'at 300 BPM', request: {recording: 'r1_s1', bpm: 300}, bpm: 300, intro: 0},
      {
        name: 'at 80 BPM with a count-in of one cycle and a click',
        request: {recording: 'r1_s1', bpm: 80, count_in_cycles: 1, click: true},
        bpm: 80,
        intro: 1
      },
      {
        name: 'the skeleton without the frame drum',
        request: {recording: 'r1_s1', skeleton: true, frame: false},
        bpm: 111,
        intro: 0
      },
    ];
    for (const c of cases) {
      const reply = await app.page.evaluate(async (request) => {
        const r = await window.rhythmpads.synth.render(request);
        const peak = r.loop ? r.loop.reduce((m, s) => Math.max(m, Math.abs(s)), 0) : 0;
        return {
          problem: r.problem,
          frames: r.loop ? r.loop.length : 0,
          intro: r.intro ? r.intro.length : 0,
          cycleFrames: r.cycleFrames,
          tempo: r.tempo,
          peak
        };
      }, c.request);
      assert.equal(reply.problem, '', c.name);
      const cycle = Math.round(48000 * 60 / c.bpm * MAQSUM_QUARTERS);
      assert.equal(reply.cycleFrames, cycle, c.name + ': the cycle');
      assert.equal(reply.frames % cycle, 0, c.name + ': whole cycles');
      assert.equal(reply.intro, c.intro * cycle, c.name + ': the count-in');
      assert.ok(Math.abs(reply.tempo - c.bpm / 111) < 1e-9, c.name + ': tempo ' + reply.tempo);
      assert.ok(reply.peak > 3000, c.name + ': it sounds, peak ' + reply.peak);
    }
  });

  test('a tempo out of range is a problem', async (t) => {
    const app = await openRoom(t);
    const problem = await app.page.evaluate(
        async () => (await window.rhythmpads.synth.render({recording: 'r1_s1', bpm: 20})).problem);
    assert.match(problem, /not 30 to 300 BPM/);
  });
});
