// The page's offline copy: every file of this build is cached on the first visit and served from the
// cache afterwards. A new build (a new name below) waits until the page starts again, which lets it
// in before the game loads (crownline-page.js), so a page never mixes the files of two builds.
const CACHE = 'crownline-@BUILD@';
const FILES = ['./', 'index.html', 'crownline-page.js', 'crownline-game.js', 'crownline-game.wasm', 'crownline-game.data',
  'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('message', (event) => {
  if (event.data === 'crownline-update') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('crownline-') && k !== CACHE).map((k) => caches.delete(k)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET')
    return;
  const url = new URL(request.url);
  // The page with a query (a script to run) is still the page.
  const key = url.origin === self.location.origin && url.pathname.endsWith('/') ? './' : request;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(key, { ignoreSearch: true })
    .then((hit) => hit || fetch(request))));
});
