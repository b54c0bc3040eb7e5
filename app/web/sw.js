// The game's files for a start without a network. tools/web.sh writes the version (a hash of this
// build's files) and the list; each build keeps them in a cache of its own name, whole, and only
// then replaces the one before, so a page never mixes two builds' files.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'skyway-' + VERSION;
const FILES = [@FILES@];

self.addEventListener('install', e => {
  // Past the browser's HTTP cache: it may still hold the build before.
  e.waitUntil(caches.open(CACHE).then(c => c.addAll(FILES.map(f => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', e => {
  e.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('skyway-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page says when it has loaded all it needs: only then may a newer build take over.
self.addEventListener('message', e => {
  if (e.data === 'skyway-activate') self.skipWaiting();
});

self.addEventListener('fetch', e => {
  const req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  const key = req.mode === 'navigate' ? 'index.html' : req;
  e.respondWith(caches.open(CACHE)
    .then(c => c.match(key, { ignoreSearch: true }))
    .then(hit => hit || fetch(req)));
});
