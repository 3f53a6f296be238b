// The page around the web build: a loading bar while the game downloads, sound that starts on the first touch
// (browsers keep audio suspended until the player does something), full screen and landscape asked for on that
// first touch, and the game's state for the page's tests (window.villageDump()).
(function () {
  'use strict';

  // Every audio context the game opens (its OpenAL runs on Web Audio) is remembered so the first touch can
  // resume it.
  var audioContexts = [];
  ['AudioContext', 'webkitAudioContext'].forEach(function (name) {
    var Original = window[name];
    if (!Original) return;
    var Wrapped = function (options) {
      var context = new Original(options);
      audioContexts.push(context);
      return context;
    };
    Wrapped.prototype = Original.prototype;
    window[name] = Wrapped;
  });

  function firstTouch() {
    audioContexts.forEach(function (context) {
      if (context.state !== 'running') context.resume();
    });
    var root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () { /* a desktop browser or a refusal: the page still plays */ });
    }
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, firstTouch, { capture: true, passive: true });
  });

  var fill = function () { return document.getElementById('loading-fill'); };
  var statusText = function () { return document.getElementById('loading-status'); };

  function showProgress(text) {
    // Emscripten reports "Downloading data... (12345/67890)" while the content streams in.
    var match = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (match && fill()) fill().style.width = Math.round(100 * Number(match[1]) / Number(match[2])) + '%';
    if (statusText()) statusText().textContent = text ? text.replace(/\(\d.*\)/, '').trim() || 'Loading…' : '';
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    // The window opens at the page's size; the game follows the canvas when the page is resized or turned.
    arguments: ['--size', Math.max(320, window.innerWidth) + 'x' + Math.max(240, window.innerHeight)],
    setStatus: showProgress,
    monitorRunDependencies: function (left) {
      if (left === 0) showProgress('Starting…');
    },
    onRuntimeInitialized: function () {
      var loading = document.getElementById('loading');
      if (loading) loading.style.display = 'none';
      window.villageReady = true;
    },
    onAbort: function (what) {
      document.getElementById('error').style.display = 'flex';
      document.getElementById('error-text').textContent = 'The game stopped: ' + what;
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };

  // The game's objects as JSON (the desktop's --dump), for the page's tests.
  window.villageDump = function () {
    return JSON.parse(Module.UTF8ToString(Module._village_web_dump()));
  };
  // The mean cost of the frames since the last call, in milliseconds: {frames, frameMs, renderMs, logicMs}.
  window.villageFrameStats = function () {
    return JSON.parse(Module.UTF8ToString(Module._village_web_frame_stats()));
  };
  // Where an interface object is on the canvas, in CSS pixels from the top left ({found: false} when absent).
  window.villageScreenRect = function (path) {
    var rect = JSON.parse(Module.UTF8ToString(Module.ccall('village_web_screen_rect', 'number', ['string'], [path])));
    if (!rect.found) return rect;
    var scale = Module.canvas.clientWidth / rect.screenWidth;
    return { found: true, active: rect.active, x: rect.x * scale, y: rect.y * scale,
             width: rect.width * scale, height: rect.height * scale };
  };
})();
