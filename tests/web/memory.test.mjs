// The web page keeps nothing per saved picture: after a forced collection, its JavaScript heap and
// array buffers (where the in-memory file system keeps its files) are after 300 saves what they
// were after 50, give or take the heap's own drift (80 to 220 KB over such a run here, with or
// without saves, as the engine settles in); keeping one 77,878-byte file per save would add 19 MB.
//
// usage: TINTFLUX_WEB=build/web node --test tests/web/memory.test.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { openProgramPage } from './program_page.mjs';

const WEB = process.env.TINTFLUX_WEB;
const ALLOWED_GROWTH = 512 * 1024; // 2 KB a save

describe('the web page\'s memory', { skip: !WEB ? 'needs TINTFLUX_WEB' : false }, () => {
  let opened;
  let page;

  before(async () => {
    opened = await openProgramPage(WEB);
    page = opened.page;
    // Counts the saves as the page hears of them.
    await page.evaluate(`(() => {
      window.saves = 0;
      const heard = Module.onPictureSaved;
      Module.onPictureSaved = (bytes) => {
        ++window.saves;
        heard(bytes);
      };
    })()`);
  });

  after(async () => {
    await opened?.close();
  });

  // Presses keys until `total` pictures have been saved; one script for the whole wait, since
  // every script the test runs stays in the page's heap.
  async function saveUpTo(total) {
    for (let saved = await page.evaluate('window.saves'); saved < total; ++saved) {
      await page.press({ key: 'a', code: 'KeyA', keyCode: 65, text: 'a' });
    }
    await page.evaluate(`new Promise((resolve) => {
      const check = () => (window.saves >= ${total} ? resolve() : setTimeout(check, 20));
      check();
    })`);
  }

  async function used() {
    for (let i = 0; i < 3; ++i) await page.send('HeapProfiler.collectGarbage');
    const { usedSize, backingStorageSize } = await page.send('Runtime.getHeapUsage');
    return usedSize + backingStorageSize;
  }

  test('300 saves keep what 50 do', async () => {
    await saveUpTo(50);
    const after50 = await used();
    await saveUpTo(300);
    const after300 = await used();
    assert.ok(after300 - after50 <= ALLOWED_GROWTH,
      `${after50} bytes after 50 saves, ${after300} after 300`);
  });
});
