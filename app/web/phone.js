// What a phone's browser needs beside the canvas: a real text element for its keyboard, fullscreen
// and a landscape lock when play starts, the screen kept awake while driving, and a service worker
// so that after one visit the game starts without a network. Whatever the browser refuses, the
// game plays on; window.skyPhone tells the test what happened.
'use strict';
(function () {
  if (Sky.noGame) return;
  const phone = window.skyPhone = { fullscreen: '', wakeLock: '', offline: '' };
  const canvas = document.getElementById('canvas');

  // --- The name field ---------------------------------------------------------------------------
  // The game draws its name field; this element lies unseen over it. A tap there focuses a real
  // editable element, the only thing a phone opens its keyboard for. Whatever reaches the element
  // (keys, a composed word, a paste, a keyboard's suggestion) becomes the field's whole text.
  const input = document.getElementById('typing');
  let composing = false;

  Module.skyTextField = (x, y, w, h, winW, winH, text, limit) => {
    if (!(w > 0 && h > 0)) {
      if (document.activeElement === input) input.blur();
      input.style.display = 'none';
      return;
    }
    const c = canvas.getBoundingClientRect();
    const sx = c.width / winW, sy = c.height / winH;
    Object.assign(input.style, { display: 'block', left: c.left + x * sx + 'px', top: c.top + y * sy + 'px',
                                 width: w * sx + 'px', height: h * sy + 'px' });
    if (limit > 0) input.maxLength = limit; else input.removeAttribute('maxlength');
    if (document.activeElement !== input) input.value = text;
  };
  function hand() {
    const kept = Module.ccall('sky_text_set', 'string', ['string'], [input.value]);
    // Never while a word is composed: the keyboard would lose it.
    if (!composing && kept !== input.value) input.value = kept;
  }
  input.addEventListener('focus', () => {
    if (!Module.ccall('sky_text_focus', 'number', [], [])) input.blur();
  });
  input.addEventListener('blur', () => Module.ccall('sky_text_done', null, [], []));
  input.addEventListener('input', hand);
  input.addEventListener('compositionstart', () => { composing = true; });
  input.addEventListener('compositionend', () => { composing = false; hand(); });
  // The game's own keyboard handling must not see these keys (it would take Backspace from the
  // element); Return, or the keyboard's Done, confirms as the field's OK does.
  for (const ev of ['keydown', 'keypress', 'keyup'])
    input.addEventListener(ev, e => {
      e.stopPropagation();
      if (ev === 'keydown' && e.key === 'Enter' && !composing) {
        e.preventDefault();
        hand();
        Module.ccall('sky_text_submit', null, [], []);
        input.blur();
      }
    });
  input.addEventListener('mouseup', e => e.stopPropagation());

  // --- Fullscreen and landscape, asked for on Play ----------------------------------------------
  // Only on touch screens: a desktop window stays as the player set it. The browser may say no, or
  // lock nothing (most desktops, iPhones): the game plays on as it is.
  Module.skyPlay = () => {
    if (!matchMedia('(pointer: coarse)').matches) { phone.fullscreen = 'not a touch screen'; return; }
    const lock = () => {
      if (!screen.orientation || !screen.orientation.lock) { phone.fullscreen = 'fullscreen, no lock here'; return; }
      screen.orientation.lock('landscape').then(() => { phone.fullscreen = 'fullscreen, landscape'; },
                                                err => { phone.fullscreen = 'fullscreen, lock refused: ' + err.name; });
    };
    const root = document.documentElement;
    if (document.fullscreenElement) return lock();
    if (!root.requestFullscreen) { phone.fullscreen = 'no fullscreen here'; return; }
    phone.fullscreen = 'asked';
    root.requestFullscreen({ navigationUI: 'hide' }).then(lock, err => { phone.fullscreen = 'refused: ' + err.name; });
  };

  // --- The screen kept awake while driving ------------------------------------------------------
  // A phone dims and locks while nobody touches it, and a held pedal is no touch it counts.
  let driving = false, wake = null;
  function keepAwake() {
    if (!driving || wake || document.visibilityState !== 'visible') return;
    if (!navigator.wakeLock) { phone.wakeLock = 'not offered here'; return; }
    phone.wakeLock = 'asked';
    navigator.wakeLock.request('screen').then(lock => {
      wake = lock;
      phone.wakeLock = 'held';
      // The browser lets go when the page is hidden; keepAwake asks again when it shows.
      lock.addEventListener('release', () => { wake = null; phone.wakeLock = 'released'; });
      if (!driving) lock.release();
    }, err => { phone.wakeLock = 'refused: ' + err.name; });
  }
  Module.skyDriving = on => {
    driving = !!on;
    if (driving) keepAwake();
    else if (wake) wake.release();
  };
  document.addEventListener('visibilitychange', keepAwake);

  // --- Offline: the service worker --------------------------------------------------------------
  // sw.js keeps this build's files in a cache of its own version and serves them from there. A new
  // build installs beside it; once this page has all it needs, the new one takes over and drops
  // the old cache, so the next start is the new build, whole. When there can be no offline copy
  // the player is told once, in small, and plays on from the network.
  let loaded = false, newer = null, unavailable = '';
  function noOffline(why) {
    if (phone.offline.startsWith('unavailable')) return;
    phone.offline = 'unavailable: ' + why;
    unavailable = why;
    sayNoOffline();
  }
  function sayNoOffline() {
    if (!loaded || !unavailable) return;
    Sky.note('Offline play not available: ' + unavailable + '.', 6000, true);
    unavailable = '';
  }
  function takeNewer() {
    if (!loaded || !newer) return;
    newer.postMessage('skyway-activate');
    newer = null;
    Sky.note('A new version of the game was downloaded: it starts the next time you open the game.', 6000);
  }
  Module.firstFrame.push(() => { loaded = true; takeNewer(); sayNoOffline(); });
  if (!('serviceWorker' in navigator)) {
    // Browsers keep service workers to https pages (and this computer's own address): a phone
    // trying a build served over plain http on the local network has none.
    noOffline(window.isSecureContext ? 'this browser keeps no offline copies (a private window?)'
                                     : 'the page is not served over https');
    return;
  }
  phone.offline = 'registering';
  navigator.serviceWorker.register('sw.js').then(reg => {
    const watch = worker => worker.addEventListener('statechange', () => {
      if (worker.state === 'installed' && navigator.serviceWorker.controller) { newer = worker; takeNewer(); }
      // Its files could not all be kept (a full storage): the network still serves the game.
      if (worker.state === 'redundant' && !reg.active) noOffline('the offline copy could not be stored');
    });
    if (reg.waiting && navigator.serviceWorker.controller) { newer = reg.waiting; takeNewer(); }
    if (reg.installing) watch(reg.installing);
    reg.addEventListener('updatefound', () => watch(reg.installing));
    return navigator.serviceWorker.ready.then(() => { phone.offline = 'ready'; });
  }).catch(err => {
    // A private window of some browsers, or a cache that cannot be filled: the network still works.
    noOffline(String(err && err.message || err).replace(/\.$/, ''));
    console.warn('no offline copy:', err);
  });
})();
