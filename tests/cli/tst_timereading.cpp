/*
 * Checks the readers of clock times and net durations, and the function that writes a time in
 * full, against tables of texts and millisecond counts. Qt Test calls a slot such as clockTime()
 * once for each row that its _data() partner adds, and an empty optional as the expected value
 * means that the text must be refused. One test needs no table: it changes valid times byte by
 * byte and compares two readers with each other. Another writes values and reads them back, which
 * ties the layout to both readers.
 */
#include "TimeLayout.h"
#include "TimeReading.h"
#include "TimeText.h"

#include <QTest>

#include <limits>
#include <optional>

// Column values travel as QVariant between addColumn, the row and QFETCH, so the meta-type system
// must know this type; int, bool and QByteArray are known to it already.
Q_DECLARE_METATYPE(std::optional<int>)

// The strict readers and the full layout of the computed cells.
class TimeReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void clockTime_data();
    void clockTime();
    void usualShapeReadsAsEveryShape();
    void netDuration_data();
    void netDuration();
    void refusesWhatTheWindowMisreads_data();
    void refusesWhatTheWindowMisreads();
    void fullLayout_data();
    void fullLayout();
    void fullLayoutReadsBack();
};

void TimeReadingTest::clockTime_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("commaIsDecimal");
    QTest::addColumn<std::optional<int>>("expected");
    // An empty optional and not 0: midnight is a valid time that reads as 0, so a refusal has to
    // be told apart from it.
    const std::optional<int> none;

    QTest::newRow("layout") << QByteArray("08:15:30.250") << false << std::optional(29730250);
    // The digits split as 08 15 30 250, two each for hours, minutes and seconds and three for the
    // milliseconds: 28800000 + 900000 + 30000 + 250 = 29730250.
    QTest::newRow("nine digits as typed") << QByteArray("081530250") << false << std::optional(29730250);
    QTest::newRow("midnight") << QByteArray("00:00:00.000") << false << std::optional(0);
    QTest::newRow("past 24 h") << QByteArray("99:59:59.999") << false << std::optional(359999999);
    QTest::newRow("three hour digits") << QByteArray("100:00:00.000") << false << std::optional(360000000);
    // 596 h 31 min 23.647 s is 2147483647 ms, the last value an int holds. The row "past 32 bits"
    // asks for one millisecond more and must be refused, not wrapped to a negative time.
    QTest::newRow("largest") << QByteArray("596:31:23.647") << false << std::optional(std::numeric_limits<int>::max());
    QTest::newRow("negative") << QByteArray("-00:00:01.500") << false << std::optional(-1500);
    QTest::newRow("decimal comma where read") << QByteArray("08:15:30,250") << true << std::optional(29730250);
    QTest::newRow("dot where comma is read too") << QByteArray("08:15:30.250") << true << std::optional(29730250);

    QTest::newRow("decimal comma not read") << QByteArray("08:15:30,250") << false << none;
    QTest::newRow("minutes 60") << QByteArray("08:60:00.000") << false << none;
    QTest::newRow("seconds 60") << QByteArray("08:00:60.000") << false << none;
    QTest::newRow("nine digits minutes 61") << QByteArray("086100000") << false << none;
    QTest::newRow("one hour digit") << QByteArray("8:15:30.250") << false << none;
    QTest::newRow("two fraction digits") << QByteArray("08:15:30.25") << false << none;
    QTest::newRow("letter") << QByteArray("08:1a:30.250") << false << none;
    QTest::newRow("8h15") << QByteArray("8h15") << false << none;
    QTest::newRow("blank inside") << QByteArray("08: 5:30.250") << false << none;
    QTest::newRow("leading blank") << QByteArray(" 08:15:30.250") << false << none;
    QTest::newRow("plus sign") << QByteArray("+08:15:30.250") << false << none;
    QTest::newRow("wrong separator") << QByteArray("08.15.30.250") << false << none;
    QTest::newRow("eight digits") << QByteArray("08153025") << false << none;
    QTest::newRow("ten digits") << QByteArray("0815302500") << false << none;
    // A third hour digit is taken only when the value needs it: 100 reads, 010 does not.
    QTest::newRow("leading zero hour of three") << QByteArray("010:00:00.000") << false << none;
    QTest::newRow("past 32 bits") << QByteArray("596:31:23.648") << false << none;
    QTest::newRow("minus alone") << QByteArray("-") << false << none;
    QTest::newRow("empty") << QByteArray() << false << none;
}

void TimeReadingTest::clockTime()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, commaIsDecimal);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(readClockTime(text.toStdString(), commaIsDecimal), expected);
}

// The twelve-byte reader of "hh:mm:ss.mmm" works on whole words; each byte
// of a valid time replaced by each of the 256 values must read as the reader
// part by part reads it, or not at all where that one refuses it.
void TimeReadingTest::usualShapeReadsAsEveryShape()
{
    // Three texts of 12 bytes, 256 values at each place and both settings of the comma make 18432
    // comparisons. The byte already there is among the 256, so the unchanged times are compared as
    // well.
    for (const std::string valid : {"08:15:30.250", "99:59:59.999", "00:00:00.000"}) {
        for (std::size_t at = 0; at < valid.size(); ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text = valid;
                // Values from 128 up turn negative where char is signed, so the sweep also covers
                // arithmetic done on such bytes.
                text[at] = static_cast<char>(byte);
                for (bool commaIsDecimal : {false, true}) {
                    Milliseconds fast = 0;
                    const bool read = readUsualClockTime(text, commaIsDecimal, fast);
                    const auto general = readClockTimeByParts(text, commaIsDecimal);
                    // The values are compared only when the fast reader accepts, since its output
                    // means nothing after a refusal. A comma put at index 8 gives 08:15:30,250,
                    // where commaIsDecimal decides whether the text reads.
                    QVERIFY2(read == general.has_value() && (!read || fast == *general),
                             qPrintable(QString("byte %1 at %2 of %3").arg(byte).arg(at).arg(valid.c_str())));
                }
            }
        }
    }
}

void TimeReadingTest::netDuration_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<int>>("expected");
    const std::optional<int> none;

    QTest::newRow("seconds") << QByteArray("5.25") << std::optional(5250);
    QTest::newRow("minutes") << QByteArray("1:05.25") << std::optional(65250);
    QTest::newRow("hours") << QByteArray("1:02:03.45") << std::optional(3723450);
    QTest::newRow("fraction only") << QByteArray(".50") << std::optional(500);
    QTest::newRow("100 minutes") << QByteArray("100:00.00") << std::optional(6000000);
    // Only the parts after a colon are held below 60. The leading one may run past it: 75.00 is 75
    // s and 100:00.00 is 100 min, while 1:60.00 is refused.
    QTest::newRow("75 seconds in the leading part") << QByteArray("75.00") << std::optional(75000);
    // The fraction is scaled by its number of digits: .2 is 200 ms, .25 is 250 ms and .253 is 253
    // ms. No digit, or four, is refused.
    QTest::newRow("tenths") << QByteArray("5.2") << std::optional(5200);
    QTest::newRow("milliseconds") << QByteArray("5.253") << std::optional(5253);
    QTest::newRow("full layout of hundredths") << QByteArray("00:20:00.12") << std::optional(1200120);
    QTest::newRow("full layout of milliseconds") << QByteArray("00:20:00.123") << std::optional(1200123);
    QTest::newRow("negative") << QByteArray("-00:00:00.50") << std::optional(-500);
    QTest::newRow("largest") << QByteArray("596:31:23.647") << std::optional(std::numeric_limits<int>::max());

    QTest::newRow("no fraction") << QByteArray("5") << none;
    QTest::newRow("empty fraction") << QByteArray("5.") << none;
    QTest::newRow("four fraction digits") << QByteArray("5.2534") << none;
    QTest::newRow("seconds 60 after minutes") << QByteArray("1:60.00") << none;
    QTest::newRow("one digit after a colon") << QByteArray("1:5.25") << none;
    QTest::newRow("four parts") << QByteArray("1:00:00:00.00") << none;
    QTest::newRow("empty leading part") << QByteArray(":05.25") << none;
    QTest::newRow("letter") << QByteArray("5.2a") << none;
    QTest::newRow("hex as the window reads it") << QByteArray("$F.25") << none;
    QTest::newRow("two marks") << QByteArray("5.25.1") << none;
    QTest::newRow("comma not read") << QByteArray("5,25") << none;
    QTest::newRow("past 32 bits") << QByteArray("596:31:23.648") << none;
    QTest::newRow("eleven digits") << QByteArray("12345678901.00") << none;
}

void TimeReadingTest::netDuration()
{
    QFETCH(QByteArray, text);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(readNetDuration(text.toStdString()), expected);
}

// Texts the window's lenient reading turns into some value, which the
// command line must refuse rather than compute with.
void TimeReadingTest::refusesWhatTheWindowMisreads_data()
{
    // There is no column for an expected value, because each row here must be refused.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("letter in the minutes") << QByteArray("08:x5:30.250");
    QTest::newRow("hex hours") << QByteArray("$F:15:30.250");
    QTest::newRow("seven fraction digits") << QByteArray("08:15:30.2500000");
    QTest::newRow("minutes 75") << QByteArray("08:75:30.250");
    QTest::newRow("blank hours") << QByteArray(" 8:15:30.250");
    QTest::newRow("short") << QByteArray("08:15");
}

void TimeReadingTest::refusesWhatTheWindowMisreads()
{
    QFETCH(QByteArray, text);
    (void)StrToMs(text.toStdString()); // the window reads it without complaint
    QCOMPARE(readClockTime(text.toStdString()), std::optional<int>());
}

void TimeReadingTest::fullLayout_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("hundredths");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("zero") << 0 << false << QByteArray("00:00:00.000");
    QTest::newRow("zero hundredths") << 0 << true << QByteArray("00:00:00.00");
    QTest::newRow("clock") << 29730250 << false << QByteArray("08:15:30.250");
    // Digits past the hundredth are dropped, not rounded: 1999 ms gives 01.99 and not 02.00. The
    // next row shows a negative value cut the same way, toward zero.
    QTest::newRow("hundredths cut") << 1999 << true << QByteArray("00:00:01.99");
    QTest::newRow("negative cut toward zero") << -1999 << true << QByteArray("-00:00:01.99");
    QTest::newRow("negative ms") << -500 << false << QByteArray("-00:00:00.500");
    QTest::newRow("99 h") << 359999999 << false << QByteArray("99:59:59.999");
    QTest::newRow("100 h three digits") << 360000000 << false << QByteArray("100:00:00.000");
    QTest::newRow("largest") << std::numeric_limits<int>::max() << false << QByteArray("596:31:23.647");
    // The one int whose opposite does not fit an int: 2147483648 has to be written without
    // negating the value as an int.
    QTest::newRow("smallest") << std::numeric_limits<int>::min() << false << QByteArray("-596:31:23.648");
}

void TimeReadingTest::fullLayout()
{
    QFETCH(int, value);
    QFETCH(bool, hundredths);
    QFETCH(QByteArray, expected);
    const Fraction fraction = hundredths ? Fraction::Hundredths : Fraction::Milliseconds;
    // The leading :: is needed, since inside this class the plain name finds the test slot and not
    // the function under test.
    QCOMPARE(QByteArray::fromStdString(::fullLayout(value, fraction)), expected);
    // replace() changes the array it is called on, so it gets a copy. The layout holds a single
    // point, so nothing but the decimal mark changes.
    QCOMPARE(QByteArray::fromStdString(::fullLayout(value, fraction, ',')), QByteArray(expected).replace('.', ','));
}

// A computed column can be read again as the input of another command.
void TimeReadingTest::fullLayoutReadsBack()
{
    // Several values sit at the edge of a carry: 59999 is the last below a minute, 359999999 the
    // last with two hour digits. The lowest is one above the int minimum, -596:31:23.647, the
    // mirror of the largest.
    for (const int value : {0, 1, 999, 59999, 3599999, 86400000, 359999999, 360000000, -1500,
                            std::numeric_limits<int>::max(), std::numeric_limits<int>::min() + 1}) {
        // Written to the millisecond, because the clock reader refuses two fraction digits; the
        // net reader takes two or three.
        const std::string text = ::fullLayout(value, Fraction::Milliseconds);
        QCOMPARE(readClockTime(text), std::optional(value));
        QCOMPARE(readNetDuration(text), std::optional(value));
    }
}

QTEST_GUILESS_MAIN(TimeReadingTest)
#include "tst_timereading.moc"
