// The web edition's figures, run by hand after `cmake --workflow --preset web`:
//
//   node bench/web_bench.mjs [RUNS]
//
// Serves build-web/site on 127.0.0.1 as a static host would (gzip, ETag, Cache-Control:
// max-age=600) and, in headless Chromium, measures for a first visit (empty cache) and a second
// one (same browser, from its cache and the service worker's): the bytes sent for every file, the time from the start of the load to
// the banner waiting for the unlock word, from Enter after the word to the box, and from Enter
// after a letter to its page. Medians of RUNS visits (default 5).
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launch, serve } from '../tests/web_harness.mjs';

const source = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const site = path.join(source, 'build-web', 'site');
const runs = Number(process.argv[2] ?? 5);
const word = process.env.HILPERIKKOLA_TEST_WORD ?? 'vitsi';

// In the page: when the program next waits for a key, and when the browser has drawn that.
function recordWaits() {
  window.hilperikkolaWaits = [];
  new MutationObserver(() => {
    if (document.documentElement.dataset.waiting !== '1') return;
    const waited = performance.now();
    requestAnimationFrame(() => window.hilperikkolaWaits.push({ waited, drawn: performance.now() }));
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-waiting'] });
  window.hilperikkolaKeys = [];
  document.addEventListener('keydown', () => window.hilperikkolaKeys.push(performance.now()), true);
}

async function visit(context, url, server) {
  const before = server.requests.length;
  const page = await context.newPage();
  await page.addInitScript(recordWaits);
  await page.goto(url);
  // The program waits again after the last key, and the browser has drawn what it shows then.
  const settled = () => page.waitForFunction(() => {
    const w = window.hilperikkolaWaits, k = window.hilperikkolaKeys;
    return w.length > 0 && (k.length === 0 || w[w.length - 1].waited > k[k.length - 1]);
  });
  // From the last key to the drawing of the screen it brought.
  const lastKeyToScreen = () => page.evaluate(() => {
    const w = window.hilperikkolaWaits, k = window.hilperikkolaKeys;
    return w[w.length - 1].drawn - k[k.length - 1];
  });
  await settled();
  const banner = await page.evaluate(() => window.hilperikkolaWaits[0].drawn);
  for (const key of word) await page.keyboard.press(key);
  await page.keyboard.press('Enter');
  await settled();
  const unlock = await lastKeyToScreen();
  await page.keyboard.press('k');
  await page.keyboard.press('Enter');
  await settled();
  const shown = await lastKeyToScreen();
  await page.close();
  const sent = server.requests.slice(before);
  return {
    banner,
    unlock,
    page: shown,
    bytes: sent.reduce((sum, r) => sum + r.bytes, 0),
    files: sent,
  };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serve(site, { cache: 'max-age=600' });
const browser = await launch(path.join(source, 'web', 'node_modules'));
if (!browser) throw new Error('chromium not found');
const first = [], second = [];
try {
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext();
    first.push(await visit(context, server.url, server));
    second.push(await visit(context, server.url, server));
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}

for (const [name, visit] of [['First visit', first[0]], ['Second visit', second[0]]]) {
  console.log(`${name}, each request and the bytes sent for it (gzip -9; 304: revalidated, no body):`);
  for (const { url, status, bytes } of visit.files)
    console.log(`  ${url.padEnd(32)} ${String(status).padStart(3)} ${String(bytes).padStart(7)} B`);
  console.log(`  ${'all'.padEnd(36)} ${String(visit.bytes).padStart(7)} B`);
}
const unfetched = readdirSync(site).filter((f) => !first[0].files.some((r) => r.url === '/' + f || (r.url === '/' && f === 'index.html')));
for (const f of unfetched)
  console.log(`  (not fetched) ${f.padEnd(18)} ${String(gzipSync(readFileSync(path.join(site, f)), { level: 9 }).length).padStart(7)} B`);
for (const [name, visits] of [['first visit', first], ['second visit', second]]) {
  console.log(`${name}: ${median(visits.map((v) => v.bytes))} B sent, load to banner ${median(visits.map((v) => v.banner)).toFixed(0)} ms, ` +
              `word to box ${median(visits.map((v) => v.unlock)).toFixed(0)} ms, key to page ${median(visits.map((v) => v.page)).toFixed(0)} ms`);
}
