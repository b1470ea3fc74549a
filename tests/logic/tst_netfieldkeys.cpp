/*
 * Checks what a key release in the net time field does: how the text becomes milliseconds, when
 * the mode's computed quantity follows, and what stays untouched when a conversion fails. The
 * length of the fraction steers the handler: one digit stores the net time, two digits also
 * compute, and a longer fraction first loses its last character. The data rows are pasted, so
 * texts the keystroke filter would refuse still reach the handler, which runs on the key release
 * after the paste. The item splitting that shows through in these results has its own table at the
 * end.
 */
#include "Errors.h"
#include "FormFixture.h"
#include "ItemSplit.h"
#include "NetTime.h"
#include "TimeText.h"
#include "WrappedArithmetic.h"

#include <QTest>

#include <cstdint>
#include <map>

// Unless a case says otherwise: computing the departure, with the arrival
// '10:00:00.000' shown and nothing stored yet.
struct NetFixture : FormFixture {
    // The other input's text is written straight into the control with no key release, so its
    // value is not stored until a complete net time makes the handler read that field. The focus
    // is set last because selecting a mode moves it to the mode's first input, and key releases go
    // to the focused field.
    explicit NetFixture(CalcMode mode = CalcDepart)
    {
        selectMode(mode);
        controls[otherInput(mode, Field::EditNet)].text = "10:00:00.000";
        controls.setFocus(Field::EditNet);
    }
};

class NetFieldKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void typicalEntry();
    void netTimes_data();
    void netTimes();
    void arrivalFromDepartureAndNet();
    void errors_data();
    void errors();
    void oneCharacterResetsTheDeparture_data();
    void oneCharacterResetsTheDeparture();
    void enterMovesToTheOtherInput_data();
    void enterMovesToTheOtherInput();
    void itemSplit_data();
    void itemSplit();
};

void NetFieldKeysTest::typicalEntry()
{
    NetFixture f;
    f.controls[Field::EditDepart].text = "old";

    // A text of length 1 has its own rule: the departure value goes to 0 and the computed field,
    // here the departure, is emptied of "old".
    f.type("1");
    QCOMPARE(f.form.state.MsDepart, 0);
    QCOMPARE(f.text(Field::EditDepart), QByteArray());

    const struct {
        char key;
        int msNet;
        const char *depart;
    } steps[] = {
        {':', 0, ""}, {'0', 0, ""}, {'5', 0, ""}, {'.', 65000, ""}, {'2', 65200, ""}, {'5', 65250, "09:58:54.750"},
    };
    // Storing starts with the dot: "1:05." is 65 s, so 65000. The 2 then counts as tenths (65200),
    // and with the 5 the fraction is 25 hundredths (65250). Only that second digit computes:
    // 36000000 - 65250 = 35934750, shown as 09:58:54.750.
    for (const auto &step : steps) {
        f.type(std::string(1, step.key));
        QCOMPARE(f.form.state.MsNet, step.msNet);
        QCOMPARE(f.text(Field::EditDepart), QByteArray(step.depart));
    }
    QCOMPARE(f.form.state.MsArrivee, 36000000);
    QCOMPARE(f.form.state.MsDepart, 35934750);

    // A third fraction digit goes; the field and the stored net time agree.
    f.controls[Field::EditDepart].text = "stale";
    // The text is briefly "1:05.253". The handler drops the last character and goes on with the
    // shortened text in the same release, so "stale" is overwritten. The caret at 7 is the end of
    // that text.
    f.type("3");
    QCOMPARE(f.text(Field::EditNet), QByteArray("1:05.25"));
    QCOMPARE(f.controls[Field::EditNet].selStart, 7);
    QCOMPARE(f.form.state.MsNet, 65250);
    QCOMPARE(f.text(Field::EditDepart), QByteArray("09:58:54.750"));

    // Any later key release reads the same text again.
    f.releaseKey(16);
    QCOMPARE(f.form.state.MsDepart, 35934750);
}

void NetFieldKeysTest::netTimes_data()
{
    QTest::addColumn<QByteArray>("arrival");
    QTest::addColumn<QByteArray>("net");
    QTest::addColumn<int>("msNet");
    QTest::addColumn<QByteArray>("departure"); // "keep": not computed
    QTest::addColumn<QByteArray>("netShown");

    const QByteArray ten("10:00:00.000");
    const QByteArray keep("keep");
    // A single fraction digit counts tenths, so 2 is 200 ms; two digits count hundredths, so 20 is
    // 200 ms and 05 is 50 ms.
    QTest::newRow("one fraction digit: stored, not computed") << ten << QByteArray("5.2") << 5200 << keep << QByteArray();
    QTest::newRow("two fraction digits compute") << ten << QByteArray("5.20") << 5200 << QByteArray("09:59:54.800") << QByteArray();
    QTest::newRow("hours, minutes, seconds") << ten << QByteArray("1:02:03.45") << 3723450 << QByteArray("08:57:56.550") << QByteArray();
    QTest::newRow("tenths") << ten << QByteArray("0.5") << 500 << keep << QByteArray();
    QTest::newRow("fifty hundredths") << ten << QByteArray("0.50") << 500 << QByteArray("09:59:59.500") << QByteArray();
    QTest::newRow("five hundredths") << ten << QByteArray("0.05") << 50 << QByteArray("09:59:59.950") << QByteArray();
    QTest::newRow("fifty-five hundredths") << ten << QByteArray("0.55") << 550 << QByteArray("09:59:59.450") << QByteArray();
    QTest::newRow("zero tenths") << ten << QByteArray("0.0") << 0 << keep << QByteArray();
    // A net time of zero still computes once it has two fraction digits; the departure then equals
    // the arrival.
    QTest::newRow("zero hundredths") << ten << QByteArray("0.00") << 0 << ten << QByteArray();
    QTest::newRow("empty fraction") << ten << QByteArray("5.") << 5000 << keep << QByteArray();
    QTest::newRow("no whole part keeps the fraction") << ten << QByteArray(".5") << 500 << keep << QByteArray();
    QTest::newRow("no whole part, two digits") << ten << QByteArray(".50") << 500 << QByteArray("09:59:59.500") << QByteArray();
    QTest::newRow("third dot item ignored") << ten << QByteArray("1.2.3") << 1200 << keep << QByteArray();
    QTest::newRow("third dot item ignored, two digits") << ten << QByteArray("1.23.4") << 1230 << QByteArray("09:59:58.770") << QByteArray();
    // Hours, minutes and seconds come from the first three colon items: 1:2:3 is 3723 s, and the
    // 50 hundredths add 500 ms.
    QTest::newRow("fourth colon item ignored") << ten << QByteArray("1:2:3:4.50") << 3723500 << QByteArray("08:57:56.500") << QByteArray();
    QTest::newRow("seconds above 59") << ten << QByteArray("90.00") << 90000 << QByteArray("09:58:30.000") << QByteArray();
    QTest::newRow("minutes of three digits") << ten << QByteArray("100:00.00") << 6000000 << QByteArray("08:20:00.000") << QByteArray();
    QTest::newRow("hexadecimal seconds") << ten << QByteArray("$10.00") << 16000 << QByteArray("09:59:44.000") << QByteArray();
    QTest::newRow("octal seconds") << ten << QByteArray("&7.25") << 7250 << QByteArray("09:59:52.750") << QByteArray();
    // A blank splits as the dot does, giving the items 1, 2 and 50. The fraction is therefore the
    // single digit 2, and 50 is an ignored third item.
    QTest::newRow("a blank ends an item") << ten << QByteArray("1 2.50") << 1200 << keep << QByteArray();
    QTest::newRow("third fraction digit taken off") << ten << QByteArray("12.345") << 12340 << QByteArray("09:59:47.660") << QByteArray("12.34");
    // One key release takes off one character only. "1.234" still has a three-digit fraction,
    // which adds nothing to the 1000 ms of the whole part.
    QTest::newRow("pasted long fraction counts zero") << ten << QByteArray("1.2345") << 1000 << keep << QByteArray("1.234");
    // The fraction is three bytes long: a digit and a two-byte character. Both bytes go together,
    // which leaves the single digit 2 and so nothing to compute.
    QTest::newRow("multi-byte last character taken off whole") << ten << QByteArray("1.2\xc2\xbe") << 1200 << keep << QByteArray("1.2");
    QTest::newRow("empty arrival: stored, not shown") << QByteArray() << QByteArray("5.25") << 5250 << keep << QByteArray();
    QTest::newRow("net after the arrival gives a negative departure")
        << QByteArray("00:00:01.000") << QByteArray("5.00") << 5000 << QByteArray("-04.000") << QByteArray();
    // 596:31:23 is 2147483 s, and 64 hundredths bring the total to 2147483640, just 7 below the
    // largest 32-bit value. The departure is 36000000 - 2147483640 = -2111483640.
    QTest::newRow("largest net time") << ten << QByteArray("596:31:23.64") << 2147483640 << QByteArray("-586:31:23.640") << QByteArray();
}

// The departure field holds "keep" before the paste, so finding it afterwards shows the handler
// did not write there. An empty netShown means the pasted text must remain as it was.
void NetFieldKeysTest::netTimes()
{
    QFETCH(QByteArray, arrival);
    QFETCH(QByteArray, net);
    QFETCH(int, msNet);
    QFETCH(QByteArray, departure);
    QFETCH(QByteArray, netShown);

    NetFixture f;
    f.controls[Field::EditArrivee].text = arrival.toStdString();
    f.controls[Field::EditDepart].text = "keep";
    f.paste(Field::EditNet, net.toStdString());

    QCOMPARE(f.form.state.MsNet, msNet);
    QCOMPARE(f.text(Field::EditDepart), departure);
    QCOMPARE(f.text(Field::EditNet), netShown.isEmpty() ? net : netShown);
    if (departure != "keep") {
        // The arrivals of the rows that compute, in milliseconds, worked out by hand.
        const std::map<QByteArray, std::int64_t> arrivalMs{{"10:00:00.000", 36000000}, {"00:00:01.000", 1000}};
        // A new computing row with an arrival missing from the map stops here with a message,
        // before at() would throw. Rows that do not compute skip this block, so the empty arrival
        // needs no entry.
        QVERIFY2(arrivalMs.contains(arrival), "a computing row needs its arrival in milliseconds here");
        const std::int64_t msArrivee = arrivalMs.at(arrival);
        QCOMPARE(std::int64_t{f.form.state.MsArrivee}, msArrivee);
        // The expected value is worked out in 64 bits and then wrapped, apart from the handler's
        // own arithmetic: 1000 - 5000 gives -4000.
        QCOMPARE(f.form.state.MsDepart, wrappedTo32(msArrivee - msNet));
    }
}

void NetFieldKeysTest::arrivalFromDepartureAndNet()
{
    NetFixture f(CalcArrivee);
    f.controls[Field::EditDepart].text = "08:00:00.000";
    // The departure is only shown text until the second fraction digit, when the handler reads and
    // stores it: 28800000 + 65250 = 28865250.
    f.type("1:05.25");
    QCOMPARE(f.form.state.MsDepart, 28800000);
    QCOMPARE(f.form.state.MsArrivee, 28865250);
    QCOMPARE(f.text(Field::EditArrivee), QByteArray("08:01:05.250"));
}

void NetFieldKeysTest::errors_data()
{
    QTest::addColumn<QByteArray>("net");
    // True when the failure must be an EStringListError, raised for a missing item, and false for
    // an EConvertError, raised for an item or total that does not convert.
    QTest::addColumn<bool>("listError");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("netShown");

    // "1:" splits into 1 and an empty item, and an empty item among the colon parts is an error. A
    // wholly empty whole part, as in ".5", is accepted and counts as zero.
    QTest::newRow("empty seconds") << QByteArray("1:.5") << false << QByteArray("\"\" is an invalid integer") << QByteArray();
    QTest::newRow("empty minutes") << QByteArray("1::2.50") << false << QByteArray("\"\" is an invalid integer") << QByteArray();
    QTest::newRow("letter in the fraction") << QByteArray("1.5n") << false << QByteArray("\"5n\" is an invalid integer") << QByteArray();
    QTest::newRow("base mark without digits") << QByteArray("&.25") << false << QByteArray("\"&\" is an invalid integer") << QByteArray();
    QTest::newRow("digit outside octal") << QByteArray("&8.25") << false << QByteArray("\"&8\" is an invalid integer") << QByteArray();
    // Both sides of the dot are bad, and the message names "n": the fraction is converted first.
    QTest::newRow("fraction read before the parts") << QByteArray("a:1.n") << false << QByteArray("\"n\" is an invalid integer") << QByteArray();
    // The fraction is shortened in the field before any part is converted, so the field has
    // already lost its 5 when "x" fails, and it is not restored.
    QTest::newRow("shortening stays when a part fails") << QByteArray("1:x.2345") << false << QByteArray("\"x\" is an invalid integer") << QByteArray("1:x.234");
    // The unclosed quote takes in the dot, so the split yields the single item 1.5, and asking for
    // the fraction at index 1 fails.
    QTest::newRow("quoted text with no second item") << QByteArray("\"1.5") << true << QByteArray("List index (1) out of bounds") << QByteArray();
    // 596:31:24 is 2147484000 ms, 353 above the 32-bit maximum of 2147483647. The total is
    // refused, unlike the departure, which wraps when it is computed.
    QTest::newRow("total beyond 32 bits") << QByteArray("596:31:24.00") << false << QByteArray("\"596:31:24.00\" is out of range") << QByteArray();
    QTest::newRow("negative total beyond 32 bits") << QByteArray("-596:-31:-24.00") << false << QByteArray("\"-596:-31:-24.00\" is out of range") << QByteArray();
}

// The distinct values 11, 22 and 33 make any partial store visible: a failed conversion must leave
// all three values and the departure text as they were. The net text may differ only by the
// character already taken off.
void NetFieldKeysTest::errors()
{
    QFETCH(QByteArray, net);
    QFETCH(bool, listError);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, netShown);

    NetFixture f;
    const CalculatorState before{CalcDepart, 11, 22, 33};
    f.form.state = before;
    f.controls[Field::EditDepart].text = "keep";

    QByteArray caught;
    bool caughtListError = false;
    // The paste puts the text in the field before releasing the key, so the exception comes out of
    // the key handler. If nothing is thrown, caught stays empty and the comparison with the
    // message fails.
    try {
        f.paste(Field::EditNet, net.toStdString());
    } catch (const EStringListError &e) {
        caught = e.what();
        caughtListError = true;
    } catch (const EConvertError &e) {
        caught = e.what();
    }
    QCOMPARE(caught, message);
    QCOMPARE(caughtListError, listError);
    QCOMPARE(f.form.state.MsDepart, before.MsDepart);
    QCOMPARE(f.form.state.MsArrivee, before.MsArrivee);
    QCOMPARE(f.form.state.MsNet, before.MsNet);
    QCOMPARE(f.text(Field::EditDepart), QByteArray("keep"));
    QCOMPARE(f.text(Field::EditNet), netShown.isEmpty() ? net : netShown);
}

void NetFieldKeysTest::oneCharacterResetsTheDeparture_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QByteArray>("departureAfter");
    QTest::addColumn<QByteArray>("arrivalAfter");

    // The departure value is reset in every mode; only the computed field is emptied.
    QTest::newRow("computing the departure") << CalcDepart << QByteArray() << QByteArray("arrival");
    QTest::newRow("computing the arrival") << CalcArrivee << QByteArray("departure") << QByteArray();
    // Here the computed field is the net field itself, so both time fields keep their texts
    // although the departure value still goes to 0.
    QTest::newRow("computing the net time") << CalcNet << QByteArray("departure") << QByteArray("arrival");
}

void NetFieldKeysTest::oneCharacterResetsTheDeparture()
{
    QFETCH(CalcMode, mode);
    QFETCH(QByteArray, departureAfter);
    QFETCH(QByteArray, arrivalAfter);

    // The rule goes by length and not by content: a lone dot resets the departure just as a digit
    // does.
    for (const char *text : {"5", "."}) {
        FormFixture f;
        f.selectMode(mode);
        f.form.state = {mode, 100, 200, 300};
        f.controls[Field::EditDepart].text = "departure";
        f.controls[Field::EditArrivee].text = "arrival";
        f.paste(Field::EditNet, text, vk::Left);
        QCOMPARE(f.form.state.MsDepart, 0);
        QCOMPARE(f.form.state.MsArrivee, 200);
        QCOMPARE(f.text(Field::EditDepart), departureAfter);
        QCOMPARE(f.text(Field::EditArrivee), arrivalAfter);
    }
}

// The net time mode has no row, since the net field is then the computed one and not an input.
void NetFieldKeysTest::enterMovesToTheOtherInput_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<Field>("target");
    QTest::newRow("computing the departure") << CalcDepart << Field::EditArrivee;
    QTest::newRow("computing the arrival") << CalcArrivee << Field::EditDepart;
}

void NetFieldKeysTest::enterMovesToTheOtherInput()
{
    QFETCH(CalcMode, mode);
    QFETCH(Field, target);

    // The first text has the length that resets the departure, the second is complete enough to
    // compute. Enter must do neither, only move the focus.
    for (const char *text : {"1", "1:05.25"}) {
        NetFixture f(mode);
        f.form.state = {mode, 1, 2, 3};
        f.controls[computedField(mode)].text = "keep";
        f.controls[Field::EditNet].text = text;
        // Setting up the fixture logs its own focus changes. With those cleared, the single
        // expected entry also rules out a write to the computed field.
        f.controls.log.clear();
        f.releaseKey(vk::Return);
        QCOMPARE(f.controls.focused, target);
        QCOMPARE(f.controls.log, std::vector<std::string>{"focus " + RecordingControls::name(target)});
        QCOMPARE(f.form.state.MsDepart, 1);
        QCOMPARE(f.form.state.MsNet, 3);
    }
}

void NetFieldKeysTest::itemSplit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QList<QByteArray>>("items");

    using L = QList<QByteArray>;
    // A separator at either end leaves an empty item beside it, so "." alone gives two, while an
    // empty or blank text gives none at all.
    QTest::newRow("trailing separator gives an empty item") << QByteArray("5.") << '.' << L{"5", ""};
    QTest::newRow("leading separator") << QByteArray(".5") << '.' << L{"", "5"};
    QTest::newRow("separator alone") << QByteArray(".") << '.' << L{"", ""};
    QTest::newRow("two separators") << QByteArray("1..5") << '.' << L{"1", "", "5"};
    QTest::newRow("a blank ends an item") << QByteArray("1 2.5") << '.' << L{"1", "2", "5"};
    // Blanks next to a separator are skipped and add no empty item between the two.
    QTest::newRow("blank after the separator") << QByteArray("1. 5") << '.' << L{"1", "5"};
    QTest::newRow("tab is a blank") << QByteArray("1\t2") << '.' << L{"1", "2"};
    QTest::newRow("no separator") << QByteArray("5") << '.' << L{"5"};
    QTest::newRow("empty") << QByteArray() << '.' << L{};
    QTest::newRow("blanks alone") << QByteArray("  ") << '.' << L{};
    // A quote that never closes runs to the end of the text, separator included. This is what
    // leads to the list index error among the error rows.
    QTest::newRow("unclosed quote") << QByteArray("\"1.5") << '.' << L{"1.5"};
    QTest::newRow("quoted item then blanks") << QByteArray("\"a.b\"  ") << '.' << L{"a.b"};
    // Inside quotes, two quote characters stand for one, so the first item is a"b.
    QTest::newRow("doubled quote") << QByteArray("\"a\"\"b\".c") << '.' << L{"a\"b", "c"};
    // The closing quote ends the item even with no separator after it, and b starts a new one.
    QTest::newRow("text right after a closing quote") << QByteArray("\"a\"b.c") << '.' << L{"a", "b", "c"};
    QTest::newRow("colon at the end") << QByteArray("1:") << ':' << L{"1", ""};
    QTest::newRow("minutes and seconds") << QByteArray("1:05") << ':' << L{"1", "05"};
}

void NetFieldKeysTest::itemSplit()
{
    QFETCH(QByteArray, text);
    QFETCH(char, separator);
    QFETCH(QList<QByteArray>, items);

    QList<QByteArray> actual;
    // The items are gathered as byte arrays because QCOMPARE needs both sides in the type of the
    // expected column.
    for (const std::string &item : splitItems(text.toStdString(), separator))
        actual.append(QByteArray::fromStdString(item));
    QCOMPARE(actual, items);
}

QTEST_GUILESS_MAIN(NetFieldKeysTest)
#include "tst_netfieldkeys.moc"
