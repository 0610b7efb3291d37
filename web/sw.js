// The site kept for offline play: every file of it in one cache named by the site's
// version (the build writes it below), taken whole when the worker is installed. A new
// version is a new worker, whose cache replaces the old one once it is complete. Its files
// are fetched past the browser's HTTP cache, which may still hold the last version's (a
// host that sends Last-Modified or max-age lets it keep them).
'use strict';

const version = '@VERSION@';
const files = [@FILES@];
const cacheName = 'varnel-' + version;

self.addEventListener('install', (event) => {
  const fresh = files.map((name) => new Request(name, {cache: 'reload'}));
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('varnel-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The site's own files from the cache (the page at / is index.html), anything else from the network.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === '') name = 'index.html';
  if (name === null || !files.includes(name)) return;
  event.respondWith(caches.open(cacheName).then((cache) => cache.match(name))
    .then((hit) => hit || fetch(event.request)));
});
