// The page around the program: the picture fitted to the screen, tap or click for the next one,
// the pause, full screen and download controls, the screen kept awake while the colours run,
// the program's messages, and the service worker that keeps the page for offline use.
//
// Every character key belongs to the program. The controls are operated by pointer, by screen
// reader, and from the keyboard with keys that give the program no character: their access keys
// (Alt+P and Alt+S in most browsers; the program takes no character while the left Alt key is
// held) and, for full screen, F11 and Alt+Enter.
'use strict';

const stage = document.getElementById('stage');
const picture = document.getElementById('picture');
const controls = document.getElementById('controls');
const pauseButton = document.getElementById('pause');
const fullScreenButton = document.getElementById('full-screen');
const downloadLink = document.getElementById('download');
const statusLine = document.getElementById('status');
const messages = document.getElementById('messages');

let running = false;
let held = matchMedia('(prefers-reduced-motion: reduce)').matches;
let patternOnShow = 0;
let notKeptSaid = false; // the status line has said that a save was not kept

// The largest whole number of device pixels per picture pixel that fits the stage, centred on
// whole device pixels so that every picture pixel is a sharp block.
function fitPicture(deviceWidth, deviceHeight) {
  const ratio = devicePixelRatio;
  const scale = Math.max(1, Math.min(Math.floor(deviceWidth / picture.width),
    Math.floor(deviceHeight / picture.height)));
  const width = scale * picture.width;
  const height = scale * picture.height;
  // In CSS pixels, a hair above the device pixel (layout keeps 1/64 of a CSS pixel), so that it
  // lands on that device pixel whether the browser snaps by rounding or by cutting off.
  const css = (devicePixels) => `${Math.ceil((devicePixels / ratio) * 64) / 64}px`;
  Object.assign(picture.style, {
    width: css(width),
    height: css(height),
    left: css(Math.max(0, Math.floor((deviceWidth - width) / 2))),
    top: css(Math.max(0, Math.floor((deviceHeight - height) / 2))),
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
let wakeLock = null; // the request of the lock asked for or held
function keepScreenAwake() {
  const wanted = running && !held && document.visibilityState === 'visible';
  if (wanted && !wakeLock && navigator.wakeLock) {
    const request = navigator.wakeLock.request('screen');
    wakeLock = request;
    request.then((lock) => {
      lock.addEventListener('release', () => {
        if (wakeLock === request) wakeLock = null;
      });
      if (wakeLock !== request) lock.release();
    }, () => {
      if (wakeLock === request) wakeLock = null; // refused: the screen may dim
    });
  } else if (!wanted && wakeLock) {
    const request = wakeLock;
    wakeLock = null;
    request.then((lock) => lock.release(), () => {});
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

// Clicking or tapping a control leaves the focus where it was, so that the next key is the
// program's as before.
controls.addEventListener('mousedown', (event) => {
  if (event.target.closest('button, a')) event.preventDefault();
});

// Full screen also on the keys the desktop viewer uses for it; neither gives a character.
window.addEventListener('keydown', (event) => {
  const altEnter = event.key === 'Enter' && event.altKey && !event.ctrlKey && !event.metaKey &&
    !event.getModifierState('AltGraph');
  if ((event.key === 'F11' || altEnter) && !fullScreenButton.hidden) {
    event.preventDefault();
    fullScreenButton.click();
  }
});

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
  // A save the browser's storage did not keep is said once, until one is kept again; the
  // picture is still offered for download from the page's memory.
  onPictureKept(kept, reason) {
    if (!kept && !notKeptSaid) {
      statusLine.textContent =
        `This picture was not kept in the browser's storage (${reason}); it can still be downloaded.`;
    }
    notKeptSaid = !kept;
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
