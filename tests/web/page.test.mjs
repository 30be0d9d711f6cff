// The web page on phones and desktops in headless Chromium: the picture at a whole number of
// device pixels per picture pixel, sharp and centred; a tap or a click as a character key; pause
// and play; reduced motion; the screen wake lock; the accessibility check; offline use after one
// visit; the icons, the manifest and the page's weight. Screenshots of the phone and desktop pages
// go to TINTFLUX_WEB_SHOTS (or a temporary folder named on the output).
//
// usage: TINTFLUX_WEB=build/web TINTFLUX_RENDER=build/test/src/render/tintflux-render \
//          node --test tests/web/page.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';

import { readBmp } from './bmp.mjs';
import { Chromium } from './chromium.mjs';
import { matchRotation, shownPicture } from './shown_picture.mjs';
import { COUNT_DRAWS, WINDOW_OPEN } from './program_page.mjs';
import { serve } from './static_server.mjs';
import { PATTERN_COUNT } from './pattern_count.mjs';

const WEB = process.env.TINTFLUX_WEB;
const RENDER = process.env.TINTFLUX_RENDER;
const AXE = join(dirname(fileURLToPath(import.meta.url)), 'node_modules/axe-core/axe.min.js');

// The scale is the largest whole number of device pixels per picture pixel with which 319 x 239
// fits the viewport above the controls (about 50 CSS pixels high).
const DEVICES = [
  { name: 'phone', width: 390, height: 844, ratio: 3, touch: true, scale: 3 },
  { name: 'phone-2.625', width: 412, height: 915, ratio: 2.625, touch: true, scale: 3 },
  { name: 'phone-landscape', width: 844, height: 390, ratio: 3, touch: true, scale: 4 },
  { name: 'desktop', width: 1920, height: 1080, ratio: 1, touch: false, scale: 4 },
];
const PHONE = DEVICES[0];
const DESKTOP = DEVICES[3];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const text = (page, id) => page.evaluate(`document.getElementById('${id}').textContent`);
const linkHref = (page) => page.evaluate(`document.getElementById('download').href`);
const linkBytes = async (page) => Buffer.from(await page.evaluate(
  `fetch(document.getElementById('download').href).then((r) => r.arrayBuffer())
     .then((b) => Array.from(new Uint8Array(b)))`));
const pictureCentre = (page) => page.evaluate(`(() => {
  const r = document.getElementById('picture').getBoundingClientRect();
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
})()`);
const controlCentre = (page, id) => page.evaluate(`(() => {
  const r = document.getElementById('${id}').getBoundingClientRect();
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
})()`);
const ALT_LEFT = { key: 'Alt', code: 'AltLeft', keyCode: 18 };
const SPACE = { key: ' ', code: 'Space', keyCode: 32, text: ' ' };

describe('the web page on phones and desktops', { skip: !WEB || !RENDER ? 'needs TINTFLUX_WEB and TINTFLUX_RENDER' : false }, () => {
  let renders;
  let server;
  let shots;
  // One browser for each number of device pixels per CSS pixel.
  const browsers = new Map();
  const browserFor = async (ratio) => {
    if (!browsers.has(ratio)) browsers.set(ratio, await Chromium.launch({ deviceScaleFactor: ratio }));
    return browsers.get(ratio);
  };
  const render = (press) =>
    readFileSync(join(renders, `press-${String(press).padStart(3, '0')}.bmp`));
  const pattern = (press) => readBmp(render(press));

  before(async () => {
    renders = mkdtempSync(join(tmpdir(), 'tintflux-renders-'));
    const rendered = spawnSync(RENDER, ['--presses', String(PATTERN_COUNT), renders]);
    assert.equal(rendered.status, 0, String(rendered.stderr));
    shots = process.env.TINTFLUX_WEB_SHOTS || mkdtempSync(join(tmpdir(), 'tintflux-web-shots-'));
    mkdirSync(shots, { recursive: true });
    console.log(`screenshots in ${shots}`);
    server = await serve(WEB);
  });

  after(async () => {
    for (const browser of browsers.values()) await browser.close();
    await server?.close();
    if (renders) rmSync(renders, { recursive: true, force: true });
  });

  // A fresh page with storage of its own at `device`, once the program's first picture is drawn
  // and fitted (window.draws counts the canvas's pictures). `beforeLoad` runs after emulation,
  // before loading.
  async function openPage({ device, url = server.url, beforeLoad }) {
    const page = await (await browserFor(device.ratio)).newPage({ ownStorage: true });
    await page.emulate(device);
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: COUNT_DRAWS });
    if (beforeLoad) await beforeLoad(page);
    await page.goto(url);
    await page.waitFor(`${WINDOW_OPEN} && window.draws > 0 &&
      document.getElementById('picture').style.width !== ''`, 30000, 'the first picture');
    // Two frames more: the screen then shows what was drawn.
    await page.evaluate('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');
    await sleep(100);
    return page;
  }

  async function waitForNewLink(page, previous, what) {
    await page.waitFor(`document.getElementById('download').href !== ${JSON.stringify(previous)}`,
      10000, what);
  }

  // Alt+P as a keyboard gives it: the left Alt key held around P.
  async function pressAltP(page) {
    await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...ALT_LEFT, modifiers: 1,
      windowsVirtualKeyCode: 18 });
    await page.press({ key: 'p', code: 'KeyP', keyCode: 80, text: 'p', modifiers: 1 });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...ALT_LEFT, modifiers: 0,
      windowsVirtualKeyCode: 18 });
  }

  // Clicks the control `id` where it is now (the controls move as the download link appears).
  async function clickControl(page, id) {
    const { x, y } = await controlCentre(page, id);
    await page.click(x, y);
  }

  async function assertStill(page, what) {
    const first = await shownPicture(page);
    await sleep(500);
    const second = await shownPicture(page);
    assert.ok(first.png.equals(second.png), `${what}: two screenshots 0.5 s apart are the same`);
    return first;
  }

  for (const device of DEVICES) {
    test(`${device.width} x ${device.height} at ${device.ratio} device pixels per CSS pixel: ` +
      `the picture at ${device.scale} device pixels per picture pixel, sharp and centred`, async () => {
      const page = await openPage({ device });
      try {
        const shown = await shownPicture(page);
        writeFileSync(join(shots, `${device.name}.png`), shown.png);
        assert.deepEqual([shown.viewport.width, shown.viewport.height],
          [Math.round(device.width * device.ratio), Math.round(device.height * device.ratio)]);
        assert.equal(shown.scale, device.scale, 'device pixels per picture pixel');
        assert.equal(shown.deviceHeight, device.scale * 239);
        assert.equal(shown.mixedBlock, null, `every block of ${shown.scale} x ${shown.scale} one colour`);
        assert.ok(shown.deviceWidth >= 0.8 * shown.viewport.width ||
          shown.deviceHeight >= 0.8 * shown.viewport.height, 'at least 80 % of the width or height');
        assert.ok(Math.abs(2 * shown.left + shown.deviceWidth - shown.viewport.width) <= 1, 'centred');
        assert.ok(matchRotation(shown, pattern(PATTERN_COUNT)), 'pattern 0 through one rotation of its palette');
        assert.equal(await page.evaluate('document.scrollingElement.scrollHeight <= innerHeight'), true,
          'nothing to scroll');
      } finally {
        await page.close();
      }
    });
  }

  // Every ratio of device pixels to CSS pixels common on phones and desktops, on a phone's and a
  // desktop's viewport: the picture at the largest whole scale the stage holds, on whole device
  // pixels, every block one colour.
  const RATIOS = [1, 1.25, 1.5, 2, 2.625, 2.75, 3, 4];
  for (const ratio of RATIOS) {
    test(`at ${ratio} device pixels per CSS pixel the picture is sharp on a phone and on a desktop`, async () => {
      for (const viewport of [{ width: 412, height: 915, touch: true }, { width: 1280, height: 720 }]) {
        const device = { ...viewport, ratio };
        const what = `${viewport.width} x ${viewport.height} at ${ratio}`;
        const page = await openPage({ device });
        try {
          const { stage, box } = await page.evaluate(`(() => {
            const rect = (id) => {
              const r = document.getElementById(id).getBoundingClientRect();
              return { x: r.x, y: r.y, width: r.width, height: r.height };
            };
            return { stage: rect('stage'), box: rect('picture') };
          })()`);
          const scale = Math.floor(Math.min(Math.round(stage.width * ratio) / 319,
            Math.round(stage.height * ratio) / 239));
          for (const [name, css] of Object.entries(box)) {
            const device = css * ratio;
            assert.ok(Math.abs(device - Math.round(device)) < 0.05,
              `${what}: the box's ${name} on a whole device pixel (${device})`);
          }
          const shown = await shownPicture(page);
          assert.equal(shown.scale, scale, `${what}: device pixels per picture pixel`);
          assert.equal(shown.deviceHeight, scale * 239, what);
          assert.equal(shown.mixedBlock, null, `${what}: every block of ${scale} x ${scale} one colour`);
          assert.ok(matchRotation(shown, pattern(PATTERN_COUNT)), `${what}: pattern 0 exactly`);
        } finally {
          await page.close();
        }
      }
    });
  }

  test('two clicks on the same spot of the pause control pause and play again, no control moves, and the status stays on the screen', async () => {
    const places = (page) => page.evaluate(`['pause', 'full-screen', 'download'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [id, r.x, r.y, r.width, r.height].join(' ');
    })`);
    const statusOnScreen = (page) => page.evaluate(`(() => {
      const r = document.getElementById('status').getBoundingClientRect();
      return r.left >= 0 && r.right <= document.documentElement.clientWidth;
    })()`);
    for (const device of [DESKTOP, { width: 1280, height: 720, ratio: 1 }, PHONE]) {
      const what = `${device.width} x ${device.height}`;
      const page = await openPage({ device });
      try {
        const before = await places(page);
        const { x, y } = await controlCentre(page, 'pause');
        const press = device.touch ? () => page.tap(x, y) : () => page.click(x, y);
        await press();
        await page.waitFor(`document.getElementById('status').textContent === 'Paused.'`, 5000,
          `${what}: paused`);
        assert.deepEqual(await places(page), before, `${what}: nothing moved as the show paused`);
        await press();
        await page.waitFor(`document.getElementById('pause').textContent === 'Pause' &&
          document.getElementById('status').textContent === 'Playing.'`, 5000, `${what}: playing again`);
        await page.press(SPACE);
        await page.waitFor(`!document.getElementById('download').hidden`, 10000, `${what}: the link`);
        assert.deepEqual(await places(page), before, `${what}: nothing moved as the link came`);
        // The longest the page says: a save not kept, with the browser's reason.
        await page.evaluate(`document.getElementById('status').textContent =
          "This picture was not kept in the browser's storage (QuotaExceededError: the quota ` +
          `has been exceeded); it can still be downloaded."`);
        assert.ok(await statusOnScreen(page), `${what}: a long status line within the screen`);
        assert.deepEqual(await places(page), before, `${what}: nothing moved as the status grew`);
      } finally {
        await page.close();
      }
    }
  });

  test('the picture is refitted when the phone turns', async () => {
    const page = await openPage({ device: PHONE });
    try {
      const landscape = DEVICES[2];
      await page.emulate(landscape);
      await sleep(300);
      const shown = await shownPicture(page);
      assert.equal(shown.scale, landscape.scale);
      assert.equal(shown.mixedBlock, null);
      assert.ok(Math.abs(2 * shown.left + shown.deviceWidth - shown.viewport.width) <= 1, 'centred');
    } finally {
      await page.close();
    }
  });

  test('on a phone a tap gives the next picture and its file, two taps the one after, no zoom', async () => {
    const page = await openPage({ device: PHONE });
    try {
      const centre = await pictureCentre(page);
      for (const press of [1, 2]) {
        const previous = await linkHref(page);
        await page.tap(centre.x, centre.y);
        await waitForNewLink(page, previous, `the link after tap ${press}`);
        assert.ok((await linkBytes(page)).equals(render(press)), `the picture after tap ${press}`);
      }
      // A quick double tap is two taps, not a zoom.
      const previous = await linkHref(page);
      await page.tap(centre.x, centre.y);
      await page.tap(centre.x, centre.y);
      await waitForNewLink(page, previous, 'the link after a double tap');
      await page.waitFor(`fetch(document.getElementById('download').href).then((r) => r.arrayBuffer())
        .then((b) => b.byteLength === ${render(4).length})`, 5000);
      await sleep(300);
      assert.ok((await linkBytes(page)).equals(render(4)), 'the picture after a double tap');
      assert.deepEqual(await page.evaluate('[visualViewport.scale, scrollX, scrollY]'), [1, 0, 0]);
      await sleep(100);
      assert.ok(matchRotation(await shownPicture(page), pattern(4)), 'pattern 4 on show');
      assert.match(await page.evaluate(`document.getElementById('picture').getAttribute('aria-label')`),
        /^Pattern 4\b/);
    } finally {
      await page.close();
    }
  });

  test('on a desktop a click on the picture gives the next picture', async () => {
    const page = await openPage({ device: DESKTOP });
    try {
      const centre = await pictureCentre(page);
      const previous = await linkHref(page);
      await page.click(centre.x, centre.y);
      await waitForNewLink(page, previous, 'the link after a click');
      assert.ok((await linkBytes(page)).equals(render(1)));
    } finally {
      await page.close();
    }
  });

  test('the full screen control and F11 take the page to full screen and back', async () => {
    const page = await openPage({ device: DESKTOP });
    try {
      await clickControl(page, 'full-screen');
      // The control's name changes when the browser says it is done.
      await page.waitFor(`document.fullscreenElement === document.documentElement &&
        document.getElementById('full-screen').textContent === 'Leave full screen'`, 5000, 'full screen');
      await page.press({ key: 'F11', code: 'F11', keyCode: 122 });
      await page.waitFor(`document.fullscreenElement === null &&
        document.getElementById('full-screen').textContent === 'Full screen'`, 5000, 'back');
      assert.equal(await page.evaluate(`document.getElementById('download').hidden`), true,
        'neither gave the program a character');
    } finally {
      await page.close();
    }
  });

  test('pause holds the show where it is and saves nothing; a key shows the next picture, still; play goes on', async () => {
    const page = await openPage({ device: DESKTOP });
    try {
      await clickControl(page, 'pause');
      assert.equal(await text(page, 'pause'), 'Play');
      assert.equal(await text(page, 'status'), 'Paused.');
      assert.match(await page.evaluate(`document.getElementById('picture').getAttribute('aria-label')`),
        /^Pattern 0, paused$/);
      await sleep(50);
      const held = await assertStill(page, 'paused');
      assert.ok(matchRotation(held, pattern(PATTERN_COUNT)));
      assert.equal(await page.evaluate(`document.getElementById('download').hidden`), true,
        'no picture saved');

      // The click left the focus where it was: Space is the program's.
      await page.press(SPACE);
      await waitForNewLink(page, '', 'the link after Space');
      assert.ok((await linkBytes(page)).equals(render(1)));
      assert.equal(await text(page, 'pause'), 'Play', 'still paused');
      await sleep(100);
      const next = await assertStill(page, 'paused after a key');
      assert.ok(matchRotation(next, pattern(1)), 'pattern 1 on show at once');

      await clickControl(page, 'pause');
      assert.equal(await text(page, 'pause'), 'Pause');
      const before = await shownPicture(page);
      await sleep(300);
      const after = await shownPicture(page);
      assert.ok(!before.png.equals(after.png), 'cycling again');
      const from = matchRotation(before, pattern(1));
      const to = matchRotation(after, pattern(1));
      assert.ok(from && to && (to.n - from.n + 256) % 256 > 5, 'the palette moves on');
    } finally {
      await page.close();
    }
  });

  test('the pause control answers its access key, and the keys after it stay the program\'s', async () => {
    const page = await openPage({ device: DESKTOP });
    try {
      const previous = await linkHref(page);
      await pressAltP(page);
      await page.waitFor(`document.getElementById('pause').textContent === 'Play'`, 5000, 'paused');
      await sleep(150);
      assert.equal(await linkHref(page), previous, 'Alt+P gives the program no character');
      await page.press(SPACE);
      await waitForNewLink(page, previous, 'the link after Space');
      await sleep(150);
      assert.equal(await text(page, 'pause'), 'Play', 'Space did not press the focused control');
      await pressAltP(page);
      await page.waitFor(`document.getElementById('pause').textContent === 'Pause'`, 5000, 'playing');
    } finally {
      await page.close();
    }
  });

  test('with reduced motion asked for, the page starts paused on its first picture, and plays', async () => {
    const page = await openPage({
      device: PHONE,
      beforeLoad: (p) => p.send('Emulation.setEmulatedMedia', {
        features: [{ name: 'prefers-reduced-motion', value: 'reduce' }],
      }),
    });
    try {
      assert.equal(await text(page, 'pause'), 'Play');
      // The longest everyday status, whole on a phone's narrow screen (it wraps).
      assert.deepEqual(await page.evaluate(`(() => {
        const status = document.getElementById('status');
        return [status.textContent, status.scrollWidth <= status.clientWidth,
                status.scrollHeight <= status.clientHeight];
      })()`), ['Paused. Tap the picture or press a key for the next one.', true, true]);
      const held = await assertStill(page, 'reduced motion');
      assert.ok(matchRotation(held, pattern(PATTERN_COUNT)), 'pattern 0 on show');
      const play = await controlCentre(page, 'pause');
      await page.tap(play.x, play.y);
      await page.waitFor(`document.getElementById('pause').textContent === 'Pause'`, 5000, 'playing');
      await sleep(300);
      assert.ok(!held.png.equals((await shownPicture(page)).png), 'cycling');
    } finally {
      await page.close();
    }
  });

  test('the screen is kept awake while the colours run, and let go while paused', async () => {
    // The browser's wake lock, watched: how many locks are held.
    const WATCH = `(() => {
      window.wakeLocksHeld = 0;
      Object.defineProperty(navigator, 'wakeLock', { value: { request: async (type) => {
        if (type !== 'screen') throw new TypeError(type);
        ++window.wakeLocksHeld;
        const lock = new EventTarget();
        lock.released = false;
        lock.release = async () => {
          if (lock.released) return;
          lock.released = true;
          --window.wakeLocksHeld;
          lock.dispatchEvent(new Event('release'));
        };
        return lock;
      } } });
    })();`;
    const page = await openPage({
      device: DESKTOP,
      beforeLoad: (p) => p.send('Page.addScriptToEvaluateOnNewDocument', { source: WATCH }),
    });
    try {
      await page.waitFor('window.wakeLocksHeld === 1', 5000, 'a lock while cycling');
      await clickControl(page, 'pause');
      await page.waitFor('window.wakeLocksHeld === 0', 5000, 'no lock while paused');
      await clickControl(page, 'pause');
      await page.waitFor('window.wakeLocksHeld === 1', 5000, 'a lock again');
      await clickControl(page, 'pause');
      await clickControl(page, 'pause');
      await sleep(200);
      assert.equal(await page.evaluate('window.wakeLocksHeld'), 1, 'one lock, however often');
    } finally {
      await page.close();
    }
  });

  test('nothing is drawn while the page is hidden, and the show keeps its place', async () => {

    const page = await openPage({ device: DESKTOP });
    const { targetId } = await page.browser.send('Target.createTarget', {
      url: 'about:blank', browserContextId: page.browserContextId,
    });
    try {
      const before = matchRotation(await shownPicture(page), pattern(PATTERN_COUNT));
      const hiddenAt = performance.now();
      await page.browser.send('Target.activateTarget', { targetId });
      await page.waitFor(`document.visibilityState === 'hidden'`, 5000, 'hidden');
      const draws = await page.evaluate('window.draws');
      await sleep(500);
      assert.equal(await page.evaluate('window.draws'), draws, 'no drawing while hidden');
      await page.send('Page.bringToFront');
      await page.waitFor(`document.visibilityState === 'visible'`, 5000, 'visible');
      await sleep(100);
      const after = matchRotation(await shownPicture(page), pattern(PATTERN_COUNT));
      const elapsed = performance.now() - hiddenAt;
      assert.ok(before && after, 'pattern 0 before and after');
      const steps = (after.n - before.n + 256) % 256;
      // The clock went on: as many steps as 10 ms went by (a busy machine drops some), modulo 256.
      const expected = (elapsed / 10) % 256;
      const off = Math.min(Math.abs(steps - expected), 256 - Math.abs(steps - expected));
      assert.ok(off <= 0.4 * (elapsed / 10), `${steps} steps in ${elapsed.toFixed(0)} ms`);
      assert.ok(await page.evaluate('window.draws') > draws, 'drawing again');
    } finally {
      await page.browser.send('Target.closeTarget', { targetId });
      await page.close();
    }
  });

  test('the page passes the accessibility check on a phone and on a desktop', async () => {
    const axe = readFileSync(AXE, 'utf8');
    for (const device of [PHONE, DESKTOP]) {
      const page = await openPage({ device });
      try {
        // With the download link shown, as after the first picture.
        await page.press(SPACE);
        await page.waitFor(`!document.getElementById('download').hidden`, 10000, 'the link');
        await page.evaluate(axe);
        const violations = await page.evaluate(`axe.run(document).then((r) => r.violations.map(
          (v) => ({ id: v.id, help: v.help, nodes: v.nodes.map((n) => n.html) })))`);
        assert.deepEqual(violations, [], `${device.name}: ${JSON.stringify(violations, null, 1)}`);
        const names = await page.evaluate(`(() => {
          const picture = document.getElementById('picture');
          return [picture.getAttribute('role'), picture.getAttribute('aria-label'),
                  document.getElementById('status').getAttribute('role')];
        })()`);
        assert.deepEqual(names, ['img', 'Pattern 1, colours cycling', 'status']);
      } finally {
        await page.close();
      }
    }
  });

  test('its icons and manifest are there, nothing it asks for is missing, and it weighs at most 150 KB gzipped', async () => {
    const site = await serve(WEB);
    const missing = [];
    const page = await openPage({
      device: PHONE,
      url: site.url,
      beforeLoad: async (p) => {
        await p.send('Network.enable');
        p.browser.listeners.push((message) => {
          if (message.sessionId === p.sessionId && message.method === 'Network.responseReceived' &&
              message.params.response.status >= 400) missing.push(message.params.response.url);
        });
      },
    });
    try {
      await page.waitFor(`navigator.serviceWorker.ready.then(() => true)`, 10000, 'the service worker');
      const manifest = JSON.parse(await page.evaluate(
        `fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.text())`));
      assert.equal(manifest.name, 'tintflux');
      assert.equal(manifest.display, 'standalone');
      const icons = [...manifest.icons.map((icon) => [icon.src, icon.sizes]),
        [await page.evaluate(`document.querySelector('link[rel=icon]').getAttribute('href')`), '32x32']];
      for (const [src, sizes] of icons) {
        const png = readFileSync(join(WEB, src));
        assert.equal(png.toString('latin1', 1, 4), 'PNG', src);
        assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, sizes, src);
      }
      await sleep(500);
      assert.deepEqual(missing, []);
      const gzipped = [...site.served].reduce((sum, file) => sum + gzipSync(readFileSync(file), { level: 9 }).length, 0);
      assert.ok(gzipped <= 150 * 1024, `${gzipped} bytes gzipped in ${site.served.size} files`);
      assert.ok(site.served.size >= 8, [...site.served].join(' '));
    } finally {
      await page.close();
      await site.close();
    }
  });

  test('after one visit the page loads and cycles with the network gone', async () => {
    const site = await serve(WEB);
    const page = await openPage({ device: PHONE, url: site.url });
    try {
      await page.waitFor(`navigator.serviceWorker.ready.then(() => caches.open('tintflux'))
        .then((c) => c.keys()).then((k) => k.length >= 8)`, 10000, 'the kept files');
      await site.close();
      await assert.rejects(fetch(site.url), 'the server is gone');
      await page.reload();
      await page.waitFor(WINDOW_OPEN, 30000, 'the window offline');
      await sleep(300);
      const first = await shownPicture(page);
      await sleep(300);
      const second = await shownPicture(page);
      assert.ok(matchRotation(first, pattern(PATTERN_COUNT)), 'pattern 0 offline');
      assert.ok(!first.png.equals(second.png), 'cycling offline');
    } finally {
      await page.close();
    }
  });
});
