// The page's side of the canvas display (canvas_display.cpp): the frame element and its canvas,
// and the wait that gives the page its event loop back.
mergeInto(LibraryManager.library, {
  // The part of the page that windows may use.
  CanvasDesktopWidth: function () {
    return document.getElementById('desktop').clientWidth;
  },
  CanvasDesktopHeight: function () {
    return document.getElementById('desktop').clientHeight;
  },

  // Puts the frame at the outer rectangle and the canvas at the client rectangle within it, the
  // canvas's CSS size equal to its pixel size.
  CanvasPlaceFrame: function (titlePointer, left, top, width, height, clientLeft, clientTop,
    clientWidth, clientHeight) {
    const frame = document.getElementById('window');
    const title = UTF8ToString(titlePointer);
    document.getElementById('window-title').textContent = title;
    document.title = title;
    Object.assign(frame.style, {
      left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px`,
    });
    frame.style.setProperty('--client-left', `${clientLeft}px`);
    frame.style.setProperty('--client-top', `${clientTop}px`);
    const canvas = document.getElementById('window-client');
    canvas.width = clientWidth;
    canvas.height = clientHeight;
    Object.assign(canvas.style, { width: `${clientWidth}px`, height: `${clientHeight}px` });
  },

  CanvasSetFrameVisible: function (visible) {
    document.getElementById('window').hidden = !visible;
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
    if (!Module.canvasDisplayContext) {
      const canvas = document.getElementById('window-client');
      Module.canvasDisplayContext = canvas.getContext('2d', { alpha: false });
    }
    Module.canvasDisplayContext.putImageData(image, 0, 0);
  },

  // Gives the page its event loop back until CanvasWake() is called or `timeoutMs` has passed (a
  // negative timeout: until CanvasWake()).
  CanvasSleep: function (timeoutMs) {
    return Asyncify.handleAsync(() => new Promise((resolve) => {
      const timer = timeoutMs >= 0 ? setTimeout(resolve, timeoutMs) : undefined;
      Module.canvasDisplayWake = () => {
        clearTimeout(timer);
        resolve();
      };
    }).then(() => {
      Module.canvasDisplayWake = undefined;
    }));
  },

  CanvasWake: function () {
    if (Module.canvasDisplayWake) Module.canvasDisplayWake();
  },
});
