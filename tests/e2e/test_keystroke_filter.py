#!/usr/bin/python3
"""The window's keystroke filter: which typed characters reach a field."""

from harness.case import CALC_DEPART, TempolixCase, main

# Refused characters as this layout types them. On AZERTY '-', 'é', 'è', '_'
# and 'ç' come from the unshifted digit row: the filter refuses the character
# although the key is a digit key.
REFUSED = {
    "us": "aqzmN ,;-+/!*=",
    "fr": "aqzmN ,;-+/!*=éè_ç",
}
# Admitted characters besides the digits, '.' and ':' ('#' needs AltGr on AZERTY).
ADMITTED = {
    "us": "n#$%&'(",
    "fr": "n$%&'(",
}


class KeystrokeFilter(TempolixCase):

    def test_refused_characters_leave_the_field_unchanged(self):
        self.type("08")
        self.assert_eventually(lambda: self.depart.text, "08")
        for char in REFUSED[self.layout]:
            self.type(char)
            self.assertEqual(self.depart.text, "08", "after typing %r" % char)
        # The refused keys left no trace: the next digit gets its separator.
        self.type("1")
        self.assert_eventually(lambda: self.depart.text, "08:1")

    def test_admitted_characters_are_inserted(self):
        # The net field rewrites nothing while its text holds no '.'.
        self.select_mode(CALC_DEPART)
        self.key("Return")        # from EditArrivee on to EditNet
        self.assert_eventually(lambda: self.net.focused, True)
        expected = ""
        for char in ADMITTED[self.layout] + "7:":
            self.type(char)
            expected += char
            self.assert_eventually(lambda: self.net.text, expected, "after typing %r" % char)


if __name__ == "__main__":
    main()
