// Keeps the page, its script and its module for offline use: everything is fetched from the
// network while there is one, asking the server past the browser's HTTP cache (so that a new
// build is used on the next load), and kept; without a network the kept copy is served.
//
// The program's script and its module only work together as built: they are fetched and kept
// as a pair, when the script is asked for, and the module is served from the pair kept with the
// script the page got. A page never runs a new script with an old module or the other way round.
'use strict';

const CACHE = 'tintflux';
const SCRIPT = 'tintflux.js';
const MODULE = 'tintflux.wasm';
const PAGE_FILES = ['./', 'index.html', 'page.js', SCRIPT, MODULE, 'manifest.webmanifest',
  'icon-32.png', 'icon-192.png'];

const fresh = (request) => fetch(request, { cache: 'no-cache' });
const address = (file) => new URL(file, self.location).href;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(PAGE_FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

// The script and the module from the network, kept together if both came; otherwise the pair
// kept before. The promise of the last one asked for, for the module's request to wait on.
let pairKept = Promise.resolve();
async function keepPair() {
  try {
    const [script, module] = await Promise.all([fresh(address(SCRIPT)), fresh(address(MODULE))]);
    if (script.ok && module.ok) {
      const cache = await caches.open(CACHE);
      await Promise.all([cache.put(address(SCRIPT), script), cache.put(address(MODULE), module)]);
    }
  } catch {
    // No network: the pair kept before.
  }
}

async function fromPair(file) {
  await pairKept;
  return (await caches.match(address(file))) ?? Response.error();
}

async function networkFirst(event) {
  const { request } = event;
  try {
    const response = await fresh(request);
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
    }
    return response;
  } catch {
    return (await caches.match(request, { ignoreSearch: true })) ?? Response.error();
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.href === address(SCRIPT)) {
    pairKept = keepPair();
    event.respondWith(fromPair(SCRIPT));
  } else if (url.href === address(MODULE)) {
    event.respondWith(fromPair(MODULE));
  } else {
    event.respondWith(networkFirst(event));
  }
});
