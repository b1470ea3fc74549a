#pragma once

class QKeyEvent;

// Tells the real release of a key from one that a held key's repetition
// makes up. Windows repeats the press of a held key and not its release, and
// the field handlers count on seeing each key once, at its real release.
// What the platform needs is asked for in AutoRepeat_x11.cpp and
// AutoRepeat_win.cpp.
//
// On Windows, Qt makes up a release before each repeated press and marks it,
// so the mark is exact there.
//
// Under X11 the server repeats a held key as release and press pairs, and
// Qt guesses which releases are repeats: one followed by a press of the same
// key with the same timestamp. Keys typed with no delay, as timing devices
// and barcode readers type them, pass that test too, and their releases would
// be lost. So the window asks the server for detectable auto-repeat: a held
// key then repeats its press only, every release that arrives is real, and
// Qt's guess is ignored. Where the server refuses, Qt's guess stays.
//
// Wayland clients repeat held keys themselves; Qt marks the releases that it
// makes up, and the compositor's own releases are never marked, so the mark
// is exact there.
class AutoRepeat
{
public:
    // Asks the X server, when the program runs on one, for detectable
    // auto-repeat on the program's connection; on Windows there is nothing
    // to ask.
    AutoRepeat();

    // Whether a release is one that a held key's repetition made up, and
    // not the end of the press.
    bool isRepeatRelease(const QKeyEvent &release) const;

private:
    // Every release that arrives is real (X11 with detectable auto-repeat).
    bool m_releasesAreExact = false;
};
