// Only whole recordings are saved or played: a reply that is not the file
// the site ships (a part of it, cut on the way, or a partial 206 reply) is
// neither kept by the worker nor played by the page, whether the worker
// passes it on or the page fetches past it (before the worker controls it).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {appUrl} from './support/app_page.mjs';
import {cached, recordTexts, waitForSource, waitForText} from './support/offline.mjs';
import {openApp, sharedBrowser} from './support/session.mjs';
import {recordingRoutes, recordingSeconds, siteRoot} from './support/site.mjs';
import {padRow} from './support/trace.mjs';

const browser = sharedBrowser();
const SCREEN = 'room_1_sharqy_1';
const PAD = 'sngs_1';

function shipped(request) {
  const file = path.basename(new URL(request.url, 'http://127.0.0.1').pathname);
  const type = file.endsWith('.ogg') ? 'audio/ogg' : 'audio/flac';
  return {bytes: fs.readFileSync(path.join(siteRoot, 'recordings', file)), type};
}

// [what the server does, its route]: each sends 35% of the file at most.
const REPLIES = [
  ['a 200 reply of 35% of the file whose Content-Length matches', (request, response) => {
    const {bytes, type} = shipped(request);
    const part = bytes.subarray(0, Math.floor(bytes.length * 0.35));
    response.writeHead(200, {'Content-Type': type, 'Content-Length': part.length,
                             'Cache-Control': 'no-cache'});
    response.end(part);
  }],
  ['a 200 reply of 35% of the file ended by closing the connection', (request, response) => {
    const {bytes, type} = shipped(request);
    response.writeHead(200, {'Content-Type': type, 'Connection': 'close', 'Cache-Control': 'no-cache'});
    response.write(bytes.subarray(0, Math.floor(bytes.length * 0.35)));
    response.end();
    response.socket.end();
  }],
  ['a download cut by the network after 35% of its Content-Length', (request, response) => {
    const {bytes, type} = shipped(request);
    response.writeHead(200, {'Content-Type': type, 'Content-Length': bytes.length,
                             'Cache-Control': 'no-cache'});
    response.write(bytes.subarray(0, Math.floor(bytes.length * 0.35)));
    setTimeout(() => response.socket.destroy(), 50);
  }],
  ['a 206 reply of the first 35% of the file', (request, response) => {
    const {bytes, type} = shipped(request);
    const part = bytes.subarray(0, Math.floor(bytes.length * 0.35));
    response.writeHead(206, {'Content-Type': type, 'Content-Length': part.length,
                             'Content-Range': `bytes 0-${part.length - 1}/${bytes.length}`,
                             'Cache-Control': 'no-cache'});
    response.end(part);
  }],
];

// [how the page fetches, whether its fetches go past the worker]
const PATHS = [['through the worker', false], ['past the worker', true]];

describe('only whole recordings', () => {
  for (const [reply, route] of REPLIES) {
    for (const [how, bypass] of PATHS) {
      test(`${reply}, fetched ${how}, is neither saved nor played`, async (t) => {
        const row = padRow(PAD);
        let broken = true;
        const routes = recordingRoutes(row.recording,
                                       (request, response) => broken && route(request, response));
        const {site, app} = await openApp(
            t, browser(), {routes, options: {'start-screen': SCREEN}, init: [recordTexts]});
        await app.page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                                       {timeout: 15000});
        const cdp = await app.page.createCDPSession();
        await cdp.send('Network.setBypassServiceWorker', {bypass});
        await app.tapOn(PAD);
        await app.page.waitForFunction(
            (s) => window.rhythmpads.audio.entries[s].state === 'failed', {timeout: 15000},
            row.sound);
        await waitForText(app, 'This rhythm could not be loaded: tap to retry');
        assert.deepEqual((await app.audio()).sources.filter((s) => s.loop), [], 'nothing played');
        assert.equal(await cached(app, `/recordings/${row.recording}.ogg`), false, 'not saved');

        // Mended: the whole loop plays, and is saved.
        broken = false;
        await cdp.send('Network.setBypassServiceWorker', {bypass: false});
        await app.page.goto(appUrl(site, {'start-screen': SCREEN}));
        await app.waitForFrame(5);
        await app.tapOn(PAD);
        await waitForSource(app, row.sound, 15000);
        const {playing} = await app.audio();
        assert.ok(Math.abs(playing[0].source.duration - recordingSeconds(row.recording)) < 0.01,
                  `a loop of ${playing[0].source.duration} s`);
      });
    }
  }
});
