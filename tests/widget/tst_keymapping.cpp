// Key events to Windows virtual-key codes, and typed characters to the one
// byte the keystroke filter takes. The events carry the native codes that
// Qt reports on each platform.
#include "KeyMapping.h"

#include <QKeyEvent>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// Runs three free functions over tables of cases: windowsVirtualKey(), characterByte() and
// typedText(). Each _data slot fills the table for the slot of the same name, which Qt Test calls
// once per row. The key events are built by hand and passed straight to the functions, so no
// window or keyboard layout takes part. The metatype declaration lets KeySource be a column of a
// table.
Q_DECLARE_METATYPE(KeySource)

class TestKeyMapping : public QObject
{
    Q_OBJECT

private:
    // Puts the values in the order of the columns added in virtualKey_data(); the two must change
    // together. The key is an int, as its column is, because Qt Test checks the type of each value
    // against the column.
    static void row(const char *name, KeySource source, quint32 scanCode, quint32 virtualKey, int key,
                    Qt::KeyboardModifiers modifiers, int expected)
    {
        QTest::newRow(name) << source << scanCode << virtualKey << key << modifiers << expected;
    }

private slots:
    void virtualKey_data()
    {
        QTest::addColumn<KeySource>("source");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<quint32>("virtualKey");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("expected");

        // For X11 events the scan code is the X keycode, which names the physical key, and the
        // virtual key is the keysym, which names what it types.
        const auto x11 = KeySource::X11;
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
        // The digit row by its physical key, whatever the layout makes it type.
        row("fr: key 1 unshifted types '&'", x11, 10, 0x26, Qt::Key_Ampersand, none, 49);
        // Keycodes 10 to 18 are the keys 1 to 9 and give 49 to 57; keycode 19 is the key 0 and
        // gives 48. Shift changes the keysym but not the result.
        row("fr: Shift + key 1", x11, 10, 0x31, Qt::Key_1, shift, 49);
        row("fr: key 2 unshifted types 'é'", x11, 11, 0xe9, Qt::Key_Eacute, none, 50);
        row("fr: key 5 unshifted types '('", x11, 14, 0x28, Qt::Key_ParenLeft, none, 53);
        row("fr: Shift + key 0", x11, 19, 0x30, Qt::Key_0, shift, 48);
        row("fr: key 0 unshifted types 'à'", x11, 19, 0xe0, Qt::Key_Agrave, none, 48);
        row("us: key 9", x11, 18, 0x39, Qt::Key_9, none, 57);
        // "(" alone cannot decide the code: on keycode 14 of the French layout it gives 53, here
        // on keycode 18 it gives 57.
        row("us: Shift + key 9 types '('", x11, 18, 0x28, Qt::Key_ParenLeft, shift, 57);
        // The numeric keypad.
        row("KP_0", x11, 90, 0xffb0, Qt::Key_0, keypad, 96);
        // Keypad digits have codes of their own, 96 plus the digit: 97 for 1 and 105 for 9.
        row("KP_1", x11, 87, 0xffb1, Qt::Key_1, keypad, 97);
        row("KP_9", x11, 81, 0xffb9, Qt::Key_9, keypad, 105);
        row("KP_Decimal", x11, 91, 0xffae, Qt::Key_Period, keypad, 110);
        row("KP_Decimal typing ','", x11, 91, 0xffac, Qt::Key_Comma, keypad, 110);
        // The same physical key as the decimal key above, so the keycode is not enough here:
        // without Num Lock the key acts as Delete and gives 46 instead of 110.
        row("KP_Delete, Num Lock off", x11, 91, 0xff9f, Qt::Key_Delete, keypad, 46);
        row("KP_End, Num Lock off", x11, 87, 0xff9c, Qt::Key_End, keypad, 35);
        row("KP_Enter", x11, 104, 0xff8d, Qt::Key_Enter, keypad, 13);
        // The period and colon keys of both layouts.
        row("us: '.'", x11, 60, 0x2e, Qt::Key_Period, none, 190);
        row("us: '/'", x11, 61, 0x2f, Qt::Key_Slash, none, 191);
        row("us: Shift + '/' types '?'", x11, 61, 0x3f, Qt::Key_Question, shift, 191);
        row("us: ';'", x11, 47, 0x3b, Qt::Key_Semicolon, none, 186);
        // The same key gives 186 for ";" and 191 for ":", so a typed colon counts as the colon key
        // wherever the layout puts it.
        row("us: Shift + ';' types ':', the colon key", x11, 47, 0x3a, Qt::Key_Colon, shift, 191);
        row("fr: ';'", x11, 59, 0x3b, Qt::Key_Semicolon, none, 190);
        row("fr: Shift + ';' types '.'", x11, 59, 0x2e, Qt::Key_Period, shift, 190);
        // Keycode 60 gave 190 for the US "." and gives 191 for the French ":". Likewise ";" is 186
        // on keycode 47 and 190 on keycode 59, so these keys need both the keycode and the
        // character.
        row("fr: ':'", x11, 60, 0x3a, Qt::Key_Colon, none, 191);
        row("fr: Shift + ':' types '/'", x11, 60, 0x2f, Qt::Key_Slash, shift, 191);
        // Keys without a digit.
        row("Return", x11, 36, 0xff0d, Qt::Key_Return, none, 13);
        row("BackSpace", x11, 22, 0xff08, Qt::Key_Backspace, none, 8);
        row("Tab", x11, 23, 0xff09, Qt::Key_Tab, none, 9);
        // Shift turns Tab into a different keysym and a different Qt key, but the virtual key
        // stays 9; Shift is not part of the code.
        row("Shift + Tab", x11, 23, 0xfe20, Qt::Key_Backtab, shift, 9);
        row("Left", x11, 113, 0xff51, Qt::Key_Left, none, 37);
        row("Up", x11, 111, 0xff52, Qt::Key_Up, none, 38);
        row("Right", x11, 114, 0xff53, Qt::Key_Right, none, 39);
        row("Down", x11, 116, 0xff54, Qt::Key_Down, none, 40);
        row("Delete", x11, 119, 0xffff, Qt::Key_Delete, none, 46);
        row("NumLock", x11, 77, 0xff7f, Qt::Key_NumLock, none, 144);
        row("Shift", x11, 50, 0xffe1, Qt::Key_Shift, none, 16);
        row("Control", x11, 37, 0xffe3, Qt::Key_Control, none, 17);
        row("Alt", x11, 64, 0xffe9, Qt::Key_Alt, none, 18);
        row("Caps Lock", x11, 66, 0xffe5, Qt::Key_CapsLock, none, 20);
        row("n", x11, 57, 0x6e, Qt::Key_N, none, 78);
        row("Shift + n", x11, 57, 0x4e, Qt::Key_N, shift, 78);
        // Letters go by what they type, unlike the digit row: keycode 24 gives 65, the code of A,
        // and not that of Q. The code is that of the capital with or without Shift.
        row("fr: a, where QWERTY has q", x11, 24, 0x61, Qt::Key_A, none, 65);
        row("Space", x11, 65, 0x20, Qt::Key_Space, none, 32);

        // Windows hands over its own code; only events without one are mapped.
        const auto windows = KeySource::Windows;
        row("Windows: the AZERTY key 1 as is", windows, 2, 49, Qt::Key_Ampersand, none, 49);
        row("Windows: OEM_PERIOD as is", windows, 0x33, 190, Qt::Key_Semicolon, none, 190);
        // A virtual key of 0 means that the event brings no code, so the Qt key decides: Key_7
        // gives 55.
        row("Windows: without native code", windows, 0, 0, Qt::Key_7, none, 55);
        // Qt's key() on Windows follows the unshifted character: trust the code.
        row("Windows: Shift + AZERTY key 1, which Qt calls '&'", windows, 2, 49, Qt::Key_Ampersand, shift, 49);
        row("Windows: AZERTY key 0, which Qt calls 'à'", windows, 11, 48, Qt::Key_Agrave, none, 48);
        row("Windows: keypad 0", windows, 0x52, 96, Qt::Key_0, keypad, 96);
        row("Windows: keypad '.' typing ','", windows, 0x53, 110, Qt::Key_Comma, keypad, 110);
        row("Windows: keypad Enter", windows, 0x11c, 13, Qt::Key_Enter, keypad, 13);
        row("Windows: AZERTY ':' key", windows, 0x34, 191, Qt::Key_Colon, none, 191);

        // Synthesised events carry no native code: key() and the keypad decide.
        const auto other = KeySource::Other;
        row("no native code: digit 5", other, 0, 0, Qt::Key_5, none, 53);
        // Without native codes the keypad modifier is all that separates the two fives: 53 on the
        // digit row, 96 + 5 = 101 on the keypad. The period splits the same way into 110 and 190.
        row("no native code: keypad 5", other, 0, 0, Qt::Key_5, keypad, 101);
        row("no native code: keypad '.'", other, 0, 0, Qt::Key_Period, keypad, 110);
        row("no native code: '.'", other, 0, 0, Qt::Key_Period, none, 190);
        row("no native code: ':'", other, 0, 0, Qt::Key_Colon, none, 191);
        row("no native code: Enter", other, 0, 0, Qt::Key_Enter, keypad, 13);
        row("no native code: '&' is no digit", other, 0, 0, Qt::Key_Ampersand, none, 0);
        // The same codes as the first X11 row, which gives 49. From another source keycode 10 must
        // not be read as a key position, and "&" by itself maps to 0, no key.
        row("offscreen ignores X keycodes", other, 10, 0x26, Qt::Key_Ampersand, none, 0);
    }
    void virtualKey()
    {
        QFETCH(KeySource, source);
        QFETCH(quint32, scanCode);
        QFETCH(quint32, virtualKey);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, expected);
        // Press and release have to give the same code, or a handler could not match the release
        // of a key to its press.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            const QKeyEvent event(type, key, modifiers, scanCode, virtualKey, 0);
            QCOMPARE(int(windowsVirtualKey(event, source)), expected);
        }
    }

    // ASCII passes through unchanged, control characters included; a character that has no byte
    // becomes "?".
    void characterByte_data()
    {
        QTest::addColumn<uint>("character");
        QTest::addColumn<int>("byte");
        QTest::newRow("digit") << uint('7') << int('7');
        QTest::newRow("colon") << uint(':') << int(':');
        QTest::newRow("n") << uint('n') << int('n');
        QTest::newRow("Backspace") << uint('\b') << 8;
        QTest::newRow("control character of Ctrl+V") << uint(0x16) << 0x16;
        QTest::newRow("DEL") << uint(0x7f) << 0x7f;
        QTest::newRow("outside the BMP") << uint(0x1f600) << int('?');
    }
    void characterByte()
    {
        QFETCH(uint, character);
        QFETCH(int, byte);
        // The leading :: is needed because the test slot of the same name hides the free function.
        // The cast to unsigned char keeps bytes above 0x7f positive where char is signed, so that
        // 0xbe compares as 190.
        QCOMPARE(int(static_cast<unsigned char>(::characterByte(char32_t(character)))), byte);
    }

    // Beyond ASCII: Windows' ANSI code page, here Windows-1252 (western
    // European); elsewhere the two Latin-1 bytes the filter admits.
    void characterByteBeyondAscii_data()
    {
        QTest::addColumn<uint>("character");
        QTest::addColumn<int>("byte");
        // These two characters have the same byte in Latin-1 and in Windows-1252, so the rows hold
        // on every platform.
        QTest::newRow("three quarters") << uint(0xbe) << 190;
        QTest::newRow("inverted question mark") << uint(0xbf) << 191;
        QTest::newRow("Greek capital omega, in no western code page") << uint(0x3a9) << int('?');
#ifdef Q_OS_WIN
        QTest::newRow("e acute") << uint(0xe9) << 0xe9;
        QTest::newRow("one half") << uint(0xbd) << 0xbd;
        QTest::newRow("euro sign, where Latin-1 has a control character") << uint(0x20ac) << 0x80;
        // Windows can replace a character by one that looks like it when it converts to a code
        // page. These two rows require "?" instead, so that a full-width 1 does not enter a field
        // as a digit.
        QTest::newRow("a with macron, which no best fit turns into 'a'") << uint(0x101) << int('?');
        QTest::newRow("full-width 1, which no best fit turns into an admitted '1'") << uint(0xff11) << int('?');
#else
        QTest::newRow("e acute, Latin-1 but not admitted") << uint(0xe9) << int('?');
        // 0xbd lies just below the admitted pair 0xbe and 0xbf, so this row fixes the lower edge
        // of that range.
        QTest::newRow("one half, next to three quarters") << uint(0xbd) << int('?');
        QTest::newRow("euro sign") << uint(0x20ac) << int('?');
#endif
    }
    void characterByteBeyondAscii()
    {
#ifdef Q_OS_WIN
        if (GetACP() != 1252)
            QSKIP("the cases are those of Windows-1252, and this system's ANSI code page is another");
#endif
        QFETCH(uint, character);
        QFETCH(int, byte);
        QCOMPARE(int(static_cast<unsigned char>(::characterByte(char32_t(character)))), byte);
    }

    // The expected text is what the key types, which can differ from the text in the event: Delete
    // types nothing even with 0x7f as its text, and Backtab gives a plain tab. Control characters
    // such as that of Ctrl+V are kept.
    void typedText_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::newRow("digit") << int(Qt::Key_1) << Qt::KeyboardModifiers() << "1" << "1";
        QTest::newRow("Delete, which X11 gives text") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << "\x7f" << "";
        QTest::newRow("Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers() << "" << "";
        QTest::newRow("Home") << int(Qt::Key_Home) << Qt::KeyboardModifiers() << "" << "";
        QTest::newRow("Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers() << "\t" << "\t";
        QTest::newRow("Backtab, whatever its text") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "\x0b" << "\t";
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier) << "\x16" << "\x16";
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << "\b" << "\b";
    }
    void typedText()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, typed);
        // This constructor takes no native codes, so the result can rest only on the key, the
        // modifiers and the text.
        const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCOMPARE(::typedText(event), typed);
    }
};

QTEST_MAIN(TestKeyMapping)
#include "tst_keymapping.moc"
