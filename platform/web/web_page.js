// The page's side of the browser backend (web_backend.cpp): the canvas and
// its input, the waits that yield to the browser, message boxes and the
// child windows drawn over the canvas. Linked with --js-library.
mergeInto(LibraryManager.library, {
  $VlmrWeb: {
    events: [],
    wake: null,        // resumes a wait for input, when one is waiting
    lockWanted: false,
    children: {},
    canvas: function() { return Module['canvas']; },
    push: function(event) {
      VlmrWeb.events.push(event);
      if (VlmrWeb.wake) { var w = VlmrWeb.wake; VlmrWeb.wake = null; w(); }
    },
    // A point of a mouse event in canvas pixels.
    at: function(e) {
      var c = VlmrWeb.canvas(), r = c.getBoundingClientRect();
      var sx = r.width > 0 ? c.width / r.width : 1, sy = r.height > 0 ? c.height / r.height : 1;
      return [Math.floor((e.clientX - r.left) * sx), Math.floor((e.clientY - r.top) * sy)];
    },
    locked: function() { return document.pointerLockElement === VlmrWeb.canvas(); },
  },

  vlmr_web_open__deps: ['$VlmrWeb', '$EGL', '$Asyncify'],
  vlmr_web_open: function(screenWidth, screenHeight) {
    var c = VlmrWeb.canvas();
    // A main that has waited returns to the browser, not to the runtime:
    // its return ends the program here, with its exit code, as a main that
    // never waited does.
    Asyncify.asyncPromiseHandlers = {
      resolve: function(code) {
        try {
          exit(code);
        } catch (e) {
          if (!(e instanceof ExitStatus)) throw e;
        }
      },
      reject: function(e) { throw e; },
    };
    // The frame stays in the canvas after it is shown: what the driver reads
    // back after a present, and what the page shows once the program ended.
    EGL.contextAttributes.preserveDrawingBuffer = true;
    c.tabIndex = 0;
    var keys = function(down) {
      return function(e) {
        // The browser's own keys stay the browser's; everything else is the program's.
        if (e.code === 'F5' || e.code === 'F12') return;
        e.preventDefault();
        VlmrWeb.push({t: down ? 1 : 2, code: e.code});
      };
    };
    c.addEventListener('keydown', keys(true));
    c.addEventListener('keyup', keys(false));
    c.addEventListener('mousedown', function(e) {
      e.preventDefault();
      c.focus();
      if (VlmrWeb.lockWanted && !VlmrWeb.locked() && c.requestPointerLock) c.requestPointerLock();
      var p = VlmrWeb.at(e);
      VlmrWeb.push({t: 3, button: e.button, x: p[0], y: p[1]});
    });
    // A button let go outside the canvas is still the program's release.
    window.addEventListener('mouseup', function(e) {
      var p = VlmrWeb.at(e);
      VlmrWeb.push({t: 4, button: e.button, x: p[0], y: p[1]});
    });
    window.addEventListener('mousemove', function(e) {
      var p = VlmrWeb.at(e), locked = VlmrWeb.locked();
      if (!locked && e.target !== c && !e.buttons) return;
      VlmrWeb.push({t: 5, x: p[0], y: p[1], dx: e.movementX | 0, dy: e.movementY | 0, locked: locked});
    });
    c.addEventListener('wheel', function(e) {
      e.preventDefault();
      if (e.deltaY !== 0) VlmrWeb.push({t: 6, notches: e.deltaY < 0 ? 1 : -1});
    }, {passive: false});
    c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    c.addEventListener('blur', function() { VlmrWeb.push({t: 7}); });
    c.focus();
  },

  vlmr_web_canvas_size__deps: ['$VlmrWeb'],
  vlmr_web_canvas_size: function(width, height) {
    var c = VlmrWeb.canvas();
    c.width = width;
    c.height = height;
    c.style.width = width + 'px';
    c.style.height = height + 'px';
    var layer = document.getElementById('velmora-children');
    if (layer) { layer.style.width = width + 'px'; layer.style.height = height + 'px'; }
  },

  vlmr_web_next_event__deps: ['$VlmrWeb'],
  vlmr_web_next_event: function(fields, code, codeSize) {
    var e = VlmrWeb.events.shift();
    if (!e) return 0;
    var values = [e.t, 0, 0, 0, 0, 0];
    if (e.t === 1 || e.t === 2) stringToUTF8(e.code, code, codeSize);
    else if (e.t === 3 || e.t === 4) values = [e.t, e.button, e.x, e.y, 0, 0];
    else if (e.t === 5) values = [e.t, e.x, e.y, e.dx, e.dy, e.locked ? 1 : 0];
    else if (e.t === 6) values = [e.t, e.notches, 0, 0, 0, 0];
    for (var i = 0; i < 6; i++) HEAP32[(fields >> 2) + i] = values[i];
    return 1;
  },

  // Also keeps the page's figures: when the first frame was presented
  // (Module.firstFrameAt, in performance.now() time) and the time the program
  // worked on each frame since the last one was shown (Module.frameWork, ms).
  vlmr_web_wait_frame__deps: ['$Asyncify', '$VlmrWeb'],
  vlmr_web_wait_frame: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      // (Here, not before: the call is made again when the program resumes.)
      var now = performance.now();
      if (!Module.firstFrameAt) Module.firstFrameAt = now;
      if (VlmrWeb.shownAt !== undefined) {
        Module.frameWork = Module.frameWork || [];
        if (Module.frameWork.length < 100000) Module.frameWork.push(now - VlmrWeb.shownAt);
      }
      requestAnimationFrame(function() {
        VlmrWeb.shownAt = performance.now();
        wakeUp();
      });
    });
  },

  vlmr_web_wait_event__deps: ['$Asyncify', '$VlmrWeb'],
  vlmr_web_wait_event: function(timeout) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (VlmrWeb.events.length) return setTimeout(wakeUp, 0);
      var timer = null;
      VlmrWeb.wake = function() { if (timer !== null) clearTimeout(timer); wakeUp(); };
      if (timeout >= 0) timer = setTimeout(function() { VlmrWeb.wake = null; wakeUp(); }, timeout);
    });
  },

  vlmr_web_message_box__deps: ['$Asyncify'],
  vlmr_web_message_box: function(text, caption) {
    text = UTF8ToString(text);
    caption = UTF8ToString(caption);
    return Asyncify.handleSleep(function(wakeUp) {
      var box = document.createElement('dialog');
      box.className = 'velmora-box';
      var title = document.createElement('h2');
      title.textContent = caption;
      var body = document.createElement('p');
      body.textContent = text;
      var ok = document.createElement('button');
      ok.textContent = 'OK';
      ok.addEventListener('click', function() { box.close(); box.remove(); wakeUp(); });
      box.appendChild(title);
      box.appendChild(body);
      box.appendChild(ok);
      document.body.appendChild(box);
      box.showModal();
      ok.focus();
    });
  },

  vlmr_web_show_child__deps: ['$VlmrWeb'],
  vlmr_web_show_child: function(id, x, y, width, height, rgba, visible) {
    var layer = document.getElementById('velmora-children');
    if (!layer) return;
    var c = VlmrWeb.children[id];
    if (!c) {
      c = VlmrWeb.children[id] = document.createElement('canvas');
      c.style.position = 'absolute';
      c.style.pointerEvents = 'none';
      layer.appendChild(c);
    }
    c.style.display = visible ? 'block' : 'none';
    if (!visible) return;
    c.style.left = x + 'px';
    c.style.top = y + 'px';
    c.width = width;
    c.height = height;
    var picture = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)),
                                width, height);
    c.getContext('2d').putImageData(picture, 0, 0);
  },

  vlmr_web_forget_child__deps: ['$VlmrWeb'],
  vlmr_web_forget_child: function(id) {
    var c = VlmrWeb.children[id];
    if (c) { c.remove(); delete VlmrWeb.children[id]; }
  },

  vlmr_web_want_pointer_lock__deps: ['$VlmrWeb'],
  vlmr_web_want_pointer_lock: function() { VlmrWeb.lockWanted = true; },
});
