// The list module's worker: one message per list, answered with one. In:
// {name, mode, bytes} (the dropped file's name and contents, the mode a
// CalcMode). Out: {report, warning, output, bytes, memory}: the report box's
// text, its icon, the output's proposed name and contents (bytes null when
// nothing was written), and the module's memory after the list. The files
// live in the module's file system, in /in and /out, and go as each list is
// answered. An error thrown here (no memory left for a file, say) reaches
// the page as the worker's error.
var Module = {};
(function () {
  'use strict';
  var ready = false;
  var waiting = [];

  function compute(list) {
    FS.writeFile('/in/' + list.name, new Uint8Array(list.bytes), { canOwn: true });
    list.bytes = null;
    var written = ccall('tempolix_list_compute', 'number', ['string', 'number'], [list.name, list.mode]);
    var answer = {
      report: UTF8ToString(_tempolix_list_report()),
      warning: _tempolix_list_warning() !== 0,
      output: UTF8ToString(_tempolix_list_output()),
      bytes: null,
      memory: HEAP8.length
    };
    FS.unlink('/in/' + list.name);
    if (written) {
      var path = '/out/' + answer.output;
      answer.bytes = FS.readFile(path).buffer;
      FS.unlink(path);
    }
    postMessage(answer, answer.bytes ? [answer.bytes] : []);
  }

  Module.onRuntimeInitialized = function () {
    FS.mkdir('/in');
    FS.mkdir('/out');
    ready = true;
    waiting.splice(0).forEach(compute);
  };
  self.onmessage = function (event) {
    if (ready)
      compute(event.data);
    else
      waiting.push(event.data);
  };
})();
