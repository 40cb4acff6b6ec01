// The page's half of the console (web_io.cpp and crypto_web.cpp call it): the grid, the cursor,
// the bell, the keys, queued as UTF-8 until the program reads them, and the status line, which
// says what failed when something did. The document's data-waiting is "1" while the program
// waits for a key nobody has pressed yet, data-ended "1" after a run has ended, data-run counts
// the runs and data-bells the bells.
Module.hilperikkola = (() => {
  const root = document.documentElement;
  const screen = document.getElementById('screen');
  const rows = screen.querySelectorAll('.r');
  const place = document.getElementById('place');  // the cursor's cell
  const cursor = document.getElementById('cursor');
  const input = document.getElementById('input');
  const status = document.getElementById('status');
  const capitals = document.getElementById('capitals');
  const encoder = new TextEncoder();

  const queue = [];  // one Uint8Array for each key, oldest first
  const shown = [];  // each row's HTML as the program last sent it
  let wakeReader = null;
  let startNewRun = null;
  // From the start of a new run until its prompt is on the screen: keys typed in a burst after
  // the final key would otherwise become the new run's unlock word unseen.
  let dropping = false;
  let audio = null;
  let bells = 0;
  let at = { row: 0, col: 0 };
  root.dataset.run = '1';
  root.dataset.bells = '0';

  // What the status line says when something other than a wrong word keeps A-Z locked.
  const locked = 'Isot kirjaimet A–Z jäivät lukkoon: ';
  const faults = {
    missing: (file) => `${locked}tiedosto ${file} ei latautunut. Lataa sivu uudelleen.`,
    memory: () => `${locked}salasanan tarkistukseen ei riittänyt muistia. Sulje muita välilehtiä ja yritä uudelleen.`,
    failed: () => `${locked}salasanan tarkistus epäonnistui. Lataa sivu uudelleen.`,
    old: () => `${locked}selain on liian vanha avaamaan niitä. Päivitä selain.`,
    damaged: () => `${locked}salatut sivut ovat vioittuneet. Lataa sivu uudelleen.`,
  };
  const loading = 'Ladataan…';
  let failed = false;

  function say(text) { status.textContent = text; }

  // The keys a terminal sends for them (namedKeys, written by sitegen), and Esc as the kill key of
  // a typed line, Ctrl-U.
  const named = Object.assign({}, namedKeys, {Escape: lineKillKey});
  const modifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock']);

  function waiting(yes) { root.dataset.waiting = yes ? '1' : '0'; }

  function push(text) {
    queue.push(encoder.encode(text));
    waiting(false);
    if (wakeReader) {
      const wake = wakeReader;
      wakeReader = null;
      wake();
    }
  }

  // Whole keys, as many as fit. What is handed over is overwritten here: it may be the unlock word.
  function take(size) {
    let length = 0, count = 0;
    while (count < queue.length && length + queue[count].length <= size) length += queue[count++].length;
    const bytes = new Uint8Array(length);
    let offset = 0;
    for (const key of queue.splice(0, count)) {
      bytes.set(key, offset);
      offset += key.length;
      key.fill(0);
    }
    return bytes;
  }

  function key(text) {
    if (startNewRun) {
      const start = startNewRun;
      startNewRun = null;
      start();
    } else if (!dropping) {
      push(text);
    }
  }

  // Once the browser has drawn what is in the page now.
  function afterPaint(then) { requestAnimationFrame(() => setTimeout(then)); }

  // Browsers let a page make sound only after a key or a tap.
  function wakeAudio() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function bell() {
    root.dataset.bells = String(++bells);
    if (audio && audio.state === 'running') {
      const tone = audio.createOscillator();
      const volume = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      volume.gain.value = 0.05;
      tone.connect(volume).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.15);
    } else {
      screen.classList.add('flash');
      setTimeout(() => screen.classList.remove('flash'), 150);
    }
  }

  // Keys belong to the program while the focus is on the screen or nowhere; Shift-Tab is the way
  // out of it, since Tab is one of the program's keys.
  document.addEventListener('keydown', (e) => {
    wakeAudio();
    if (document.activeElement !== input && document.activeElement !== document.body) return;
    if (e.isComposing || e.keyCode === 229 || modifiers.has(e.key)) return;
    if (e.key === 'Tab' && e.shiftKey) return;
    const altGr = e.getModifierState && e.getModifierState('AltGraph');
    if ((e.ctrlKey || e.metaKey || e.altKey) && !altGr) return;  // the browser's own: copy, reload
    let text = named[e.key];
    if (text === undefined && [...e.key].length === 1) text = e.key;
    if (text === undefined && !startNewRun) return;  // F1-F12 and the like stay the browser's
    e.preventDefault();
    key(text);
  });

  // What a phone's keyboard or an input method types arrives in the input, not as key codes;
  // the touch keys' capitals key makes the next letter a capital.
  function typedIntoInput() {
    for (let ch of input.value) {
      if (capitals.getAttribute('aria-pressed') === 'true' && ch.toUpperCase() !== ch) {
        ch = ch.toUpperCase();
        capitals.setAttribute('aria-pressed', 'false');
      }
      key(ch);
    }
    input.value = '';
  }
  input.addEventListener('input', (e) => { if (!e.isComposing) typedIntoInput(); });
  input.addEventListener('compositionend', typedIntoInput);

  // A tap opens the phone's keyboard, unless it ended a selection of the screen's text.
  screen.addEventListener('click', () => {
    wakeAudio();
    const selection = window.getSelection();
    if (selection && !selection.isCollapsed) return;
    input.focus();
    if (startNewRun) key('');
  });

  // The touch keys leave the focus, and so the phone's keyboard, where it is.
  for (const button of document.querySelectorAll('#keys button')) {
    button.addEventListener('pointerdown', (e) => e.preventDefault());
    button.addEventListener('click', () => {
      wakeAudio();
      if (button === capitals)
        capitals.setAttribute('aria-pressed', String(capitals.getAttribute('aria-pressed') !== 'true'));
      else
        key(named[button.dataset.key] ?? button.dataset.key);
    });
  }

  // Where the text wraps (a narrow window), the cursor's cell is found in the laid-out text.
  function placeCursor() {
    if (getComputedStyle(screen).whiteSpace === 'pre') {
      place.style.left = at.col + 'ch';
      place.style.top = 'calc(' + at.row + ' * var(--row))';
      return;
    }
    const row = rows[at.row];
    const origin = screen.getBoundingClientRect();
    const width = place.getBoundingClientRect().width;
    const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
    let col = at.col, last = null;
    for (let node; (node = walker.nextNode()); last = node) {
      if (col < node.length) {
        const range = document.createRange();
        range.setStart(node, col);
        range.setEnd(node, col + 1);
        const cell = range.getClientRects()[0];
        place.style.left = cell.left - origin.left + 'px';
        place.style.top = cell.top - origin.top + 'px';
        return;
      }
      col -= node.length;
    }
    // Past the end of the row's text: the blanks the row does not hold.
    const end = document.createRange();
    if (last) end.setStart(last, last.length);
    else end.setStart(row, 0);
    const box = end.getClientRects()[0] ?? row.getBoundingClientRect();
    const right = row.getBoundingClientRect().right - width;
    place.style.left = Math.min(box.left + col * width, right) - origin.left + 'px';
    place.style.top = box.top - origin.top + 'px';
  }
  new ResizeObserver(placeCursor).observe(screen);

  // A row whose text only grew (a key echoed) gets just the new text, so that a screen reader
  // speaks only that; the grid is the live region.
  const scratch = document.createElement('div');
  function drawRow(index, html) {
    const row = rows[index];
    const before = shown[index] ?? '';
    shown[index] = html;
    scratch.innerHTML = html;
    const old = row.textContent.length;
    if (old > 0 && scratch.textContent.length > old) {
      const walker = document.createTreeWalker(scratch, NodeFilter.SHOW_TEXT);
      let skip = old;
      for (let node; (node = walker.nextNode());) {
        if (skip <= node.length) {
          const added = document.createRange();
          added.setStart(node, skip);
          added.setEndAfter(scratch.lastChild);
          const tail = added.extractContents();
          if (scratch.innerHTML === before) {
            row.append(tail);
            return;
          }
          break;
        }
        skip -= node.length;
      }
    }
    row.innerHTML = html;
  }

  Module.onAbort = () => {
    if (!failed) say('Ohjelma pysähtyi virheeseen. Lataa sivu uudelleen.');
  };
  if (typeof WebAssembly === 'undefined') {
    failed = true;
    say('Selain on liian vanha: Hilperikkola tarvitsee WebAssemblyä. Päivitä selain.');
  } else if (location.protocol === 'file:') {
    say('Selain ei lataa ohjelmaa suoraan levyltä: avaa sivu palvelimelta (http tai https).');
  }
  // Offline use where the browser allows a service worker (HTTPS, 127.0.0.1).
  if (navigator.serviceWorker && location.protocol !== 'file:')
    navigator.serviceWorker.register('service-worker.js').catch(() => {});

  const scripts = new Map();

  return {
    read(size) {
      if (queue.length) return Promise.resolve(take(size));
      waiting(true);
      return new Promise((resolve) => { wakeReader = () => resolve(take(size)); });
    },
    discard() {
      for (const key of queue) key.fill(0);
      queue.length = 0;
    },
    row(index, html) {
      drawRow(index, html);
      if (status.textContent === loading) say('');
    },
    cursor(row, col, colour, bellCount) {
      at = { row, col };
      placeCursor();
      cursor.className = 'f' + colour;
      if (bellCount > 0) bell();
    },
    ended() {
      root.dataset.ended = '1';
      say('Ohjelma päättyi. Uusi kierros alkaa, kun painat näppäintä tai napautat näyttöä.');
      waiting(true);
      return new Promise((resolve) => {
        startNewRun = () => {
          root.dataset.ended = '0';
          root.dataset.run = String(Number(root.dataset.run) + 1);
          say('');
          // The new run draws its prompt before the browser draws again.
          dropping = true;
          afterPaint(() => { dropping = false; });
          resolve();
        };
      });
    },
    // Says in the status line what kept A-Z locked; 0, what the unlock step then returns.
    fault(kind, file) {
      say(faults[kind](file));
      return 0;
    },
    // Loads one of the site's scripts once; false if it did not load.
    script(src) {
      if (!scripts.has(src)) {
        scripts.set(src, new Promise((resolve) => {
          const element = document.createElement('script');
          element.src = src;
          element.onload = () => resolve(true);
          element.onerror = () => resolve(false);
          document.head.append(element);
        }));
      }
      return scripts.get(src);
    },
  };
})();
