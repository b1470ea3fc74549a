/*
 * Checks the readers that turn clock times and net durations into milliseconds, and the layout
 * that writes milliseconds back as text. Table rows give a text with the result wanted: a value,
 * NotATime for a wrong shape, or OutOfRange for a right shape whose value is too large. Two
 * further tests need no table of texts: one sets the fast clock reader against the general one
 * over altered bytes, the other writes values with fullLayout and reads them back with both
 * readers.
 */
#include "TimeLayout.h"
#include "TimeReading.h"
#include "TimeText.h"

#include <QTest>

#include <limits>

// Lets QTest store a TimeReading in a table column and QFETCH take it out again.
Q_DECLARE_METATYPE(TimeReading)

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

namespace {

// Table columns shared by the two readers: the text, whether ',' is read as
// the decimal mark, how it reads and, when it does, its value.
void addReadingColumns()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("commaIsDecimal");
    QTest::addColumn<TimeReading>("reading");
    QTest::addColumn<int>("value");
}

void reads(const char *name, const char *text, int value, bool commaIsDecimal = false)
{
    QTest::newRow(name) << QByteArray(text) << commaIsDecimal << TimeReading::Read << value;
}

// The 0 only fills the value column: for a refused text the tests expect the output variable to be
// left as it was.
void refused(const char *name, const char *text, TimeReading reading, bool commaIsDecimal = false)
{
    QTest::newRow(name) << QByteArray(text) << commaIsDecimal << reading << 0;
}

// 2147483647 ms, which is 596:31:23.647.
constexpr int largest = std::numeric_limits<int>::max();

} // namespace

void TimeReadingTest::clockTime_data()
{
    addReadingColumns();
    const TimeReading notATime = TimeReading::NotATime;
    const TimeReading outOfRange = TimeReading::OutOfRange;

    // 8 × 3600000 + 15 × 60000 + 30250 = 29730250.
    reads("layout", "08:15:30.250", 29730250);
    // Without separators the digits are taken by position, hhmmssmmm, so exactly nine are needed;
    // eight or ten are refused below.
    reads("nine digits as typed", "081530250", 29730250);
    reads("midnight", "00:00:00.000", 0);
    reads("past 24 h", "99:59:59.999", 359999999);
    reads("three hour digits", "100:00:00.000", 360000000);
    reads("three hour digits, a leading zero", "010:00:00.000", 36000000);
    reads("largest", "596:31:23.647", largest);
    reads("negative", "-00:00:01.500", -1500);
    reads("negative nine digits", "-000001500", -1500);
    // The range is symmetric: -596:31:23.648 would still fit a 32-bit int, yet it is refused as
    // out of range below.
    reads("smallest", "-596:31:23.647", -largest);
    reads("decimal comma where read", "08:15:30,250", 29730250, true);
    reads("dot where comma is read too", "08:15:30.250", 29730250, true);
    // The shapes spreadsheets export.
    reads("hundredths with a comma, as a spreadsheet shows them", "08:15:30,25", 29730250, true);
    reads("no fraction", "08:16:00", 29760000);
    reads("one hour digit, no fraction", "8:15:30", 29730000);
    reads("one hour digit, milliseconds", "8:15:30.250", 29730250);
    // The fraction's digits count from the left: .2 is 200 ms and .25 is 250 ms, not 2 and 25.
    reads("tenths", "08:15:30.2", 29730200);
    reads("hundredths with a dot", "08:15:30.25", 29730250);
    reads("negative without fraction", "-0:00:01", -1000);

    refused("decimal comma not read", "08:15:30,250", notATime);
    refused("hundredths with a comma not read", "08:15:30,25", notATime);
    refused("minutes 60", "08:60:00.000", notATime);
    refused("minutes 61, no fraction", "08:61:00", notATime);
    refused("seconds 60", "08:00:60.000", notATime);
    refused("nine digits minutes 61", "086100000", notATime);
    // A fourth fraction digit is refused even when it is 0, rather than cut or rounded.
    refused("four fraction digits", "08:15:30.2500", notATime);
    refused("mark without digits", "08:15:30.", notATime);
    refused("comma without digits", "08:15:30,", notATime, true);
    refused("letter", "08:1a:30.250", notATime);
    refused("letter in the fraction", "08:15:30.2x", notATime);
    refused("8h15", "8h15", notATime);
    refused("lone colon", ":", notATime);
    refused("no hours", ":15:30", notATime);
    refused("four hour digits", "1000:00:00", notATime);
    refused("one minute digit", "8:5:30", notATime);
    refused("hours and minutes only", "08:15", notATime);
    refused("colon before the fraction", "08:15:30:250", notATime);
    refused("blank inside", "08: 5:30.250", notATime);
    refused("leading blank", " 08:15:30.250", notATime);
    refused("trailing blank", "08:15:30 ", notATime);
    refused("plus sign", "+08:15:30.250", notATime);
    refused("two minus signs", "--08:00:00", notATime);
    refused("wrong separator", "08.15.30.250", notATime);
    refused("eight digits", "08153025", notATime);
    refused("ten digits", "0815302500", notATime);
    refused("minus alone", "-", notATime);
    refused("empty", "", notATime);

    refused("one past the largest", "596:31:23.648", outOfRange);
    refused("one past the smallest", "-596:31:23.648", outOfRange);
    // This comes to 3599999999 ms, more than a 32-bit int holds, so the limit must be checked
    // before the value is narrowed to one.
    refused("largest three hour digits", "999:59:59.999", outOfRange);
    refused("600 h, no fraction", "600:00:00", outOfRange);
}

void TimeReadingTest::clockTime()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, commaIsDecimal);
    QFETCH(TimeReading, reading);
    QFETCH(int, value);
    // No row expects -7, so finding it still there after a refusal shows that the reader did not
    // write to its output.
    Milliseconds read = -7;
    QCOMPARE(readClockTime(text.toStdString(), commaIsDecimal, read), reading);
    QCOMPARE(read, reading == TimeReading::Read ? value : -7);
}

// The twelve-byte reader of "hh:mm:ss.mmm" works on whole words; each byte
// of a valid time replaced by each of the 256 values must read as the reader
// part by part reads it, or not at all where that one refuses it or where
// the text has another shape (a sign and a single hour digit).
void TimeReadingTest::usualShapeReadsAsEveryShape()
{
    // Three texts, 12 positions, 256 byte values and both comma settings make 18432 comparisons.
    // The byte values include the valid one, so the unaltered texts are tested too.
    for (const std::string valid : {"08:15:30.250", "99:59:59.999", "00:00:00.000"}) {
        for (std::size_t at = 0; at < valid.size(); ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text = valid;
                text[at] = static_cast<char>(byte);
                for (bool commaIsDecimal : {false, true}) {
                    Milliseconds fast = 0;
                    Milliseconds general = 0;
                    const bool read = readUsualClockTime(text, commaIsDecimal, fast);
                    const bool readByParts = readClockTimeByParts(text, commaIsDecimal, general) == TimeReading::Read;
                    // A minus put in the first place gives "-8:15:30.250", which the general
                    // reader accepts as a negative time with one hour digit and the fast reader
                    // must leave to it. Everywhere else both must accept the same texts, and the
                    // values are compared only when the fast one has read something.
                    QVERIFY2(read == (readByParts && text[0] != '-') && (!read || fast == general),
                             qPrintable(QString("byte %1 at %2 of %3").arg(byte).arg(at).arg(valid.c_str())));
                }
            }
        }
    }
}

// Unlike a clock time, a duration may leave out its hours and minutes, but it must have a
// fraction. The leading part may be large; each part after a colon needs two digits and stays
// below 60.
void TimeReadingTest::netDuration_data()
{
    addReadingColumns();
    const TimeReading notATime = TimeReading::NotATime;
    const TimeReading outOfRange = TimeReading::OutOfRange;

    reads("seconds", "5.25", 5250);
    // 1 × 60000 + 5250 = 65250.
    reads("minutes", "1:05.25", 65250);
    reads("hours", "1:02:03.45", 3723450);
    // The leading part may be empty just before the decimal mark, but not before a colon, as
    // ":05.25" below shows.
    reads("fraction only", ".50", 500);
    reads("100 minutes", "100:00.00", 6000000);
    // 75 passes as the leading part, while "1:60.00" is refused because its seconds follow
    // minutes.
    reads("75 seconds in the leading part", "75.00", 75000);
    reads("tenths", "5.2", 5200);
    reads("milliseconds", "5.253", 5253);
    reads("full layout of hundredths", "00:20:00.12", 1200120);
    reads("full layout of milliseconds", "00:20:00.123", 1200123);
    reads("negative", "-00:00:00.50", -500);
    reads("largest", "596:31:23.647", largest);
    reads("smallest", "-596:31:23.647", -largest);
    reads("largest in seconds", "2147483.647", largest);
    reads("comma where read", "5,25", 5250, true);
    // Leading zeros do not count toward the size: these twelve digits are still 5 seconds, whereas
    // eleven digits starting with 1 are out of range.
    reads("leading zeros past ten digits", "000000000005.25", 5250);

    refused("no fraction", "5", notATime);
    refused("empty fraction", "5.", notATime);
    refused("four fraction digits", "5.2534", notATime);
    refused("seconds 60 after minutes", "1:60.00", notATime);
    refused("one digit after a colon", "1:5.25", notATime);
    refused("four parts", "1:00:00:00.00", notATime);
    refused("empty leading part", ":05.25", notATime);
    refused("letter", "5.2a", notATime);
    refused("hex as the window reads it", "$F.25", notATime);
    refused("two marks", "5.25.1", notATime);
    refused("comma not read", "5,25", notATime);
    refused("minus alone", "-", notATime);

    refused("one past the largest", "596:31:23.648", outOfRange);
    refused("one past the largest in seconds", "2147483.648", outOfRange);
    refused("one past the smallest", "-596:31:23.648", outOfRange);
    refused("eleven digits", "12345678901.00", outOfRange);
    // Thirty digits overflow even a 64-bit integer. The reader must report that rather than wrap
    // around to a value that looks valid; the next row asks the same of the hours.
    refused("thirty digits", "123456789012345678901234567890.00", outOfRange);
    refused("thirty digits of hours", "123456789012345678901234567890:00:00.00", outOfRange);
}

void TimeReadingTest::netDuration()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, commaIsDecimal);
    QFETCH(TimeReading, reading);
    QFETCH(int, value);
    Milliseconds read = -7;
    QCOMPARE(readNetDuration(text.toStdString(), commaIsDecimal, read), reading);
    QCOMPARE(read, reading == TimeReading::Read ? value : -7);
}

// Texts the window's lenient reading turns into some value, which the
// command line must refuse rather than compute with.
void TimeReadingTest::refusesWhatTheWindowMisreads_data()
{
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
    Milliseconds value = 0;
    // The comma is allowed here, the more lenient of the two settings, and the texts must still be
    // refused.
    QCOMPARE(readClockTime(text.toStdString(), true, value), TimeReading::NotATime);
}

void TimeReadingTest::fullLayout_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("hundredths");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("zero") << 0 << false << QByteArray("00:00:00.000");
    QTest::newRow("zero hundredths") << 0 << true << QByteArray("00:00:00.00");
    QTest::newRow("clock") << 29730250 << false << QByteArray("08:15:30.250");
    // Hundredths are cut, not rounded: 1999 ms gives 01.99, never 02.00.
    QTest::newRow("hundredths cut") << 1999 << true << QByteArray("00:00:01.99");
    QTest::newRow("negative cut toward zero") << -1999 << true << QByteArray("-00:00:01.99");
    // The hours are 0 here, so the minus has to come from the whole value; a sign taken from the
    // hours would be lost.
    QTest::newRow("negative ms") << -500 << false << QByteArray("-00:00:00.500");
    QTest::newRow("99 h") << 359999999 << false << QByteArray("99:59:59.999");
    // Hours are padded to two digits and take a third when they need it, so text widths differ
    // from 100 h on.
    QTest::newRow("100 h three digits") << 360000000 << false << QByteArray("100:00:00.000");
    QTest::newRow("largest") << std::numeric_limits<int>::max() << false << QByteArray("596:31:23.647");
    // The smallest int has no positive counterpart in an int, so negating it there would overflow;
    // its magnitude is 2147483648.
    QTest::newRow("smallest") << std::numeric_limits<int>::min() << false << QByteArray("-596:31:23.648");
}

void TimeReadingTest::fullLayout()
{
    QFETCH(int, value);
    QFETCH(bool, hundredths);
    QFETCH(QByteArray, expected);
    const Fraction fraction = hundredths ? Fraction::Hundredths : Fraction::Milliseconds;
    // The :: is needed because inside the class the plain name means the test method, which hides
    // the free function.
    QCOMPARE(QByteArray::fromStdString(::fullLayout(value, fraction)), expected);
    // The layout holds a single dot, the decimal mark, so replacing dots in the expected text
    // gives exactly the comma form.
    QCOMPARE(QByteArray::fromStdString(::fullLayout(value, fraction, ',')), QByteArray(expected).replace('.', ','));
}

// A computed column can be read again as the input of another command.
void TimeReadingTest::fullLayoutReadsBack()
{
    // The negative end is -largest and not the smallest int, because both readers refuse the text
    // of the latter as out of range.
    for (const int value : {0, 1, 999, 59999, 3599999, 86400000, 359999999, 360000000, -1500, largest, -largest}) {
        for (const char mark : {'.', ','}) {
            const std::string text = ::fullLayout(value, Fraction::Milliseconds, mark);
            Milliseconds clock = 0;
            Milliseconds net = 0;
            // With the comma allowed both readers also take the dot, so one setting serves both
            // marks. The duration reader accepts the full layout because it always carries the
            // fraction that reader requires.
            QCOMPARE(readClockTime(text, true, clock), TimeReading::Read);
            QCOMPARE(readNetDuration(text, true, net), TimeReading::Read);
            QCOMPARE(clock, value);
            QCOMPARE(net, value);
        }
    }
}

QTEST_GUILESS_MAIN(TimeReadingTest)
#include "tst_timereading.moc"
