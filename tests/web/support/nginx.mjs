// The README's example nginx server (web/nginx/rhythmpads.conf) run against
// the built site on a free loopback port, in a prefix folder of its own.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {closedPort, siteRoot} from './site.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const EXAMPLE = path.join(repoRoot, 'web/nginx/rhythmpads.conf');
const BROTLI_MODULE = '/usr/lib/nginx/modules/ngx_http_brotli_static_module.so';

function nginxPath() {
  for (const dir of [...(process.env.PATH || '').split(path.delimiter), '/usr/sbin']) {
    const candidate = path.join(dir, 'nginx');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no nginx (Debian: nginx-light, libnginx-mod-http-brotli-static)');
}

function accepting(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}

// Resolves to {origin, stop}.
export async function startNginx() {
  const port = await closedPort();
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'rhythmpads-nginx-'));
  const server = fs.readFileSync(EXAMPLE, 'utf8')
                     .replace(/listen\s+\d+;/, 'listen 127.0.0.1:' + port + ';')
                     .replace(/root\s+[^;]+;/, 'root ' + siteRoot + ';');
  fs.writeFileSync(path.join(prefix, 'server.conf'), server);
  const temp = ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map(
      (kind) => `  ${kind}_temp_path ${path.join(prefix, kind)};`);
  fs.writeFileSync(path.join(prefix, 'nginx.conf'), [
    `load_module ${BROTLI_MODULE};`,
    'master_process off;',
    `pid ${path.join(prefix, 'nginx.pid')};`,
    `error_log ${path.join(prefix, 'error.log')} warn;`,
    'events {}',
    'http {',
    '  access_log off;',
    ...temp,
    `  include ${path.join(prefix, 'server.conf')};`,
    '}',
    '',
  ].join('\n'));
  const child = spawn(nginxPath(), ['-p', prefix, '-c', path.join(prefix, 'nginx.conf'), '-g',
                                    'daemon off;'],
                      {stdio: ['ignore', 'ignore', 'pipe']});
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.once('exit', resolve));
  for (let tries = 0; !(await accepting(port)); tries++) {
    if (child.exitCode !== null || tries > 100) {
      child.kill();
      throw new Error('nginx did not start: ' + stderr);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return {
    origin: 'http://127.0.0.1:' + port,
    stop: async () => {
      child.kill('SIGTERM');
      await exited;
      fs.rmSync(prefix, {recursive: true, force: true});
    },
  };
}
