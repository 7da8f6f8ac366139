// The built site on a loopback server of its own, with optional routes in
// front of its files.
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {serveSite} from '../../../web/serve.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

// The site folder: RP_WEB_SITE, else the build's output.
export const siteRoot = path.resolve(repoRoot, process.env.RP_WEB_SITE || 'build-web/site');

export const FLAG_PATH = '/quembri/serveronoff/test.txt';
export const POLICY_PATH = '/PrivacyPolicyPlimbarto.txt';

// Starts a server on a free port, for the site in `root` (the built one
// unless given). `routes` maps a request path to a handler
// (request, response); a handler that returns false leaves the request to the
// files. Resolves to {url, origin, port, requests, replies, stop}; `requests`
// lists the path of every request, in order, and `replies` each reply sent
// as {path, status, bytes} (bytes: its body's length on the wire).
export async function startSite({routes = {}, root = siteRoot} = {}) {
  const requests = [];
  const replies = [];
  const route = (request, response) => {
    const pathname = new URL(request.url, 'http://127.0.0.1').pathname;
    requests.push(pathname);
    let bytes = 0;
    const count = (chunk) => {
      if (chunk && typeof chunk !== 'function') bytes += Buffer.byteLength(chunk);
    };
    const write = response.write.bind(response);
    const end = response.end.bind(response);
    response.write = (chunk, ...rest) => (count(chunk), write(chunk, ...rest));
    response.end = (chunk, ...rest) => (count(chunk), end(chunk, ...rest));
    response.once('finish', () => replies.push({path: pathname, status: response.statusCode, bytes}));
    const handler = routes[pathname];
    return handler ? handler(request, response) !== false : false;
  };
  const {server, port, url} = await serveSite(root, {port: 0, route});
  const origin = url.replace(/\/$/, '');
  const stop = () => new Promise((resolve) => {
    server.close(() => resolve());
    server.closeAllConnections();
  });
  return {url, origin, port, requests, replies, stop};
}

// A route answering with this status and body.
export function reply(status, body, type = 'text/plain') {
  return (request, response) => {
    response.writeHead(status, {'Content-Type': type, 'Cache-Control': 'no-store'});
    response.end(body);
  };
}

// The same route for both of a recording's files, the compact one and the
// FLAC one.
export function recordingRoutes(name, route) {
  return {[`/recordings/${name}.ogg`]: route, [`/recordings/${name}.flac`]: route};
}

// A route that takes the request and never answers (until the server stops).
export function neverAnswer() {
  return () => true;
}

// A loopback port on which nothing listens.
export function closedPort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Length in seconds of one of the site's recordings, from its FLAC stream
// header (sample rate and total samples).
export function recordingSeconds(name) {
  const bytes = fs.readFileSync(path.join(siteRoot, 'recordings', name + '.flac'));
  if (bytes.toString('latin1', 0, 4) !== 'fLaC') throw new Error(name + ' is not FLAC');
  const info = bytes.subarray(8, 8 + 34);  // STREAMINFO follows its block header
  const rate = (info[10] << 12) | (info[11] << 4) | (info[12] >> 4);
  const samples = (info[13] & 0x0f) * 2 ** 32 + info.readUInt32BE(14);
  return samples / rate;
}
