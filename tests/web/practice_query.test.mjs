// The page's practice=SETTINGS: the settings the run plays by, on every host;
// a bad settings text is ignored with one console line that names it.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';

const browser = sharedBrowser();

describe('practice=SETTINGS', () => {
  test('sets the practice settings of the run', async (t) => {
    const {app} = await openApp(
        t, browser(), {options: {'start-screen': 'room_1_sharqy_1', practice: 'click=1,bpm=80'}});
    const frame = await app.waitForFrame(1);
    assert.equal(frame.practice.spec, 'bpm=80,click=1');
    assert.equal(frame.practice.bpm, 80);
    assert.equal(frame.practice.sheet_open, false);
    assert.deepEqual(app.lines('rhythmpads: practice='), []);
  });

  test('a bad settings text is ignored with one console line', async (t) => {
    const {app} = await openApp(
        t, browser(), {options: {'start-screen': 'room_1_sharqy_1', practice: 'bpm=9000'}});
    const frame = await app.waitForFrame(1);
    assert.equal(frame.practice.spec, '');
    assert.deepEqual(
        app.lines('rhythmpads: practice='),
        ['rhythmpads: practice=bpm=9000 is ignored: bpm: "9000" is not a whole number from 30 to 300']);
  });
});
