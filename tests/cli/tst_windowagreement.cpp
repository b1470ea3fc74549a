#include "Computation.h"
#include "FormFixture.h"
#include "TimeText.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstdlib>

// The command line and the window agree: random departure, arrival and net
// times in all three modes are typed into the form through its handlers and
// given to the command-line code, and the computed texts must be the same.
// TEMPOLIX_CLI_SEED=<n> replays a run.
class WindowAgreementTest : public QObject
{
    Q_OBJECT

private slots:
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
            const auto value = readFieldValue(inputs[k], argument);
            QVERIFY2(value.has_value(), context.constData());
            QVERIFY2(*value == f.form.state.valueOf(inputs[k]), context.constData());
            values[k] = *value;
        }
        const Milliseconds result = compute(mode, values[0], values[1]);
        negatives += result < 0;
        QVERIFY2(result == f.form.state.valueOf(computed), context.constData());
        QVERIFY2(QByteArray::fromStdString(windowText(mode, result, false)) == shown,
                 (context + " window '" + shown + "' command line '"
                  + QByteArray::fromStdString(windowText(mode, result, false)) + "'").constData());
    }
    // The sample reaches negative results, not only the easy ones (an
    // arrival is a sum of positive times, negative only by a rare wrap).
    if (mode != CalcArrivee)
        QVERIFY(negatives > 0);
}

QTEST_GUILESS_MAIN(WindowAgreementTest)
#include "tst_windowagreement.moc"
