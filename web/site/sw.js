// Offline: the app's shell is cached when the worker installs, and each
// recording once it has been fetched. The availability flag and every other
// address go to the network, always.
const VERSION = '__VERSION__';
const SHELL = __SHELL__;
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

async function recording(request) {
  const cache = await caches.open(RECORDINGS_CACHE);
  const cached = await cache.match(request);
  if (cached) return cached;
  const reply = await fetch(request);
  if (reply.ok) await cache.put(request, reply.clone());
  return reply;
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
  }
});
