// Offline: the app's shell is cached when the worker installs, and each
// recording once it has been fetched. The availability flag and every other
// address go to the network, always.
const VERSION = '__VERSION__';
const SHELL = __SHELL__;
const SHELL_CACHE = 'rhythmpads-shell-' + VERSION;
const RECORDINGS_CACHE = 'rhythmpads-recordings-__RECORDINGS__';
const CURRENT = [SHELL_CACHE, RECORDINGS_CACHE];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(SHELL_CACHE).then((cache) => cache.addAll(SHELL))
                      .then(() => self.skipWaiting()));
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

async function shell(request) {
  const cached = await caches.match(request, {ignoreSearch: true, cacheName: SHELL_CACHE});
  return cached || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (inScope(url, 'recordings/')) {
    event.respondWith(recording(request));
  } else if (url.origin === self.location.origin &&
             SHELL.some((path) => url.pathname === scopePath + path.replace(/^\.\//, '') ||
                                  (path === './' && url.pathname === scopePath))) {
    event.respondWith(shell(request));
  }
});
