// What the browser test and the benchmark share: a small static server for the site on 127.0.0.1,
// and the system's Chromium driven by playwright-core.
import { execFileSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { createHash } from 'node:crypto';
import http from 'node:http';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.woff2': 'font/woff2', '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

// Serves `site` on 127.0.0.1 as a static host does: each file gzipped when the browser accepts
// that, with an ETag that a request revalidating it gets a bodiless 304 for. Keeps a list of what
// was asked for and how many bytes went out. `cache`: the Cache-Control header, such as
// "max-age=600" (a static host's usual), or none.
export function serve(site, { cache = 'no-store' } = {}) {
  const requests = [];
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const file = path.join(site, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\/|\.\.)+/, '') || 'index.html');
    const entry = { url: url.pathname, status: 200, bytes: 0 };
    requests.push(entry);
    try {
      let body = await readFile(file.endsWith(path.sep) ? path.join(file, 'index.html') : file);
      const etag = '"' + createHash('sha256').update(body).digest('hex').slice(0, 16) + '"';
      const headers = { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
                        'Cache-Control': cache, ETag: etag };
      if (request.headers['if-none-match'] === etag) {
        entry.status = 304;
        response.writeHead(304, headers);
        response.end();
        return;
      }
      if (/\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
        body = gzipSync(body, { level: 9 });
        headers['Content-Encoding'] = 'gzip';
      }
      entry.bytes = body.length;
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      entry.status = 404;
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        requests,
        close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}

// $CHROMIUM, or chromium on PATH; null when there is none.
function browserPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    try {
      execFileSync(candidate, ['--version'], { stdio: 'ignore' });
      return candidate;
    } catch {}
  }
  return null;
}

// Headless Chromium through the playwright-core in `modules`; null without a browser. `args`:
// more of Chromium's switches.
export async function launch(modules, args = []) {
  const executablePath = browserPath();
  if (!executablePath) return null;
  const { chromium } = createRequire(import.meta.url)(path.join(modules, 'playwright-core'));
  // Without these, Chromium tries the network at start, which a closed machine refuses.
  return chromium.launch({ executablePath, args: ['--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic', ...args] });
}

// In the page: whether the program waits for a key, with everything it drew before on the page.
export const idle = () => document.documentElement.dataset.waiting === '1';
