/*
 * Checks what a key release in the departure or arrival field does, which depends on the length
 * its text has by then. At length 1 the field's value is reset and the computed field emptied; at
 * 3, 6 and 9 a separator is put before the digit; at 12 the time is stored and the computed
 * quantity follows; at 13 the extra character goes and the focus moves on. Enter only moves the
 * focus. The tests type through the fixture, so each character is inserted before its key release
 * runs the handler, and they compare texts, caret, focus and stored milliseconds.
 */
#include "FormFixture.h"
#include "TimeText.h"

#include <QTest>

#include <optional>
#include <vector>

// A step of typing: the key released and the character it typed first ('\0' for none).
struct Keystroke {
    // The code and the character are kept apart because they can differ: on a French keyboard key
    // 49 may type '&', and the rebuilt text still gets the digit 1 from the code.
    std::uint16_t key;
    char typed;
};
using Keystrokes = std::vector<Keystroke>;
Q_DECLARE_METATYPE(Keystrokes)
Q_DECLARE_METATYPE(std::optional<Field>)

namespace {

// Turns a string of digits into keystrokes, relying on the ten key codes being consecutive: with
// vk::Numpad0 as first code, '7' gets that code plus 7 and still types '7'. Other characters would
// get meaningless codes.
Keystrokes digits(const char *text, std::uint16_t firstCode = vk::Digit0)
{
    Keystrokes keys;
    for (const char *c = text; *c; ++c)
        keys.push_back({static_cast<std::uint16_t>(firstCode + (*c - '0')), *c});
    return keys;
}

// Chains keystroke lists in the data rows. The left list is taken by value, so a copy grows and
// the operands, such as the reused colon, stay as they are.
Keystrokes operator+(Keystrokes a, const Keystrokes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

class TimeFieldKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void typing_data();
    void typing();
    void shiftReleasedBeforeTheDigitKey();
    void typingBeforeTheCaretStillRebuildsFromTheStart();
    void rulesOfEachMode_data();
    void rulesOfEachMode();
    void completeEntryWhileTheOtherInputIsZero();
    void thirteenthCharacterInsideTheTextKeepsTheEarlierValue();
    void focusSelectsTheTextSoTheNextDigitStartsAgain();
    void otherLengthsChangeNothing_data();
    void otherLengthsChangeNothing();
};

void TimeFieldKeysTest::workedExample()
{
    FormFixture f;
    f.selectMode(CalcArrivee);
    // A stored net time of one hour gives the arrival something to add: 29730250 + 3600000 =
    // 33330250, shown as 09:15:30.250.
    f.form.state.MsNet = 3600000;
    f.controls[Field::EditArrivee].text = "ancien";
    f.controls.setFocus(Field::EditDepart);

    // Nine digits make twelve characters. A separator arrives with the digit after it and not with
    // the one before: "08" stays bare until the 1 turns it into "08:1".
    const struct {
        char digit;
        const char *textAfter;
    } steps[] = {
        {'0', "0"}, {'8', "08"}, {'1', "08:1"}, {'5', "08:15"}, {'3', "08:15:3"},
        {'0', "08:15:30"}, {'2', "08:15:30.2"}, {'5', "08:15:30.25"}, {'0', "08:15:30.250"},
    };
    for (const auto &step : steps) {
        f.type(std::string(1, step.digit));
        QCOMPARE(f.text(Field::EditDepart), QByteArray(step.textAfter));
        // The caret must end up behind the rebuilt text, or the next digit would go in before its
        // end.
        QCOMPARE(f.controls[Field::EditDepart].selStart, int(qstrlen(step.textAfter)));
        // The cast to std::string makes this compare the characters; two plain char pointers would
        // be compared by address.
        if (step.textAfter == std::string("0"))
            QCOMPARE(f.text(Field::EditArrivee), QByteArray()); // emptied at length 1
    }
    QCOMPARE(f.form.state.MsDepart, 29730250);
    QCOMPARE(f.form.state.MsArrivee, 33330250);
    QCOMPARE(f.text(Field::EditArrivee), QByteArray("09:15:30.250"));

    f.type("\r");
    QCOMPARE(f.controls.focused, Field::EditNet);
    QCOMPARE(f.text(Field::EditDepart), QByteArray("08:15:30.250"));
}

void TimeFieldKeysTest::typing_data()
{
    QTest::addColumn<Keystrokes>("keys");
    QTest::addColumn<QByteArray>("expected");

    const Keystrokes colon{{vk::Colon, ':'}};
    const Keystroke backspace{vk::Back, '\b'};

    QTest::newRow("nine digits") << digits("081530250") << QByteArray("08:15:30.250");
    QTest::newRow("keypad digits like main-block digits")
        << digits("081530250", vk::Numpad0) << QByteArray("08:15:30.250");
    // A separator typed by hand stays single: at length 3 the colon is already in place, and the
    // next digit comes at length 4, where nothing is inserted.
    QTest::newRow("separators typed by hand")
        << digits("08") + colon + digits("15") + colon + digits("30") + Keystrokes{{vk::Decimal, '.'}}
            + digits("250")
        << QByteArray("08:15:30.250");
    QTest::newRow("period key at length 9")
        << digits("081530") + Keystrokes{{vk::Period, '.'}} + digits("250") << QByteArray("08:15:30.250");
    // The third character is the tens digit of the minutes. A 7 there is taken off again, which
    // leaves "08".
    QTest::newRow("tens digit of minutes above 5 refused") << digits("087") << QByteArray("08");
    // After the refusal the text is back to two characters, so the 1 is again a third character
    // and brings its colon.
    QTest::newRow("refused digit is typed again as the third character") << digits("0871") << QByteArray("08:1");
    QTest::newRow("tens digit of seconds above 5 refused") << digits("08159") << QByteArray("08:15");
    QTest::newRow("tens digit 5 taken") << digits("0855") << QByteArray("08:55");
    // The limit of 5 holds for minutes and seconds only; the first fraction digit may be anything
    // from 0 to 9.
    QTest::newRow("any digit taken at length 9") << digits("0815307") << QByteArray("08:15:30.7");
    QTest::newRow("key 1 typing '&' on a French keyboard")
        << digits("08") + Keystrokes{{49, '&'}} << QByteArray("08:1");
    // Backspace turns "08:1" into "08:", again of length 3. The handler must not treat this
    // release as a digit, or the colon could not be deleted.
    QTest::newRow("backspace at length 3 leaves the colon")
        << digits("081") + Keystrokes{backspace} << QByteArray("08:");
    QTest::newRow("backspace at length 9 leaves the point")
        << digits("0815302") + Keystrokes{backspace} << QByteArray("08:15:30.");
    QTest::newRow("arrow released at length 3 leaves the text")
        << digits("08") + Keystrokes{{'7', '7'}, {vk::Left, '\0'}} << QByteArray("08");
    QTest::newRow("refused letter released at length 3")
        << digits("081") + Keystrokes{backspace, backspace, {'A', 'a'}} << QByteArray("08");
    // The tenth digit makes the text 13 characters long, and its last character is removed.
    QTest::newRow("a thirteenth digit is taken off")
        << digits("0815302501") << QByteArray("08:15:30.250");
}

// Runs each row in both time fields. Computing the net time is the mode where both are inputs, so
// the same keys must give the same text in either.
void TimeFieldKeysTest::typing()
{
    QFETCH(Keystrokes, keys);
    QFETCH(QByteArray, expected);

    for (Field own : {Field::EditDepart, Field::EditArrivee}) {
        FormFixture f;
        f.selectMode(CalcNet);
        f.controls.setFocus(own);
        for (const Keystroke &k : keys)
            f.press(k.key, k.typed);
        QCOMPARE(f.text(own), expected);
        QCOMPARE(f.controls[own].selStart, expected.size());
    }
}

void TimeFieldKeysTest::shiftReleasedBeforeTheDigitKey()
{
    // On a French keyboard digits are typed with Shift; whichever key comes up
    // first, the separator goes in once.
    FormFixture f;
    f.selectMode(CalcNet);
    f.type("08");
    // Insertion and release are split here so that Shift can come up in between. Its release finds
    // "081" at length 3 but is no digit key, so the text waits for the release of the 1.
    f.typeCharacter('1');
    f.releaseKey(16); // Shift
    QCOMPARE(f.text(Field::EditDepart), QByteArray("081"));
    f.releaseKey('1');
    QCOMPARE(f.text(Field::EditDepart), QByteArray("08:1"));
}

void TimeFieldKeysTest::typingBeforeTheCaretStillRebuildsFromTheStart()
{
    FormFixture f;
    f.selectMode(CalcNet);
    f.type("08");
    f.controls[Field::EditDepart].selStart = 0;
    // The 1 goes in front, making "108". The handler keeps the first two characters and adds a
    // colon and the digit of the released key, so the 8 is lost and the result is "10:1".
    f.type("1");
    QCOMPARE(f.text(Field::EditDepart), QByteArray("10:1"));
}

void TimeFieldKeysTest::rulesOfEachMode_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<Field>("own");
    QTest::addColumn<std::optional<Field>>("target");
    // What a complete "10:00:00.000" computes from the other stored values
    // (departure 10:00, arrival 11:00, net 1:00), where it computes at all.
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("resultText");

    const std::optional<Field> none;
    // With no target, the result columns are only fillers: the test reads them just for the rows
    // that have one.
    QTest::newRow("departure, computing the departure") << CalcDepart << Field::EditDepart << none << 0 << QByteArray();
    // Arrival 10:00 less net 1:00 is 9:00, or 32400000 ms.
    QTest::newRow("arrival, computing the departure") << CalcDepart << Field::EditArrivee << std::optional(Field::EditNet)
                                                      << 32400000 << QByteArray("09:00:00.000");
    QTest::newRow("departure, computing the arrival") << CalcArrivee << Field::EditDepart << std::optional(Field::EditNet)
                                                      << 39600000 << QByteArray("11:00:00.000");
    QTest::newRow("arrival, computing the arrival") << CalcArrivee << Field::EditArrivee << none << 0 << QByteArray();
    // Arrival 11:00 less departure 10:00 is one hour. The net time is shown to the hundredth,
    // hence two fraction digits.
    QTest::newRow("departure, computing the net time") << CalcNet << Field::EditDepart << std::optional(Field::EditArrivee)
                                                       << 3600000 << QByteArray("01:00:00.00");
    // Departure and arrival are now both 10:00. The zero result is still written to the field, as
    // "00.00".
    QTest::newRow("arrival, computing the net time") << CalcNet << Field::EditArrivee << std::optional(Field::EditDepart)
                                                     << 0 << QByteArray("00.00");
}

// Takes one field through Enter and then the lengths 1, 12 and 13, in that order. Each stage
// starts from the text the stage before it left, so the steps cannot be reordered freely.
void TimeFieldKeysTest::rulesOfEachMode()
{
    QFETCH(CalcMode, mode);
    QFETCH(Field, own);
    QFETCH(std::optional<Field>, target);
    QFETCH(int, result);
    QFETCH(QByteArray, resultText);

    FormFixture f;
    f.selectMode(mode);
    const Field computed = computedField(mode);
    // A field that computes its own quantity can still be typed into when the
    // window enables it; the rules that name another field then do nothing.
    f.controls[own].enabled = true;
    // Departure 10:00, arrival 11:00 and net 1:00, all different and none zero, so a value stored
    // in the wrong place shows.
    const CalculatorState before{mode, 36000000, 39600000, 3600000};
    f.form.state = before;
    for (Field field : allFields)
        f.controls[field].text = "08:00:00.000";

    // Enter: the focus goes to the other input, nothing else changes.
    f.controls.setFocus(own);
    // Length 4 has no rule of its own, so whatever happens on this release comes from Enter.
    f.controls[own].text = "08:0";
    f.releaseKey(vk::Return);
    QCOMPARE(f.controls.focused, target.value_or(own));
    QCOMPARE(f.text(own), QByteArray("08:0"));
    QCOMPARE(f.form.state.valueOf(own), before.valueOf(own));

    // Length 1: the own value is reset and the computed field emptied.
    f.controls.setFocus(own);
    // Setting the focus selected the whole text, so the 1 replaces "08:0" and the length is 1.
    f.type("1");
    QCOMPARE(f.form.state.valueOf(own), 0);
    QCOMPARE(f.text(computed), target ? QByteArray() : QByteArray("1"));
    // Emptying the computed field does not touch its stored value, unless the field typed in is
    // itself the computed one.
    QCOMPARE(f.form.state.valueOf(computed), own == computed ? 0 : before.valueOf(computed));

    // Length 12: stored, and the computed quantity follows from the two inputs.
    f.form.state = before;
    // These eight zeros follow the 1 already in the field, which makes nine digits.
    f.type("00000000"); // "10:00:00.000"
    QCOMPARE(f.form.state.valueOf(own), 36000000);
    if (target) {
        QCOMPARE(f.form.state.valueOf(computed), result);
        QCOMPARE(f.text(computed), resultText);
    }

    // Length 13: the extra character goes and the focus moves on; nothing is converted.
    f.form.state.valueOf(own) = 1234;
    f.type("5");
    QCOMPARE(f.text(own), QByteArray("10:00:00.000"));
    QCOMPARE(f.controls[own].selStart, 12);
    QCOMPARE(f.form.state.valueOf(own), 1234);
    QCOMPARE(f.controls.focused, target.value_or(own));
}

void TimeFieldKeysTest::completeEntryWhileTheOtherInputIsZero()
{
    FormFixture f;
    f.selectMode(CalcArrivee);
    f.typeInto(Field::EditDepart, "0");
    // Written after the first digit because length 1 empties the computed field. From here on,
    // only the complete entry could change it.
    f.controls[Field::EditArrivee].text = "unchanged";
    f.type("81530250");
    QCOMPARE(f.form.state.MsDepart, 29730250);
    // With a stored net time of 0 the sum is stored all the same, but its text is not written.
    QCOMPARE(f.form.state.MsArrivee, 29730250); // departure + 0
    QCOMPARE(f.text(Field::EditArrivee), QByteArray("unchanged"));
}

void TimeFieldKeysTest::thirteenthCharacterInsideTheTextKeepsTheEarlierValue()
{
    FormFixture f;
    f.selectMode(CalcNet);
    f.type("081530250");
    f.controls[Field::EditDepart].selStart = 0;
    // The text becomes "908:15:30.250". The handler removes the last character and not the one
    // just typed, and it does not convert the rest, so the value read at length 12 remains.
    f.type("9");
    QCOMPARE(f.text(Field::EditDepart), QByteArray("908:15:30.25"));
    QCOMPARE(f.form.state.MsDepart, 29730250);
    QCOMPARE(f.controls.focused, Field::EditArrivee);
}

void TimeFieldKeysTest::focusSelectsTheTextSoTheNextDigitStartsAgain()
{
    FormFixture f;
    f.selectMode(CalcNet);
    f.typeInto(Field::EditArrivee, "100000000");
    f.typeInto(Field::EditDepart, "081530250");
    // 36000000 - 29730250 = 6269750 ms, which is 1:44:29.75.
    QCOMPARE(f.text(Field::EditNet), QByteArray("01:44:29.75"));

    f.type("\r"); // to the arrival, its text wholly selected
    f.type("1");
    QCOMPARE(f.text(Field::EditArrivee), QByteArray("1"));
    QCOMPARE(f.form.state.MsArrivee, 0);
    QCOMPARE(f.text(Field::EditNet), QByteArray());
    // Only the text of the net time was emptied; its stored value keeps the last result.
    QCOMPARE(f.form.state.MsNet, 6269750);
}

// The lengths 1, 3, 6, 9, 12 and 13 are left out because each of them has a rule that can act on
// the text.
void TimeFieldKeysTest::otherLengthsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("2") << QByteArray("08");
    QTest::newRow("4") << QByteArray("08:1");
    QTest::newRow("5") << QByteArray("08:15");
    QTest::newRow("7") << QByteArray("08:15:3");
    QTest::newRow("8") << QByteArray("08:15:30");
    QTest::newRow("10") << QByteArray("08:15:30.2");
    QTest::newRow("11") << QByteArray("08:15:30.25");
    QTest::newRow("14") << QByteArray("08:15:30.25012");
    QTest::newRow("a long pasted text") << QByteArray(100000, '7');
}

void TimeFieldKeysTest::otherLengthsChangeNothing()
{
    QFETCH(QByteArray, text);
    FormFixture f;
    f.selectMode(CalcNet);
    f.form.state = {CalcNet, 1, 2, 3};
    f.controls[Field::EditNet].text = "00.00";
    // A digit, an arrow and Backspace must all leave these lengths alone. The cast gives '7' the
    // type of the other codes, as a braced list in a range-for needs a single type.
    for (std::uint16_t key : {std::uint16_t('7'), vk::Right, vk::Back}) {
        // The paste writes to the control directly and logs nothing, so an entry after this point
        // would come from the key handler.
        f.controls.log.clear();
        f.paste(Field::EditDepart, text.toStdString(), key);
        QVERIFY(f.controls.log.empty());
        QCOMPARE(f.text(Field::EditDepart), text);
        QCOMPARE(f.form.state.MsDepart, 1);
        QCOMPARE(f.text(Field::EditNet), QByteArray("00.00"));
    }
}

QTEST_GUILESS_MAIN(TimeFieldKeysTest)
#include "tst_timefieldkeys.moc"
