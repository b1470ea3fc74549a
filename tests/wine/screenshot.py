#!/usr/bin/python3
"""Makes the picture of the window on Windows for the README: the installer
run silently in a fresh Wine prefix, the worked example typed on a US
keyboard, and the window saved as PNG with the frame that Wine draws in
Windows's manner (told to draw its own, since no window manager runs here).

    screenshot.py --installer tempolix-VERSION-win64-setup.exe docs/screenshot-windows.png
    screenshot.py --installer ... --dark --windows 11 docs/screenshot-windows-11-dark.png

--dark sets Windows's own choice of dark applications, --windows the version
of Windows that Wine reports (10 by default): Qt takes its style from it.
"""

import argparse
import os
import sys

# Run from the source tree: leave no compiled files in it.
sys.dont_write_bytecode = True

import winehost
from winehost import INSTALL_DIR, TITLE, WineDesktop, WineKeyboard, WinePrefix, WineProgram


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--installer", required=True)
    parser.add_argument("--dark", action="store_true", help="dark applications, as Windows's settings choose them")
    parser.add_argument("--windows", choices=("10", "11"), default="10", help="the Windows version Wine reports")
    parser.add_argument("output")
    args = parser.parse_args()
    desktop = WineDesktop("us")
    prefix = keyboard = clipboard = program = None
    try:
        keyboard = WineKeyboard(desktop.display)
        clipboard = winehost.ClipboardReader(desktop.display)
        prefix = WinePrefix(desktop)
        prefix.install(os.path.abspath(args.installer))
        # Windows draws a window's frame itself; so does Wine when told to.
        done = prefix.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver",
                           "/v", "Decorated", "/d", "N", "/f"])
        if done.returncode != 0:
            sys.exit("could not set Wine's frames: %s" % done.stderr)
        settings = [["reg", "add", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize",
                     "/v", "AppsUseLightTheme", "/t", "REG_DWORD", "/d", "0" if args.dark else "1", "/f"]]
        if args.windows == "11":
            settings.append(["winecfg", "/v", "win11"])
        for setting in settings:
            done = prefix.run(["wine"] + setting)
            if done.returncode != 0:
                sys.exit("could not set %s: %s" % (setting, done.stderr))
        prefix.wait_idle()
        program = WineProgram(prefix, prefix.host_path(INSTALL_DIR + "\\tempolix.exe"))
        keyboard.alive = program.running
        window = keyboard.wait_window(TITLE)
        keyboard.give_focus(window)
        keyboard.target = window
        keyboard.settle()
        keyboard.digit_row("081530250", shift=False)
        keyboard.key("Return")
        keyboard.digit_row("100000000", shift=False)
        # The picture must show the worked example's result.
        net = clipboard.after(lambda: keyboard.control("c"))
        if net != "01:44:29.75":
            sys.exit("the window computed %r, not 01:44:29.75" % net)
        image = winehost.screen.grab_settled(window)
        image.save_png(args.output)
        print("%s: %dx%d" % (args.output, image.width, image.height))
    finally:
        for part in (program, clipboard, keyboard, prefix):
            if part is not None:
                part.close()
        desktop.close()


if __name__ == "__main__":
    main()
