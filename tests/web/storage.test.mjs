// The web page when the browser's storage fails it, and after the site is rebuilt: with the
// site's quota used up, an open of the storage that never answers or a transaction that aborts,
// keys and taps go on giving pictures, the status line says once that the picture was not kept,
// and the download link has the picture; a rebuilt page is used on the first reload, even from a
// server whose files browsers may take as fresh, and its script never runs with another build's
// module.
//
// usage: TINTFLUX_WEB=build/web TINTFLUX_RENDER=build/test/src/render/tintflux-render \
//          node --test tests/web/storage.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { appendFileSync, copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, utimesSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { readBmp } from './bmp.mjs';
import { Chromium } from './chromium.mjs';
import { matchRotation, shownPicture } from './shown_picture.mjs';
import { WINDOW_OPEN } from './program_page.mjs';
import { serve } from './static_server.mjs';

const WEB = process.env.TINTFLUX_WEB;
const RENDER = process.env.TINTFLUX_RENDER;
const PHONE = { width: 390, height: 844, ratio: 1, touch: true };
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const NOT_KEPT = /^This picture was not kept in the browser's storage \(.+\); it can still be downloaded\.$/;

// Storage that fails, made before the page's first script.
const NEVER_OPENS = `Object.defineProperty(window, 'indexedDB', { value: { open: () => ({}) } });`;
const ABORTS = `(() => {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    const request = put.apply(this, args);
    this.transaction.abort();
    return request;
  };
})();`;

// Records the custom section "build" of every module the page instantiates.
const WATCH_MODULE = `(() => {
  const streaming = WebAssembly.instantiateStreaming;
  WebAssembly.instantiateStreaming = async (...args) => {
    const result = await streaming(...args);
    const [build] = WebAssembly.Module.customSections(result.module, 'build');
    window.moduleBuild = build ? new TextDecoder().decode(build) : 'as built';
    return result;
  };
})();`;

// A WebAssembly custom section named "build" holding `text`: a module that differs, working the same.
function buildSection(text) {
  const name = Buffer.from('build');
  const payload = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(text)]);
  return Buffer.concat([Buffer.from([0, payload.length]), payload]);
}

describe('the web page\'s storage and updates', { skip: !WEB || !RENDER ? 'needs TINTFLUX_WEB and TINTFLUX_RENDER' : false }, () => {
  let renders;
  let browser;
  const render = (press) =>
    readFileSync(join(renders, `press-${String(press).padStart(3, '0')}.bmp`));
  const linkHref = (page) => page.evaluate(`document.getElementById('download').href`);
  const linkBytes = async (page) => Buffer.from(await page.evaluate(
    `fetch(document.getElementById('download').href).then((r) => r.arrayBuffer())
       .then((b) => Array.from(new Uint8Array(b)))`));
  const status = (page) => page.evaluate(`document.getElementById('status').textContent`);

  before(async () => {
    renders = mkdtempSync(join(tmpdir(), 'tintflux-renders-'));
    const rendered = spawnSync(RENDER, ['--presses', '4', renders]);
    assert.equal(rendered.status, 0, String(rendered.stderr));
    browser = await Chromium.launch();
  });

  after(async () => {
    await browser?.close();
    if (renders) rmSync(renders, { recursive: true, force: true });
  });

  const FAILURES = [
    { name: 'a storage quota of 1 kB', quota: 1024 },
    { name: 'an open of the storage that never answers', script: NEVER_OPENS },
    { name: 'a transaction that aborts', script: ABORTS },
  ];
  for (const { name, quota, script } of FAILURES) {
    test(`with ${name}, keys and taps go on, the status says the picture was not kept, and the download works`, async () => {
      const server = await serve(WEB);
      const page = await browser.newPage({ ownStorage: true });
      try {
        await page.emulate(PHONE);
        if (quota) {
          await page.send('Storage.overrideQuotaForOrigin', {
            origin: new URL(server.url).origin, quotaSize: quota,
          });
        }
        if (script) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
        await page.goto(server.url);
        await page.waitFor(WINDOW_OPEN, 30000, 'the window');
        const centre = await page.evaluate(`(() => {
          const r = document.getElementById('picture').getBoundingClientRect();
          return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
        })()`);
        for (const press of [1, 2, 3, 4]) {
          const previous = await linkHref(page);
          if (press % 2) {
            await page.press({ key: 'a', code: 'KeyA', keyCode: 65, text: 'a' });
          } else {
            await page.tap(centre.x, centre.y);
          }
          await page.waitFor(`document.getElementById('download').href !== ${JSON.stringify(previous)}`,
            10000, `the link after press ${press}`);
          assert.ok((await linkBytes(page)).equals(render(press)), `the picture after press ${press}`);
          if (press === 1) {
            await page.waitFor(`/not kept/.test(document.getElementById('status').textContent)`, 10000,
              'the status line saying that the picture was not kept');
          }
        }
        assert.match(await status(page), NOT_KEPT);
        // The show goes on.
        const first = await shownPicture(page);
        await sleep(300);
        const second = await shownPicture(page);
        const pattern4 = readBmp(render(4));
        assert.ok(matchRotation(first, pattern4) && matchRotation(second, pattern4), 'pattern 4 on show');
        assert.ok(!first.png.equals(second.png), 'cycling');
      } finally {
        await page.close();
        await server.close();
      }
    });
  }

  test('a rebuilt page is used on the first reload, and its script never runs with another build\'s module', async () => {
    const site = mkdtempSync(join(tmpdir(), 'tintflux-site-'));
    for (const file of readdirSync(WEB, { withFileTypes: true }).filter((entry) => entry.isFile())) {
      copyFileSync(join(WEB, file.name), join(site, file.name));
    }
    // Files not changed for a year: a browser may take them as fresh for weeks without asking.
    const yearAgo = new Date(Date.now() - 365 * 24 * 3600 * 1000);
    for (const file of readdirSync(site)) utimesSync(join(site, file), yearAgo, yearAgo);
    const server = await serve(site, { cacheable: true });
    const page = await browser.newPage({ ownStorage: true });
    const builds = () => page.evaluate(
      `[window.pageBuild ?? null, window.scriptBuild ?? null, window.moduleBuild ?? null]`);
    const rebuild = (build) => {
      appendFileSync(join(site, 'page.js'), `\nwindow.pageBuild = '${build}';\n`);
      appendFileSync(join(site, 'tintflux.js'), `\nwindow.scriptBuild = '${build}';\n`);
      appendFileSync(join(site, 'tintflux.wasm'), buildSection(build));
    };
    try {
      await page.send('Page.addScriptToEvaluateOnNewDocument', { source: WATCH_MODULE });
      await page.goto(server.url);
      await page.waitFor(WINDOW_OPEN, 30000, 'the window');
      await page.waitFor(`navigator.serviceWorker.ready.then(() => caches.open('tintflux'))
        .then((c) => c.keys()).then((k) => k.length >= 8)`, 10000, 'the kept files');
      assert.deepEqual(await builds(), [null, null, 'as built']);

      rebuild('second');
      await page.reload();
      await page.waitFor(WINDOW_OPEN, 30000, 'the rebuilt page\'s window');
      assert.deepEqual(await builds(), ['second', 'second', 'second'], 'the rebuilt page, script and module');

      // The next build's module cannot be had: its script is not run with the module before it.
      rebuild('third');
      server.failing.add('tintflux.wasm');
      await page.reload();
      await page.waitFor(WINDOW_OPEN, 30000, 'the window without the third module');
      assert.deepEqual(await builds(), ['third', 'second', 'second'], 'the second build\'s script and module');
      const first = await shownPicture(page);
      await sleep(300);
      assert.ok(!first.png.equals((await shownPicture(page)).png), 'cycling');
    } finally {
      await page.close();
      await server.close();
      rmSync(site, { recursive: true, force: true });
    }
  });
});
