// The page's one file: the page (argv[2]) with the list module's worker
// script (argv[3]) put in, gzipped and in base64, as the text of a script
// element that no browser runs, at the mark the page leaves for it; the
// page unpacks it and starts the worker from it on its first list
// (listdrop.js). Written to argv[4]. Packed, the module takes a third of
// the bytes, which every opening of the page reads before its first paint.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

const [page, lists, output] = process.argv.slice(2);
const html = fs.readFileSync(page, 'latin1');
const mark = '<!-- The list module -->';
const at = html.indexOf(mark);
if (at < 0 || html.indexOf(mark, at + 1) >= 0) {
  console.error(`${page} has no "${mark}", or more than one`);
  process.exit(1);
}
const packed = zlib.gzipSync(fs.readFileSync(lists), { level: 9 }).toString('base64');
const element = `<script type="text/plain" id="ListsModule" data-packing="gzip base64">${packed}</script>`;
fs.writeFileSync(output, html.slice(0, at) + element + html.slice(at + mark.length), 'latin1');
