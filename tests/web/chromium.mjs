// Headless Chromium driven over the DevTools protocol on a pipe: no port, no dependencies.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// What makes screenshots exact and timers steady: sRGB without colour management, a fixed number
// of device pixels per CSS pixel, and no throttling of a page that the browser thinks nobody looks
// at.
const FLAGS = [
  '--headless=new', '--remote-debugging-pipe', '--no-first-run', '--no-default-browser-check',
  '--force-color-profile=srgb', '--window-size=1024,768',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows', '--disable-dev-shm-usage', '--disable-extensions',
  '--disable-component-update', '--disable-crash-reporter', '--disable-breakpad', '--disable-sync', '--mute-audio', '--hide-scrollbars',
];

// Chromium finds no usable GPU here and composites in software; with these switches it takes its
// GL on the processor (SwiftShader) for a GPU, and composites and draws canvases as on a machine
// with one.
export const SWIFTSHADER_AS_GPU = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist', '--enable-gpu-rasterization'];

export class Chromium {
  // `deviceScaleFactor` device pixels per CSS pixel: a page emulating a device of that ratio is
  // laid out and drawn as on the device itself (emulating another ratio only scales the picture
  // of a page laid out at this one). `flags` are further command-line switches.
  static async launch({ deviceScaleFactor = 1, flags: extraFlags = [] } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'tintflux-chromium-'));
    // As root (CI), Chromium refuses to start with its sandbox.
    const flags = [...FLAGS, `--force-device-scale-factor=${deviceScaleFactor}`,
      `--user-data-dir=${profile}`, ...extraFlags];
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    const child = spawn(CHROMIUM, [...flags, 'about:blank'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
    });
    const browser = new Chromium(child, profile);
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = new Promise((resolve) => child.once('exit', resolve));
    child.stderr.on('data', (data) => {
      this.stderr = (this.stderr + data).slice(-4000);
    });
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (data) => {
      buffer = Buffer.concat([buffer, data]);
      for (let end = buffer.indexOf(0); end >= 0; end = buffer.indexOf(0)) {
        this.receive(JSON.parse(buffer.subarray(0, end).toString('utf8')));
        buffer = buffer.subarray(end + 1);
      }
    });
    child.once('exit', () => {
      for (const { reject } of this.pending.values()) {
        reject(new Error(`Chromium ended; its last words: ${this.stderr}`));
      }
      this.pending.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!call) return;
      if (message.error) {
        call.reject(new Error(`${call.method}: ${message.error.message}`));
      } else {
        call.resolve(message.result);
      }
      return;
    }
    for (const listener of [...this.listeners]) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // The next event `method` of `sessionId` for which `accept` holds.
  waitForEvent(method, sessionId, accept = () => true, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners = this.listeners.filter((l) => l !== listener);
        reject(new Error(`no ${method} within ${timeoutMs} ms`));
      }, timeoutMs);
      const listener = (message) => {
        if (message.method !== method || message.sessionId !== sessionId) return;
        if (!accept(message.params)) return;
        clearTimeout(timer);
        this.listeners = this.listeners.filter((l) => l !== listener);
        resolve(message.params);
      };
      this.listeners.push(listener);
    });
  }

  // A new page; with `ownStorage`, in a browser context of its own (its own storage, service
  // workers and caches, gone when the page is closed).
  async newPage({ ownStorage = false } = {}) {
    const context = ownStorage ? await this.send('Target.createBrowserContext') : {};
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', ...context });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId, context.browserContextId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  // Closes every page but `keep` (F1, for one, opens the browser's help in a new page) and brings
  // `keep` to the front again.
  async closeOtherPages(keep) {
    const { targetInfos } = await this.send('Target.getTargets');
    for (const target of targetInfos) {
      if (target.type === 'page' && target.targetId !== keep.targetId) {
        await this.send('Target.closeTarget', { targetId: target.targetId });
      }
    }
    await keep.send('Page.bringToFront');
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), this.exited]);
    } catch {
      // It may already be gone.
    }
    if (this.child.exitCode === null) this.child.kill('SIGKILL');
    await this.exited;
    // Helpers of the browser may outlive it a moment and still hold its pipes or write to the
    // profile.
    for (const stream of [this.child.stderr, this.child.stdio[3], this.child.stdio[4]]) {
      stream.destroy();
    }
    try {
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch {
      // What is left is in the temporary folder.
    }
  }
}

export class Page {
  constructor(browser, targetId, sessionId, browserContextId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.browserContextId = browserContextId;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async goto(url) {
    const loaded = this.browser.waitForEvent('Page.loadEventFired', this.sessionId);
    await this.send('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = this.browser.waitForEvent('Page.loadEventFired', this.sessionId);
    await this.send('Page.reload');
    await loaded;
  }

  // The value of a JavaScript expression (awaited if it is a promise).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression, awaitPromise: true, returnByValue: true,
    });
    if (exceptionDetails) {
      throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    }
    return result.value;
  }

  // Polls `expression` until it is truthy; returns its value.
  async waitFor(expression, timeoutMs = 30000, what = expression) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  // A PNG of the page's pixels inside the CSS-pixel rectangle.
  async screenshot({ x, y, width, height }) {
    const { data } = await this.send('Page.captureScreenshot', {
      format: 'png', clip: { x, y, width, height, scale: 1 },
    });
    return Buffer.from(data, 'base64');
  }

  // One key press as a keyboard gives it: key down (with the text it types, if any), key up.
  async press({ key, code, keyCode, text, modifiers = 0 }) {
    const common = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, modifiers };
    await this.send('Input.dispatchKeyEvent', {
      type: text ? 'keyDown' : 'rawKeyDown', text, unmodifiedText: text, ...common,
    });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  }

  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    }
  }

  // One tap of a finger, on a page that emulates a touch screen.
  async tap(x, y) {
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // The page as a device of `width` x `height` CSS pixels with `ratio` device pixels per CSS pixel
  // shows it, with a touch screen if `touch`.
  async emulate({ width, height, ratio, touch = false }) {
    await this.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: ratio, mobile: touch,
    });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: touch, maxTouchPoints: 5 });
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
    if (this.browserContextId) {
      await this.browser.send('Target.disposeBrowserContext', { browserContextId: this.browserContextId });
    }
  }
}
