// The web page as a phone shows it, for scripts/make_pictures.py: a screenshot, in the phone's
// own pixels, of the page served from SITE (a web build's site folder) in headless Chromium:
//
//   node scripts/page_on_phone.mjs SITE OUT.png
//
// The same pixels on every run: the page starts paused on its first picture, as it does for a
// visitor who asked for reduced motion; the text is drawn by Skia's software rasteriser in the
// DejaVu Sans of fonts-dejavu-core alone (a font configuration of our own names no other font),
// in grey levels with no hinting, no subpixel placement and no LCD colours; nothing blinks,
// scrolls or moves. CHROMIUM names the browser (default /usr/bin/chromium).
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Chromium } from '../tests/web/chromium.mjs';
import { serve } from '../tests/web/static_server.mjs';

// A common phone held upright: 412 x 915 CSS pixels at 2.625 device pixels per CSS pixel.
const PHONE = { width: 412, height: 915, ratio: 2.625, touch: true };
const FONT_FOLDER = '/usr/share/fonts/truetype/dejavu';
const FONT = `${FONT_FOLDER}/DejaVuSans.ttf`;

const FLAGS = [
  '--disable-gpu', '--disable-gpu-compositing', '--disable-gpu-rasterization',
  '--disable-skia-runtime-opts', '--num-raster-threads=1', '--disable-partial-raster',
  '--font-render-hinting=none', '--disable-font-subpixel-positioning', '--disable-lcd-text',
  '--disable-threaded-animation', '--disable-threaded-scrolling', '--disable-smooth-scrolling',
];

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node scripts/page_on_phone.mjs SITE OUT.png');
  process.exit(2);
}
if (!existsSync(FONT)) {
  console.error(`page_on_phone.mjs: no ${FONT} (fonts-dejavu-core: scripts/setup.sh test installs it)`);
  process.exit(1);
}

// Fontconfig sees the one font folder, with a cache of its own.
const fonts = mkdtempSync(join(tmpdir(), 'tintflux-phone-fonts-'));
writeFileSync(join(fonts, 'fonts.conf'), `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>${FONT_FOLDER}</dir>
  <selectfont>
    <rejectfont><glob>*</glob></rejectfont>
    <acceptfont><glob>${FONT}</glob></acceptfont>
  </selectfont>
  <cachedir>${fonts}/cache</cachedir>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>false</bool></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
  </match>
</fontconfig>
`);
process.env.FONTCONFIG_FILE = join(fonts, 'fonts.conf');

const server = await serve(site);
const browser = await Chromium.launch({ deviceScaleFactor: PHONE.ratio, flags: FLAGS });
try {
  const page = await browser.newPage({ ownStorage: true });
  await page.emulate(PHONE);
  await page.send('Emulation.setEmulatedMedia', {
    features: [{ name: 'prefers-reduced-motion', value: 'reduce' }],
  });
  await page.goto(server.url);
  // Until the page has loaded there may be no such element (a server not reached gives the
  // browser's own error page): it is waited for like the rest.
  await page.waitFor(`(document.getElementById('picture')?.style.width ?? '') !== '' &&
    document.getElementById('status').textContent.startsWith('Paused.') &&
    Module.canvasDisplayContext !== undefined`,
  30000, 'the first picture, paused');
  await page.evaluate(`document.fonts.ready.then(() => new Promise((r) =>
    requestAnimationFrame(() => requestAnimationFrame(r))))`);
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
  writeFileSync(out, Buffer.from(data, 'base64'));
} finally {
  await browser.close();
  await server.close();
  rmSync(fonts, { recursive: true, force: true });
}
