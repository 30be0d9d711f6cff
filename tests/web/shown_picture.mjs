// What the page shows of the program's picture, read from a screenshot of the whole viewport in
// device pixels, and how it compares with a saved picture: the palette rotation it shows.
import { readPng } from './png.mjs';

// The caption's cells: 34 characters of 8 x 16 pixels at (1, 1).
const CAPTION = { left: 1, top: 1, right: 1 + 34 * 8, bottom: 1 + 16 };

// The palette after n ticks: red moved n entries down, green n entries up.
function rotated(palette, n) {
  const size = palette.length;
  return palette.map((entry, i) => [
    palette[(i + n) % size][0], palette[(((i - n) % size) + size) % size][1], entry[2],
  ]);
}

// The palette entry nearest to a colour; the first of equals.
function nearest(palette, [red, green, blue]) {
  let best = 0;
  let bestDistance = Infinity;
  palette.forEach(([r, g, b], i) => {
    const distance = (r - red) ** 2 + (g - green) ** 2 + (b - blue) ** 2;
    if (distance < bestDistance) [best, bestDistance] = [i, distance];
  });
  return best;
}

const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
const inCaption = (x, y) =>
  x >= CAPTION.left && x < CAPTION.right && y >= CAPTION.top && y < CAPTION.bottom;

// The rotation n for which the screenshot shows `picture` through the palette rotated n times at
// every pixel, its caption cells in the two colours the caption was drawn in (the entries nearest
// to black and white), or, without `caption`, as the picture has them; null if there is none.
// Also returns how many caption pixels are ink.
export function matchRotation(shot, picture, { caption = true } = {}) {
  const ink = nearest(picture.palette, [0, 0, 0]);
  const paper = nearest(picture.palette, [255, 255, 255]);
  for (let n = 0; n < 256; ++n) {
    const colors = rotated(picture.palette, n);
    if (!same(shot.rgb(100, 100), colors[picture.index(100, 100)])) continue;
    let inked = 0;
    let matches = true;
    for (let y = 0; y < shot.height && matches; ++y) {
      for (let x = 0; x < shot.width && matches; ++x) {
        const seen = shot.rgb(x, y);
        if (!caption || !inCaption(x, y)) {
          matches = same(seen, colors[picture.index(x, y)]);
        } else if (same(seen, colors[ink])) {
          ++inked;
        } else {
          matches = same(seen, colors[paper]);
        }
      }
    }
    if (matches) return { n, inked };
  }
  return null;
}

// The canvas as the screen shows it: its place and size in device pixels, the device pixels per
// picture pixel, the first picture pixel whose block is not of one colour (null if none; not
// null either when the scale is not whole), and rgb(x, y) of picture pixel (x, y), the colour of
// its block's top-left device pixel.
export async function shownPicture(page) {
  const { rect, ratio, width, height } = await page.evaluate(`(() => {
    const canvas = document.getElementById('picture');
    const r = canvas.getBoundingClientRect();
    return { rect: { x: r.x, y: r.y, width: r.width, height: r.height },
             ratio: devicePixelRatio, width: canvas.width, height: canvas.height };
  })()`);
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
  const png = Buffer.from(data, 'base64');
  const shot = readPng(png);
  const deviceWidth = Math.round(rect.width * ratio);
  const deviceHeight = Math.round(rect.height * ratio);
  const scale = deviceWidth / width;
  const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
  // The first picture pixel whose block at (left, top) is not of one colour.
  const mixedBlock = (left, top) => {
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const color = shot.rgb(left + x * scale, top + y * scale);
        for (let i = 1; i < scale * scale; ++i) {
          const seen = shot.rgb(left + x * scale + (i % scale), top + y * scale + Math.floor(i / scale));
          if (!same(seen, color)) return { x, y };
        }
      }
    }
    return null;
  };
  // The layout's own rectangle may be a device pixel off where the screen shows it: the blocks
  // are looked for within two device pixels of it.
  let left = Math.round(rect.x * ratio);
  let top = Math.round(rect.y * ratio);
  let mixed = { x: 0, y: 0 };
  if (Number.isInteger(scale) && deviceHeight === scale * height) {
    search: for (const dy of [0, -1, 1, -2, 2]) {
      for (const dx of [0, -1, 1, -2, 2]) {
        mixed = mixedBlock(left + dx, top + dy);
        if (!mixed) {
          [left, top] = [left + dx, top + dy];
          break search;
        }
      }
    }
    if (mixed) mixed = mixedBlock(left, top);
  }
  return {
    png, viewport: { width: shot.width, height: shot.height },
    left, top, deviceWidth, deviceHeight, scale, width, height, mixedBlock: mixed,
    rgb: (x, y) => shot.rgb(left + x * scale, top + y * scale),
  };
}

// The canvas's own pixels and the page's time (`at`, in ms) when they were drawn, from a page
// that runs COUNT_DRAWS (program_page.mjs); `rotation(picture, options)` is matchRotation's
// answer for them. The time is the drawing's, not the grab's: a picture is on the canvas until
// the next is drawn, however late the grab comes.
export async function grabCanvas(page) {
  const grab = await page.evaluate(`(() => {
    const at = window.lastDrawAt;
    const canvas = document.getElementById('picture');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 0x8000) {
      text += String.fromCharCode(...rgba.subarray(i, i + 0x8000));
    }
    return { at, width: canvas.width, height: canvas.height, rgba: btoa(text) };
  })()`);
  const rgba = Buffer.from(grab.rgba, 'base64');
  const shot = {
    width: grab.width,
    height: grab.height,
    rgb: (x, y) => [...rgba.subarray(4 * (y * grab.width + x), 4 * (y * grab.width + x) + 3)],
  };
  return { at: grab.at, rotation: (picture, options) => matchRotation(shot, picture, options) };
}

// Palette steps a second between two grabs of the canvas showing `picture` (less than one turn
// of its palette apart; with or without the `caption`); null if either does not show it.
export function stepsPerSecond(first, second, picture, { caption = true } = {}) {
  const [from, to] = [first.rotation(picture, { caption }), second.rotation(picture, { caption })];
  if (!from || !to) return null;
  return ((to.n - from.n + 256) % 256) / ((second.at - first.at) / 1000);
}
