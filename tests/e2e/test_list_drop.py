#!/usr/bin/python3
"""A race list dragged from a file manager onto the window: the drop is taken
as a copy wherever it lands, the save dialog proposes the mode's name beside
the list, Return saves, and a small box counts the rows; the window keeps its
texts and its size. A file that is no list is refused outside the fields.

TEMPOLIX_SCREENSHOTS=<folder> keeps a screenshot of the box."""

import os
import shutil
import tempfile

from harness import screen
from harness.case import TempolixCase, main
from harness.selection import drop_files
from harness.session import wait_until

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
FIXTURES = os.path.join(TESTS, "widget", "lists")
WORKBOOKS = os.path.join(TESTS, "sheets", "fixtures")
DIALOG = "Enregistrer la liste calculée"


class ListDrop(TempolixCase):
    layouts = ("us",)   # no key types a character

    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix="lists-", dir=self.desktop.runtime_dir)
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.list = os.path.join(self.folder, "course.csv")
        shutil.copy(os.path.join(FIXTURES, "course.csv"), self.list)

    def drop(self, control, paths):
        x, y = control.centre()
        return drop_files(self.desktop.display, self.keyboard.target, x, y, paths)

    def active_dialog(self):
        """The save dialog once it is active with its name field focused."""
        from harness.accessible import Window
        for node in self.app.windows():
            try:
                dialog = Window(node)
                if dialog.name == DIALOG and dialog.active and any(
                        name.startswith("text ") for name in dialog.focused_names()):
                    return dialog
            except Exception:
                continue    # closed while we looked
        return None

    def window_state(self):
        geometry = self.keyboard.target.get_geometry()
        return self.texts(), (geometry.width, geometry.height), self.checked_modes()

    def save_from_dialog(self, control, path):
        """Drops ``path`` on ``control``, saves on the proposed name with
        Return, and returns the box that follows."""
        self.assertEqual(self.drop(control, [path]), (True, "XdndActionCopy"))
        wait_until(self.active_dialog, 10, "the save dialog, active")
        # The dialog opens on the proposed name, its text selected: Return saves.
        self.keyboard.key("Return")
        box = self.app.wait_alert(timeout=20)
        self.assertEqual(box.title, "tempolix")
        self.assertTrue(os.path.exists(path), "the dropped list is a copy, never moved")
        return box

    def close_box(self, box):
        self.keyboard.click(*box.button("OK").centre())
        self.app.wait_no_alert()

    def test_list_dropped_on_a_caption_is_computed(self):
        self.type_worked_example()
        before = self.window_state()
        box = self.save_from_dialog(self.window.find("label", "format :  hh:mm:ss.mmm"), self.list)
        self.assertTrue(box.message.startswith("4 lignes calculées sur 6.\nÉcrit : course-net.csv."),
                        repr(box.message))
        self.assertIn("course.csv:4:", box.message)
        self.assertTrue(os.path.exists(os.path.join(self.folder, "course-net.csv")))
        self.close_box(box)
        self.assertEqual(self.window_state(), before)

    def test_workbook_dropped_on_a_field_is_computed(self):
        workbook = os.path.join(self.folder, "course.xlsx")
        shutil.copy(os.path.join(WORKBOOKS, "course.xlsx"), workbook)
        before = self.window_state()
        box = self.save_from_dialog(self.arrivee, workbook)
        self.assertTrue(box.message.startswith("4 lignes calculées sur 5.\nÉcrit : course-net.xlsx."),
                        repr(box.message))
        self.assertIn("course.xlsx:C7:", box.message)
        with open(os.path.join(self.folder, "course-net.xlsx"), "rb") as output:
            self.assertEqual(output.read(4), b"PK\x03\x04")

        folder = os.environ.get("TEMPOLIX_SCREENSHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            box_window = wait_until(lambda: self.keyboard.find_window("tempolix"), 10, "the box's X window")
            screen.grab_settled(box_window).save_png(os.path.join(folder, "drop.png"))
        self.close_box(box)
        self.assertEqual(self.window_state(), before)

    def test_file_that_is_no_list_is_refused(self):
        notes = os.path.join(self.folder, "notes.txt")
        with open(notes, "w") as file:
            file.write("08:15:30.250\n")
        caption = self.window.find("label", "format :  hh:mm:ss.mmm")
        self.assertEqual(self.drop(caption, [notes]), (False, None))
        self.assertEqual(self.drop(caption, [self.list, self.list]), (False, None))
        self.assertEqual(self.keyboard.find_window(DIALOG), None)


if __name__ == "__main__":
    main()
