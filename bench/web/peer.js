// The peer of the web build for measuring: the same page, with the colour cycling written in
// plain JavaScript in place of the program. It shows picture.bmp (an 8-bit BMP beside the page)
// in the page's canvas and, every 10 ms, rotates the palette as the program does (red one entry
// down, green one entry up) and draws every pixel through a 256-entry table into putImageData.
'use strict';

const WIDTH = 319;
const HEIGHT = 239;

async function loadPicture() {
  const file = new DataView(await (await fetch('picture.bmp')).arrayBuffer());
  const offset = file.getUint32(10, true);
  const width = file.getInt32(18, true);
  const height = file.getInt32(22, true);
  const stride = Math.ceil(width / 4) * 4;
  const palette = [];
  for (let i = 0; i < 256; ++i) {
    palette.push([file.getUint8(54 + 4 * i + 2), file.getUint8(54 + 4 * i + 1), file.getUint8(54 + 4 * i)]);
  }
  const indexes = new Uint8Array(WIDTH * HEIGHT);
  for (let y = 0; y < HEIGHT; ++y) {
    for (let x = 0; x < WIDTH; ++x) {
      indexes[y * WIDTH + x] = file.getUint8(offset + (height - 1 - y) * stride + x);
    }
  }
  return { palette, indexes };
}

function showCanvas() {
  document.title = 'WindowEngine';
  const canvas = document.getElementById('picture');
  canvas.width = WIDTH;
  canvas.height = HEIGHT;
  return canvas.getContext('2d', { alpha: false });
}

loadPicture().then(({ palette, indexes }) => {
  const context = showCanvas();
  const image = new ImageData(WIDTH, HEIGHT);
  const pixels = new Uint32Array(image.data.buffer);
  const table = new Uint32Array(256);
  let red = palette.map((entry) => entry[0]);
  let green = palette.map((entry) => entry[1]);
  const blue = palette.map((entry) => entry[2]);
  const tick = () => {
    red = [...red.slice(1), red[0]];
    green = [green[255], ...green.slice(0, 255)];
    for (let i = 0; i < 256; ++i) {
      table[i] = 0xff000000 | (blue[i] << 16) | (green[i] << 8) | red[i];
    }
    for (let i = 0; i < pixels.length; ++i) pixels[i] = table[indexes[i]];
    context.putImageData(image, 0, 0);
  };
  tick();
  setInterval(tick, 10);
  document.getElementById('status').textContent = 'Cycling in plain JavaScript.';
});
