// The web edition in a real browser: the site served on 127.0.0.1, headless Chromium driven by
// playwright-core, keys typed as a visitor types them, and every screen compared cell by cell, text
// and colour and cursor, with the screen model's for the same keys as screen_dump prints it.
//
//   node web_test.mjs NODE_MODULES SITE SCREEN_DUMP OUT WORD
//
// NODE_MODULES holds playwright-core, SITE is the built site, OUT a folder for the screenshots,
// WORD the build's unlock word (without it, the runs that need it are left out). The browser is
// $CHROMIUM, or chromium on PATH; without one the test is skipped (exit 77).

import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { idle, launch, serve } from './web_harness.mjs';

const [modules, site, screenDump, out, word = ''] = process.argv.slice(2);
if (!out) {
  console.error('usage: node web_test.mjs NODE_MODULES SITE SCREEN_DUMP OUT WORD');
  process.exit(2);
}

// What is typed, as the console gets it: '\r' Enter, '\x7f' Backspace, '\x15' Esc, '\t' Tab.
const keyNames = { '\r': 'Enter', '\x7f': 'Backspace', '\x15': 'Escape', '\t': 'Tab' };

// The name the tests serve the site under besides 127.0.0.1, over plain http: no secure
// context, so no WebCrypto and no service worker, as on a LAN address or a simple static host.
const otherName = 'hilperikkola.test';

// A visitor's session: the unlock word (null: nothing typed, the run stays at the prompt), then
// pieces typed at the read loop, each followed by a wait until the program waits again, then the
// keys pressed after the run's end.
const allScripts = [
  { name: 'banner at the unlock prompt', unlock: null, shot: 'banner.png' },
  { name: 'locked box', unlock: '' },
  { name: 'locked, page a', unlock: '', typed: ['a\r'] },
  { name: 'unlocked box', unlock: word },
  { name: 'unlocked, page k', unlock: word, typed: ['k\r'], shot: 'page.png' },
  { name: 'unlocked, page Q', unlock: word, typed: ['Q\r'] },
  { name: 'locked, refusal of Q', unlock: '', typed: ['Q\r'], bells: 1 },
  { name: 'refusal of 1', unlock: '', typed: ['1\r'], bells: 1 },
  { name: 'ä is one key: a refusal', unlock: '', typed: ['ä\r'], bells: 1 },
  { name: 'wrong word', unlock: word.toUpperCase(), typed: ['Q\r'], bells: 1 },
  // Where a browser has no WebCrypto (a page served over plain http), the word opens A-Z all the
  // same.
  { name: 'without WebCrypto', unlock: word, typed: ['Q\r'], bells: 0, noWebCrypto: true },
  { name: 'plain http from another name', unlock: word, typed: ['Q\r', 'Z\r'], bells: 0, otherName: true },
  { name: 'Tab is a key of the program', unlock: '', typed: ['a\t\r'] },
  { name: 'two letters on a line', unlock: '', typed: ['bc\r'] },
  { name: 'letters from a phone keyboard', unlock: '', typed: ['de\r'], phone: true },
  { name: 'echo while a line is typed', unlock: '', typed: ['xyz'] },
  { name: 'Backspace', unlock: '', typed: ['ab\x7fc\r'] },
  { name: 'Esc kills the line', unlock: '', typed: ['qq1\x15d\r'] },
  { name: 'farewell, locked', unlock: '', typed: ['*\r'] },
  { name: 'farewell, unlocked', unlock: word, typed: ['g\r', '*\r'] },
  { name: 'the last screen stays after the final key', unlock: '', typed: ['*\r'], after: 1 },
  { name: 'a tap starts a new run', unlock: word, typed: ['*\r'], after: 1, tap: true },
];
const scripts = allScripts.filter((s) => word || s.unlock === null || s.unlock === '');

function parseDump(dump) {
  const lines = dump.split('\n');
  const cut = lines.indexOf('--');
  const text = lines.slice(0, cut);
  const colours = lines.slice(cut + 1, cut + 26);
  const [row, col] = lines[cut + 27].split(' ').map(Number);
  return { text, colours, cursor: { row, col } };
}

function escaped(keys) {
  return keys.replaceAll('\\', '\\\\').replaceAll('\r', '\\r').replace(/[\x00-\x1f\x7f]/g,
    (c) => '\\x' + c.charCodeAt(0).toString(16).padStart(2, '0'));
}

function model(script) {
  const args = [];
  if (script.unlock !== null) args.push('--key', escaped(script.unlock + '\r'));
  const typed = (script.typed ?? []).join('');
  if (typed) args.push('--input', escaped(typed));
  for (let i = 0; i < (script.after ?? 0); ++i) args.push('--key', 'x');
  return parseDump(execFileSync(screenDump, args, { encoding: 'utf8' }));
}

// The page's grid read back as screen_dump writes it: each cell's glyph, and its painted
// foreground and background turned back into DOS colour numbers through the page's palette.
function readScreen() {
  const probe = document.createElement('span');
  document.body.append(probe);
  const palette = new Map();
  for (let i = 15; i >= 0; --i) {
    probe.style.color = `var(--vga${i})`;
    palette.set(getComputedStyle(probe).color, i);
  }
  probe.remove();
  const hex = '0123456789abcdef';
  const text = [], colours = [];
  for (const row of document.querySelectorAll('#screen .r')) {
    const cells = [];
    for (const node of row.childNodes) {
      const style = getComputedStyle(node.nodeType === Node.TEXT_NODE ? row : node);
      const fg = palette.get(style.color);
      const bg = palette.get(style.backgroundColor) ?? 0;  // transparent: the screen's black
      for (const ch of node.textContent) cells.push({ ch, fg, bg });
    }
    text.push(cells.map((c) => c.ch).join('').replace(/ +$/, ''));
    let line = '';
    for (let col = 0; col < 80; ++col) {
      const c = cells[col] ?? { ch: ' ', bg: 0 };
      line += c.ch === ' ' || c.ch === '\u00a0' ? '.' : c.fg === undefined ? '?' : hex[c.fg];
      if (c.bg) line += '/' + hex[c.bg];
    }
    colours.push(line);
  }
  // The cell the cursor is drawn in, found by where it stands on the page.
  const grid = document.getElementById('screen').getBoundingClientRect();
  const rowHeight = document.querySelector('#screen .r').getBoundingClientRect().height;
  const cursor = document.getElementById('cursor').getBoundingClientRect();
  return { text, colours, cursor: { row: Math.floor((cursor.top - grid.top) / rowHeight),
                                    col: Math.round((cursor.left - grid.left) / (grid.width / 80)) } };
}

function differences(name, shown, expected, withCursor = true) {
  const faults = [];
  for (let row = 0; row < 25; ++row) {
    if (shown.text[row] !== expected.text[row])
      faults.push(`${name}: row ${row + 1} text\n  page:  ${JSON.stringify(shown.text[row])}\n  model: ${JSON.stringify(expected.text[row])}`);
    if (shown.colours[row] !== expected.colours[row])
      faults.push(`${name}: row ${row + 1} colours\n  page:  ${shown.colours[row]}\n  model: ${expected.colours[row]}`);
  }
  if (withCursor && (shown.cursor.row !== expected.cursor.row || shown.cursor.col !== expected.cursor.col))
    faults.push(`${name}: cursor at ${JSON.stringify(shown.cursor)}, the model's at ${JSON.stringify(expected.cursor)}`);
  return faults;
}

// A phone's keyboard sends its letters as text into the focused input, not as key presses.
async function type(page, keys, phone = false) {
  for (const key of keys) {
    if (keyNames[key]) await page.keyboard.press(keyNames[key]);
    else if (phone) await page.keyboard.insertText(key);
    else await page.keyboard.type(key);
  }
}

async function settle(page) {
  await page.waitForFunction(idle, null, { timeout: 15000 });
}

async function run(browser, base, script) {
  const faults = [];
  if (script.otherName) base = base.replace('127.0.0.1', otherName);
  const page = await browser.newPage({ viewport: { width: 1000, height: 640 } });
  page.on('request', (r) => {
    if (!r.url().startsWith(base)) faults.push(`${script.name}: a request to another host, ${r.url()}`);
  });
  page.on('pageerror', (e) => faults.push(`${script.name}: page error ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') faults.push(`${script.name}: console ${m.text()}`); });
  if (script.noWebCrypto)
    await page.addInitScript(() => Object.defineProperty(window.crypto, 'subtle', { value: undefined }));
  await page.goto(base);
  await settle(page);
  if (script.otherName && await page.evaluate(() => window.isSecureContext))
    faults.push(`${script.name}: ${base} is a secure context`);
  // The word is never shown: the screen (which is what is read aloud) and the input stay as they were.
  const visible = () => page.evaluate(() => JSON.stringify([document.getElementById('screen').innerHTML,
    document.getElementById('input').value]));
  if (script.unlock !== null) {
    const before = await visible();
    for (const key of script.unlock) {
      await type(page, key);
      if (await visible() !== before) faults.push(`${script.name}: typing the word changed the page`);
    }
    await page.keyboard.press('Enter');
    await settle(page);
  }
  if (script.phone) await page.focus('#input');
  for (const piece of script.typed ?? []) {
    await type(page, piece, script.phone);
    await settle(page);
  }
  for (let i = 0; i < (script.after ?? 0); ++i) {
    await page.keyboard.press('x');
    await page.waitForFunction(() => document.documentElement.dataset.ended === '1');
  }
  const shown = await page.evaluate(readScreen);
  faults.push(...differences(script.name, shown, model(script.model ?? script), !script.after));
  const status = await page.textContent('#status');
  if (!script.after && status) faults.push(`${script.name}: the status line says "${status}"`);
  if (script.bells !== undefined) {
    const bells = Number(await page.evaluate(() => document.documentElement.dataset.bells));
    if (bells !== script.bells) faults.push(`${script.name}: ${bells} bells, not ${script.bells}`);
  }
  if (script.after) {
    // A key or a tap now starts a new run: the banner again.
    if (script.tap) await page.click('#screen');
    else await page.keyboard.press('y');
    await settle(page);
    const again = await page.evaluate(readScreen);
    faults.push(...differences(`${script.name}, then a new run`, again, model({ unlock: null })));
    const runs = await page.evaluate(() => document.documentElement.dataset.run);
    if (runs !== '2') faults.push(`${script.name}: run ${runs} after the new run, not 2`);
    // The new run starts locked, whatever the last one opened: without a word, Q is refused.
    await page.keyboard.press('Enter');
    await settle(page);
    await type(page, 'Q\r');
    await settle(page);
    const refused = await page.evaluate(readScreen);
    faults.push(...differences(`${script.name}, Q in the new run`, refused, model({ unlock: '', typed: ['Q\r'] })));
  }
  if (script.shot) await page.screenshot({ path: path.join(out, script.shot) });
  await page.close();
  return { name: script.name, faults };
}

// What a link preview and a browser tab show.
async function head(browser, base) {
  const page = await browser.newPage();
  await page.goto(base);
  const found = await page.evaluate(() => ({
    lang: document.documentElement.lang,
    title: document.title,
    description: document.querySelector('meta[name="description"]')?.content ?? '',
    icon: document.querySelector('link[rel="icon"]')?.href ?? '',
  }));
  await page.close();
  const faults = [];
  if (found.lang !== 'fi') faults.push(`head: lang is "${found.lang}"`);
  if (!found.title.startsWith('Hilperikkola')) faults.push(`head: the title is "${found.title}"`);
  if (found.description.length < 50) faults.push(`head: the description is "${found.description}"`);
  if (!found.icon.startsWith(base)) faults.push(`head: the icon is "${found.icon}"`);
  return { name: 'head', faults };
}

// When the program cannot start, the page says so instead of showing a black screen.
async function broken(browser, base) {
  const page = await browser.newPage();
  await page.route('**/hilperikkola.wasm', (route) => route.fulfill({ status: 404 }));
  page.on('pageerror', () => {});
  await page.goto(base);
  const faults = [];
  try {
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Ohjelma pysähtyi'),
                               null, { timeout: 10000 });
  } catch {
    faults.push(`without its .wasm the page says "${await page.textContent('#status')}"`);
  }
  await page.close();
  return { name: 'without the .wasm', faults };
}

// Where 80 columns of readable text fit, the grid fills the window the narrower way round, keeps
// its 80 x 25 shape, and stays readable on a phone held sideways (upright: phone below).
async function layout(browser, base) {
  const faults = [];
  const windows = [
    { width: 1280, height: 800, smallest: 14 },
    { width: 844, height: 390, smallest: 11 },  // a phone in landscape
  ];
  for (const { width, height, smallest } of windows) {
    const page = await browser.newPage({ viewport: { width, height }, hasTouch: true });
    await page.goto(base);
    await settle(page);
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const row = document.querySelector('#screen .r').getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, rowHeight: row.height,
               fontSize: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize) };
    });
    const where = `${width} x ${height}`;
    if (box.left < 0 || box.top < 0 || box.right > width + 0.5 || box.bottom > height + 0.5)
      faults.push(`${where}: the grid ${JSON.stringify(box)} does not fit the window`);
    if (Math.abs(box.bottom - box.top - 25 * box.rowHeight) > 1)
      faults.push(`${where}: the grid is not 25 rows high`);
    const fill = Math.max((box.right - box.left) / width, (box.bottom - box.top) / height);
    if (fill < 0.95) faults.push(`${where}: the grid fills only ${Math.round(fill * 100)} % of the window`);
    if (smallest && box.fontSize < smallest) faults.push(`${where}: the text is ${box.fontSize} px`);
    // A tap on the screen gives the keyboard's input the focus, so that a phone shows its keyboard.
    await page.tap('#screen');
    const focused = await page.evaluate(() => document.activeElement?.id);
    if (focused !== 'input') faults.push(`${where}: a tap leaves the focus on ${focused}`);
    await page.close();
  }
  return { name: 'layout', faults };
}


// Whatever fails besides the word keeps A-Z locked, with the program's own locked screens, and
// the status line says what failed and what to do. `memory` runs in a browser whose WebAssembly
// gets too little memory for the digest.
const failures = [
  { name: 'aes-gcm.js missing', file: 'aes-gcm.js', status: 404, otherName: true,
    says: 'tiedosto aes-gcm.js ei latautunut' },
  { name: 'aes-gcm.js damaged', file: 'aes-gcm.js', body: 'var nobleAes = ;', otherName: true,
    says: 'tiedosto aes-gcm.js ei latautunut' },
  { name: 'too little memory for the digest', memory: true, says: 'ei riittänyt muistia' },
  { name: 'no DecompressionStream', init: () => { delete window.DecompressionStream; },
    says: 'selain on liian vanha' },
];

async function failure(browser, base, c) {
  const faults = [];
  if (c.otherName) base = base.replace('127.0.0.1', otherName);
  const page = await browser.newPage({ viewport: { width: 1000, height: 640 } });
  if (c.file) {
    await page.route('**/' + c.file, (route) => route.fulfill(c.status ? { status: c.status }
      : { status: 200, contentType: 'text/javascript', body: c.body }));
  }
  if (c.init) await page.addInitScript(c.init);
  page.on('pageerror', () => {});
  await page.goto(base);
  await settle(page);
  await type(page, word + '\r');
  await settle(page);
  await type(page, 'Q\r');
  await settle(page);
  faults.push(...differences(c.name, await page.evaluate(readScreen), model({ unlock: '', typed: ['Q\r'] })));
  const status = await page.textContent('#status');
  if (!status.startsWith('Isot kirjaimet A–Z jäivät lukkoon: ') || !status.includes(c.says))
    faults.push(`${c.name}: the status line says "${status}"`);
  await page.close();
  return { name: c.name, faults };
}

// A browser without WebAssembly cannot run the program at all, and the page says so.
async function noWebAssembly(browser, base) {
  const page = await browser.newPage();
  await page.addInitScript(() => { delete window.WebAssembly; });
  page.on('pageerror', () => {});
  await page.goto(base);
  const faults = [];
  try {
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('WebAssemblyä'),
                               null, { timeout: 10000 });
  } catch {
    faults.push(`without WebAssembly the page says "${await page.textContent('#status')}"`);
  }
  await page.close();
  return { name: 'without WebAssembly', faults };
}

// A phone held upright: the rows wrap at the window's width, the text stays 12 px or more, also
// with the keyboard up, and every line of a page is on the page, inside the window's width. The
// touch keys type Enter and a capital.
async function phone(browser, base) {
  const faults = [];
  const page = await browser.newPage({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  await page.goto(base);
  await settle(page);
  const tapKey = async (label) => { await page.tap(`#keys button[aria-label="${label}"]`); await settle(page); };
  await page.tap('#screen');
  await page.keyboard.insertText(word);
  await tapKey('Enter');
  await page.keyboard.insertText('k');
  await tapKey('Enter');
  const measure = () => page.evaluate(() => {
    const grid = document.getElementById('screen');
    const rows = [...grid.querySelectorAll('.r')];
    return {
      fontSize: parseFloat(getComputedStyle(grid).fontSize),
      scrollWidth: document.documentElement.scrollWidth,
      rows: rows.map((r) => r.textContent.replace(/ +$/, '')),
      outside: rows.filter((r) => { const b = r.getBoundingClientRect(); return b.left < 0 || b.right > innerWidth + 0.5; }).length,
    };
  });
  for (const height of [844, 450]) {  // 450: the keyboard up
    await page.setViewportSize({ width: 390, height });
    const shown = await measure();
    const where = `390 x ${height}`;
    if (shown.fontSize < 12) faults.push(`${where}: the page text is ${shown.fontSize} px`);
    if (shown.scrollWidth > 390) faults.push(`${where}: the page is ${shown.scrollWidth} px wide`);
    if (shown.outside) faults.push(`${where}: ${shown.outside} rows reach outside the window`);
    const expected = model({ unlock: word, typed: ['k\r'] }).text;
    for (let row = 0; row < 25; ++row) {
      if (shown.rows[row] !== expected[row])
        faults.push(`${where}: row ${row + 1} is ${JSON.stringify(shown.rows[row])}, not ${JSON.stringify(expected[row])}`);
    }
  }
  // The capitals key makes the next letter typed a capital, the Backspace key erases.
  await tapKey('Iso kirjain');
  await page.keyboard.insertText('qx');
  await tapKey('Askelpalautin');
  await tapKey('Enter');
  const capital = await page.evaluate(readScreen);
  faults.push(...differences('touch keys', capital, model({ unlock: word, typed: ['k\r', 'Qx\x7f\r'] }), false));
  await page.close();
  // Without a touch screen there are no touch keys.
  const desktop = await browser.newPage();
  await desktop.goto(base);
  if (await desktop.isVisible('#keys')) faults.push('the touch keys show without a touch screen');
  await desktop.close();
  return { name: 'phone upright', faults };
}

// The first visit leaves the site in the service worker's cache; a second one with the network
// off reaches the banner, opens a page and unlocks. The browser could install the page (a test
// browser's profile is always incognito, which alone stops it there).
async function offline(browser, base) {
  const faults = [];
  const context = await browser.newContext();
  const first = await context.newPage();
  await first.goto(base);
  await settle(first);
  await first.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await context.newCDPSession(first);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  const blocking = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
  if (blocking.length) faults.push(`not installable: ${JSON.stringify(blocking)}`);
  const manifest = await first.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  if (manifest.display !== 'standalone' || manifest.lang !== 'fi' || !manifest.description)
    faults.push(`the manifest is ${JSON.stringify(manifest)}`);
  await first.close();
  await context.setOffline(true);
  const second = await context.newPage();
  try {
    await second.goto(base);
    await settle(second);
    faults.push(...differences('offline, banner', await second.evaluate(readScreen), model({ unlock: null })));
    await type(second, word + '\r');
    await settle(second);
    await type(second, 'a\r');
    await settle(second);
    faults.push(...differences('offline, page a', await second.evaluate(readScreen), model({ unlock: word, typed: ['a\r'] })));
  } catch (e) {
    faults.push(`offline: ${e.message.split('\n')[0]}`);
  }
  await context.close();
  return { name: 'offline', faults };
}

// Each screen's text is in the accessibility tree once: the grid is the live region, nothing
// holds a copy of it.
async function accessibility(browser, base) {
  const faults = [];
  const page = await browser.newPage({ viewport: { width: 1000, height: 640 } });
  const cdp = await page.context().newCDPSession(page);
  await page.goto(base);
  await settle(page);
  const check = async (name, script) => {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const tree = nodes.filter((n) => n.role?.value === 'StaticText').map((n) => n.name?.value ?? '').join('\n');
    const squeeze = (text) => text.replace(/\s+/g, ' ').trim();
    const text = squeeze(tree);
    const lines = model(script).text.map(squeeze).filter((line) => line.length >= 12);
    for (const line of new Set(lines)) {
      const expected = lines.filter((l) => l === line).length;
      const found = text.split(line).length - 1;
      if (found !== expected) faults.push(`${name}: "${line}" is in the accessibility tree ${found} times, not ${expected}`);
    }
  };
  await check('banner', { unlock: null });
  await type(page, '\r');
  await settle(page);
  await type(page, 'k\r');
  await settle(page);
  await check('page k', { unlock: '', typed: ['k\r'] });
  // More contrast: the refusal's red is the bright one, at least 4.5:1 on black.
  await page.emulateMedia({ contrast: 'more' });
  await type(page, 'Q\r');
  await settle(page);
  const ratio = await page.evaluate(() => {
    const red = [...document.querySelectorAll('#screen .r span')].find((s) => s.textContent.includes('Erikoismerkki'));
    const channel = (c) => { c /= 255; return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
    const [r, g, b] = getComputedStyle(red).color.match(/\d+/g).map(Number).map(channel);
    return (0.2126 * r + 0.7152 * g + 0.0722 * b + 0.05) / 0.05;
  });
  if (!(ratio >= 4.5)) faults.push(`under more contrast the red is ${ratio.toFixed(2)}:1 on black`);
  // Shift-Tab takes the focus out of the screen; the screen stays as it was.
  const before = await page.evaluate(readScreen);
  await page.keyboard.press('Shift+Tab');
  if (await page.evaluate(() => document.activeElement?.id === 'input')) faults.push('Shift-Tab leaves the focus on the screen');
  faults.push(...differences('after Shift-Tab', await page.evaluate(readScreen), before));
  await page.close();
  return { name: 'accessibility', faults };
}

// Keys typed in a burst after the final key, before the new run's prompt is on the screen, do
// not reach the new run: they would be its unlock word. The burst is sent within one task of the
// page, so that the browser draws nothing in between.
async function burst(browser, base) {
  const faults = [];
  const page = await browser.newPage({ viewport: { width: 1000, height: 640 } });
  await page.goto(base);
  await settle(page);
  await type(page, '\r*\r');
  await settle(page);
  await page.evaluate(async (word) => {
    const press = (key) => document.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
    const until = async (done) => { while (!done()) await Promise.resolve(); };
    const root = document.documentElement;
    press('q');  // the final key
    await until(() => root.dataset.ended === '1');
    press('w');  // starts a new run, which asks for the word
    await until(() => document.getElementById('screen').textContent.includes('ANNA SALASANA'));
    for (const key of [...word, 'Enter']) press(key);
  }, word || 'erty');
  await settle(page);
  faults.push(...differences('after the burst', await page.evaluate(readScreen), model({ unlock: null })));
  await type(page, '\r');
  await settle(page);
  faults.push(...differences('the word after the burst', await page.evaluate(readScreen), model({ unlock: '' })));
  await page.close();
  return { name: 'burst after the end', faults };
}

const browser = await launch(modules, [`--host-resolver-rules=MAP ${otherName} 127.0.0.1`]);
const starved = await launch(modules, ['--js-flags=--wasm-max-mem-pages=300']);  // 19.2 MiB
if (!browser) {
  console.error('chromium not found (Debian: chromium)');
  process.exit(77);
}
mkdirSync(out, { recursive: true });
const server = await serve(site);
let results = [];
try {
  results = await Promise.all([...scripts.map((s) => run(browser, server.url, s)),
                               layout(browser, server.url), head(browser, server.url),
                               broken(browser, server.url), noWebAssembly(browser, server.url),
                               ...failures.filter(() => word)
                                 .map((c) => failure(c.memory ? starved : browser, server.url, c)),
                               phone(browser, server.url), offline(browser, server.url),
                               accessibility(browser, server.url), burst(browser, server.url)]);
} finally {
  await starved.close();
  await browser.close();
  await server.close();
}
// Everything the page asked for was there.
const missing = server.requests.filter((r) => r.status !== 200).map((r) => `request for ${r.url}: ${r.status}`);
results.push({ name: 'requests', faults: server.requests.length ? missing : ['no request reached the server'] });

const failed = results.filter((r) => r.faults.length);
for (const { faults } of failed) for (const fault of faults) console.error(fault);
console.log(`${results.length - failed.length} passed, ${failed.length} failed`);
process.exit(failed.length ? 1 : 0);
