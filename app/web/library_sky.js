// JavaScript that the game's WebAssembly links against (emscripten --js-library).
mergeInto(LibraryManager.library, {
  // SDL's Web Audio backend calls these runtime helpers from its inline JavaScript (resuming the
  // sound at the first touch, click or key; calling the mixer); linking this pulls them in.
  sky_web_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  sky_web_runtime: function() {},
});
