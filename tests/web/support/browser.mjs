// Debian's Chromium, headless, driven by puppeteer-core.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

function chromiumPath() {
  if (process.env.RP_CHROMIUM) return process.env.RP_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (set RP_CHROMIUM)');
}

// A profile folder that outlives a browser, for a browser restarted on it.
export function makeProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'rhythmpads-chromium-'));
}

// A fresh browser with an empty profile, or on `profile` (which then stays).
// The flags keep it off the network (this machine has none) and away from
// background services; `extraArgs` are more of them.
export async function launchBrowser({profile: kept, extraArgs = []} = {}) {
  const profile = kept || makeProfile();
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-default-apps',
    '--user-data-dir=' + profile,
    ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch(
      {executablePath: chromiumPath(), headless: true, args, protocolTimeout: 30000});
  // Chromium may still be writing its profile as it quits.
  browser.on('disconnected', () => {
    if (kept) return;
    setTimeout(() => fs.rm(profile, {recursive: true, force: true, maxRetries: 5}, () => {}), 200);
  });
  return browser;
}
