// Thousands of random key sequences typed into the window's logic, with what
// is guaranteed checked after every key (fuzz/WindowChecks.h):
// - exactly the mode's computed field is disabled and bold, the focus is never
//   in a disabled field, and only the net time's reading errors leave a handler;
// - typing alone keeps departure and arrival within twelve bytes (the
//   exceptions are stated at the check);
// - a computed field that a handler has just filled shows MsToStr of the
//   computed value, and that value follows the mode's rule;
// - right after the length-12 rule ran, the field's stored value is StrToMs
//   of its text; a complete entry computes by the mode's rule and shows the
//   result only when the other input is entered;
// - right after a net-time run with a '.' that ended without error, MsNet is
//   the value of the text the field shows; after an error nothing stored changed;
// - Enter and a thirteenth byte move on to the other input field, and a text
//   of one byte starts the entry afresh.
//
// Every sequence has its own seed. A failure prints it; replay that sequence
// alone, with each event listed, by
//   TEMPOLIX_TYPING_SEED=<seed> tst_randomtyping
// TEMPOLIX_TYPING_SEQUENCES=<n> runs more sequences than the default.
#include "RandomKeyboard.h"
#include "WindowChecks.h"
#include "WindowPlayer.h"

#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>

namespace {

std::optional<std::uint32_t> seedToReplay()
{
    const char *value = std::getenv("TEMPOLIX_TYPING_SEED");
    if (!value || !*value)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
}

int sequenceCount()
{
    const char *value = std::getenv("TEMPOLIX_TYPING_SEQUENCES");
    return value && *value ? std::atoi(value) : 4000;
}

QByteArray fieldsText(const WindowPlayer &player)
{
    const auto &c = player.controls;
    const auto &s = player.form.state;
    return QByteArray::fromStdString("mode " + std::to_string(s.ModeCalcul) + ", EditDepart '"
                                     + c[Field::EditDepart].text + "' " + std::to_string(s.MsDepart)
                                     + ", EditArrivee '" + c[Field::EditArrivee].text + "' "
                                     + std::to_string(s.MsArrivee) + ", EditNet '" + c[Field::EditNet].text
                                     + "' " + std::to_string(s.MsNet));
}

// Plays the sequence of `seed`; returns the first broken rule, with the
// events that led to it, or an empty text.
std::string playSequence(std::uint32_t seed, bool verbose, windowchecks::Tally &tally)
{
    constexpr int eventsPerSequence = 120;
    constexpr std::size_t eventsShown = 25;
    // Every other sequence is typed alone, the others have the odd paste.
    RandomKeyboard keyboard(seed, seed % 2 == 1);
    WindowPlayer player;
    // The window comes up computing the net time; two sequences in three
    // first pick the mode in which the net time is typed.
    const int firstMode = static_cast<int>(seed / 2 % 3);
    player.selectItem(firstMode);
    std::deque<std::string> recent{"select item " + std::to_string(firstMode)};
    for (int i = 0; i < eventsPerSequence; ++i) {
        const windowchecks::Snapshot before(player);
        std::string event;
        try {
            event = keyboard.playOne(player);
        } catch (const std::exception &error) {
            event = std::string("exception ") + error.what();
        }
        if (player.last.hadError)
            event += " -> error: " + player.last.error;
        recent.push_back(std::to_string(i) + ": " + event);
        if (recent.size() > eventsShown)
            recent.pop_front();
        if (verbose)
            qInfo("%s | %s", recent.back().c_str(), fieldsText(player).constData());

        std::string problem = event.starts_with("exception ") ? event : windowchecks::checkEvent(player, before, &tally);
        if (!problem.empty()) {
            std::string report = "seed " + std::to_string(seed) + ": " + problem + "\n  last events:";
            for (const auto &line : recent)
                report += "\n    " + line;
            report += "\n  " + fieldsText(player).toStdString() + "\n  replay with TEMPOLIX_TYPING_SEED="
                + std::to_string(seed);
            return report;
        }
    }
    return {};
}

} // namespace

class RandomTypingTest : public QObject
{
    Q_OBJECT

private slots:
    void netValueOracle_data();
    void netValueOracle();
    void randomSequences();
};

// The checks judge MsNet by this reading of the short form; a wrong reading
// here would hide faults, so it is pinned on known cases first.
void RandomTypingTest::netValueOracle_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("value"); // -1: does not read

    QTest::newRow("seconds and hundredths") << QByteArray("5.25") << qint64(5250);
    QTest::newRow("minutes") << QByteArray("1:05.25") << qint64(65250);
    QTest::newRow("hours") << QByteArray("1:02:03.45") << qint64(3723450);
    QTest::newRow("tenths") << QByteArray("0.5") << qint64(500);
    QTest::newRow("five hundredths") << QByteArray("0.05") << qint64(50);
    QTest::newRow("empty fraction") << QByteArray("5.") << qint64(5000);
    QTest::newRow("three fraction digits count nothing") << QByteArray("12.345") << qint64(12000);
    QTest::newRow("fourth colon item ignored") << QByteArray("1:2:3:4.50") << qint64(3723500);
    QTest::newRow("minutes of three digits") << QByteArray("100:00.00") << qint64(6000000);
    QTest::newRow("no whole part keeps the fraction") << QByteArray(".50") << qint64(500);
    QTest::newRow("empty seconds item") << QByteArray("1:.5") << qint64(-1);
    QTest::newRow("colon in the fraction") << QByteArray("1.2:") << qint64(-1);
    QTest::newRow("past 32 bits") << QByteArray("596:31:23.65") << qint64(2147483650);
    QTest::newRow("hexadecimal, read by the library") << QByteArray("$10.00") << qint64(16000);
    QTest::newRow("quoted, read by the library") << QByteArray("\"1.25\"") << qint64(-1);
}

void RandomTypingTest::netValueOracle()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, value);
    const auto actual = windowchecks::netValueOf(text.toStdString());
    QCOMPARE(actual.value_or(-1), value);
}

void RandomTypingTest::randomSequences()
{
    windowchecks::Tally tally;
    if (const auto seed = seedToReplay()) {
        const std::string problem = playSequence(*seed, true, tally);
        QVERIFY2(problem.empty(), problem.c_str());
        return;
    }
    const int count = sequenceCount();
    for (int seed = 1; seed <= count; ++seed) {
        const std::string problem = playSequence(static_cast<std::uint32_t>(seed), false, tally);
        QVERIFY2(problem.empty(), problem.c_str());
    }
    qInfo("%d sequences; checked %ld computed fields, %ld complete entries, %ld net times, %ld errors, "
          "%ld focus moves, %ld restarted entries, %ld computations",
          count, tally.computedFields, tally.completeEntries, tally.netTimes, tally.errors, tally.focusMoves,
          tally.restarts, tally.computations);
    // A keyboard that never completes an entry would check next to nothing.
    QVERIFY(tally.computedFields > count && tally.completeEntries > count && tally.netTimes > count);
}

QTEST_GUILESS_MAIN(RandomTypingTest)
#include "tst_randomtyping.moc"
