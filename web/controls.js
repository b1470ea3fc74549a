// The field operations on the page's elements, called from PageControls.cpp.
// Fields are numbered as the logic's Field enumeration (0 departure,
// 1 arrival, 2 net); texts cross as UTF-8 and positions count its bytes.
mergeInto(LibraryManager.library, {
  $tempolixElements: {
    fields: ['EditDepart', 'EditArrivee', 'EditNet'],
    items: ['ItemDepart', 'ItemArrivee', 'ItemNet'],
    field: function (number) { return document.getElementById(this.fields[number]); },
    item: function (number) { return document.getElementById(this.items[number]); },
  },

  tempolix_field_text__deps: ['$tempolixElements'],
  tempolix_field_text: function (field) {
    return allocateUTF8(tempolixElements.field(field).value);
  },

  tempolix_set_field_text__deps: ['$tempolixElements'],
  tempolix_set_field_text: function (field, text) {
    // Writing the value raises no input event: no handler runs.
    tempolixElements.field(field).value = UTF8ToString(text);
  },

  tempolix_set_field_enabled__deps: ['$tempolixElements'],
  tempolix_set_field_enabled: function (field, enabled) {
    tempolixElements.field(field).disabled = !enabled;
  },

  tempolix_set_field_bold__deps: ['$tempolixElements'],
  tempolix_set_field_bold: function (field, bold) {
    tempolixElements.field(field).classList.toggle('bold', !!bold);
  },

  tempolix_focus_field__deps: ['$tempolixElements'],
  tempolix_focus_field: function (field) {
    var element = tempolixElements.field(field);
    if (element.disabled || !element.offsetParent)
      return 0;
    element.focus();
    // The whole text selected on entry, so that the next character replaces it.
    element.select();
    return 1;
  },

  tempolix_set_sel_start__deps: ['$tempolixElements'],
  tempolix_set_sel_start: function (field, bytes) {
    var element = tempolixElements.field(field);
    var text = element.value;
    // The position after the characters whose UTF-8 form fills `bytes`; a
    // character cut by that count stays after the position.
    var used = 0, position = 0;
    while (position < text.length) {
      var code = text.codePointAt(position);
      var length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
      if (used + length > bytes)
        break;
      used += length;
      position += code >= 0x10000 ? 2 : 1;
    }
    element.setSelectionRange(position, position);
  },

  tempolix_item_index__deps: ['$tempolixElements'],
  tempolix_item_index: function () {
    for (var i = 0; i < 3; ++i) {
      if (tempolixElements.item(i).checked)
        return i;
    }
    return -1;
  },

  tempolix_check_item__deps: ['$tempolixElements'],
  tempolix_check_item: function (index) {
    // A script's check raises no change event.
    tempolixElements.item(index).checked = true;
  },

  tempolix_mark_computed__deps: ['$tempolixElements'],
  tempolix_mark_computed: function (computed) {
    for (var i = 0; i < 3; ++i) {
      var element = tempolixElements.field(i);
      if (i === computed) {
        element.title = 'Ctrl+C copie le r\u00e9sultat';
        element.setAttribute('aria-description', 'r\u00e9sultat calcul\u00e9');
      } else {
        element.removeAttribute('title');
        element.removeAttribute('aria-description');
      }
    }
  },
});
