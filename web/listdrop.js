// Race lists in the page: a .csv, .xlsx or .ods file dropped anywhere on the
// page, or chosen in the file dialog that Ctrl+O opens, is computed for the
// mode shown by the list module in a worker of its own (its script is in the
// page, web/lists/), and offered back as a download under the name the
// window's save dialog proposes, with the window's report box. Nothing is
// sent anywhere: the file's bytes go to the worker and back.
(function () {
  'use strict';
  var byId = function (id) { return document.getElementById(id); };
  var box = byId('ListBox');
  var chooser = byId('ListFile');
  // The worker, once a list has asked for it: a promise of it.
  var worker = null;
  var computing = false;
  var focusBeforeBox = null;
  var selectionBeforeBox = null;
  var lastDownload = null;

  function isList(name) {
    var bytes = lengthBytesUTF8(name) + 1;
    var buffer = _malloc(bytes);
    stringToUTF8(name, buffer, bytes);
    var list = Module._tempolix_is_list(buffer) !== 0;
    _free(buffer);
    return list;
  }

  // Started on the first list: until then the module is only text in the
  // page (its script gzipped, in base64: web/embed.js), and costs the
  // typing nothing. Unpacked by the browser's own gzip.
  function listsWorker() {
    if (!worker) {
      var packed = atob(byId('ListsModule').textContent);
      var bytes = new Uint8Array(packed.length);
      for (var i = 0; i < packed.length; ++i)
        bytes[i] = packed.charCodeAt(i);
      var script = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
      worker = new Response(script, { headers: { 'Content-Type': 'text/javascript' } }).blob()
        .then(function (blob) {
          var url = URL.createObjectURL(blob);
          var started = new Worker(url);
          URL.revokeObjectURL(url);
          started.onmessage = function (event) { done(event.data); };
          // A module that failed (out of memory past its bound, say) is
          // dropped; the next list starts a fresh one.
          started.onerror = function (event) {
            event.preventDefault();
            failed();
          };
          return started;
        });
    }
    return worker;
  }

  function offer(name, bytes) {
    if (lastDownload)
      URL.revokeObjectURL(lastDownload);
    lastDownload = URL.createObjectURL(new Blob([bytes]));
    var link = document.createElement('a');
    link.href = lastDownload;
    link.download = name;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
  }

  function report(text, warning) {
    focusBeforeBox = document.activeElement;
    selectionBeforeBox = focusBeforeBox && focusBeforeBox.classList.contains('field')
      ? [focusBeforeBox.selectionStart, focusBeforeBox.selectionEnd] : null;
    byId('ListText').textContent = text;
    byId('ListIcon').textContent = warning ? '!' : 'i';
    byId('ListIcon').className = warning ? 'warning' : 'information';
    box.dataset.text = text;
    box.showModal();
    byId('ListOk').focus();
  }

  function answered() {
    if (box.open)
      box.close();
    var field = focusBeforeBox;
    focusBeforeBox = null;
    if (field && field.focus) {
      field.focus();
      // As after the error box: Chromium loses a field's selection while a
      // modal dialog is up, and a focused field without one takes no typed
      // character.
      if (selectionBeforeBox)
        field.setSelectionRange(selectionBeforeBox[0], selectionBeforeBox[1]);
    }
  }
  byId('ListOk').addEventListener('click', answered);
  box.addEventListener('cancel', function (event) {
    event.preventDefault();
    answered();
  });

  function done(answer) {
    computing = false;
    // The module's memory after the list, for the benchmark.
    if (answer.memory)
      document.documentElement.dataset.listsMemory = answer.memory;
    document.documentElement.classList.remove('computing');
    if (answer.bytes)
      offer(answer.output, answer.bytes);
    report(answer.report, answer.warning);
  }

  function failed() {
    if (worker)
      worker.then(function (started) { started.terminate(); }, function () {});
    worker = null;
    if (computing)
      done({ report: UTF8ToString(Module._tempolix_list_failure(0)), warning: true, bytes: null });
  }

  // No list while one is computed or a box is up, nor once the program has
  // ended (Cancel in the error box).
  function refused() {
    return computing || box.open || byId('ErrorBox').open || !byId('Form1');
  }

  function compute(file) {
    if (refused() || !isList(file.name))
      return;
    computing = true;
    document.documentElement.classList.add('computing');
    // The mode at the drop, as the window takes it.
    var mode = Module._tempolix_state(0);
    var lists;
    try {
      lists = listsWorker();
    } catch (error) {
      // A browser without the gzip streams, say: no list, and the page
      // goes on.
      failed();
      return;
    }
    Promise.all([lists, file.arrayBuffer()]).then(function (ready) {
      ready[0].postMessage({ name: file.name, mode: mode, bytes: ready[1] }, [ready[1]]);
    }, failed);
  }

  // One file is a list; several are not, nor is anything else: as on the
  // window, a field then takes what it takes. A file is never opened by the
  // browser in the page's place.
  function oneFile(event) {
    var transfer = event.dataTransfer;
    if (!transfer || Array.prototype.indexOf.call(transfer.types, 'Files') < 0)
      return null;
    return transfer;
  }
  document.addEventListener('dragover', function (event) {
    var transfer = oneFile(event);
    if (!transfer)
      return;
    event.preventDefault();
    transfer.dropEffect = transfer.items.length === 1 && !refused() ? 'copy' : 'none';
  }, true);
  document.addEventListener('drop', function (event) {
    var transfer = oneFile(event);
    if (!transfer)
      return;
    event.preventDefault();
    event.stopPropagation();
    if (transfer.files.length === 1)
      compute(transfer.files[0]);
  }, true);

  // Ctrl+O, the desktop's key for opening a file, opens the file dialog in
  // place of the browser's own. Its release still reaches the field.
  document.addEventListener('keydown', function (event) {
    if (event.ctrlKey && !event.altKey && !event.shiftKey && !event.metaKey && event.code === 'KeyO') {
      event.preventDefault();
      if (!refused())
        chooser.click();
    }
  });
  chooser.addEventListener('change', function () {
    var file = chooser.files[0];
    chooser.value = '';
    if (file)
      compute(file);
  });
})();
