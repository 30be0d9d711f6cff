// The page's side of the canvas display (canvas_display.cpp): the canvas, the clock the page can
// hold, and the wait that gives the page its event loop back.
//
// The page holds the show with Module.setShowHeld(true) and lets it go on with
// Module.setShowHeld(false). While it is held the program's clock stands still, so no timer falls
// due and the show stays where it is; it goes on from there. Input while held lets the clock move
// to the next step the program waits for, once, so that a new picture is seen. The very first
// step is always let through: the program paints its first picture on it.
mergeInto(LibraryManager.library, {
  $CanvasClock: {
    held: false,
    heldAt: 0, // the clock's reading while held
    behind: 0, // how far the clock is behind the page's: the time it was held
    step: true,
    wake: undefined,
    now: function () {
      return CanvasClock.held ? CanvasClock.heldAt : performance.now() - CanvasClock.behind;
    },
    setHeld: function (held) {
      if (held === CanvasClock.held) return;
      if (held) {
        CanvasClock.heldAt = CanvasClock.now();
      } else {
        CanvasClock.behind = performance.now() - CanvasClock.heldAt;
      }
      CanvasClock.held = held;
      if (CanvasClock.wake) CanvasClock.wake();
    },
  },
  $CanvasClock__postset: 'Module.setShowHeld = (held) => CanvasClock.setHeld(held);',

  // The display's frames as the page last saw them: how far apart they come and when one began,
  // from the times of two animation frames in a row, seen anew every few seconds (the frame rate
  // changes with the screen, and with how busy the page is). The program is woken by a timer in
  // the middle of a frame, so that the picture it draws then is on the screen at the next one:
  // waking at every animation frame instead makes the browser run its whole rendering of the page
  // for each, which costs the renderer more than drawing the picture does.
  $CanvasFrames: {
    SEEN_AGAIN_MS: 2000,
    // Two frames further apart were not in a row (the page was hidden, or its main thread stuck).
    LONGEST_INTERVAL_MS: 100,
    interval: 1000 / 60,
    began: 0,
    seenAt: -Infinity,
    looking: false,
    // Looks at the next two animation frames, unless it did so lately or is doing so.
    see: function () {
      const frames = CanvasFrames;
      if (frames.looking || performance.now() - frames.seenAt < frames.SEEN_AGAIN_MS) return;
      frames.looking = true;
      requestAnimationFrame((first) => requestAnimationFrame((second) => {
        if (second - first <= frames.LONGEST_INTERVAL_MS) {
          frames.interval = second - first;
          frames.began = second;
        }
        frames.seenAt = performance.now();
        frames.looking = false;
      }));
    },
    // The first middle of a frame at or after `time`.
    middleAfter: function (time) {
      const frames = CanvasFrames;
      if (!(frames.interval > 0)) return time;
      const middle = frames.began + frames.interval / 2;
      return middle + Math.ceil((time - middle) / frames.interval) * frames.interval;
    },
  },

  CanvasViewportWidth: function () {
    return document.documentElement.clientWidth;
  },
  CanvasViewportHeight: function () {
    return document.documentElement.clientHeight;
  },

  // The canvas holds the client area pixel for pixel; the page's title is the window's.
  CanvasSetUp: function (titlePointer, width, height) {
    document.title = UTF8ToString(titlePointer);
    const canvas = document.getElementById('picture');
    canvas.width = width;
    canvas.height = height;
  },

  // Shows `width` x `height` RGBA pixels. The ImageData over them is kept while the module's
  // memory stays where it is (growing the memory moves it).
  CanvasDraw: function (rgba, width, height) {
    let image = Module.canvasDisplayImage;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba ||
        image.width !== width || image.height !== height) {
      const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
      image = Module.canvasDisplayImage = new ImageData(bytes, width, height);
    }
    // The cheapest way to show a new picture of 319 x 239 pixels every frame, as measured
    // (bench/web/): handed to the compositor as it is drawn, with no rendering of the page
    // (desynchronized). Not willReadFrequently: a desynchronized canvas kept in the processor's
    // memory is never seen where Chromium composites on a GPU.
    if (!Module.canvasDisplayContext) {
      const canvas = document.getElementById('picture');
      Module.canvasDisplayContext = canvas.getContext('2d', { alpha: false, desynchronized: true });
    }
    Module.canvasDisplayContext.putImageData(image, 0, 0);
  },

  CanvasNow__deps: ['$CanvasClock'],
  CanvasNow: function () {
    return CanvasClock.now();
  },

  // Gives the page its event loop back until CanvasWake() is called or the wait is over (a
  // negative timeout: only CanvasWake() ends it). While the show is held, only a step it may take
  // ends the wait by itself.
  //
  // The page is drawn at most once per frame of the display: while it is seen, a wait with a
  // timeout lasts until the middle of the frame in which it is over, and the program takes every
  // step that fell due since, a hundred a second on the program's clock however many frames the
  // browser shows. While the page is hidden, the wait lasts at least half a second and the steps
  // due are taken then.
  CanvasSleep__deps: ['$CanvasClock', '$CanvasFrames'],
  CanvasSleep: function (timeoutMs) {
    const UNSEEN_WAIT_MS = 500;
    const clock = CanvasClock;
    // When the wait is over, the program's stack is rewound through this call again, and only
    // handleSleep may answer that. A wake from within a call of the program (CanvasWake may be
    // one) waits until that call has returned.
    return Asyncify.handleSleep((wakeUp) => {
      if (timeoutMs >= 0 && clock.held && clock.step) {
        clock.step = false;
        clock.heldAt += timeoutMs;
        wakeUp();
        return;
      }
      if (timeoutMs >= 0 && !clock.held) clock.step = false; // the step comes by itself
      let timer;
      const wake = () => {
        clearTimeout(timer);
        clock.wake = undefined;
        wakeUp();
      };
      clock.wake = () => queueMicrotask(wake);
      if (timeoutMs < 0 || clock.held) return;
      const now = performance.now();
      let until = now + Math.max(timeoutMs, UNSEEN_WAIT_MS);
      if (!document.hidden) {
        CanvasFrames.see();
        until = CanvasFrames.middleAfter(now + timeoutMs);
      }
      timer = setTimeout(wake, Math.ceil(until - now));
    });
  },

  CanvasWake__deps: ['$CanvasClock'],
  CanvasWake: function () {
    if (CanvasClock.wake) CanvasClock.wake();
  },

  CanvasLetHeldShowStep__deps: ['$CanvasClock'],
  CanvasLetHeldShowStep: function () {
    if (CanvasClock.held) CanvasClock.step = true;
  },
});
