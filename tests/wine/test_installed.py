#!/usr/bin/python3
"""The Windows program as a user gets it: the installer run silently in a
fresh Wine prefix, the installed window typed into with real key events on a
US or a French keyboard, the error box answered with Return, and the command
line run from cmd.

The window is read through its copy key: Ctrl+C puts the computed field on
the clipboard, and in a field whose text is wholly selected, that text; Wine
hands the Windows clipboard to the X CLIPBOARD selection, which this script
reads as any X program pasting would. Nothing reads the window over AT-SPI
(Wine has no bridge to it); the copy key gives the field's exact text,
where a screenshot would need its glyphs recognised.

    test_installed.py --installer tempolix-VERSION-win64-setup.exe --layout fr
    test_installed.py --installed FOLDER --layout us   (an unpacked zip)
"""

import argparse
import os
import shutil
import signal
import sys
import time
import unittest

# Run from the source tree: leave no compiled files in it.
sys.dont_write_bytecode = True

try:
    import winehost
    from winehost import (BOX_TITLE, INSTALL_DIR, NAMED, SHIFT, TITLE, WineDesktop, WineKeyboard, WinePrefix,
                          WineProgram)
    MISSING_LIBRARY = None
except ImportError as error:        # python3-xlib, checked in prerequisites()
    MISSING_LIBRARY = error

# ctest's code for a test that could not run (SKIP_RETURN_CODE).
SKIPPED = 77

# The worked example: departure and arrival as typed, then what the three
# fields show in the net-time mode.
DEPARTURE, ARRIVAL = "081530250", "100000000"
SHOWN_DEPARTURE, SHOWN_ARRIVAL, SHOWN_NET = "08:15:30.250", "10:00:00.000", "01:44:29.75"

# What Ctrl+C in the error box copies, with its message for %s.
BOX_COPY = ("---------------------------\ntempolix\n---------------------------\n"
            "%s\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.\n"
            "---------------------------\nOK   Cancel   \n---------------------------\n")

# The window's design, in its own pixels (ui/Form1.ui): the inner area's
# width, the centre of the "Heure de départ" choice and of the net field.
DESIGN_WIDTH = 333
# How long a key is held down for the X server to repeat it several times.
HOLD_SECONDS = 1.5
CHOICE_DEPART = (30, 49)
NET_FIELD = (237, 114)

settings = argparse.Namespace(installer=None, installed=None, layout="us")


def report_timing(name, seconds):
    sys.stderr.write("timing: %s %.1f s\n" % (name, seconds))


class InstalledProgram(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.layout = settings.layout
        cls.desktop = WineDesktop(cls.layout, width=1024, height=768)
        cls.prefix = None
        cls.keyboard = None
        try:
            cls.keyboard = WineKeyboard(cls.desktop.display)
            # ':' has a key of its own only on AZERTY: proof that the layout took.
            colon = cls.keyboard.keycode_for(":")
            if (colon == (60, False)) != (cls.layout == "fr"):
                raise RuntimeError("the X server's layout is not %s" % cls.layout)
            cls.clipboard = winehost.ClipboardReader(cls.desktop.display)
            cls.prefix = WinePrefix(cls.desktop)
            report_timing("prefix created (wineboot)", cls.prefix.boot_seconds)
            if settings.installer:
                report_timing("silent install", cls.prefix.install(settings.installer))
                cls.folder = cls.prefix.host_path(INSTALL_DIR)
            else:
                cls.folder = settings.installed
            cls.exe = cls.find("tempolix.exe")
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        for part in ("clipboard", "keyboard", "prefix", "desktop"):
            if getattr(cls, part, None) is not None:
                getattr(cls, part).close()
                setattr(cls, part, None)

    @classmethod
    def find(cls, name):
        """The installed file of that name (the program may sit in a bin folder)."""
        for folder, _, files in os.walk(cls.folder):
            for file in files:
                if file.lower() == name.lower():
                    return os.path.join(folder, file)
        raise AssertionError("no %s in %s: %s" % (name, cls.folder, sorted(os.listdir(cls.folder))))

    def setUp(self):
        self.program = None

    def start_program(self):
        """A fresh program, after the one before it has gone with its window."""
        if self.program is not None:
            self.stop_program(self.program)
        start = time.monotonic()
        self.program = WineProgram(self.prefix, self.exe)
        self.addCleanup(self.stop_program, self.program)
        self.keyboard.alive = self.program.running
        self.window = self.keyboard.wait_window(TITLE)
        self.keyboard.give_focus(self.window)
        self.keyboard.target = self.window
        self.keyboard.settle()
        report_timing("window up and focused", time.monotonic() - start)

    def stop_program(self, program):
        if program.log.closed:
            return
        self.keyboard.target = None
        output = program.output().strip()
        if output:
            sys.stderr.write("--- %s: output of the program ---\n%s\n" % (self.id(), output))
        program.close()
        self.keyboard.wait_window(TITLE, present=False, timeout=20)

    # --- reading and acting ----------------------------------------------------

    def copy(self):
        """What Ctrl+C puts on the clipboard, None if nothing."""
        return self.clipboard.after(lambda: self.keyboard.control("c"))

    def assert_copies(self, expected, what):
        self.assertEqual(self.copy(), expected, "Ctrl+C, %s" % what)

    def design_point(self, design):
        """A point of the window's design, where it is on the screen."""
        x, y, width, _ = self.keyboard.geometry(self.window)
        scale = width / DESIGN_WIDTH
        return x + design[0] * scale, y + design[1] * scale

    def digits(self, text, way):
        kb = self.keyboard
        if way == "keypad":
            kb.keypad(text)
        else:
            kb.digit_row(text, shift=way == "digit row with Shift")

    def type_worked_example(self, way):
        self.digits(DEPARTURE, way)
        self.keyboard.key("Return")
        self.digits(ARRIVAL, way)

    def assert_worked_example(self):
        # The arrival field holds the focus with nothing selected: the copy
        # key copies the result. Return goes back to the departure, and from
        # there to the arrival, each then with its text wholly selected,
        # which the copy key copies.
        self.assert_copies(SHOWN_NET, "the net time")
        self.keyboard.key("Return")
        self.assert_copies(SHOWN_DEPARTURE, "the selected departure")
        self.keyboard.key("Return")
        self.assert_copies(SHOWN_ARRIVAL, "the selected arrival")

    # --- the tests ---------------------------------------------------------------

    def test_what_the_installer_leaves(self):
        if not settings.installer:
            self.skipTest("no installer run: the program was given installed")
        # The window program and the console program side by side, the
        # uninstaller, and the Start-menu entry under the window's name.
        names = {name.lower() for name in os.listdir(self.folder)}
        for name in ("tempolix.exe", "tempolix.com", "uninstall.exe"):
            self.assertIn(name, names, "in %s" % INSTALL_DIR)
        self.assertEqual(os.path.dirname(self.exe), self.folder)
        entries = [os.path.join(folder, file) for folder, _, files in os.walk(self.prefix.host_path("C:\\"))
                   for file in files if file == TITLE + ".lnk"]
        self.assertEqual(len(entries), 1, "one Start-menu entry %r: %s" % (TITLE, entries))
        self.assertIn("Start Menu", entries[0])
        with open(entries[0], "rb") as link:
            target = link.read()
        self.assertTrue(b"tempolix.exe" in target.lower() or "tempolix.exe".encode("utf-16-le") in target.lower(),
                        "the entry starts tempolix.exe")
        # A double click or the Start menu opens no console window with the
        # window; the command in cmd gets the console it was started from.
        self.assertEqual(pe_subsystem(self.exe), WINDOWS_GUI, "tempolix.exe")
        self.assertEqual(pe_subsystem(os.path.join(self.folder, "tempolix.com")), WINDOWS_CONSOLE, "tempolix.com")

    def test_the_worked_example_typed(self):
        ways = ["keypad", "digit row" if self.layout == "us" else "digit row with Shift"]
        for way in ways:
            with self.subTest(way):
                self.start_program()
                self.keyboard.set_num_lock(True)
                self.type_worked_example(way)
                self.assert_worked_example()

    def test_unshifted_digit_row_of_azerty(self):
        if self.layout != "fr":
            self.skipTest("the unshifted digit row types digits on this layout")
        # Unshifted, the AZERTY digit row types &é"'(-è_çà; at the lengths
        # where a separator goes in, the key's own digit replaces the
        # character, and the other unshifted characters are refused.
        self.start_program()
        kb = self.keyboard
        for digits, shift in [("08", True), ("1", False), ("5", True), ("4", False), ("2", True),
                              ("5", False), ("00", True)]:
            kb.digit_row(digits, shift=shift)
        kb.key("Return")
        kb.digit_row("2367890", shift=False)      # refused: the arrival stays empty
        kb.digit_row(ARRIVAL, shift=True)
        self.assert_copies("01:44:17.50", "the net time from 08:15:42.500 to 10:00:00.000")
        kb.key("Return")
        self.assert_copies("08:15:42.500", "the selected departure")

    def test_keys_sent_with_no_delay_count_like_typed_ones(self):
        # As a keyboard wedge (a timing device, a barcode reader) types.
        self.start_program()
        self.keyboard.burst(DEPARTURE)
        self.keyboard.key("Return")
        self.keyboard.burst(ARRIVAL)
        self.assert_worked_example()

    def test_held_key_counts_once_at_its_release(self):
        # Windows repeats a held key's press, never its release; the field
        # acts on releases, so a held digit counts once, where it is let go.
        self.start_program()
        kb = self.keyboard
        kb.type("08153025")
        keycode, shift = kb.keycode_for("0")
        held = ([SHIFT] if shift else []) + [keycode]
        kb.set_auto_repeat(True)
        try:
            for code in held:
                kb.press(code)
            # The server repeats a key held past 660 ms, 25 times a second.
            time.sleep(HOLD_SECONDS)
        finally:
            for code in reversed(held):
                kb.release(code)
            kb.set_auto_repeat(False)
        # Had a repeat counted as a release, the twelfth character would have
        # completed the entry and the thirteenth moved on to the arrival, in
        # which Ctrl+C would copy nothing. Shift+Home selects what the field
        # holds, for the copy key.
        kb.tap(NAMED["Home"], shift=True)
        text = self.copy()
        self.assertIsNotNone(text, "the departure field kept the focus")
        self.assertRegex(text, r"^08:15:30\.250{4,}$")

    def show_error_box(self):
        """Departure mode, the arrival, then a net time whose seconds are
        empty: its release reads "1:." and fails."""
        self.start_program()
        kb = self.keyboard
        kb.click(*self.design_point(CHOICE_DEPART))
        kb.type(ARRIVAL)
        kb.key("Return")                          # on to the net field
        kb.type("1:")
        kb.type(".")
        kb.wait_window(BOX_TITLE, timeout=20)

    def test_an_error_box_answered_by_return(self):
        self.show_error_box()
        kb = self.keyboard
        # Ctrl+C in a message box copies its title, text and buttons, as
        # Windows's own message boxes do.
        self.assertEqual(self.copy(), BOX_COPY % '"" is an invalid integer.')
        kb.key("Return")                          # OK is the default button
        kb.wait_window(BOX_TITLE, present=False, timeout=20)
        self.assertTrue(self.program.running(), "OK leaves the program running")
        # The window goes on: the net field, clicked, has its text selected;
        # a short net time typed over it gives the departure.
        kb.click(*self.design_point(NET_FIELD))
        kb.type("5.25")
        self.assert_copies("09:59:54.750", "the departure from 10:00:00.000 and 5.25")

    def test_escape_in_the_error_box_ends_the_program_with_status_0(self):
        self.show_error_box()
        self.keyboard.key("Escape")               # Cancel is the escape button
        self.keyboard.target = None
        self.assertEqual(self.program.wait_exit(20), 0)

    def test_the_command_alone_opens_the_window(self):
        folder = os.path.dirname(self.exe)
        command = WineProgram(self.prefix, "cmd", ["/c", "tempolix"], cwd=folder)
        try:
            self.keyboard.alive = lambda: True
            window = self.keyboard.wait_window(TITLE, timeout=30)
            self.keyboard.request_close(window)
            self.keyboard.wait_window(TITLE, present=False, timeout=20)
            self.assertEqual(command.wait_exit(20), 0, command.output())
        finally:
            command.close()

    def test_command_line_through_cmd(self):
        # In the program's folder cmd finds tempolix.com there; elsewhere
        # through the PATH, to which the installer adds that folder. Output
        # and status come back through wine, the output's bytes as written.
        here, elsewhere = os.path.dirname(self.exe), self.prefix.host_path("C:\\users")
        cases = [
            (here, ["net", "08:15:30.250", "10:00:00.000"], 0, SHOWN_NET + "\n", ""),
            (elsewhere, ["net", "08:15:30.250", "10:00:00.000"], 0, SHOWN_NET + "\n", ""),
            (elsewhere, ["net", "8h15", "09:00:00.000"], 1, "",
             "tempolix: DEPART : \"8h15\" n'est pas une heure hh:mm:ss.mmm\n"),
            (elsewhere, ["net", "08:00:00.000"], 2, "",
             "tempolix: net : il faut DEPART et ARRIVEE, 1 valeur reçue (tempolix --help)\n"),
        ]
        for folder, args, status, out, err in cases:
            with self.subTest(" ".join(args), folder=folder):
                start = time.monotonic()
                done = self.prefix.run(["wine", "cmd", "/c", "tempolix"] + args, cwd=folder, timeout=60)
                report_timing("wine cmd /c tempolix %s" % " ".join(args), time.monotonic() - start)
                self.assertEqual((done.returncode, done.stdout, done.stderr),
                                 (status, out.encode(), err))

    def test_ctrl_c_leaves_no_temporary_file(self):
        # A list long enough to be cut short while it is written: Ctrl+C in
        # the console, which Wine receives as SIGINT to the command's process
        # group, as a terminal sends it, and hands the program as the
        # console's Ctrl+C event. The hidden output (and an .ods's content
        # beside it) goes, the status says the run was cut short.
        if self.layout != "us":
            self.skipTest("the keyboard layout plays no part in a console's Ctrl+C")
        folder = self.prefix.host_path("C:\\users\\ctrl-c")
        os.makedirs(folder)
        self.addCleanup(shutil.rmtree, folder, True)
        rows = ("08:%02d:%02d,250;09:%02d:%02d,500\n" % (i % 60, i % 60, i % 60, i * 7 % 60) for i in range(1200000))
        with open(os.path.join(folder, "course.csv"), "w") as file:
            file.write("depart;arrivee\n" + "".join(rows))
        com = os.path.join(os.path.dirname(self.exe), "tempolix.com")
        for output in ("out.csv", "out.xlsx", "out.ods"):
            with self.subTest(output):
                command = WineProgram(self.prefix, com, ["net", "--sheet", "course.csv", "-o", output], cwd=folder)
                try:
                    hidden = []
                    deadline = time.monotonic() + 30
                    while not hidden and command.running() and time.monotonic() < deadline:
                        hidden = [name for name in os.listdir(folder) if name.startswith(".")]
                        time.sleep(0.005)
                    self.assertTrue(hidden, "no hidden output seen: %s" % command.output())
                    os.killpg(command.process.pid, signal.SIGINT)
                    status = command.wait_exit(30)
                    self.assertEqual(sorted(os.listdir(folder)), ["course.csv"], "left from %s" % hidden)
                    # Wine's exit status is the low byte of Windows's, here
                    # STATUS_CONTROL_C_EXIT (0xC000013A); Wine's own handler
                    # would end the program with 0.
                    self.assertEqual(status, 0x3A, command.output())
                finally:
                    command.close()
                    for name in os.listdir(folder):
                        if name != "course.csv":
                            os.remove(os.path.join(folder, name))


class Uninstalling(unittest.TestCase):
    """The silent uninstall takes away what the install put in: the folder,
    the Start-menu entry and the folder's place on the PATH."""

    @classmethod
    def setUpClass(cls):
        if not settings.installer:
            raise unittest.SkipTest("no installer run: the program was given installed")
        if settings.layout != "us":
            raise unittest.SkipTest("the keyboard layout plays no part in uninstalling")
        cls.desktop = WineDesktop(settings.layout)
        try:
            cls.prefix = WinePrefix(cls.desktop)
        except BaseException:
            cls.desktop.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.prefix.close()
        cls.desktop.close()

    def path(self):
        return self.prefix.run(["wine", "cmd", "/c", "echo %PATH%"]).stdout.decode().strip().split(";")

    def start_menu_entries(self):
        return [file for _, _, files in os.walk(self.prefix.host_path("C:\\")) for file in files
                if file == TITLE + ".lnk"]

    def test_the_uninstaller_leaves_nothing(self):
        self.prefix.install(settings.installer)
        folder = self.prefix.host_path(INSTALL_DIR)
        self.assertIn(INSTALL_DIR, self.path())
        self.assertEqual(len(self.start_menu_entries()), 1)
        # The uninstaller copies itself elsewhere and returns at once: the
        # prefix's processes all ending is the end of the uninstall.
        start = time.monotonic()
        done = self.prefix.run(["wine", os.path.join(folder, "Uninstall.exe"), "/S"])
        self.prefix.wait_idle()
        report_timing("silent uninstall", time.monotonic() - start)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertFalse(os.path.exists(folder), os.listdir(folder) if os.path.isdir(folder) else "")
        self.assertEqual(self.start_menu_entries(), [])
        self.assertNotIn(INSTALL_DIR, self.path())


WINDOWS_GUI, WINDOWS_CONSOLE = 2, 3


def pe_subsystem(path):
    """The subsystem a Windows program asks for, from its PE header."""
    with open(path, "rb") as program:
        header = program.read(4096)
    pe = int.from_bytes(header[0x3C:0x40], "little")
    if header[:2] != b"MZ" or header[pe:pe + 4] != b"PE\0\0":
        raise AssertionError("%s is not a Windows program" % path)
    # The optional header follows the 20 bytes of the file header; its
    # Subsystem field is at 68 in both the 32- and the 64-bit forms.
    return int.from_bytes(header[pe + 24 + 68:pe + 24 + 70], "little")


def prerequisites():
    """What is missing to run these tests on this machine, or None."""
    for program in ("wine", "wineboot", "wineserver", "Xvfb", "setxkbmap"):
        if shutil.which(program) is None:
            return "%s is not installed" % program
    if MISSING_LIBRARY is not None:
        return "%s (python3-xlib is not installed?)" % MISSING_LIBRARY
    if not os.path.isfile(os.path.join(winehost.WINE_FONTS, "tahoma.ttf")):
        return "Wine's Windows fonts are not installed (fonts-wine)"
    return None


def main():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--installer")
    parser.add_argument("--installed")
    parser.add_argument("--layout", default="us", choices=("us", "fr"))
    known, rest = parser.parse_known_args()
    if bool(known.installer) == bool(known.installed):
        sys.exit("pass --installer SETUP.exe or --installed FOLDER")
    settings.installer = known.installer and os.path.abspath(known.installer)
    settings.installed = known.installed and os.path.abspath(known.installed)
    settings.layout = known.layout
    # The program under test missing is a fault of the build, not of this machine.
    if settings.installer and not os.path.isfile(settings.installer):
        sys.exit("no installer at %s (cpack --config CPackConfig.cmake -B packages, in the build folder, makes it)"
                 % settings.installer)
    if settings.installed and not os.path.isfile(os.path.join(settings.installed, "tempolix.exe")):
        sys.exit("no tempolix.exe in %s" % settings.installed)
    missing = prerequisites()
    if missing:
        print("SKIP: %s" % missing)
        sys.exit(SKIPPED)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    start = time.monotonic()
    result = unittest.main(argv=[sys.argv[0]] + rest, verbosity=2, exit=False).result
    report_timing("whole run", time.monotonic() - start)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
