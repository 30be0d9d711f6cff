// One page in headless Chromium with the network off, driven from Python one request at a time
// through the one DevTools client of the tests (tests/web/chromium.mjs):
//   node page_session.mjs URL WIDTH HEIGHT RATIO [--reduced-motion]
// opens URL on a screen of WIDTH x HEIGHT CSS pixels of RATIO device pixels each, then answers
// each JSON line on its standard input with one JSON line on its standard output:
//   {"evaluate": EXPRESSION}  ->  {"value": its value}
//   {"click": [X, Y]}         ->  {}  (a left click at CSS pixel X, Y)
//   {"press": KEY}            ->  {}  (a key press: {key, code, keyCode, text} as DevTools has it)
//   {"screenshot": true}      ->  {"png": the whole screen in device pixels, base64}
//   {"report": true}          ->  {"thrown": what the page threw, "asked": every URL it asked for}
// A request that fails is answered {"error": why}. The end of its input closes the browser.
import { createInterface } from 'node:readline';

import { Chromium } from '../../web/chromium.mjs';

const [url, width, height, ratio, ...rest] = process.argv.slice(2);
const reducedMotion = rest.includes('--reduced-motion');
if (!ratio || rest.some((arg) => arg !== '--reduced-motion')) {
  console.error('usage: page_session.mjs URL WIDTH HEIGHT RATIO [--reduced-motion]');
  process.exit(2);
}
const screen = { width: Number(width), height: Number(height), ratio: Number(ratio) };
const reply = (message) => process.stdout.write(`${JSON.stringify(message)}\n`);

const browser = await Chromium.launch({ deviceScaleFactor: screen.ratio });
try {
  const page = await browser.newPage();
  const thrown = [];
  const asked = new Set();
  browser.listeners.push((message) => {
    if (message.sessionId !== page.sessionId) return;
    if (message.method === 'Runtime.exceptionThrown') {
      const details = message.params.exceptionDetails;
      thrown.push(details.exception?.description ?? details.text);
    } else if (message.method === 'Network.requestWillBeSent') {
      asked.add(message.params.request.url);
    }
  });
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', {
    offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1,
  });
  await page.emulate(screen);
  if (reducedMotion) {
    await page.send('Emulation.setEmulatedMedia', {
      features: [{ name: 'prefers-reduced-motion', value: 'reduce' }],
    });
  }
  await page.goto(url);
  reply({ opened: true });

  const answer = async (request) => {
    if ('evaluate' in request) return { value: await page.evaluate(request.evaluate) };
    if ('click' in request) {
      await page.click(...request.click);
      return {};
    }
    if ('press' in request) {
      await page.press(request.press);
      return {};
    }
    if ('screenshot' in request) {
      const png = await page.screenshot({ x: 0, y: 0, width: screen.width, height: screen.height });
      return { png: png.toString('base64') };
    }
    if ('report' in request) return { thrown, asked: [...asked] };
    throw new Error(`unknown request ${JSON.stringify(request)}`);
  };
  for await (const line of createInterface({ input: process.stdin })) {
    try {
      reply(await answer(JSON.parse(line)));
    } catch (error) {
      reply({ error: error.message });
    }
  }
} catch (error) {
  console.error(`page_session.mjs: ${error.message}`);
  process.exitCode = 1;
} finally {
  await browser.close();
}
