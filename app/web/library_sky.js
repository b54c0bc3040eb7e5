// JavaScript that the game's WebAssembly links against (emscripten --js-library).
mergeInto(LibraryManager.library, {
  // SDL's Web Audio backend calls these runtime helpers from its inline JavaScript (resuming the
  // sound at the first touch, click or key; calling the mixer); linking this pulls them in.
  sky_web_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  sky_web_runtime: function() {},

  // The canvas's pixels per CSS px, as SDL sizes it by: at most 2, as phone games draw. A phone at
  // 3 has 2.25 times the pixels of 2 to fill, which software and small GPUs pay for in every pass
  // (the scene, its upscale, the widgets, the page's compositing), and no eye at arm's length sees
  // the difference. The quality steps' render scale applies on top.
  emscripten_get_device_pixel_ratio: function() {
    return Math.min(2, window.devicePixelRatio || 1);
  },

  // A shared run: its bytes offered as a download (content/run_files.h). 0 when it started.
  sky_download_run: function(name, data, size) {
    try {
      var url = URL.createObjectURL(new Blob([HEAPU8.slice(data, data + size)], {type: 'application/octet-stream'}));
      var a = document.createElement('a');
      a.href = url;
      a.download = UTF8ToString(name);
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
      return 0;
    } catch (e) {
      return 1;
    }
  },
  // A run to race as the ghost: the picker's file goes to sky_ghost_file (run_web.cpp), at most
  // 1 MB of it read (a larger one is refused there, by its size).
  sky_pick_ghost: function() {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = '.skyr';
    input.onchange = function() {
      var file = input.files && input.files[0];
      if (!file) return;
      var limit = 1048576;
      file.slice(0, limit + 1).arrayBuffer().then(function(buf) {
        var bytes = new Uint8Array(buf);
        var ptr = _malloc(Math.max(1, bytes.length));
        HEAPU8.set(bytes, ptr);
        ccall('sky_ghost_file', null, ['string', 'number', 'number'], [file.name, ptr, bytes.length]);
        _free(ptr);
      });
    };
    input.click();
  },
});
