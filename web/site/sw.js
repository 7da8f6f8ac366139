// Offline: the app's shell is cached when the worker installs, and each
// recording once it has been fetched whole and is one. The availability flag and every other
// address go to the network, always.
const VERSION = '__VERSION__';
const SHELL = __SHELL__;
// Files of the shell's version that the page may never ask for (the
// synthesizer's worker): kept in the shell's cache once fetched.
const ON_DEMAND = __ON_DEMAND__;
const SHELL_CACHE = 'rhythmpads-shell-' + VERSION;
const RECORDINGS_CACHE = 'rhythmpads-recordings-__RECORDINGS__';
const CURRENT = [SHELL_CACHE, RECORDINGS_CACHE];

// The shell is taken through the HTTP cache, which holds what the page has
// fetched already (hashed files are cached for good), so a first visit
// downloads nothing twice. The page itself is taken at the address it was
// loaded from, which the HTTP cache knows, and kept as "./".
async function fillShell() {
  const cache = await caches.open(SHELL_CACHE);
  const pages = await self.clients.matchAll({type: 'window', includeUncontrolled: true});
  const loaded = pages.map((client) => new URL(client.url)).find((url) => isPage(url));
  const page = await fetch(loaded ? loaded.href : './');
  if (!page.ok) throw new Error('the page: HTTP ' + page.status);
  await cache.put('./', page);
  await cache.addAll(SHELL.filter((path) => path !== './'));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fillShell().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // Caches of an older site go: its shell, and its recordings once they changed.
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((name) =>
                          name.startsWith('rhythmpads-') && !CURRENT.includes(name))
                          .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

const scopePath = new URL(self.registration.scope).pathname;

function inScope(url, prefix) {
  return url.origin === self.location.origin && url.pathname.startsWith(scopePath + prefix);
}

// A recording fetch gives up after this long, so that a stalled link never
// keeps a pad waiting for good.
const RECORDING_TIMEOUT_MS = 20000;
const MAGIC = {'.ogg': 'OggS', '.flac': 'fLaC'};

// Why a reply is not the recording asked for (a captive portal's login page
// comes with 200 too), or null when it is one.
function notARecording(url, reply, bytes) {
  if (reply.status !== 200) return 'HTTP ' + reply.status;
  const type = reply.headers.get('Content-Type') || '';
  if (!/^(audio\/|application\/ogg)/.test(type)) return 'a reply of type ' + (type || 'none');
  const magic = MAGIC[url.pathname.slice(url.pathname.lastIndexOf('.'))];
  const head = String.fromCharCode(...new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength)));
  if (magic && head !== magic) return 'a reply that is no ' + magic + ' file';
  return null;
}

// The page hears of a refused or failed download as a 502 with the reason
// in its status text, and logs it once.
function refused(url, reason) {
  console.warn('rhythmpads: recording ' + url.pathname + ' not saved: ' + reason);
  return new Response(null, {status: 502, statusText: reason.replace(/[^\x20-\x7e]/g, '?')});
}

// Aborts when the page gives up on the request or after the timeout
// (AbortSignal.any is too new to count on).
function giveUp(request) {
  const control = new AbortController();
  const timer = setTimeout(() => control.abort(), RECORDING_TIMEOUT_MS);
  const pageGaveUp = () => control.abort();
  if (request.signal) request.signal.addEventListener('abort', pageGaveUp);
  return {
    signal: control.signal,
    timedOut: () => !(request.signal && request.signal.aborted) && control.signal.aborted,
    done: () => {
      clearTimeout(timer);
      if (request.signal) request.signal.removeEventListener('abort', pageGaveUp);
    },
  };
}

async function recording(request) {
  const cache = await caches.open(RECORDINGS_CACHE);
  const cached = await cache.match(request);
  if (cached) return cached;
  const url = new URL(request.url);
  const limit = giveUp(request);
  let reply;
  let bytes;
  try {
    reply = await fetch(request, {signal: limit.signal});
    bytes = await reply.arrayBuffer();
  } catch (error) {
    if (limit.timedOut()) return refused(url, 'timed out after 20 s');
    if (request.signal && request.signal.aborted) return refused(url, 'the page gave up on it');
    return refused(url, 'offline');
  } finally {
    limit.done();
  }
  const problem = notARecording(url, reply, bytes);
  if (problem) return refused(url, problem);
  const kept = new Response(bytes, {
    status: 200,
    headers: {
      'Content-Type': reply.headers.get('Content-Type'),
      'Content-Length': String(bytes.byteLength),
      'X-Rhythmpads-Kept': '1',  // the page counts it as saved
    },
  });
  await cache.put(request, kept.clone());
  return kept;
}

function isPage(url) {
  return url.origin === self.location.origin &&
         (url.pathname === scopePath || url.pathname === scopePath + 'index.html');
}

function inShell(url) {
  return isPage(url) ||
         (url.origin === self.location.origin &&
          SHELL.some((path) => url.pathname === scopePath + path));
}

// Which recordings are saved, for the page's offline progress.
async function savedRecordings() {
  const cache = await caches.open(RECORDINGS_CACHE);
  return (await cache.keys()).map((request) => new URL(request.url).pathname);
}

self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'saved-recordings' && event.ports[0]) {
    event.waitUntil(savedRecordings().then((paths) => event.ports[0].postMessage(paths)));
  }
});

function onDemand(url) {
  return url.origin === self.location.origin &&
         ON_DEMAND.some((path) => url.pathname === scopePath + path);
}

async function kept(request) {
  const cache = await caches.open(SHELL_CACHE);
  const cached = await cache.match(request, {ignoreSearch: true});
  if (cached) return cached;
  const reply = await fetch(request);
  if (reply.ok) await cache.put(request, reply.clone());
  return reply;
}

async function shell(request) {
  const key = isPage(new URL(request.url)) ? './' : request;
  const cached = await caches.match(key, {ignoreSearch: true, cacheName: SHELL_CACHE});
  return cached || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (inScope(url, 'recordings/')) {
    event.respondWith(recording(request));
  } else if (inShell(url)) {
    event.respondWith(shell(request));
  } else if (onDemand(url)) {
    event.respondWith(kept(request));
  }
});
