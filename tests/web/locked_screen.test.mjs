// Playing on with the screen locked: a hidden page (another tab brought to
// the front, which is how a locked phone looks to a page) keeps a playing
// loop sounding, and rests its audio when nothing plays. The Media Session
// names what plays, and its buttons act as the app's own controls, hidden or
// not.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';
import {callsOf, padRow, readData} from './support/trace.mjs';

const SCREEN = 'room_1_sharqy_1';
const REGION = readData(`screens/${SCREEN}.json`).title;
const browser = sharedBrowser();

// Runs in the page before its scripts: the Media Session's button handlers
// are kept where a test can press them, and an audio session stands in for
// the one Safari has.
function recordMediaButtons() {
  window.rpTestMediaButtons = {};
  const session = navigator.mediaSession;
  const set = session.setActionHandler.bind(session);
  session.setActionHandler = (action, handler) => {
    window.rpTestMediaButtons[action] = handler;
    return set(action, handler);
  };
  Object.defineProperty(navigator, 'audioSession', {value: {type: 'auto'}, configurable: true});
}

async function openRoom(t) {
  const {app} = await openApp(
      t, browser(), {options: {'start-screen': SCREEN}, init: [recordMediaButtons]});
  await app.waitForFrame(5);
  return app;
}

async function waitForSource(app, sound) {
  await app.page.waitForFunction(
      (s) => window.rhythmpads.audio.voices.some((v) => v && v.sound === s && v.source),
      {timeout: 10000}, sound);
}

// Presses a pad and waits until its loop sounds.
async function playPad(app, padType) {
  await app.tapOn(padType);
  await waitForSource(app, padRow(padType).sound);
  return app.waitFrames(2);
}

// Another tab in front: the app's page is hidden. Resolves to that tab.
async function hide(app) {
  const other = await (app.context || app.page.browser()).newPage();
  await other.bringToFront();
  await app.page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000});
  return other;
}

async function show(app, other) {
  await other.close();
  await app.page.bringToFront();
  await app.page.waitForFunction(() => document.visibilityState === 'visible', {timeout: 5000});
}

async function contextState(app, state) {
  await app.page.waitForFunction(
      (s) => window.rhythmpads.audio.context.state === s, {timeout: 5000}, state);
}

function mediaSession(app) {
  return app.page.evaluate(() => {
    const session = navigator.mediaSession;
    const metadata = session.metadata;
    return {
      title: metadata ? metadata.title : null,
      artist: metadata ? metadata.artist : null,
      state: session.playbackState,
      buttons: Object.keys(window.rpTestMediaButtons).sort(),
      audioSession: navigator.audioSession.type,
    };
  });
}

// Presses a Media Session button as a lock screen would; resolves to the
// trace lines of the frames it ran.
async function pressMediaButton(app, action) {
  const before = await app.traceLength();
  await app.page.evaluate((a) => window.rpTestMediaButtons[a]({action: a}), action);
  await app.page.waitForFunction(
      (n) => window.rhythmpadsTrace.length > n, {timeout: 5000, polling: 10}, before);
  return app.frames(before);
}

// The loudest sample the voice's gain node puts out over about 40 ms.
function loudness(app) {
  return app.page.evaluate(() => {
    const audio = window.rhythmpads.audio;
    const voice = audio.voices.find((v) => v && v.source);
    if (!voice) return 0;
    const analyser = audio.context.createAnalyser();
    analyser.fftSize = 2048;
    voice.node.connect(analyser);
    return new Promise((resolve) => {
      setTimeout(() => {
        const samples = new Float32Array(analyser.fftSize);
        analyser.getFloatTimeDomainData(samples);
        voice.node.disconnect(analyser);
        resolve(samples.reduce((peak, s) => Math.max(peak, Math.abs(s)), 0));
      }, 100);
    });
  });
}

describe('a hidden page', () => {
  test(
      'hidden for 60 s while a loop plays, it keeps its AudioContext running and the loop ' +
          'sounding, named on the lock screen',
      async (t) => {
        const app = await openRoom(t);
        const played = await playPad(app, 'sngs_1');
        assert.ok(played.readout, 'the readout follows the loop');
        const named = await mediaSession(app);
        assert.deepEqual(named, {
          title: played.readout.name,
          artist: REGION,
          state: 'playing',
          buttons: ['pause', 'play', 'stop'],
          audioSession: 'playback',
        });

        const other = await hide(app);
        const hiddenAt = (await app.audio()).currentTime;
        await new Promise((resolve) => setTimeout(resolve, 60000));
        const a = await app.audio();
        assert.equal(a.state, 'running');
        assert.ok(
            a.currentTime - hiddenAt > 59, `the clock ran on: ${hiddenAt} then ${a.currentTime}`);
        assert.deepEqual(a.sources.map((s) => [s.loop, s.stopped, s.ended]), [[true, false, false]]);
        const peak = await loudness(app);
        assert.ok(peak > 0.01, 'the loop sounds after 60 s hidden: peak ' + peak);
        assert.equal((await mediaSession(app)).title, played.readout.name);

        await show(app, other);
        const after = await app.waitFrames(2);
        assert.equal(after.readout.name, played.readout.name, 'frames run again');
      });

  test('with nothing playing, it rests its audio, and resumes once shown', async (t) => {
    const app = await openRoom(t);
    await playPad(app, 'sngs_1');
    await app.tapOn('stoop');
    await app.waitFrames(2);
    const other = await hide(app);
    await contextState(app, 'suspended');
    await show(app, other);
    await contextState(app, 'running');
  });

  test('a loop ended while hidden rests the audio; one started while hidden wakes it', async (t) => {
    const app = await openRoom(t);
    const row = padRow('sngs_2');
    await playPad(app, 'sngs_2');
    await hide(app);
    await pressMediaButton(app, 'stop');
    await contextState(app, 'suspended');
    await pressMediaButton(app, 'play');
    await contextState(app, 'running');
    await waitForSource(app, row.sound);
    const a = await app.audio();
    assert.deepEqual(a.playing.map((v) => v.name), [row.recording]);
  });
});

describe('the lock screen\'s buttons', () => {
  // Each button, pressed with the page hidden after a loop has played, acts
  // as the control it stands for, in a frame of its own.
  const cases = [
    {
      name: 'stop is the stop button: the loop stops',
      button: 'stop',
      ops: ['stop_all'],
      plays: false,
      state: 'paused'
    },
    {
      name: 'pause is the stop button too: a loop here starts from its beginning',
      button: 'pause',
      ops: ['stop_all'],
      plays: false,
      state: 'paused'
    },
    {
      name: 'play after a stop presses the pad played last again',
      button: 'play',
      before: 'stop',
      ops: ['stop_all', 'play'],
      plays: true,
      state: 'playing'
    },
  ];
  for (const c of cases) {
    test(c.name, async (t) => {
      const app = await openRoom(t);
      const row = padRow('sngs_3');
      const played = await playPad(app, 'sngs_3');
      await hide(app);
      if (c.before) await pressMediaButton(app, c.before);
      const frames = await pressMediaButton(app, c.button);
      const ops = frames.flatMap((f) => f.calls.map((call) => call.op))
                      .filter((op) => ['stop_all', 'play'].includes(op));
      assert.deepEqual(ops, c.ops);
      for (const call of callsOf(frames, 'play')) assert.equal(call.sound, row.sound);
      if (c.plays) await waitForSource(app, row.sound);
      await app.page.waitForFunction(
          (s) => navigator.mediaSession.playbackState === s, {timeout: 5000}, c.state);
      const a = await app.audio();
      assert.equal(a.playing.length, c.plays ? 1 : 0);
      assert.equal((await mediaSession(app)).title, played.readout.name, 'the loop stays named');
    });
  }

  test('before any pad has played, play does nothing and nothing is named', async (t) => {
    const app = await openRoom(t);
    const frames = await pressMediaButton(app, 'play');
    assert.deepEqual(callsOf(frames, 'play'), []);
    const named = await mediaSession(app);
    assert.deepEqual([named.title, named.state], [null, 'none']);
  });
});

describe('the speed trainer on a hidden page', () => {
  // 100 to 140 BPM by 8 every cycle: five steps in 10.5 s of r1_s1 (4/4, a
  // cycle of 2.4 s at 100 BPM), all of them while the page is hidden.
  const TRAINER = 'trainer=100:140:8:1';
  const STEPS = [100, 108, 116, 124, 132, 140];
  // Hidden until the last step sounds: about 11 s; a slow machine whose
  // render misses a boundary takes the next one, a cycle later.
  const HIDDEN_AT_MOST_MS = 40000;

  test('climbs on its cycle boundaries while hidden, drawing nothing, and is drawn again ' +
           'once shown',
       async (t) => {
         const {app} = await openApp(
             t, browser(), {options: {'start-screen': SCREEN, practice: TRAINER}});
         await app.waitForFrame(5);
         await app.tapOn('sngs_1');
         await app.page.waitForFunction(
             () => window.rhythmpads.audio.voices.some((v) => v && v.made && v.source),
             {timeout: 30000, polling: 50});
         const other = await hide(app);
         const hiddenFrom = await app.traceLength();
         const atHide = await app.page.evaluate(() => ({
           time: window.rhythmpads.audio.context.currentTime,
           drawn: window.rhythmpads.canvas.presentedAt,
         }));
         await app.page.waitForFunction((frames) => {
           const audio = window.rhythmpads.audio;
           return audio.placed.some((p) => p.loop && p.frames === frames &&
                                          p.when < audio.context.currentTime - 0.2);
         }, {timeout: HIDDEN_AT_MOST_MS, polling: 100}, 3 * Math.round(48000 * 60 / 140 * 4));
         const atShow = await app.page.evaluate(() => ({
           time: window.rhythmpads.audio.context.currentTime,
           drawn: window.rhythmpads.canvas.presentedAt,
           hidden: document.hidden,
           placed: window.rhythmpads.audio.placed.filter((p) => p.loop),
         }));
         const frames = await app.frames();
         await show(app, other);

         // The trace: the tempo that sounds climbs step by step, each step
         // first sounding in a frame run while hidden.
         assert.ok(atShow.hidden, 'still hidden when read');
         const sounding = frames.filter((f) => f.practice.sounding_bpm !== null);
         const firsts = sounding.filter(
             (f, i) => i === 0 || f.practice.sounding_bpm !== sounding[i - 1].practice.sounding_bpm);
         assert.deepEqual(firsts.map((f) => f.practice.sounding_bpm), STEPS);
         for (const f of firsts.slice(1)) {
           assert.ok(f.frame >= hiddenFrom,
                     `${f.practice.sounding_bpm} BPM first sounds in frame ${f.frame}, hidden`);
         }
         const lastHidden = frames[frames.length - 1];
         assert.ok(lastHidden.frame >= hiddenFrom);
         assert.equal(lastHidden.practice.sounding_bpm, 140);
         assert.equal(lastHidden.readout.bpm, 140);
         assert.equal(atShow.drawn, atHide.drawn, 'nothing drawn while hidden');

         // The audio clock: each step's loop (its three cycles at its tempo)
         // starts where a whole number of cycles of the one before ends,
         // placed ahead of its time, while the page is hidden.
         const cycleOf = (bpm) => Math.round(48000 * 60 / bpm * 4);
         assert.deepEqual(atShow.placed.map((p) => p.frames), STEPS.map((bpm) => 3 * cycleOf(bpm)));
         for (let k = 1; k < STEPS.length; k++) {
           const [before, step] = [atShow.placed[k - 1], atShow.placed[k]];
           const cycles = (step.at - before.at) / cycleOf(STEPS[k - 1]);
           assert.ok(Number.isInteger(cycles) && cycles >= 1,
                     `${STEPS[k]} BPM begins ${cycles} cycles after ${STEPS[k - 1]} BPM`);
           assert.equal(step.late, false, `${STEPS[k]} BPM placed ahead of its time`);
           assert.ok(step.when > atHide.time && step.when < atShow.time,
                     `${STEPS[k]} BPM begins while hidden: ${step.when} s`);
         }

         const shown = await app.waitFrames(3);
         assert.equal(shown.readout.bpm, 140);
         await app.page.waitForFunction(
             (drawn) => window.rhythmpads.canvas.presentedAt > drawn, {timeout: 5000}, atShow.drawn);
       });
});
