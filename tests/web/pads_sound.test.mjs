// Pads and sliders as heard in the browser: a press plays its recording as a
// looping AudioBufferSourceNode that really runs, one loop at a time; the
// tempo knob sets the source's playbackRate, the volume knob its GainNode.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';
import {recordingRoutes, recordingSeconds, reply, siteRoot} from './support/site.mjs';
import {callsOf, opsAmong, padRow} from './support/trace.mjs';

const SCREEN = 'room_1_sharqy_1';
const browser = sharedBrowser();

function openRoom(t, routes = {}) {
  return openApp(t, browser(), {routes, options: {'start-screen': SCREEN}});
}

// Presses a pad; resolves to the frame of the press (the first frame whose
// calls hold the pad's play).
async function pressPad(app, padType) {
  const before = await app.traceLength();
  await app.tapOn(padType);
  const frames = await app.frames(before);
  const press = frames.find((f) => f.calls.some((c) => c.op === 'play'));
  assert.ok(press, 'a play after the press on ' + padType);
  return press;
}

// Waits until a voice of `sound` has a started source.
async function waitForSource(app, sound) {
  await app.page.waitForFunction(
      (s) => window.rhythmpads.audio.voices.some((v) => v && v.sound === s && v.source),
      {timeout: 10000}, sound);
}

describe('pads', () => {
  test(
      'a press plays the pad\'s recording as a looping source that runs, one loop at a time',
      async (t) => {
        const {app} = await openRoom(t);
        await app.waitForFrame(5);
        const first = padRow('sngs_1');
        const press = await pressPad(app, 'sngs_1');
        assert.deepEqual(opsAmong(press, ['stop_all', 'play']), ['stop_all', 'play']);
        const play = press.calls.find((c) => c.op === 'play');
        assert.deepEqual([play.sound, play.loop, play.priority], [first.sound, true, 1]);
        const next = await app.waitForFrame(press.frame + 1);
        const pad = next.instances.find((i) => i.type === 'sngs_1');
        const markers = next.instances.filter((i) => i.type === 'cercle_red1');
        assert.deepEqual(markers.map((m) => [m.x, m.y]), [[pad.x, pad.y]]);

        await waitForSource(app, first.sound);
        const a = await app.audio();
        assert.equal(a.state, 'running');
        assert.equal(a.playing.length, 1);
        const voice = a.playing[0];
        assert.equal(voice.name, first.recording);
        assert.equal(voice.source.loop, true);
        assert.ok(
            Math.abs(voice.source.duration - recordingSeconds(first.recording)) < 0.001,
            'the buffer is the whole recording: ' + voice.source.duration);
        await new Promise((resolve) => setTimeout(resolve, 400));
        const later = await app.audio();
        assert.ok(
            later.currentTime - a.currentTime > 0.2,
            `the context's clock runs: ${a.currentTime} then ${later.currentTime}`);
        assert.deepEqual(
            later.sources.map((s) => [s.loop, s.stopped, s.ended]), [[true, false, false]]);

        // Another pad: the first source is stopped, the new one loops alone.
        const second = padRow('sngs_2');
        const press2 = await pressPad(app, 'sngs_2');
        assert.deepEqual(opsAmong(press2, ['stop_all', 'play']), ['stop_all', 'play']);
        assert.equal(press2.calls.find((c) => c.op === 'play').sound, second.sound);
        await waitForSource(app, second.sound);
        const after = await app.audio();
        assert.deepEqual(
            after.playing.map((v) => [v.name, v.source.loop]), [[second.recording, true]]);
        assert.equal(after.sources[0].stopped, true, 'the first loop was stopped');
        assert.deepEqual(
            after.sources.slice(1).map((s) => [s.loop, s.stopped, s.ended]),
            [[true, false, false]]);
      });

  test(
      'once the screen\'s recordings have loaded, a press starts its loop in the frame of the press',
      async (t) => {
        const {app} = await openRoom(t);
        await app.page.waitForFunction(() => {
          const audio = window.rhythmpads && window.rhythmpads.audio;
          return audio && audio.entries.length > 0 && audio.queue.length === 0 &&
              audio.loading === 0;
        }, {timeout: 30000, polling: 50});
        for (const padType of ['sngs_1', 'sngs_2']) {
          const press = await pressPad(app, padType);
          await waitForSource(app, padRow(padType).sound);
          const started = (await app.audio()).sources.at(-1);
          assert.equal(started.frame, press.frame, padType + ' started in the frame of its press');
        }
      });
});

describe('sliders', () => {
  // Drags a knob along its row to view x `to`, lifts, and lets the value
  // settle (a value reaches the sound two frames after the knob moves).
  async function dragKnob(app, knob, to) {
    const from = await app.centreOf(knob);
    await app.touchDown(from.x, from.y);
    for (const x of [from.x + (to - from.x) / 2, to]) await app.touchMove(x, from.y);
    await app.touchUp();
    return app.waitFrames(3);
  }

  test(
      'the tempo knob sets the source\'s playbackRate to pers and the volume knob its gain to ' +
          'music',
      async (t) => {
        const {app} = await openRoom(t);
        await app.waitForFrame(5);
        const row = padRow('sngs_1');
        await pressPad(app, 'sngs_1');
        await waitForSource(app, row.sound);
        const start = await app.lastFrame();
        let a = await app.audio();
        assert.equal(a.playing[0].source.playbackRate, Math.fround(start.state.pers));
        assert.equal(a.playing[0].nodeGain, Math.fround(start.state.music));

        // What each knob sets, and where the page's audio shows it.
        const tempo = {field: 'pers', op: 'pitch', of: (v) => v.source.playbackRate};
        const volume = {field: 'music', op: 'gain', of: (v) => v.nodeGain};
        const cases = [
          {knob: 'slider_pitch', to: 500, ...tempo},
          {knob: 'slider_pitch', to: 200, ...tempo},
          {knob: 'slider_vol_final_o', to: 250, ...volume},
          {knob: 'slider_vol_final_o', to: 530, ...volume},
        ];
        for (const c of cases) {
          const before = (await app.lastFrame()).state[c.field];
          const settled = await dragKnob(app, c.knob, c.to);
          const value = settled.state[c.field];
          assert.notEqual(value, before, `${c.knob} to ${c.to} moves ${c.field}`);
          const applied = settled.calls.filter((call) => call.op === c.op);
          assert.deepEqual(applied.map((call) => [call.sound, call.value]), [[row.sound, value]]);
          a = await app.audio();
          assert.equal(a.playing.length, 1);
          assert.equal(c.of(a.playing[0]), Math.fround(value), `${c.knob} to ${c.to}`);
        }
      });
});

describe('a recording that cannot be had', () => {
  // Noise behind the right magic bytes, as long as the file the site ships:
  // it passes for a recording until it is decoded.
  const garbage = (request, response) => {
    const file = path.basename(new URL(request.url, 'http://127.0.0.1').pathname);
    const size = fs.statSync(path.join(siteRoot, 'recordings', file)).size;
    const noise = Buffer.from(Array.from({length: size - 4}, (_, i) => (i * 7919) % 251));
    const magic = request.url.endsWith('.ogg') ? 'OggS' : 'fLaC';
    response.writeHead(200, {'Content-Type': 'audio/ogg', 'Cache-Control': 'no-store'});
    response.end(Buffer.concat([Buffer.from(magic), noise]));
  };
  const cases = [
    {
      name: 'one that fails to download plays silence and says so once',
      route: reply(404, 'gone'),
      stage: 'cannot be fetched'
    },
    {
      name: 'one that fails to decode plays silence and says so once',
      route: garbage,
      stage: 'cannot be decoded'
    },
    {
      name: 'a login page in its place plays silence and says so once',
      route: reply(200, '<html>login</html>', 'text/html'),
      stage: 'cannot be fetched'
    },
  ];
  for (const c of cases) {
    test(c.name, async (t) => {
      const row = padRow('sngs_1');
      const {app} = await openRoom(t, recordingRoutes(row.recording, c.route));
      await app.waitForFrame(5);
      for (let i = 0; i < 2; i++) {
        const press = await pressPad(app, 'sngs_1');
        assert.deepEqual(
            press.calls.filter((call) => call.op === 'play').map((p) => [p.sound, p.loop]),
            [[row.sound, true]]);
        await app.page.waitForFunction(
            (s) => window.rhythmpads.audio.entries[s].state === 'failed', {timeout: 10000},
            row.sound);
        await app.waitFrames(5);
      }
      const a = await app.audio();
      assert.deepEqual(a.playing, []);
      assert.deepEqual(a.sources, [], 'no source started');
      const lines = app.lines('audio: ');
      assert.equal(lines.length, 1, lines.join('\n'));
      assert.ok(
          lines[0].startsWith(`audio: sound ${row.sound} (${row.recording}): ${c.stage}`),
          lines[0]);

      // The other pads still sound.
      const other = padRow('sngs_2');
      await pressPad(app, 'sngs_2');
      await waitForSource(app, other.sound);
      assert.equal(callsOf(await app.frames(), 'play').length, 3);
    });
  }
});
