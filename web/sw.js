'use strict';
// Keeps the page playable without a network once it has been loaded: every
// file it needs is kept here on the first visit. The network still comes
// first while there is one, so a rebuilt game is picked up on the next load.
const cacheName = 'zwirbelix';
// Every path is relative to this file, so the page works from any folder of a server.
// The page's modules are each a file of their own: every one is listed.
const files = ['./', 'index.html', 'zwirbelix.css', 'zwirbelix-game.js', 'zwirbelix-game.wasm',
  'main.js', 'page.js', 'input.js', 'audio.js', 'captions.js', 'pause.js', 'screen.js', 'bar.js', 'keys.js',
  'pointer.js', 'touch.js', 'snap.js', 'strip.js', 'storage.js', 'share.js',
  'manifest.webmanifest', 'zwirbelix-192.png', 'zwirbelix-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (offline) {
      // The test parameters (?start=) do not make another page.
      const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
      if (kept) return kept;
      throw offline;
    }
  })());
});
