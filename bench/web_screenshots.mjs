// Pictures of the web edition for the README, run by hand after `cmake --workflow --preset web`:
//
//   node bench/web_screenshots.mjs
//
// In headless Chromium, writes docs/web-phone-banner.png, docs/web-phone-k.png and
// docs/web-phone-Z.png (a phone held upright, 390 x 844) and docs/web-desktop.png (1000 x 640).
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { idle, launch, serve } from '../tests/web_harness.mjs';

const source = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const docs = path.join(source, 'docs');
const word = process.env.HILPERIKKOLA_TEST_WORD ?? 'vitsi';

const browser = await launch(path.join(source, 'web', 'node_modules'));
if (!browser) {
  console.error('chromium not found (Debian: chromium)');
  process.exit(1);
}
const server = await serve(path.join(source, 'build-web', 'site'));
try {
  const shoot = async (page, name) => {
    await page.waitForFunction(idle);
    await page.screenshot({ path: path.join(docs, name) });
  };
  const type = async (page, keys) => {
    await page.keyboard.insertText(keys);
    await page.keyboard.press('Enter');
  };
  const phone = await browser.newPage({ viewport: { width: 390, height: 844 }, hasTouch: true,
                                        isMobile: true });
  await phone.goto(server.url);
  await shoot(phone, 'web-phone-banner.png');
  await type(phone, word);
  await type(phone, 'k');
  await shoot(phone, 'web-phone-k.png');
  await type(phone, 'Z');
  await shoot(phone, 'web-phone-Z.png');
  const desktop = await browser.newPage({ viewport: { width: 1000, height: 640 } });
  await desktop.goto(server.url);
  await desktop.waitForFunction(idle);
  await desktop.keyboard.type(word + '\r');
  await desktop.waitForFunction(idle);
  await desktop.keyboard.type('k\r');
  await shoot(desktop, 'web-desktop.png');
} finally {
  await browser.close();
  await server.close();
}
