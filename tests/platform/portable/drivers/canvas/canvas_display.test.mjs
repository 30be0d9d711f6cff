// The canvas display in headless Chromium, where only a browser can run it: the keys that belong
// to the browser (with the Meta key held) give the program no character, and the ones after them
// still do. A picture shown and saved after each character is what the test sees of it.
//
// usage: TINTFLUX_WEB=build/web node --test tests/platform/portable/drivers/canvas/
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { openProgramPage } from '../../../../web/program_page.mjs';

const WEB = process.env.TINTFLUX_WEB;
const META = 4; // the DevTools protocol's bit for the Meta key
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe('the canvas display', { skip: !WEB ? 'needs TINTFLUX_WEB' : false }, () => {
  let opened;
  let page;

  before(async () => {
    opened = await openProgramPage(WEB);
    page = opened.page;
  });

  after(async () => {
    await opened?.close();
  });

  const linkHref = () => page.evaluate(`document.getElementById('download').href`);

  test('a key with the Meta key held gives no character, and the next key does', async () => {
    const withMeta = [
      { key: 'a', code: 'KeyA', keyCode: 65, text: 'a', modifiers: META },
      { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r', modifiers: META },
      { key: 'Escape', code: 'Escape', keyCode: 27, modifiers: META },
      { key: '7', code: 'Digit7', keyCode: 55, text: '7', modifiers: META },
    ];
    for (const key of withMeta) {
      const before = await linkHref();
      await page.press(key);
      await sleep(150);
      assert.equal(await linkHref(), before, `Meta+${key.key} gave a picture`);
      await page.press({ key: 'b', code: 'KeyB', keyCode: 66, text: 'b' });
      await page.waitFor(`document.getElementById('download').href !== ${JSON.stringify(before)}`,
        10000, `the picture of the key after Meta+${key.key}`);
    }
  });
});
