// The web build's page, served from its folder and open in a headless Chromium of its own, once
// the program has opened its window, and what the tests and the bench watch it by.
import { Chromium } from './chromium.mjs';
import { serve } from './static_server.mjs';

// The program has opened its window: the canvas holds its client area.
export const WINDOW_OPEN = `document.getElementById('picture').width === 319`;

// { server, browser, page, close() } for the page of the web build in `web`.
export async function openProgramPage(web) {
  const server = await serve(web);
  let browser;
  try {
    browser = await Chromium.launch();
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.waitFor(WINDOW_OPEN, 30000, 'the window');
    const close = async () => {
      await browser.close();
      await server.close();
    };
    return { server, browser, page, close };
  } catch (error) {
    await browser?.close();
    await server.close();
    throw error;
  }
}

// A script for the page's first moment: counts the pictures drawn into the canvas in
// window.draws and notes the page's time of the first in window.firstDrawAt, of the latest in
// window.lastDrawAt.
export const COUNT_DRAWS = `(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.draws = 0;
  window.firstDrawAt = null;
  window.lastDrawAt = null;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.lastDrawAt = performance.now();
    if (window.firstDrawAt === null) window.firstDrawAt = window.lastDrawAt;
    ++window.draws;
    return put.apply(this, args);
  };
})();`;
