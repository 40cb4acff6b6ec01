// The page's half of the console (web_io.cpp calls it): the grid, the cursor, the bell, and the
// keys, queued as UTF-8 until the program reads them. The document's data-odottaa is "1" while the
// program waits for a key nobody has pressed yet, data-loppu "1" after a run has ended, data-ajo
// counts the runs and data-kellot the bells.
Module.hilperikkola = (() => {
  const root = document.documentElement;
  const screen = document.getElementById('naytto');
  const rows = screen.querySelectorAll('.r');
  const place = document.getElementById('kohta');  // the cursor's cell
  const cursor = document.getElementById('kursori');
  const input = document.getElementById('syote');
  const status = document.getElementById('tila');
  const announcer = document.getElementById('kuulutus');
  const encoder = new TextEncoder();

  const queue = [];  // one Uint8Array for each key, oldest first
  let wakeReader = null;
  let startNewRun = null;
  let audio = null;
  let bells = 0;
  root.dataset.ajo = '1';
  root.dataset.kellot = '0';

  // The keys a terminal sends for them (namedKeys, written by sitegen), and Esc as the kill key of
  // a typed line, Ctrl-U.
  const named = Object.assign({}, namedKeys, {Escape: lineKillKey});
  const modifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock']);

  function waiting(yes) { root.dataset.odottaa = yes ? '1' : '0'; }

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
    let at = 0;
    for (const key of queue.splice(0, count)) {
      bytes.set(key, at);
      at += key.length;
      key.fill(0);
    }
    return bytes;
  }

  function key(text) {
    if (startNewRun) {
      const start = startNewRun;
      startNewRun = null;
      start();
    } else {
      push(text);
    }
  }

  // Browsers let a page make sound only after a key or a tap.
  function wakeAudio() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function bell() {
    root.dataset.kellot = String(++bells);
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
      screen.classList.add('valahdus');
      setTimeout(() => screen.classList.remove('valahdus'), 150);
    }
  }

  document.addEventListener('keydown', (e) => {
    wakeAudio();
    if (e.isComposing || e.keyCode === 229 || modifiers.has(e.key)) return;
    const altGr = e.getModifierState && e.getModifierState('AltGraph');
    if ((e.ctrlKey || e.metaKey || e.altKey) && !altGr) return;  // the browser's own: copy, reload
    let text = named[e.key];
    if (text === undefined && [...e.key].length === 1) text = e.key;
    if (text === undefined && !startNewRun) return;  // F1-F12 and the like stay the browser's
    e.preventDefault();
    key(text);
  });

  // What a phone's keyboard or an input method types arrives in the input, not as key codes.
  function typedIntoInput() {
    for (const ch of input.value) key(ch);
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

  Module.onAbort = () => { status.textContent = 'Ohjelma pysähtyi virheeseen. Lataa sivu uudelleen.'; };
  if (location.protocol === 'file:')
    status.textContent = 'Selain ei lataa ohjelmaa suoraan levyltä: avaa sivu palvelimelta (http tai https).';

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
      rows[index].innerHTML = html;
      if (status.textContent === 'Ladataan…') status.textContent = '';
    },
    cursor(row, col, colour, cleared, bellCount) {
      place.style.left = col + 'ch';
      place.style.top = 'calc(' + row + ' * var(--rivi))';
      cursor.className = 'f' + colour;
      if (cleared) announcer.textContent = screen.innerText.trimEnd();
      if (bellCount > 0) bell();
    },
    ended() {
      root.dataset.loppu = '1';
      status.textContent = 'Ohjelma päättyi. Uusi kierros alkaa, kun painat näppäintä tai napautat näyttöä.';
      waiting(true);
      return new Promise((resolve) => {
        startNewRun = () => {
          root.dataset.loppu = '0';
          root.dataset.ajo = String(Number(root.dataset.ajo) + 1);
          status.textContent = '';
          resolve();
        };
      });
    },
  };
})();
