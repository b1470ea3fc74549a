#include "Computation.h"
#include "FormFixture.h"
#include "TimeText.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstdint>
#include <cstdlib>

// The command line computes what the window computes: hand-computed cases,
// the edges of the range among them, through the command line's reading,
// rule and text; then random departure, arrival and net times in all three
// modes typed into the form through its handlers and given to the
// command-line code, whose 64-bit rule must give the window's value and text
// wherever the window's 32-bit fields do not wrap around.
// TEMPOLIX_CLI_SEED=<n> replays a run.
class WindowAgreementTest : public QObject
{
    Q_OBJECT

private slots:
    void handComputed_data();
    void handComputed();
    void sameTextAsTheWindow_data();
    void sameTextAsTheWindow();
};

namespace {

constexpr int casesPerMode = 3000;

std::string twoDigits(int value)
{
    return std::string(1, char('0' + value / 10)) + char('0' + value % 10);
}

// A departure or arrival as the nine digits typed in the window, from 1 ms to 99:59:59.999.
std::string randomClockDigits(QRandomGenerator &random)
{
    const int ms = random.bounded(1, 100 * 3600000);
    return twoDigits(ms / 3600000) + twoDigits(ms / 60000 % 60) + twoDigits(ms / 1000 % 60)
        + std::to_string(ms % 1000 + 1000).substr(1);
}

// A net time to the hundredth in one of the net field's forms: mostly short
// ones, sometimes past 24 h or up to the 32-bit limit.
std::string randomNetText(QRandomGenerator &random)
{
    const int kind = random.bounded(10);
    const int limit = kind == 0 ? 214748364 : kind < 3 ? 36000000 : 720000;
    const int hundredths = random.bounded(1, limit);
    const int cs = hundredths % 100;
    const int seconds = hundredths / 100 % 60;
    const int minutes = hundredths / 6000 % 60;
    const int hours = hundredths / 360000;
    const std::string fraction = '.' + twoDigits(cs);
    if (hours > 0)
        return std::to_string(hours) + ':' + twoDigits(minutes) + ':' + twoDigits(seconds) + fraction;
    if (minutes > 0 && random.bounded(4) != 0)
        return std::to_string(minutes) + ':' + twoDigits(seconds) + fraction;
    const int totalSeconds = minutes * 60 + seconds;
    // ".50": no whole seconds at all.
    return (totalSeconds == 0 && random.bounded(2) == 0 ? std::string() : std::to_string(totalSeconds)) + fraction;
}

} // namespace

void WindowAgreementTest::handComputed_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("netToMillisecond");
    // Empty where the result is out of range.
    QTest::addColumn<QByteArray>("expected");

    const auto row = [](const char *name, CalcMode mode, const char *first, const char *second, const char *expected,
                        bool netToMillisecond = false) {
        QTest::newRow(name) << mode << QByteArray(first) << QByteArray(second) << netToMillisecond << QByteArray(expected);
    };
    row("net, cut to the hundredth", CalcNet, "08:15:30.250", "09:02:11.509", "46:41.25");
    row("net to the millisecond", CalcNet, "08:15:30.250", "09:02:11.509", "46:41.259", true);
    row("net under a second", CalcNet, "08:00:00.000", "08:00:00.500", "00.50");
    row("net zero", CalcNet, "08:00:00.000", "08:00:00.000", "00.00");
    row("negative net", CalcNet, "09:00:00.000", "08:59:59.500", "-00.50");
    row("net past 24 h", CalcNet, "00:00:00.000", "99:59:59.999", "99:59:59.99");
    row("net of the shapes spreadsheets export", CalcNet, "8:15:30", "08:16:00", "30.00");
    row("net with a decimal comma", CalcNet, "08:15:30,25", "9:00:00", "44:29.75");
    row("arrival", CalcArrivee, "081530250", "1:05.25", "08:16:35.500");
    row("arrival after midnight", CalcArrivee, "23:59:59.999", ".001", "24:00:00.000");
    row("departure", CalcDepart, "09:02:11.500", "46:41.25", "08:15:30.250");
    row("negative departure", CalcDepart, "01:00:00.000", "2:00:00.00", "-01:00:00.000");
    // The range: 596:31:23.647 either side of zero, for the result as for the values.
    row("arrival at the largest", CalcArrivee, "596:00:00.000", "31:23.647", "596:31:23.647");
    row("arrival one past the largest", CalcArrivee, "596:00:00.000", "31:23.648", "");
    row("arrival past the 32 bits, which the window wraps", CalcArrivee, "500:00:00.000", "100:00:00.00", "");
    row("departure at the smallest", CalcDepart, "00:00:00.000", "596:31:23.647", "-596:31:23.647");
    row("departure one past the smallest", CalcDepart, "-00:00:00.001", "596:31:23.647", "");
    row("net of the two edges", CalcNet, "-596:31:23.647", "596:31:23.647", "");
    row("net from the smallest to zero", CalcNet, "-596:31:23.647", "00:00:00.000", "596:31:23.64");
}

// Reads, computes and writes as a one-shot command does.
void WindowAgreementTest::handComputed()
{
    QFETCH(CalcMode, mode);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, netToMillisecond);
    QFETCH(QByteArray, expected);

    const auto inputs = inputFields(mode);
    std::array<Milliseconds, 2> values{};
    QCOMPARE(readFieldValue(inputs[0], first.toStdString(), true, values[0]), TimeReading::Read);
    QCOMPARE(readFieldValue(inputs[1], second.toStdString(), true, values[1]), TimeReading::Read);
    Milliseconds result = 0;
    const bool computed = RowRule(mode)(values[0], values[1], result);
    QCOMPARE(computed, !expected.isEmpty());
    if (computed)
        QCOMPARE(QByteArray::fromStdString(windowText(mode, result, netToMillisecond)), expected);
}

void WindowAgreementTest::sameTextAsTheWindow_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::newRow("net") << CalcNet;
    QTest::newRow("arrivee") << CalcArrivee;
    QTest::newRow("depart") << CalcDepart;
}

void WindowAgreementTest::sameTextAsTheWindow()
{
    QFETCH(CalcMode, mode);
    const char *seedText = std::getenv("TEMPOLIX_CLI_SEED");
    const quint32 seed = seedText ? quint32(std::strtoul(seedText, nullptr, 10)) : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed + quint32(mode));
    const auto inputs = inputFields(mode);
    const Field computed = computedField(mode);

    int negatives = 0;
    for (int i = 0; i < casesPerMode; ++i) {
        FormFixture f;
        f.selectMode(mode);
        std::array<std::string, 2> typed;
        for (std::size_t k = 0; k < 2; ++k) {
            typed[k] = inputs[k] == Field::EditNet ? randomNetText(random) : randomClockDigits(random);
            f.typeInto(inputs[k], typed[k]);
        }
        const QByteArray shown = f.text(computed);
        const QByteArray context = "seed " + QByteArray::number(seed) + " case " + QByteArray::number(i) + ": "
            + QByteArray::fromStdString(typed[0]) + " " + QByteArray::fromStdString(typed[1]);

        std::array<Milliseconds, 2> values{};
        for (std::size_t k = 0; k < 2; ++k) {
            // A clock time either as typed or as the field shows it.
            const std::string argument = inputs[k] != Field::EditNet && random.bounded(2) == 0
                ? f.controls[inputs[k]].text
                : typed[k];
            QVERIFY2(readFieldValue(inputs[k], argument, false, values[k]) == TimeReading::Read, context.constData());
            QVERIFY2(values[k] == f.form.state.valueOf(inputs[k]), context.constData());
        }
        Milliseconds result = 0;
        if (!RowRule(mode)(values[0], values[1], result)) {
            // Only a sum past the range, where the window wraps around.
            QVERIFY2(mode == CalcArrivee && std::int64_t(values[0]) + values[1] > largestTime, context.constData());
            continue;
        }
        negatives += result < 0;
        QVERIFY2(result == f.form.state.valueOf(computed), context.constData());
        QVERIFY2(QByteArray::fromStdString(windowText(mode, result, false)) == shown,
                 (context + " window '" + shown + "' command line '"
                  + QByteArray::fromStdString(windowText(mode, result, false)) + "'").constData());
    }
    // The sample reaches negative results, not only the easy ones (an
    // arrival is a sum of positive times, never negative).
    if (mode != CalcArrivee)
        QVERIFY(negatives > 0);
    else
        QCOMPARE(negatives, 0);
}

QTEST_GUILESS_MAIN(WindowAgreementTest)
#include "tst_windowagreement.moc"
