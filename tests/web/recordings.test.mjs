// The recordings as the site ships them: the pads' loops as Ogg Vorbis, each
// decoding in Chromium to its FLAC file's exact length and looping without a
// seam steeper than its inside; a browser that cannot decode Ogg gets FLAC.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {checkLoops} from './support/loop_check.mjs';
import {waitForSource} from './support/offline.mjs';
import {openApp, sharedBrowser} from './support/session.mjs';
import {siteRoot, startSite} from './support/site.mjs';
import {padRow, padRows} from './support/trace.mjs';

const browser = sharedBrowser();
const loops = [...new Set(padRows().map((row) => row.recording))];

// Runs in the page before its scripts: a browser with no Ogg decoder.
function refuseOgg() {
  const decode = BaseAudioContext.prototype.decodeAudioData;
  BaseAudioContext.prototype.decodeAudioData = function(bytes, ...callbacks) {
    const head = String.fromCharCode(...new Uint8Array(bytes, 0, 4));
    if (head !== 'OggS') return decode.call(this, bytes, ...callbacks);
    const error = new DOMException('Unable to decode audio data', 'EncodingError');
    if (callbacks[1]) callbacks[1](error);
    return Promise.reject(error);
  };
}

describe('compact recordings', () => {
  test('every loop decodes to its exact length and loops with no seam steeper than inside it',
       async (t) => {
         for (const name of loops) {
           assert.ok(fs.existsSync(path.join(siteRoot, 'recordings', name + '.ogg')), name);
         }
         const site = await startSite();
         const page = await browser().newPage();
         t.after(async () => {
           await page.close();
           await site.stop();
         });
         await page.goto(site.url + 'PrivacyPolicyPlimbarto.txt');
         const results = await checkLoops(page, loops, {extension: '.ogg'});
         const faults = results.filter(
             (r) => r.length !== r.flacLength || r.lsb !== 0 || r.across > r.inside);
         assert.deepEqual(
             faults.map((r) => `${r.name}: ${r.length} of ${r.flacLength}, ${r.lsb} LSB, seam ` +
                         `${r.across} inside ${r.inside}`),
             []);
       });

  const formats = [
    {name: 'a browser that decodes Ogg fetches the loops as Ogg', init: [], extension: '.ogg'},
    {
      name: 'a browser that cannot decode Ogg fetches the loops as FLAC',
      init: [refuseOgg],
      extension: '.flac'
    },
  ];
  for (const c of formats) {
    test(c.name, async (t) => {
      const row = padRow('sngs_1');
      const {site, app} =
          await openApp(t, browser(), {options: {'start-screen': 'room_1_sharqy_1'}, init: c.init});
      await app.waitForFrame(5);
      await app.tapOn('sngs_1');
      await waitForSource(app, row.sound);
      const isLoop = (p) => loops.includes(path.basename(p).replace(/\.[a-z]+$/, ''));
      const fetched = site.requests.filter((p) => p.startsWith('/recordings/') && isLoop(p));
      assert.ok(fetched.includes(`/recordings/${row.recording}${c.extension}`), fetched.join(' '));
      assert.deepEqual(fetched.filter((p) => !p.endsWith(c.extension)), []);
      assert.deepEqual(app.lines('audio: '), []);
    });
  }
});
