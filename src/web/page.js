// The page around the program: the picture fitted to the screen, tap or click for the next one,
// the pause, full screen and download controls, the screen kept awake while the colours run,
// the program's messages, and the service worker that keeps the page for offline use.
//
// Every character key belongs to the program. The controls are reached with the arrow keys (which
// give no character); Enter, or Space on a button, then operates the one that has the focus.
// Clicking or tapping a control leaves the focus where it was.
'use strict';

const stage = document.getElementById('stage');
const picture = document.getElementById('picture');
const controls = document.getElementById('controls');
const pauseButton = document.getElementById('pause');
const fullScreenButton = document.getElementById('full-screen');
const downloadLink = document.getElementById('download');
const statusLine = document.getElementById('status');
const messages = document.getElementById('messages');

const FOCUS_STEPS = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };

let running = false;
let held = matchMedia('(prefers-reduced-motion: reduce)').matches;
let patternOnShow = 0;

// The largest whole number of device pixels per picture pixel that fits the stage, centred on
// whole device pixels so that every picture pixel is a sharp block.
function fitPicture(deviceWidth, deviceHeight) {
  const ratio = devicePixelRatio;
  const scale = Math.max(1, Math.min(Math.floor(deviceWidth / picture.width),
    Math.floor(deviceHeight / picture.height)));
  const width = scale * picture.width;
  const height = scale * picture.height;
  Object.assign(picture.style, {
    width: `${width / ratio}px`,
    height: `${height / ratio}px`,
    left: `${Math.max(0, Math.floor((deviceWidth - width) / 2)) / ratio}px`,
    top: `${Math.max(0, Math.floor((deviceHeight - height) / 2)) / ratio}px`,
  });
}

let stageDevicePixels = null;
function refit() {
  if (stageDevicePixels) fitPicture(stageDevicePixels.width, stageDevicePixels.height);
}
// The stage's size in device pixels is exactly known from its device-pixel box; where that box
// is missing, or disagrees with the pixel ratio by more than rounding (as in Chromium's device
// emulation, which reports CSS pixels there), from its CSS size and the ratio.
new ResizeObserver(([entry]) => {
  const estimate = (cssPixels) => Math.round(cssPixels * devicePixelRatio);
  const width = estimate(entry.contentRect.width);
  const height = estimate(entry.contentRect.height);
  const exact = entry.devicePixelContentBoxSize?.[0];
  const trusted = exact && Math.abs(exact.inlineSize - width) <= 1 &&
    Math.abs(exact.blockSize - height) <= 1;
  stageDevicePixels = trusted ? { width: exact.inlineSize, height: exact.blockSize } : { width, height };
  refit();
}).observe(stage, { box: 'device-pixel-content-box' });
// The program sets the canvas's size in pixels when it opens its window.
new MutationObserver(refit).observe(picture, { attributes: true, attributeFilter: ['width', 'height'] });

function describePicture() {
  picture.setAttribute('aria-label',
    `Pattern ${patternOnShow}, ${held ? 'paused' : 'colours cycling'}`);
}

// The screen stays on while the colours run; the browser lets go of the lock when the page is
// hidden, and it is asked for again when the page comes back.
let wakeLock = null;
let wakeLockWanted = false;
async function keepScreenAwake() {
  wakeLockWanted = running && !held && document.visibilityState === 'visible';
  if (wakeLockWanted && !wakeLock && navigator.wakeLock) {
    wakeLock = navigator.wakeLock.request('screen').then((lock) => {
      lock.addEventListener('release', () => {
        wakeLock = null;
      });
      if (!wakeLockWanted) lock.release();
      return lock;
    }, () => {
      wakeLock = null; // refused: the screen may dim
    });
  } else if (!wakeLockWanted && wakeLock) {
    const lock = await wakeLock;
    if (lock && !wakeLockWanted) lock.release();
  }
}
document.addEventListener('visibilitychange', keepScreenAwake);

function setHeld(hold) {
  held = hold;
  if (Module.setShowHeld) Module.setShowHeld(held);
  pauseButton.textContent = held ? 'Play' : 'Pause';
  if (running) statusLine.textContent = held ? 'Paused.' : 'Playing.';
  describePicture();
  keepScreenAwake();
}
pauseButton.addEventListener('click', () => setHeld(!held));

if (document.fullscreenEnabled) {
  fullScreenButton.hidden = false;
  fullScreenButton.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  });
  document.addEventListener('fullscreenchange', () => {
    fullScreenButton.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  });
}

controls.addEventListener('mousedown', (event) => {
  if (event.target.closest('button, a')) event.preventDefault();
});

// Ahead of the program's own key handling, which takes every key that gives a character.
window.addEventListener('keydown', (event) => {
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  const reachable = [...controls.querySelectorAll('button:not([hidden]), a[href]:not([hidden])')];
  const focused = reachable.indexOf(document.activeElement);
  const operates = event.key === 'Enter' ||
    (event.key === ' ' && document.activeElement.tagName === 'BUTTON');
  if (focused >= 0 && operates) {
    event.stopImmediatePropagation();
    return;
  }
  const step = FOCUS_STEPS[event.key];
  if (step === undefined || reachable.length === 0) return;
  event.preventDefault();
  const next = focused < 0 ? (step > 0 ? 0 : reachable.length - 1)
    : (focused + step + reachable.length) % reachable.length;
  reachable[next].focus();
}, true);

function showMessage(text) {
  messages.textContent += text + '\n';
}

var Module = {
  print: showMessage,
  printErr: showMessage,
  onRuntimeInitialized() {
    running = true;
    setHeld(held);
    statusLine.textContent = held
      ? 'Paused. Tap the picture or press a key for the next one.'
      : 'Tap the picture or press a key for the next one.';
  },
  onPictureSaved(bytes) {
    if (downloadLink.href) URL.revokeObjectURL(downloadLink.href);
    downloadLink.href = URL.createObjectURL(new Blob([bytes], { type: 'image/bmp' }));
    downloadLink.hidden = false;
    patternOnShow = Module._PatternOnShow();
    describePicture();
  },
  onProgramEnded(exitCode) {
    running = false;
    keepScreenAwake();
    statusLine.textContent = `The program has ended with exit code ${exitCode}.`;
    document.title = `tintflux (ended, exit code ${exitCode})`;
  },
  onAbort(reason) {
    running = false;
    keepScreenAwake();
    statusLine.textContent = `The program stopped: ${reason}`;
  },
};

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service_worker.js').catch(() => {
    // Not served over HTTPS or from this machine: no offline use.
  });
}
