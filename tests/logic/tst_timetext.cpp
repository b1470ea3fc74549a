/*
 * Table-driven Qt tests for the conversions between milliseconds and time text, and for the
 * integer reading and number formatting that go with them. Each _data method fills a table of
 * inputs and expected results, and Qt Test runs the method of the same name once per row, which
 * fetches the columns by name and compares. Text is held as QByteArray, so that a failed
 * comparison prints it, and is converted to or from std::string at the call. The thousands
 * separator is state shared between calls, so it is set again before each row.
 */
#include "IntegerReading.h"
#include "NumberPattern.h"
#include "TimeText.h"

#include <QTest>

#include <limits>
#include <optional>

// Test data is stored through Qt's meta-type system, and this lets a column hold an optional. The
// macro has to stand at global scope, ahead of the code that uses the type as a column.
Q_DECLARE_METATYPE(std::optional<int>)

class TimeTextTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each row of each test. Without it, a separator set by
    // thousandsSeparator() would stay in force for whatever runs next, and the comma expected in
    // numberPatterns() would depend on the order of the tests.
    void init() { setThousandsSeparator(","); }

    void integerReading_data();
    void integerReading();
    void strToMs_data();
    void strToMs();
    void msToStr_data();
    void msToStr();
    void numberPatterns_data();
    void numberPatterns();
    void thousandsSeparator_data();
    void thousandsSeparator();
};

void TimeTextTest::integerReading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<int>>("expected");
    // Cells must have exactly the column's type, so a bare std::nullopt would not do; this typed
    // empty value stands for "does not read".
    const std::optional<int> none;

    QTest::newRow("two digits with a leading zero") << QByteArray("07") << std::optional(7);
    QTest::newRow("one digit") << QByteArray("7") << std::optional(7);
    QTest::newRow("leading blank") << QByteArray(" 7") << std::optional(7);
    QTest::newRow("leading tab") << QByteArray("\t7") << std::optional(7);
    QTest::newRow("plus sign") << QByteArray("+7") << std::optional(7);
    QTest::newRow("minus sign") << QByteArray("-5") << std::optional(-5);
    QTest::newRow("dollar hex") << QByteArray("$F") << std::optional(15);
    QTest::newRow("x hex") << QByteArray("xF") << std::optional(15);
    QTest::newRow("X hex lower digits") << QByteArray("Xff") << std::optional(255);
    QTest::newRow("0x hex") << QByteArray("0xF") << std::optional(15);
    QTest::newRow("0X hex") << QByteArray("0X1a") << std::optional(26);
    QTest::newRow("percent binary") << QByteArray("%11") << std::optional(3);
    QTest::newRow("ampersand octal") << QByteArray("&77") << std::optional(63);
    QTest::newRow("negative hex") << QByteArray("-$10") << std::optional(-16);
    QTest::newRow("zeros only") << QByteArray("000") << std::optional(0);
    // Leading zeros do not count towards overflow: 22 digits, yet the value is 42.
    QTest::newRow("many leading zeros") << QByteArray("0000000000000000000042") << std::optional(42);
    QTest::newRow("largest decimal") << QByteArray("2147483647") << std::optional(2147483647);
    QTest::newRow("smallest decimal") << QByteArray("-2147483648") << std::optional(std::numeric_limits<int>::min());
    // A number with a base mark may fill all 32 bits and is taken as two's complement, so
    // $FFFFFFFF gives -1. Decimal text is held to the signed range: 2147483648 is refused below,
    // though $80000000, the same number, reads.
    QTest::newRow("hex uses all 32 bits") << QByteArray("$FFFFFFFF") << std::optional(-1);
    QTest::newRow("hex 2^31 is the smallest value") << QByteArray("$80000000") << std::optional(std::numeric_limits<int>::min());

    QTest::newRow("empty") << QByteArray() << none;
    QTest::newRow("blank") << QByteArray(" ") << none;
    QTest::newRow("sign alone") << QByteArray("-") << none;
    QTest::newRow("base mark alone") << QByteArray("$") << none;
    QTest::newRow("0x alone") << QByteArray("0x") << none;
    // Nothing may follow the digits, not even a blank, whereas a blank or tab in front is
    // accepted.
    QTest::newRow("trailing separator") << QByteArray("5:") << none;
    QTest::newRow("leading separator") << QByteArray(":5") << none;
    QTest::newRow("trailing blank") << QByteArray("7 ") << none;
    QTest::newRow("letters") << QByteArray("ab") << none;
    QTest::newRow("hex digit in decimal") << QByteArray("0F") << none;
    QTest::newRow("digit outside binary") << QByteArray("%2") << none;
    QTest::newRow("digit outside octal") << QByteArray("&8") << none;
    QTest::newRow("two signs") << QByteArray("+-1") << none;
    QTest::newRow("decimal above the range") << QByteArray("2147483648") << none;
    QTest::newRow("decimal below the range") << QByteArray("-2147483649") << none;
    QTest::newRow("hex beyond 32 bits") << QByteArray("$100000000") << none;
    // The limit is on the length, not the value: 254 zeros and a 9 make 255 bytes and read as 9,
    // while one more zero makes the text unreadable.
    QTest::newRow("255 bytes read") << QByteArray(254, '0').append('9') << std::optional(9);
    QTest::newRow("256 bytes never read") << QByteArray(255, '0').append('9') << none;
}

void TimeTextTest::integerReading()
{
    QFETCH(QByteArray, text);
    QFETCH(std::optional<int>, expected);
    // Comparing optionals keeps a text that reads as 0 apart from one that does not read at all.
    QCOMPARE(readInteger(text.toStdString()), expected);
}

void TimeTextTest::strToMs_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");

    // 8 h = 28800000, 15 min = 900000, 30 s = 30000, plus 250, gives 29730250.
    QTest::newRow("full layout") << QByteArray("08:15:30.250") << 29730250;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("blanks only") << QByteArray("            ") << 0;
    QTest::newRow("stopped after the minutes") << QByteArray("12:34") << 45240000;
    QTest::newRow("short milliseconds at face value") << QByteArray("12:34:56.7") << 45296007;
    // The units come from fixed byte positions: 0-1 "12", 3-4 "45", 6-7 "78" and 9-11 "012". That
    // is 43200000 + 2700000 + 78000 + 12; the bytes between and after them have no effect.
    QTest::newRow("separators never examined") << QByteArray("12345678901234") << 45978012;
    QTest::newRow("separators swapped") << QByteArray("12.34.56:789") << 45296789;
    // The missing digit shifts everything by one byte, so the slices are "1:", "3:", "5." and
    // "78". The first three do not read and count zero, which leaves 78.
    QTest::newRow("one-digit hour breaks the layout") << QByteArray("1:23:45.678") << 78;
    QTest::newRow("letters count zero") << QByteArray("ab:cd:ef.123") << 123;
    QTest::newRow("minutes above 59 at face value") << QByteArray("00:75:00.000") << 4500000;
    QTest::newRow("hex hours") << QByteArray("$1:00:00.000") << 3600000;
    QTest::newRow("octal hours") << QByteArray("&7:00:00.000") << 25200000;
    QTest::newRow("binary everywhere") << QByteArray("%1:%1:%1.%11") << 3661003;
    // A sign belongs to its own slice and does not carry over to the other units.
    QTest::newRow("sign on the hours only") << QByteArray("-1:00:00.000") << -3600000;
    QTest::newRow("negative milliseconds") << QByteArray("00:00:00.-99") << -99;
    QTest::newRow("largest slices") << QByteArray("99:99:99.999") << 362439999;
    QTest::newRow("smallest slices") << QByteArray("-9:-9:-9.-99") << -32949099;
    // The literal is split because a hex escape takes in every hex digit that follows, so the '0'
    // would otherwise become part of \xbe. The character's two bytes fill the hours slice and push
    // the rest along by one, so the later slices start with a separator and count zero as well.
    QTest::newRow("multi-byte character cut in a slice") << QByteArray("\xc2\xbe" "0:00:00.000") << 0;
}

void TimeTextTest::strToMs()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QCOMPARE(StrToMs(text.toStdString()), expected);
}

void TimeTextTest::msToStr_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("toTheMillisecond");
    QTest::addColumn<QByteArray>("netTime");

    // The net time drops the last digit instead of rounding: .789 becomes .78.
    QTest::newRow("hours") << 45296789 << QByteArray("12:34:56.789") << QByteArray("12:34:56.78");
    QTest::newRow("zero units padded") << 3723004 << QByteArray("01:02:03.004") << QByteArray("01:02:03.00");
    QTest::newRow("minutes") << 123004 << QByteArray("02:03.004") << QByteArray("02:03.00");
    QTest::newRow("seconds") << 3004 << QByteArray("03.004") << QByteArray("03.00");
    QTest::newRow("milliseconds only") << 999 << QByteArray("00.999") << QByteArray("00.99");
    QTest::newRow("zero") << 0 << QByteArray("00.000") << QByteArray("00.00");
    QTest::newRow("last before a minute") << 59999 << QByteArray("59.999") << QByteArray("59.99");
    QTest::newRow("one minute") << 60000 << QByteArray("01:00.000") << QByteArray("01:00.00");
    QTest::newRow("one hour") << 3600000 << QByteArray("01:00:00.000") << QByteArray("01:00:00.00");
    // Hours are not wrapped at 24 or cut to two digits.
    QTest::newRow("hundred hours") << 360000000 << QByteArray("100:00:00.000") << QByteArray("100:00:00.00");
    QTest::newRow("largest") << std::numeric_limits<int>::max() << QByteArray("596:31:23.647")
                             << QByteArray("596:31:23.64");
    // Negative times: one sign in front of the magnitude's text.
    QTest::newRow("negative seconds") << -5000 << QByteArray("-05.000") << QByteArray("-05.00");
    // The whole seconds are zero here, so the sign has to come from the full value and not from a
    // unit.
    QTest::newRow("negative half second") << -500 << QByteArray("-00.500") << QByteArray("-00.50");
    QTest::newRow("negative minute") << -61000 << QByteArray("-01:01.000") << QByteArray("-01:01.00");
    QTest::newRow("negative hours") << -3723004 << QByteArray("-01:02:03.004") << QByteArray("-01:02:03.00");
    // The magnitude, 2147483648, does not fit in a 32-bit int, so negating the value as an int
    // would overflow.
    QTest::newRow("smallest") << std::numeric_limits<int>::min() << QByteArray("-596:31:23.648")
                              << QByteArray("-596:31:23.64");
}

void TimeTextTest::msToStr()
{
    QFETCH(int, value);
    QFETCH(QByteArray, toTheMillisecond);
    QFETCH(QByteArray, netTime);
    // Departure and arrival share one format, with three decimals; only CalcNet shortens the
    // fraction to two.
    QCOMPARE(QByteArray::fromStdString(MsToStr(value, CalcDepart)), toTheMillisecond);
    QCOMPARE(QByteArray::fromStdString(MsToStr(value, CalcArrivee)), toTheMillisecond);
    QCOMPARE(QByteArray::fromStdString(MsToStr(value, CalcNet)), netTime);
}

void TimeTextTest::numberPatterns_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("twoDigits");
    QTest::addColumn<QByteArray>("threeDigits");

    QTest::newRow("0") << qint64(0) << QByteArray("00") << QByteArray("000");
    QTest::newRow("5") << qint64(5) << QByteArray("05") << QByteArray("005");
    QTest::newRow("12") << qint64(12) << QByteArray("12") << QByteArray("012");
    QTest::newRow("123") << qint64(123) << QByteArray("123") << QByteArray("123");
    QTest::newRow("1234") << qint64(1234) << QByteArray("1,234") << QByteArray("1,234");
    // With the sign taking one place of the width, -5 gives "-5" and not "-05". A negative time
    // therefore needs its units formatted from the magnitude, as "-05.000" in msToStr_data()
    // shows.
    QTest::newRow("-5, the sign counts toward the width") << qint64(-5) << QByteArray("-5") << QByteArray("-05");
    QTest::newRow("-12") << qint64(-12) << QByteArray("-12") << QByteArray("-12");
    QTest::newRow("-123") << qint64(-123) << QByteArray("-123") << QByteArray("-123");
    QTest::newRow("-1234567") << qint64(-1234567) << QByteArray("-1,234,567") << QByteArray("-1,234,567");
    QTest::newRow("smallest 32-bit") << qint64(std::numeric_limits<int>::min()) << QByteArray("-2,147,483,648")
                                     << QByteArray("-2,147,483,648");
}

void TimeTextTest::numberPatterns()
{
    QFETCH(qint64, value);
    QFETCH(QByteArray, twoDigits);
    QFETCH(QByteArray, threeDigits);
    QCOMPARE(QByteArray::fromStdString(formatTwoDigits(value)), twoDigits);
    QCOMPARE(QByteArray::fromStdString(formatThreeDigits(value)), threeDigits);
}

void TimeTextTest::thousandsSeparator_data()
{
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("grouped");

    QTest::newRow("none") << QByteArray() << QByteArray("1234567");
    QTest::newRow("dot") << QByteArray(".") << QByteArray("1.234.567");
    // The separator may be several bytes long, here three in UTF-8. The literals are split so that
    // the digits after \xaf are not read as part of the escape.
    QTest::newRow("narrow no-break space") << QByteArray("\xe2\x80\xaf") << QByteArray("1\xe2\x80\xaf" "234\xe2\x80\xaf" "567");
}

void TimeTextTest::thousandsSeparator()
{
    QFETCH(QByteArray, separator);
    QFETCH(QByteArray, grouped);
    // Replaces the comma that init() has just set, for this row only.
    setThousandsSeparator(separator.toStdString());
    QCOMPARE(QByteArray::fromStdString(formatTwoDigits(1234567)), grouped);
    // Units of a time never reach four digits, so the separator never shows there.
    QCOMPARE(QByteArray::fromStdString(MsToStr(std::numeric_limits<int>::max(), CalcDepart)),
             QByteArray("596:31:23.647"));
}

// Runs the tests without a GUI application, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TimeTextTest)
#include "tst_timetext.moc"
