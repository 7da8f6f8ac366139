// Versions of the built site, for updates: a copy of it in a folder of its
// own (the recordings linked, not copied), and a new version published into
// that folder while a server serves it, as a deploy does.
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {siteRoot} from './site.mjs';

// A copy of the built site; removed when test `t` ends.
export function copySite(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rhythmpads-site-'));
  t.after(() => fs.rmSync(dir, {recursive: true, force: true}));
  fs.cpSync(siteRoot, dir, {recursive: true, filter: (from) => !from.includes('/recordings/')});
  for (const file of fs.readdirSync(path.join(siteRoot, 'recordings'))) {
    fs.linkSync(path.join(siteRoot, 'recordings', file), path.join(dir, 'recordings', file));
  }
  return dir;
}

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

// Writes `text` as `file`, with no precompressed copy left to stand for the
// old one.
function rewrite(file, text) {
  for (const old of [file, file + '.br', file + '.gz']) fs.rmSync(old, {force: true});
  fs.writeFileSync(file, text);
}

// Publishes version `build` (a number) into the site copy `dir`: the page
// carries <meta name="rp-test-build" content="BUILD">, the worker a new
// version, and each recording of `changed` (file names) gets new content
// (another recording's bytes, `from`).
export function publish(dir, build, {changed = [], from = 'r1_s3.ogg'} = {}) {
  const worker = path.join(dir, 'sw.js');
  const page = path.join(dir, 'index.html');
  let sw = fs.readFileSync(worker, 'utf8');
  let html = fs.readFileSync(page, 'utf8');
  for (const file of changed) {
    const target = path.join(dir, 'recordings', file);
    const bytes = fs.readFileSync(path.join(dir, 'recordings', from));
    fs.rmSync(target);
    fs.writeFileSync(target, bytes);
    sw = sw.replace(new RegExp('"recordings/' + file.replace('.', '\\.') + '":\\[\\d+,"[0-9a-f]+"\\]'),
                    '"recordings/' + file + '":[' + bytes.length + ',"' + hashOf(bytes) + '"]');
    html = html.replace(new RegExp('"' + file.replace('.', '\\.') + '":\\d+'),
                        '"' + file + '":' + bytes.length);
    // The earlier scheme: one cache name for all the recordings' content.
    sw = sw.replace(/rhythmpads-recordings-[0-9a-f]{16}/, 'rhythmpads-recordings-' + hashOf(String(build)));
  }
  html = html.replace(/<meta name="rp-test-build"[^>]*>\n?/, '')
             .replace('<head>', '<head>\n<meta name="rp-test-build" content="' + build + '">');
  const version = hashOf(html);
  html = html.replace(/var rhythmpadsVersion = '[0-9a-f]+'/, "var rhythmpadsVersion = '" + version + "'");
  sw = sw.replace(/const VERSION = '[0-9a-f]+'/, "const VERSION = '" + version + "'");
  rewrite(page, html);
  rewrite(worker, sw);
}

// The build the page runs: the number publish() gave it, or 1 for the first.
export async function buildOf(app) {
  return app.page.evaluate(() => {
    const meta = document.querySelector('meta[name="rp-test-build"]');
    return meta ? Number(meta.content) : 1;
  });
}
