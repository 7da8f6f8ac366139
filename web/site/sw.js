// Offline: the app's shell is cached when the worker installs, and each
// recording once it has been fetched whole. The availability flag and every
// other address go to the network, always.
//
// Versions: a new site's worker installs beside the old one and waits, so
// that an open page keeps the shell it was loaded with; the page says that
// a new version is ready. When the one page left reloads (or none is open),
// the new worker takes over and that load is already the new page. The old
// shell goes once no page loaded with it is left. Recordings are kept one by
// one across versions, each with its hash: a new site replaces only those
// that changed, and the old one plays until the new one is saved.
const VERSION = '__VERSION__';
const SHELL = __SHELL__;
// Site path ("recordings/r1_s1.ogg") -> [bytes, the first 16 hex digits of
// its SHA-256].
const RECORDINGS = __RECORDINGS__;
// Files of the shell's version that the page may never ask for (the
// synthesizer's worker): kept in the shell's cache once fetched.
const ON_DEMAND = __ON_DEMAND__;
const SHELL_CACHE = 'rhythmpads-shell-' + VERSION;
const RECORDINGS_CACHE = 'rhythmpads-recordings-by-hash';
const HASH_HEADER = 'X-Rhythmpads-Hash';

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
  // A shell that does not fit (a full storage quota) leaves no part behind.
  event.waitUntil(fillShell().catch(async (error) => {
    await caches.delete(SHELL_CACHE);
    throw error;
  }));
});

// Pages that were open when this worker took over: they may still use the
// old shell's files, so older caches stay until they are gone. The page
// whose load made it take over is the new site's.
let olderPages = new Set();
let newPage = null;

async function windows() {
  return self.clients.matchAll({type: 'window', includeUncontrolled: true});
}

// Removes the caches of older sites once no page loaded with them is left;
// not while a newer worker is on its way (its cache is not an older one).
async function sweep() {
  if (self.registration.installing || self.registration.waiting) return;
  if (olderPages.size > 0) {
    const open = new Set((await windows()).map((client) => client.id));
    olderPages = new Set([...olderPages].filter((id) => open.has(id)));
    for (const id of leaving) if (!open.has(id)) leaving.delete(id);
    if (olderPages.size > 0) return;
  }
  const names = await caches.keys();
  await Promise.all(names.filter((name) => name.startsWith('rhythmpads-shell-') &&
                                           name !== SHELL_CACHE)
                        .map((name) => caches.delete(name)));
}

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const open = (await windows()).map((client) => client.id);
    olderPages = new Set(open.filter((id) => id !== newPage));
    await keepRecordings();
    await self.clients.claim();
    await sweep();
  })());
});

const scopePath = new URL(self.registration.scope).pathname;

function inScope(url, prefix) {
  return url.origin === self.location.origin && url.pathname.startsWith(scopePath + prefix);
}

function sitePath(url) {
  return decodeURIComponent(url.pathname.slice(scopePath.length));
}

async function hashOf(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest.slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
}

// A recording the site ships, as the site's table gives it, or null.
function expected(path) {
  const entry = RECORDINGS[path];
  return entry ? {bytes: entry[0], hash: entry[1]} : null;
}

// The recordings an older site saved: the cache of the earlier scheme (one
// per site, under a name that changed with any recording) gives up every one
// whose content this site still ships; and this cache drops what the site no
// longer has.
async function keepRecordings() {
  const cache = await caches.open(RECORDINGS_CACHE);
  const older = (await caches.keys())
                    .filter((name) => name.startsWith('rhythmpads-recordings-') &&
                                      name !== RECORDINGS_CACHE);
  for (const name of older) {
    const old = await caches.open(name);
    for (const request of await old.keys()) {
      const want = expected(sitePath(new URL(request.url)));
      const reply = await old.match(request);
      if (!want || !reply) continue;
      const bytes = await reply.arrayBuffer();
      if (bytes.byteLength !== want.bytes || await hashOf(bytes) !== want.hash) continue;
      try {
        await cache.put(request, keptReply(bytes, reply.headers.get('Content-Type'), want.hash));
      } catch (error) {
        break;  // the storage is full: the rest is fetched again
      }
    }
    await caches.delete(name);
  }
  for (const request of await cache.keys()) {
    if (!expected(sitePath(new URL(request.url)))) await cache.delete(request);
  }
}

// A recording fetch gives up after this long, so that a stalled link never
// keeps a pad waiting for good.
const RECORDING_TIMEOUT_MS = 20000;
const MAGIC = {'.ogg': 'OggS', '.flac': 'fLaC'};

// Why a reply is not the recording asked for (a captive portal's login page
// comes with 200 too, a cut download with fewer bytes), or null when it is
// the whole recording the site ships.
async function notARecording(url, want, reply, bytes) {
  if (reply.status !== 200) return 'HTTP ' + reply.status;
  const type = reply.headers.get('Content-Type') || '';
  if (!/^(audio\/|application\/ogg)/.test(type)) return 'a reply of type ' + (type || 'none');
  const magic = MAGIC[url.pathname.slice(url.pathname.lastIndexOf('.'))];
  const head = String.fromCharCode(...new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength)));
  if (magic && head !== magic) return 'a reply that is no ' + magic + ' file';
  if (bytes.byteLength !== want.bytes) {
    return bytes.byteLength + ' bytes of the ' + want.bytes + ' it has';
  }
  if (await hashOf(bytes) !== want.hash) return 'content other than the site\'s';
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

// What the page gets: the recording, with whether it is saved for offline
// use ("X-Rhythmpads-Kept", which the page counts) or could not be because
// the storage is full ("X-Rhythmpads-Full").
function keptReply(bytes, type, hash, extra = {}) {
  return new Response(bytes, {
    status: 200,
    headers: {
      'Content-Type': type,
      'Content-Length': String(bytes.byteLength),
      [HASH_HEADER]: hash,
      ...extra,
    },
  });
}

// A copy saved by an older site, which plays while the new one cannot be
// had; the page does not count it as saved ("X-Rhythmpads-Older").
function olderCopy(cached) {
  return new Response(cached.body, {
    status: 200,
    headers: {'Content-Type': cached.headers.get('Content-Type'),
              [HASH_HEADER]: cached.headers.get(HASH_HEADER), 'X-Rhythmpads-Older': '1'},
  });
}

async function recording(request) {
  const url = new URL(request.url);
  const want = expected(sitePath(url));
  if (!want) return refused(url, 'not one of the site\'s recordings');
  const cache = await caches.open(RECORDINGS_CACHE);
  const cached = await cache.match(request);
  const current = cached && cached.headers.get(HASH_HEADER) === want.hash;
  if (current) return cached;
  const limit = giveUp(request);
  let reply;
  let bytes;
  try {
    reply = await fetch(request, {signal: limit.signal});
    bytes = await reply.arrayBuffer();
  } catch (error) {
    // An older version of it plays until the new one is saved.
    if (cached && !(request.signal && request.signal.aborted)) return olderCopy(cached);
    if (limit.timedOut()) return refused(url, 'timed out after 20 s');
    if (request.signal && request.signal.aborted) return refused(url, 'the page gave up on it');
    return refused(url, 'offline');
  } finally {
    limit.done();
  }
  const problem = await notARecording(url, want, reply, bytes);
  if (problem) return cached ? olderCopy(cached) : refused(url, problem);
  const type = reply.headers.get('Content-Type');
  try {
    await cache.put(request, keptReply(bytes, type, want.hash, {'X-Rhythmpads-Kept': '1'}));
  } catch (error) {
    // Played from the network all the same; the page stops saving.
    console.warn('rhythmpads: recording ' + url.pathname + ' not saved: ' + error.name);
    const full = error.name === 'QuotaExceededError';
    return keptReply(bytes, type, want.hash, full ? {'X-Rhythmpads-Full': '1'} : {});
  }
  return keptReply(bytes, type, want.hash, {'X-Rhythmpads-Kept': '1'});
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

// The recordings saved as this site ships them, for the page's offline
// progress: one that changed since it was saved is not counted, and the
// page fetches it again.
async function savedRecordings() {
  const cache = await caches.open(RECORDINGS_CACHE);
  const saved = [];
  for (const request of await cache.keys()) {
    const url = new URL(request.url);
    const want = expected(sitePath(url));
    const reply = want && await cache.match(request);
    if (reply && reply.headers.get(HASH_HEADER) === want.hash) saved.push(url.pathname);
  }
  return saved;
}

// A new site's worker, asked by the old one while the last page loaded with
// the old site reloads: it takes over, and names its shell so that this
// load is already the new page.
function takeOver(port, page) {
  newPage = page || null;
  port.postMessage(SHELL_CACHE);
  return self.skipWaiting();
}

// Pages that said they are being left (a reload, a link followed, closed).
const leaving = new Set();

self.addEventListener('message', (event) => {
  const type = event.data && event.data.type;
  const port = event.ports[0];
  if (type === 'saved-recordings' && port) {
    event.waitUntil(savedRecordings().then((paths) => port.postMessage(paths)).then(sweep));
  } else if (type === 'version' && port) {
    port.postMessage(VERSION);
  } else if (type === 'leaving' && event.source) {
    leaving.add(event.source.id);
  } else if (type === 'take-over' && port) {
    // Kept running until the browser has the request to take over.
    event.waitUntil(takeOver(port, event.data.page));
  }
});

// The waiting worker's shell cache, when it takes over; null when it does
// not answer.
function askToTakeOver(worker, page) {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    const timer = setTimeout(() => resolve(null), 2000);
    channel.port1.onmessage = (event) => {
      clearTimeout(timer);
      resolve(event.data);
    };
    worker.postMessage({type: 'take-over', page}, [channel.port2]);
  });
}

function onDemand(url) {
  return url.origin === self.location.origin &&
         ON_DEMAND.some((path) => url.pathname === scopePath + path);
}

async function kept(request) {
  const cache = await caches.open(SHELL_CACHE);
  const cached = await cache.match(request, {ignoreSearch: true});
  if (cached) return cached;
  const reply = await fetch(request);
  try {
    if (reply.ok) await cache.put(request, reply.clone());
  } catch (error) {
    // A full storage: it is fetched again when asked for.
  }
  return reply;
}

// A file of the shell: this site's copy, another cached site's (a page of
// the new site while its worker takes over, or of the old one after it), or
// the network's.

async function shell(request) {
  const key = isPage(new URL(request.url)) ? './' : request;
  const cached = await caches.match(key, {ignoreSearch: true, cacheName: SHELL_CACHE});
  return cached || (await caches.match(request, {ignoreSearch: true})) || fetch(request);
}

// Open pages that are not being left; a page says so as it goes, which may
// come a moment after the load that replaces it has begun.
async function staying() {
  for (let tries = 0;; tries++) {
    const open = (await windows()).filter((client) => !leaving.has(client.id));
    if (open.length === 0 || tries === 4) return open;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The page's own load. With a new site installed and waiting, and no page
// open but the one being left, this load is the new site's page (each such
// load, until the new worker is active: it waits for this one's downloads
// in flight).
async function page(request, newClient) {
  const waiting = self.registration.waiting;
  if (waiting && (await staying()).length === 0) {
    const name = await askToTakeOver(waiting, newClient);
    const fresh = name && await caches.match('./', {cacheName: name});
    if (fresh) return fresh;
  }
  return shell(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (inScope(url, 'recordings/')) {
    event.respondWith(recording(request));
  } else if (request.mode === 'navigate' && isPage(url)) {
    event.respondWith(page(request, event.resultingClientId));
  } else if (inShell(url)) {
    event.respondWith(shell(request));
  } else if (onDemand(url)) {
    event.respondWith(kept(request));
  }
});
