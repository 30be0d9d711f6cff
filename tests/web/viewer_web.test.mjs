// The web build as a user at a keyboard meets it in headless Chromium: the canvas cycling pattern 0
// under its caption, keys that advance the picture and update the download link byte for byte as
// tintflux-render writes it, keys that give no character, the picture kept across a reload, and a
// second tab running a copy of its own.
//
// usage: TINTFLUX_WEB=build/web TINTFLUX_RENDER=build/test/src/render/tintflux-render \
//          node --test tests/web/
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { readBmp } from './bmp.mjs';
import { openProgramPage, WINDOW_OPEN } from './program_page.mjs';
import { matchRotation, shownPicture } from './shown_picture.mjs';
import { PATTERN_COUNT } from './pattern_count.mjs';

const WEB = process.env.TINTFLUX_WEB;
const RENDER = process.env.TINTFLUX_RENDER;
const PRESSES = PATTERN_COUNT + 1;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe('the web build in Chromium', { skip: !WEB || !RENDER ? 'needs TINTFLUX_WEB and TINTFLUX_RENDER' : false }, () => {
  let renders;
  let opened;
  let server;
  let browser;
  let page;
  const render = (press) =>
    readFileSync(join(renders, `press-${String(press).padStart(3, '0')}.bmp`));

  before(async () => {
    renders = mkdtempSync(join(tmpdir(), 'tintflux-renders-'));
    const rendered = spawnSync(RENDER, ['--presses', String(PRESSES), renders]);
    assert.equal(rendered.status, 0, String(rendered.stderr));
    opened = await openProgramPage(WEB);
    ({ server, browser, page } = opened);
  });

  after(async () => {
    await opened?.close();
    if (renders) rmSync(renders, { recursive: true, force: true });
  });

  const linkHref = () => page.evaluate(`document.getElementById('download').href`);
  const linkBytes = async () => Buffer.from(await page.evaluate(
    `fetch(document.getElementById('download').href).then((r) => r.arrayBuffer())
       .then((b) => Array.from(new Uint8Array(b)))`));

  test('the canvas cycles pattern 0 under its caption, about 100 steps a second', async () => {
    assert.equal(await page.evaluate('document.title'), 'WindowEngine');
    assert.deepEqual(await page.evaluate(
      `[document.getElementById('picture').width, document.getElementById('picture').height]`),
    [319, 239]);

    await sleep(300); // the first ticks paint the canvas
    const start = readBmp(render(PATTERN_COUNT)); // press PATTERN_COUNT holds pattern 0 with its fresh palette
    const first = await shownPicture(page);
    const firstAt = performance.now();
    await sleep(1000);
    const second = await shownPicture(page);
    const elapsed = performance.now() - firstAt;

    const one = matchRotation(first, start);
    const two = matchRotation(second, start);
    assert.ok(one, 'the first screenshot is pattern 0 through one rotation');
    assert.ok(two, 'the second screenshot is pattern 0 through one rotation');
    assert.ok(one.inked > 200 && one.inked < 16 * 34 * 8 / 2, `caption ink: ${one.inked} pixels`);
    // A loaded machine may drop ticks (beside a CPU hog on every core, about half of them);
    // it never adds any. A step every 35 ms or slower would fail.
    const steps = (two.n - one.n + 256) % 256;
    const ticks = elapsed / 10;
    assert.ok(steps >= 0.3 * ticks && steps <= ticks + 10,
      `${steps} palette steps in ${elapsed.toFixed(0)} ms`);
  });

  test('every character key saves the next picture and updates the download link', async () => {
    assert.equal(await page.evaluate(`document.getElementById('download').download`), 'tintflux.bmp');
    const keys = [
      { key: 'a', code: 'KeyA', keyCode: 65, text: 'a' },
      { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' },
      { key: ' ', code: 'Space', keyCode: 32, text: ' ' },
      { key: 'Escape', code: 'Escape', keyCode: 27 },
      { key: 'Backspace', code: 'Backspace', keyCode: 8 },
      { key: 'Tab', code: 'Tab', keyCode: 9 },
      { key: 'z', code: 'KeyZ', keyCode: 90, modifiers: 2 }, // Ctrl+Z
      { key: 'Q', code: 'KeyQ', keyCode: 81, text: 'Q', modifiers: 8 }, // Shift+Q
      { key: '7', code: 'Digit7', keyCode: 55, text: '7' },
      { key: '.', code: 'Period', keyCode: 190, text: '.' },
      { key: 'é', code: 'KeyE', keyCode: 69, text: 'é' },
    ];
    // Keys that give no character; each is followed by one that does.
    const silent = new Map([
      [3, [{ key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37 }]],
      [9, [{ key: 'F1', code: 'F1', keyCode: 112 }]],
      [15, [{ key: 'Shift', code: 'ShiftLeft', keyCode: 16, modifiers: 8 },
        { key: 'Control', code: 'ControlLeft', keyCode: 17, modifiers: 2 }]],
    ]);
    for (let press = 1; press <= PRESSES; ++press) {
      const previous = await linkHref();
      for (const key of silent.get(press) ?? []) await page.press(key);
      await browser.closeOtherPages(page);
      if (press === 21) {
        // With the left Alt key held, Windows gives system characters, not WM_CHAR.
        const alt = { key: 'Alt', code: 'AltLeft', keyCode: 18, modifiers: 1 };
        await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...alt, windowsVirtualKeyCode: 18 });
        await page.press({ key: 'x', code: 'KeyX', keyCode: 88, modifiers: 1 });
        await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...alt, modifiers: 0, windowsVirtualKeyCode: 18 });
      }
      if (silent.has(press) || press === 21) {
        await sleep(150);
        assert.equal(await linkHref(), previous, `a key without a character before press ${press}`);
      }
      await page.press(keys[press % keys.length]);
      await page.waitFor(`document.getElementById('download').href !== ${JSON.stringify(previous)}`,
        10000, `the link after press ${press}`);
      assert.ok((await linkBytes()).equals(render(press)), `the picture after press ${press}`);
    }
    await sleep(200);
    assert.ok((await linkBytes()).equals(render(PRESSES)), 'no picture beyond the last press');
    assert.equal(render(PRESSES).length, 77878);
  });

  test('the latest picture is offered again after a reload', async () => {
    await page.reload();
    await page.waitFor(`!document.getElementById('download').hidden`, 30000, 'the link');
    assert.ok((await linkBytes()).equals(render(PRESSES)));
  });

  test('a second tab runs a copy of its own', async () => {
    const other = await browser.newPage();
    try {
      await other.goto(server.url);
      await other.waitFor(WINDOW_OPEN, 30000, 'its window');
      assert.match(await other.evaluate(`document.getElementById('status').textContent`), /Tap the picture/);
    } finally {
      await other.close();
      await page.send('Page.bringToFront');
    }
  });
});
