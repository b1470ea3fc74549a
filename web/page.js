// The page's events, delivered to the handlers as the window's event loop
// delivers them: typed characters through the keystroke filter before a
// field takes them, key releases in the fields with their Windows
// virtual-key codes, changes of the selected mode, the first activation,
// and the error box for an error that leaves a handler.
(function () {
  'use strict';
  var byId = function (id) { return document.getElementById(id); };
  var form = byId('Form1');
  var fields = [byId('EditDepart'), byId('EditArrivee'), byId('EditNet')];
  var items = [byId('ItemDepart'), byId('ItemArrivee'), byId('ItemNet')];
  var box = byId('ErrorBox');
  var ended = false;
  var reporting = false;
  var focusBeforeBox = null;
  var selectionBeforeBox = null;
  // The keys that are down: a field's text that changes while one is down
  // was changed by that key, whose release runs the handler.
  var heldKeys = new Set();
  // A field that a mouse press is focusing selects its text at the release.
  var mouseFocused = null;
  // The last character typed into a field, until the next key release.
  var lastTyped = '';

  // Runs a handler through its entry point; an error it leaves goes to the box.
  function run(entry, args) {
    if (ended || reporting)
      return;
    var error = entry.apply(null, args || []);
    if (error)
      report(shortenQuotedText(UTF8ToString(error)));
  }

  // The Windows virtual-key code of a key event, as the window's key mapping
  // gives it. Browsers agree on keyCode for letters, digits, the keypad and
  // the editing keys; for the rest they differ, so the digit row counts by
  // its physical key whatever the layout and Shift make it type (on AZERTY
  // the unshifted key 1 types '&' and is still 49), and the separator keys by
  // the character they type.
  function virtualKey(event, typed) {
    // A touch keyboard names no key (229, "Unidentified"): its character,
    // which the field has just taken, stands for the key that types it.
    if (event.keyCode === 229 || event.key === 'Unidentified')
      return typed ? characterKey(typed) : 0;
    var code = event.code || '';
    var digit = /^Digit([0-9])$/.exec(code);
    if (digit)
      return 48 + Number(digit[1]);
    if (code.indexOf('Numpad') === 0)
      return event.keyCode;
    switch (event.key) {
    case '.':
    case '>':
      return 190;
    // Whatever key types ':' counts as the colon key, so that a separator
    // typed by hand is recognised on every layout.
    case ':':
    case '/':
    case '?':
      return 191;
    case ';':
      // The key right of M on a QWERTY keyboard is AZERTY's ';' and '.' key.
      return code === 'Comma' ? 190 : 186;
    default:
      return event.keyCode & 0xffff;
    }
  }

  // The main-block key that types a character, as virtualKey() counts it.
  function characterKey(character) {
    if (character >= '0' && character <= '9')
      return 48 + Number(character);
    return { '.': 190, ':': 191 }[character] || 0;
  }

  // A typed character in the one byte the keystroke filter takes: ASCII as
  // itself, '¾' and '¿' as their Latin-1 bytes, anything else as '?'.
  function characterByte(character) {
    var code = character.codePointAt(0);
    if (code < 0x80 || code === 0xbe || code === 0xbf)
      return code;
    return 63;
  }

  function admits(character) {
    return !ended && Module._tempolix_admits(characterByte(character)) !== 0;
  }

  function programName() {
    var path = decodeURIComponent(location.pathname || '');
    var name = path.slice(path.lastIndexOf('/') + 1);
    var dot = name.lastIndexOf('.');
    if (dot >= 0)
      name = name.slice(0, dot);
    return name || 'tempolix';
  }

  // What the box shows of a message, as the window's box does: the quoted
  // part (from the first to the last double quote, or the whole message when
  // it quotes nothing) on one line, line breaks and tabs as blanks, and of
  // more than 60 characters only the first and last 30 around '…', so that
  // both ends of a pasted text stay visible. A character is a code point
  // with the combining marks after it. Only both ends are read, so a pasted
  // column of any size takes no longer than a short one.
  var KEPT_AT_EACH_END = 30;
  var BREAK_OR_TAB = /[\t\n\v\f\r\u0085\u2028\u2029]/;
  var MARK = /^\p{M}$/u;

  function isMarkAt(text, i) {
    return MARK.test(String.fromCodePoint(text.codePointAt(i)));
  }

  function isSurrogatePairAt(text, i) {
    var high = text.charCodeAt(i), low = text.charCodeAt(i + 1);
    return high >= 0xd800 && high <= 0xdbff && low >= 0xdc00 && low <= 0xdfff;
  }

  function afterFirst(text, count) {
    var i = 0;
    for (; count > 0 && i < text.length; --count) {
      do
        i += isSurrogatePairAt(text, i) ? 2 : 1;
      while (i < text.length && isMarkAt(text, i));
    }
    return i;
  }

  function startOfLast(text, count) {
    var i = text.length;
    for (; count > 0 && i > 0; --count) {
      do
        i -= i >= 2 && isSurrogatePairAt(text, i - 2) ? 2 : 1;
      while (i > 0 && isMarkAt(text, i));
    }
    return i;
  }

  function shortenQuotedText(message) {
    var begin = message.indexOf('"');
    var end = message.lastIndexOf('"');
    if (begin < 0 || end <= begin) {
      begin = 0;
      end = message.length;
    } else {
      ++begin;
    }
    var quoted = message.slice(begin, end);
    var headEnd = afterFirst(quoted, KEPT_AT_EACH_END);
    var tailStart = startOfLast(quoted, KEPT_AT_EACH_END);
    var shown;
    if (headEnd < tailStart)
      shown = quoted.slice(0, headEnd) + '\u2026' + quoted.slice(tailStart);
    else if (BREAK_OR_TAB.test(quoted))
      shown = quoted;
    else
      return message;
    return message.slice(0, begin) + shown.replace(new RegExp(BREAK_OR_TAB.source, 'g'), ' ') + message.slice(end);
  }

  // The error box: the message with a closing '.', then the two answers. Its
  // lines end in carriage returns, which the box shows as line breaks.
  function boxText(message) {
    if (message && message.charAt(message.length - 1) !== '.')
      message += '.';
    return message + '\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.';
  }

  function report(message) {
    if (reporting) {
      end();
      return;
    }
    reporting = true;
    focusBeforeBox = document.activeElement;
    selectionBeforeBox = fields.indexOf(focusBeforeBox) >= 0
      ? [focusBeforeBox.selectionStart, focusBeforeBox.selectionEnd] : null;
    var text = boxText(message);
    byId('ErrorTitle').textContent = programName();
    byId('ErrorText').textContent = text.replace(/\r/g, '\n');
    box.dataset.text = text;
    heldKeys.clear();
    box.showModal();
    byId('ErrorOk').focus();
  }

  function answerOk() {
    box.close();
    reporting = false;
    // The window goes on as the handler left it; the field that had the
    // focus gets it back with its caret and selection where they were.
    var field = focusBeforeBox;
    if (field && field.focus) {
      field.focus();
      // Chromium loses a field's selection while a modal dialog is up, and
      // a focused field without one takes no typed character.
      if (selectionBeforeBox)
        field.setSelectionRange(selectionBeforeBox[0], selectionBeforeBox[1]);
    }
  }

  // Cancel ends the program at once. A page cannot end its own tab, so the
  // program stops instead: no handler runs again, the window leaves the page
  // and a line tells that reloading the page starts it afresh. A window that
  // a script opened closes.
  function end() {
    ended = true;
    reporting = false;
    if (box.open)
      box.close();
    form.remove();
    byId('Ended').hidden = false;
    document.title = 'Tempolix';
    window.close();
  }

  byId('ErrorOk').addEventListener('click', answerOk);
  byId('ErrorCancel').addEventListener('click', end);
  // Escape, like any answer but OK, ends the program.
  box.addEventListener('cancel', function (event) {
    event.preventDefault();
    end();
  });

  document.addEventListener('keydown', function (event) {
    heldKeys.add(event.code || event.key);
  }, true);
  document.addEventListener('keyup', function (event) {
    heldKeys.delete(event.code || event.key);
  }, true);
  ['mousedown', 'contextmenu', 'dragenter'].forEach(function (type) {
    document.addEventListener(type, function () { heldKeys.clear(); }, true);
  });
  window.addEventListener('blur', function () { heldKeys.clear(); });

  fields.forEach(function (field, number) {
    field.addEventListener('beforeinput', function (event) {
      // Typed characters only: a paste or a drop goes in as it is.
      if (event.inputType !== 'insertText' || event.data == null)
        return;
      var typed = Array.from(event.data);
      var admitted = typed.filter(admits);
      lastTyped = typed[typed.length - 1];
      if (admitted.length === typed.length)
        return;
      event.preventDefault();
      if (admitted.length)
        field.setRangeText(admitted.join(''), field.selectionStart, field.selectionEnd, 'end');
    });
    field.addEventListener('compositionend', function (event) {
      // Dead keys, the Compose key and input methods type their characters
      // as composed text, which the field has already taken: each character
      // passes the filter as a typed one does, and only the admitted ones
      // stay. The text shown while composing is the input method's own.
      var committed = event.data || '';
      var typed = Array.from(committed);
      var admitted = typed.filter(admits);
      var after = field.selectionStart;
      var start = after - committed.length;
      if (admitted.length === typed.length || start < 0 || field.value.slice(start, after) !== committed)
        return;
      field.setRangeText(admitted.join(''), start, after, 'end');
    });
    field.addEventListener('keyup', function (event) {
      if (field.disabled)
        return;
      run(Module._tempolix_key_up, [number, virtualKey(event, lastTyped)]);
      lastTyped = '';
    });
    field.addEventListener('input', function () {
      // A change that no key made (a paste or a cut from the menu, a drop)
      // runs the handler once, as a released key without a digit does.
      if (heldKeys.size === 0 && !field.disabled)
        run(Module._tempolix_key_up, [number, 0]);
    });
    field.addEventListener('mousedown', function (event) {
      if (event.button === 0 && document.activeElement !== field)
        mouseFocused = field;
    });
    field.addEventListener('mouseup', function (event) {
      // The first click into a field selects its whole text, as entering
      // it from the keyboard does.
      if (event.button === 0 && mouseFocused === field)
        field.select();
      mouseFocused = null;
    });
  });

  items.forEach(function (item) {
    // Raised once per real change of the selection, by a click or an arrow key.
    item.addEventListener('change', function () {
      if (item.checked)
        run(Module._tempolix_selection_changed);
    });
  });

  // The copy key copies the result from anywhere on the page, except from a
  // field with selected text, which copies its selection. An empty result
  // leaves the clipboard as it was.
  function copiesResult() {
    var focused = document.activeElement;
    if (fields.indexOf(focused) >= 0 && focused.selectionStart !== focused.selectionEnd)
      return null;
    // The computed field is the one of the mode's index.
    var computed = fields[Module._tempolix_state(0)];
    return computed.value || null;
  }
  document.addEventListener('beforecopy', function (event) {
    // WebKit raises no copy event without a selection unless its beforecopy
    // is cancelled; Chromium raises it either way.
    if (!ended && copiesResult())
      event.preventDefault();
  });
  document.addEventListener('copy', function (event) {
    var text = ended ? null : copiesResult();
    if (!text)
      return;
    event.clipboardData.setData('text/plain', text);
    event.preventDefault();
  });

  function applyThousandsSeparator() {
    var group = new Intl.NumberFormat(navigator.language).formatToParts(1000)
      .filter(function (part) { return part.type === 'group'; })[0];
    var separator = group ? Array.from(group.value)[0] : ',';
    var bytes = lengthBytesUTF8(separator) + 1;
    var buffer = _malloc(bytes);
    stringToUTF8(separator, buffer, bytes);
    Module._tempolix_set_thousands_separator(buffer);
    _free(buffer);
  }
  window.addEventListener('languagechange', applyThousandsSeparator);

  // The window is shown, and activated for the first time: the mode
  // "du Temps Net" is set up before anything of it is painted, so the stored
  // choice is never on screen.
  Module.onRuntimeInitialized = function () {
    applyThousandsSeparator();
    form.classList.add('shown');
    run(Module._tempolix_activate);
    performance.mark('tempolix-ready');
    document.documentElement.dataset.ready = '1';
  };
})();
