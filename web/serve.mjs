// A static server for the built site on 127.0.0.1. Tests start it in their
// own process with routes of their own in front of the files.
//
//   node web/serve.mjs [SITE_DIR] [FIRST_PORT]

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
  '.woff2': 'font/woff2',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};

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

// Serves `root`. `route(request, response)` may answer first: it returns
// true when it has. Resolves to {server, port, url}.
export function serveSite(root, {port = 0, route = null, lastPort = port} = {}) {
  const server = http.createServer((request, response) => {
    if (route && route(request, response)) return;
    const url = new URL(request.url, 'http://127.0.0.1');
    const file = fileFor(root, url.pathname);
    fs.stat(file || '', (error, stat) => {
      if (!file || error || !stat.isFile()) {
        response.writeHead(404, {'Content-Type': 'text/plain'});
        response.end('not found');
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') {
        response.end();
        return;
      }
      fs.createReadStream(file).pipe(response);
    });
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
