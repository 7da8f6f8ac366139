// A static server for the built site on 127.0.0.1, and the reference for
// what a real host sends (see the README's "Hosting the site"). Tests start
// it in their own process with routes of their own in front of the files.
//
//   node web/serve.mjs [SITE_DIR] [FIRST_PORT]
//
// A file that the site builder precompressed (NAME.br, NAME.gz) is sent in
// the best encoding the request accepts. Files whose names carry their
// content's hash never change and are cached for a year; the rest keep a
// stable name and are revalidated with their ETag on every use.

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.flac': 'audio/flac',
  '.ogg': 'audio/ogg',
  '.opus': 'audio/ogg',
  '.woff2': 'font/woff2',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};

// Best first, with the suffix of the precompressed file.
const ENCODINGS = [
  {name: 'br', suffix: '.br'},
  {name: 'gzip', suffix: '.gz'},
];

export const IMMUTABLE = 'public, max-age=31536000, immutable';
export const REVALIDATE = 'no-cache';

// NAME.<16 hex digits>.EXT, as the site builder names what it hashes. The
// recordings keep their names (the app asks for them by name) and change
// when the synthesizer does, so they are revalidated like the page.
const HASHED = /\.[0-9a-f]{16}\.[a-z0-9]+$/;

export function cachePolicy(urlPath) {
  return HASHED.test(urlPath) ? IMMUTABLE : REVALIDATE;
}

// The file under `root` that a request path names, or null for anything
// outside it.
function fileFor(root, urlPath) {
  let name;
  try {
    name = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.resolve(root, '.' + path.posix.normalize('/' + name));
  return file.startsWith(path.resolve(root) + path.sep) ? file : null;
}

function acceptedEncodings(request) {
  const accepted = new Set();
  for (const part of String(request.headers['accept-encoding'] || '').split(',')) {
    const [token, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (token && !(q && Number(q.slice(2)) === 0)) accepted.add(token);
  }
  return accepted;
}

function statFile(file) {
  try {
    const stat = fs.statSync(file);
    return stat.isFile() ? stat : null;
  } catch {
    return null;
  }
}

// The variant to send: the file itself or a precompressed copy of it.
function chooseVariant(file, request) {
  const stat = statFile(file);
  if (!stat) return null;
  const accepted = acceptedEncodings(request);
  let compressed = false;
  for (const encoding of ENCODINGS) {
    const packed = statFile(file + encoding.suffix);
    if (!packed) continue;
    compressed = true;
    if (accepted.has(encoding.name)) {
      return {file: file + encoding.suffix, stat: packed, encoding: encoding.name, compressed};
    }
  }
  return {file, stat, encoding: null, compressed};
}

// One validator per variant: a compressed copy is other bytes than the file.
function etagOf(variant) {
  const {stat, encoding} = variant;
  const tag = stat.size.toString(16) + '-' + Math.floor(stat.mtimeMs).toString(16);
  return '"' + tag + (encoding ? '-' + encoding : '') + '"';
}

function matchesEtag(request, etag) {
  const header = request.headers['if-none-match'];
  if (!header) return false;
  return header.trim() === '*' ||
         header.split(',').some((t) => t.trim().replace(/^W\//, '') === etag);
}

// Serves `root`. `route(request, response)` may answer first: it returns
// true when it has. Resolves to {server, port, url}.
export function serveSite(root, {port = 0, route = null, lastPort = port} = {}) {
  const server = http.createServer((request, response) => {
    if (route && route(request, response)) return;
    const url = new URL(request.url, 'http://127.0.0.1');
    const file = fileFor(root, url.pathname);
    const variant = file && chooseVariant(file, request);
    if (!variant || (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(variant ? 405 : 404, {'Content-Type': 'text/plain'});
      response.end(variant ? 'method not allowed' : 'not found');
      return;
    }
    const etag = etagOf(variant);
    const headers = {
      'Cache-Control': cachePolicy(url.pathname),
      'ETag': etag,
      'Last-Modified': variant.stat.mtime.toUTCString(),
    };
    if (variant.compressed) headers['Vary'] = 'Accept-Encoding';
    if (matchesEtag(request, etag)) {
      response.writeHead(304, headers);
      response.end();
      return;
    }
    headers['Content-Type'] = TYPES[path.extname(file)] || 'application/octet-stream';
    headers['Content-Length'] = variant.stat.size;
    if (variant.encoding) headers['Content-Encoding'] = variant.encoding;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    fs.createReadStream(variant.file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    const tryPort = (candidate) => {
      server.once('error', (error) => {
        if (error.code === 'EADDRINUSE' && candidate !== 0 && candidate < lastPort) {
          tryPort(candidate + 1);
        } else {
          reject(error);
        }
      });
      server.listen(candidate, '127.0.0.1', () => {
        const bound = server.address().port;
        resolve({server, port: bound, url: 'http://127.0.0.1:' + bound + '/'});
      });
    };
    tryPort(port);
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || 'build-web/site';
  const first = Number(process.argv[3] || 8080);
  const {url} = await serveSite(root, {port: first, lastPort: first + 100});
  console.log('rhythmpads: serving ' + root + ' at ' + url + ' (Ctrl-C stops)');
}
