// Keeps the page, its script and its module for offline use: everything is fetched from the
// network while there is one (so a new version is seen at once) and kept; without a network the
// kept copy is served.
'use strict';

const CACHE = 'tintflux';
const PAGE_FILES = ['./', 'index.html', 'page.js', 'tintflux.js', 'tintflux.wasm',
  'manifest.webmanifest', 'icon-32.png', 'icon-192.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(PAGE_FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
    }
    return response;
  }, async () => (await caches.match(request, { ignoreSearch: true })) ?? Response.error()));
});
