/*
 * Compares two conversions, shortestTextByPrintf and numberFromTextByStrtod, with std::to_chars
 * and std::from_chars, which serve as the reference. No expected text or value is written down:
 * each row holds an input only, and the library called beside the tested function gives the
 * answer. Writing is tested on chosen edge values and on random doubles, reading on texts where
 * the accepted syntax or the stopping point matters.
 */
#include "NumberText.h"

#include <QTest>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

// A number's shortest text and its reading back, done without the C++
// library's to_chars and from_chars for doubles (the page's build has
// neither): both must give what the library gives, since a workbook written
// in the page is compared with the window's byte for byte.
class NumberTextTest : public QObject
{
    Q_OBJECT

private slots:
    void shortestText_data();
    void shortestText();
    void shortestTextOfRandomDoubles();
    void reading_data();
    void reading();
};

namespace {
// The result's error code is not looked at because the shortest text of a double takes at most 24
// characters, as in -1.7976931348623157e+308, and the buffer has 64.
std::string byLibrary(double value)
{
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A failure becomes a text that to_chars cannot give, so the comparison fails and shows the
// reason.
std::string byPrintf(double value)
{
    char text[64];
    const auto [end, ec] = shortestTextByPrintf(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("(too long)");
}
} // namespace

void NumberTextTest::shortestText_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative zero") << -0.0;
    QTest::newRow("a half, a time of day") << 0.5;
    QTest::newRow("a day and a quarter") << 1.25;
    QTest::newRow("a third, 17 digits") << 1.0 / 3;
    QTest::newRow("a millisecond of a day") << 1.0 / 86400000;
    QTest::newRow("tie between fixed and scientific: fixed") << 1e-4;
    QTest::newRow("scientific shorter") << 1e-5;
    QTest::newRow("whole, fixed") << 123456.0;
    QTest::newRow("1e15") << 1e15;
    QTest::newRow("1e16, scientific") << 1e16;
    // Fixed notation takes 21 characters here and 1.2345678901234568e+20 takes 22, so fixed wins.
    // Doubles this large are 16384 apart, so 17 digits already identify the value, but the fixed
    // text must still give the last digits of its exact value.
    QTest::newRow("whole past 2^53, fixed and exact") << 123456789012345680000.0;
    QTest::newRow("2^53 + 2") << 9007199254740994.0;
    QTest::newRow("largest") << std::numeric_limits<double>::max();
    QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min();
    QTest::newRow("negative") << -45291.123;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
}

void NumberTextTest::shortestText()
{
    QFETCH(double, value);
    QCOMPARE(byPrintf(value), byLibrary(value));
}

void NumberTextTest::shortestTextOfRandomDoubles()
{
    // Any bit pattern, and the values of a spreadsheet's cells: counts,
    // times of day, dates with a time.
    std::mt19937_64 random(20270103);
    std::uniform_real_distribution<double> day(0, 1), date(0, 80000);
    for (int i = 0; i < 20000; ++i) {
        // The raw bit pattern reaches every exponent and both signs; the fourth value is a date
        // rounded to three decimals, the fifth a whole number from 0 to 99999.
        const double values[] = {std::bit_cast<double>(random()), day(random), date(random),
                                 std::round(date(random) * 1000) / 1000, double(random() % 100000)};
        for (const double value : values) {
            // About one random pattern in 2048 has all its exponent bits set, which makes it a NaN
            // or, very rarely, an infinity. NaNs are not compared.
            if (std::isnan(value))
                continue;
            const std::string expected = byLibrary(value);
            if (byPrintf(value) != expected)
                QFAIL(qPrintable(QStringLiteral("%1: %2, not %3")
                                     .arg(QString::fromStdString(byLibrary(value)))
                                     .arg(QString::fromStdString(byPrintf(value)))
                                     .arg(QString::fromStdString(expected))));
        }
    }
}

void NumberTextTest::reading_data()
{
    QTest::addColumn<QByteArray>("text");
    // Several texts are ones strtod and from_chars treat differently: strtod skips leading blanks,
    // takes a plus sign and reads 0x10 as 16, while from_chars refuses the first two and reads
    // only the 0 of the third. Others end in the middle of a number: 1e+ must give 1 and stop
    // before the e.
    for (const char *text : {"0", "-0", "0.5", "45291.125", "1e-5", "1E5", "-2.5e+3", ".5", "5.", "12abc", "1e",
                             "1e+", "abc", "", "-", "+1", " 1", "\t1", "0x10", "-0x1p3", "inf", "-infinity", "nan",
                             "1e400", "1e-400", "0.1000000000000000055511151231257827", "00012"})
        QTest::newRow(text) << QByteArray(text);
}

void NumberTextTest::reading()
{
    QFETCH(QByteArray, text);
    const char *first = text.constData();
    const char *last = first + text.size();
    double expected = -1, read = -1;
    const auto library = std::from_chars(first, last, expected);
    const auto byStrtod = numberFromTextByStrtod(first, last, read);
    // The error code and the number of characters read must agree even for refused texts. The
    // values are compared only after a successful reading, as from_chars leaves its output
    // unchanged on failure, and a NaN equals nothing.
    QCOMPARE(byStrtod.ec, library.ec);
    QCOMPARE(byStrtod.ptr - first, library.ptr - first);
    if (library.ec == std::errc() && !std::isnan(expected)) {
        QCOMPARE(read, expected);
        // 0 and -0 compare equal, so only the sign bit shows whether the minus of -0 was kept.
        QCOMPARE(std::signbit(read), std::signbit(expected));
    }
}

QTEST_APPLESS_MAIN(NumberTextTest)
#include "tst_numbertext.moc"
