// What a host sends for the built site, for the reference server and for the
// README's example nginx server alike: the precompressed copy that the
// request accepts, long caching only for files whose names carry their
// hash, and ETag revalidation for the files that keep their names.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import zlib from 'node:zlib';

import {startNginx} from './support/nginx.mjs';
import {FLAG_PATH, siteRoot, startSite} from './support/site.mjs';

const IMMUTABLE = 'public, max-age=31536000, immutable';

function siteFile(folder, pattern) {
  const name = fs.readdirSync(path.join(siteRoot, folder)).find((n) => pattern.test(n));
  assert.ok(name, 'the site has ' + pattern + ' in ' + folder);
  return path.posix.join('/', folder, name);
}

function get(origin, urlPath, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(origin + urlPath, {headers}, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
                                        body: Buffer.concat(parts)}));
    }).on('error', reject);
  });
}

function decoded(reply) {
  const encoding = reply.headers['content-encoding'];
  if (encoding === 'br') return zlib.brotliDecompressSync(reply.body);
  if (encoding === 'gzip') return zlib.gunzipSync(reply.body);
  return reply.body;
}

const onDisk = (urlPath) => fs.readFileSync(path.join(siteRoot, urlPath === '/' ? 'index.html' : urlPath));

const wasm = siteFile('.', /^rhythmpads\.[0-9a-f]{16}\.wasm$/);
const data = siteFile('.', /^rhythmpads\.[0-9a-f]{16}\.data$/);
const font = siteFile('fonts', /\.[0-9a-f]{16}\.woff2$/);
const recording = siteFile('recordings', /\.(flac|ogg|opus)$/);

// [what, path, Accept-Encoding, encoding sent, Cache-Control, type]
const CASES = [
  ['the page, Brotli first', '/', 'gzip, deflate, br', 'br', 'no-cache', /^text\/html/],
  ['the page, gzip for a client without Brotli', '/', 'gzip', 'gzip', 'no-cache', /^text\/html/],
  ['the page as it is for a client asking for neither', '/', '', undefined, 'no-cache',
   /^text\/html/],
  ['the worker', '/sw.js', 'br', 'br', 'no-cache', /javascript/],
  ['the manifest', '/manifest.webmanifest', 'br', 'br', 'no-cache',
   /^application\/manifest\+json/],
  ['its data, hashed', data, 'br', 'br', IMMUTABLE, /^application\/octet-stream/],
  ['the program, hashed', wasm, 'gzip', 'gzip', IMMUTABLE, /^application\/wasm/],
  ['the program uncompressed', wasm, '', undefined, IMMUTABLE, /^application\/wasm/],
  ['a font, compressed already', font, 'br', undefined, IMMUTABLE, /^font\/woff2/],
  ['a recording, compressed already and revalidated', recording, 'gzip, br', undefined, 'no-cache',
   /^audio\//],
  ['the availability flag', FLAG_PATH, 'br', undefined, 'no-cache', /^text\/plain/],
];

// Where the site has a compressed copy, the reply varies by Accept-Encoding.
const hasCopies = (urlPath) =>
  fs.existsSync(path.join(siteRoot, (urlPath === '/' ? 'index.html' : urlPath) + '.br'));

for (const host of ['web/serve.mjs', 'the example nginx server']) {
  describe('hosting on ' + host, () => {
    let origin;
    let stop;
    before(async () => {
      const started = host === 'web/serve.mjs' ? await startSite() : await startNginx();
      origin = started.origin;
      stop = started.stop;
    });
    after(() => stop());

    for (const [what, urlPath, accept, encoding, cacheControl, type] of CASES) {
      test(what, async () => {
        const reply = await get(origin, urlPath, {'Accept-Encoding': accept});
        assert.equal(reply.status, 200);
        assert.equal(reply.headers['content-encoding'], encoding);
        assert.equal(reply.headers['cache-control'], cacheControl);
        assert.match(reply.headers['content-type'], type);
        assert.ok(reply.headers.etag, 'an ETag');
        if (hasCopies(urlPath)) assert.match(reply.headers.vary || '', /Accept-Encoding/i);
        assert.ok(decoded(reply).equals(onDisk(urlPath)), 'the file itself, once decoded');
      });
    }

    // [what, path, Accept-Encoding]
    for (const [what, urlPath, accept] of [
      ['the page', '/', 'br'], ['the page without compression', '/', ''],
      ['the worker', '/sw.js', 'gzip'], ['the manifest', '/manifest.webmanifest', 'br'],
    ]) {
      test(what + ' revalidates with its ETag: 304, no body', async () => {
        const first = await get(origin, urlPath, {'Accept-Encoding': accept});
        const again = await get(origin, urlPath,
                                {'Accept-Encoding': accept, 'If-None-Match': first.headers.etag});
        assert.equal(again.status, 304);
        assert.equal(again.body.length, 0);
        assert.equal(again.headers.etag, first.headers.etag);
        const changed = await get(origin, urlPath,
                                  {'Accept-Encoding': accept, 'If-None-Match': '"another"'});
        assert.equal(changed.status, 200);
      });
    }

    test('the copies for different encodings have different ETags', async () => {
      const tags = new Set();
      for (const accept of ['br', 'gzip', '']) {
        tags.add((await get(origin, '/', {'Accept-Encoding': accept})).headers.etag);
      }
      assert.equal(tags.size, 3);
    });
  });
}
