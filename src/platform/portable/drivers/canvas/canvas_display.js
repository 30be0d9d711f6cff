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
    // (bench/web/): a canvas in the processor's memory (willReadFrequently), with no GPU texture
    // to fill anew, handed to the compositor without waiting for the page's own frame
    // (desynchronized).
    if (!Module.canvasDisplayContext) {
      const canvas = document.getElementById('picture');
      Module.canvasDisplayContext = canvas.getContext('2d',
        { alpha: false, desynchronized: true, willReadFrequently: true });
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
  // The page is drawn once per animation frame: while it is seen, a wait with a timeout ends at
  // the next frame, whatever the timeout, and the program takes every step that fell due since,
  // a hundred a second on the program's clock however many frames the browser shows. Where the
  // browser holds frames back (a hidden page, a frame scrolled out of sight), the wait ends at
  // most twice a second and the steps due are taken then.
  CanvasSleep__deps: ['$CanvasClock'],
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
      let frame;
      let timer;
      const wake = () => {
        cancelAnimationFrame(frame);
        clearTimeout(timer);
        clock.wake = undefined;
        wakeUp();
      };
      clock.wake = () => queueMicrotask(wake);
      if (timeoutMs < 0 || clock.held) return;
      if (!document.hidden) frame = requestAnimationFrame(wake);
      timer = setTimeout(wake, Math.max(timeoutMs, UNSEEN_WAIT_MS));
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
