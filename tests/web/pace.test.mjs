// The page keeps the program's clock: its palette moves a hundred steps a second whatever the
// browser's frame rate, with the main thread busy, with frames dropped, and with the processor
// slowed down. The pace is read from two grabs of the canvas at least 2 s apart, each timed by
// when its picture was drawn, on the page's own clock.
//
// usage: TINTFLUX_WEB=build/web TINTFLUX_RENDER=build/test/src/render/tintflux-render \
//          node --test tests/web/pace.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { readBmp } from './bmp.mjs';
import { Chromium } from './chromium.mjs';
import { grabCanvas, stepsPerSecond } from './shown_picture.mjs';
import { COUNT_DRAWS, WINDOW_OPEN } from './program_page.mjs';
import { serve } from './static_server.mjs';
import { PATTERN_COUNT } from './pattern_count.mjs';

const WEB = process.env.TINTFLUX_WEB;
const RENDER = process.env.TINTFLUX_RENDER;
const MEASURED_MS = 2200; // 220 steps: less than one turn of the 256-entry palette
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Counts the animation frames, from the page's first script on.
const COUNT_FRAMES = `window.framesSeen = 0;
  requestAnimationFrame(function count() { ++window.framesSeen; requestAnimationFrame(count); });`;
// Keeps the main thread busy for `busyMs` in every `everyMs`.
const busy = (busyMs, everyMs) => `setInterval(() => {
  const until = performance.now() + ${busyMs};
  while (performance.now() < until);
}, ${everyMs});`;
// Keeps the main thread busy for `busyMs` in every animation frame, so that frames come late.
const slowFrames = (busyMs) => `requestAnimationFrame(function slow() {
  const until = performance.now() + ${busyMs};
  while (performance.now() < until);
  requestAnimationFrame(slow);
});`;

const CASES = [
  { name: 'at the browser\'s own frame rate', minimum: 98 },
  { name: 'with frames as often as the browser can make them',
    flags: ['--disable-frame-rate-limit', '--run-all-compositor-stages-before-draw'], minimum: 98 },
  { name: 'with about 30 frames a second', script: slowFrames(28), minimum: 98 },
  { name: 'with the main thread busy 40 ms in every 100', script: busy(40, 100), minimum: 98 },
  { name: 'with frames dropped: the main thread stuck for 250 ms twice a second',
    script: busy(250, 500), minimum: 98 },
  { name: 'with the processor slowed down 4 times', throttle: 4, minimum: 95 },
];

describe('the page\'s pace', { skip: !WEB || !RENDER ? 'needs TINTFLUX_WEB and TINTFLUX_RENDER' : false }, () => {
  let renders;
  let server;
  let pattern0;

  before(async () => {
    renders = mkdtempSync(join(tmpdir(), 'tintflux-renders-'));
    const rendered = spawnSync(RENDER, ['--presses', String(PATTERN_COUNT), renders]);
    assert.equal(rendered.status, 0, String(rendered.stderr));
    // pattern 0 again, with its fresh palette
    const name = `press-${String(PATTERN_COUNT).padStart(3, '0')}.bmp`;
    pattern0 = readBmp(readFileSync(join(renders, name)));
    server = await serve(WEB);
  });

  after(async () => {
    await server?.close();
    if (renders) rmSync(renders, { recursive: true, force: true });
  });

  for (const { name, flags = [], script, throttle, minimum } of CASES) {
    test(`100 steps a second ${name}`, async () => {
      const browser = await Chromium.launch({ flags });
      try {
        const page = await browser.newPage();
        await page.send('Page.addScriptToEvaluateOnNewDocument', { source: COUNT_DRAWS });
        await page.send('Page.addScriptToEvaluateOnNewDocument', { source: COUNT_FRAMES });
        if (script) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
        if (throttle) await page.send('Emulation.setCPUThrottlingRate', { rate: throttle });
        await page.goto(server.url);
        await page.waitFor(WINDOW_OPEN, 30000, 'the window');
        await sleep(500);
        const frames = () => page.evaluate('window.framesSeen');
        const [first, firstFrames] = [await grabCanvas(page), await frames()];
        await sleep(MEASURED_MS);
        const [second, secondFrames] = [await grabCanvas(page), await frames()];
        const pace = stepsPerSecond(first, second, pattern0);
        assert.ok(pace !== null, 'pattern 0 through one rotation of its palette in both grabs');
        const frameRate = (secondFrames - firstFrames) / ((second.at - first.at) / 1000);
        const what = `${pace.toFixed(1)} steps a second at ${frameRate.toFixed(0)} frames a second`;
        console.log(`${name}: ${what}`);
        assert.ok(pace >= minimum && pace <= 102, what);
      } finally {
        await browser.close();
      }
    });
  }
});
