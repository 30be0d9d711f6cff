// Serves one folder on 127.0.0.1 at a free port, as a web server would: the types browsers need
// for the page, its script and its WebAssembly, and nothing outside the folder. Keeps the files it
// served in `served`. Its files are not to be cached, unless `cacheable`: then, as a plain file
// server does, it sends only when each file was last changed, and browsers may take a file that
// has not changed for long as fresh without asking. The names in `failing` (a set the caller may
// change) are answered with 503, as by a server that is down.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.bmp': 'image/bmp',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

export async function serve(folder, { cacheable = false } = {}) {
  const root = normalize(folder + sep);
  const served = new Set();
  const failing = new Set();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    if (failing.has(file.slice(root.length))) {
      response.writeHead(503).end();
      return;
    }
    try {
      const body = await readFile(file);
      const caching = cacheable
        ? { 'Last-Modified': (await stat(file)).mtime.toUTCString() }
        : { 'Cache-Control': 'no-store' };
      response.writeHead(200, {
        'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream', ...caching,
      });
      response.end(body);
      served.add(file);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    served,
    failing,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
