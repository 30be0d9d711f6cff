// Screenshots of a page in headless Chromium, through the one DevTools client of the tests
// (tests/web/chromium.mjs), for the Python drivers:
//   node page_screenshots.mjs URL COUNT APART_MS WIDTH HEIGHT OUT_PREFIX
// waits APART_MS before each of COUNT screenshots of the page's top-left WIDTH x HEIGHT CSS
// pixels, and writes them as OUT_PREFIX1.png, OUT_PREFIX2.png, ...
import { writeFileSync } from 'node:fs';

import { Chromium } from '../../web/chromium.mjs';

const [url, count, apartMs, width, height, outPrefix] = process.argv.slice(2);
if (!outPrefix) {
  console.error('usage: page_screenshots.mjs URL COUNT APART_MS WIDTH HEIGHT OUT_PREFIX');
  process.exit(2);
}
const browser = await Chromium.launch();
try {
  const page = await browser.newPage();
  await page.goto(url);
  for (let number = 1; number <= Number(count); number++) {
    await new Promise((resolve) => setTimeout(resolve, Number(apartMs)));
    const png = await page.screenshot({ x: 0, y: 0, width: Number(width), height: Number(height) });
    writeFileSync(`${outPrefix}${number}.png`, png);
  }
} finally {
  await browser.close();
}
