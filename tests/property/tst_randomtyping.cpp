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
#include "WindowChecks.h"
#include "WindowPlayer.h"

#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <string>

namespace {

constexpr std::uint16_t keyShift = 16;

// A keyboard as people use it on these fields: mostly whole entries typed
// into the focused field (nine digits of a departure or arrival, a net time
// in its short form, then often Enter), with slips along the way: a stray
// digit, Backspace, an arrow, a letter, a French-layout key, a click
// elsewhere, a mode change; pastes only in the sequences that allow them.
// No Tab: it would leave the fields.
class RandomKeyboard
{
public:
    RandomKeyboard(std::uint32_t seed, bool pastes)
        : m_random(seed)
        , m_pastes(pastes)
    {
    }

    std::string playOne(WindowPlayer &player)
    {
        if (m_plan.empty() && pick(0, 9) < 7 && player.focus == WindowPlayer::Focus::Field)
            m_plan = entryFor(player.controls.focused);
        if (!m_plan.empty() && pick(0, 99) >= 8) {
            const char c = m_plan.front();
            m_plan.erase(0, 1);
            return typeKey(player, c);
        }
        return playSlip(player);
    }

private:
    // Keys of the main block or the keypad for a character of an entry.
    std::string typeKey(WindowPlayer &player, char c)
    {
        const bool keypad = pick(0, 4) == 0;
        switch (c) {
        case '.':
            player.press(keypad ? vk::Decimal : vk::Period, '.');
            return keypad ? "keypad ." : ".";
        case ':':
            player.press(vk::Colon, ':');
            return ":";
        case '\r':
            player.press(vk::Return, '\r');
            return "Enter";
        default:
            break;
        }
        player.press(static_cast<std::uint16_t>((keypad ? vk::Numpad0 : vk::Digit0) + (c - '0')), c);
        return std::string(keypad ? "keypad " : "digit ") + c;
    }

    std::string digits(int value, int width)
    {
        std::string text = std::to_string(value);
        return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
    }

    std::string entryFor(Field field)
    {
        std::string entry;
        if (field != Field::EditNet) {
            // Mostly real clock times; now and then a tens digit above 5,
            // which the field refuses.
            const int minutesTens = pick(0, 9) == 0 ? pick(6, 9) : pick(0, 5);
            entry = digits(pick(0, 23), 2) + std::to_string(minutesTens) + std::to_string(pick(0, 9))
                + digits(pick(0, 59), 2) + digits(pick(0, 999), 3);
        } else {
            switch (pick(0, 3)) {
            case 0:
                entry = std::to_string(pick(0, 99));
                break;
            case 1:
                entry = std::to_string(pick(0, 59)) + ":" + digits(pick(0, 59), 2);
                break;
            case 2:
                entry = std::to_string(pick(0, 23)) + ":" + digits(pick(0, 59), 2) + ":" + digits(pick(0, 59), 2);
                break;
            default:
                entry = std::to_string(pick(0, 999999));
                break;
            }
            // One or two fraction digits, sometimes a third that the field takes off.
            entry += "." + digits(pick(0, 99), pick(1, 2)) + (pick(0, 5) == 0 ? std::to_string(pick(0, 9)) : "");
        }
        if (pick(0, 2) != 0)
            entry += '\r';
        return entry;
    }

    // Any one event of the keyboard and mouse, said in words.
    std::string playSlip(WindowPlayer &player)
    {
        const int roll = pick(0, 999);
        if (roll < 420) {
            const int digit = pick(0, 9);
            const bool keypad = pick(0, 4) == 0;
            player.press(static_cast<std::uint16_t>((keypad ? vk::Numpad0 : vk::Digit0) + digit),
                         static_cast<char>('0' + digit));
            return std::string(keypad ? "keypad " : "digit ") + static_cast<char>('0' + digit);
        }
        if (roll < 490) {
            const bool keypad = pick(0, 2) == 0;
            player.press(keypad ? vk::Decimal : vk::Period, '.');
            return keypad ? "keypad ." : ".";
        }
        if (roll < 530) {
            player.press(vk::Colon, ':');
            return ":";
        }
        if (roll < 590) {
            player.press(vk::Back, '\b');
            return "Backspace";
        }
        if (roll < 640) {
            player.press(vk::Return, '\r');
            return "Enter";
        }
        if (roll < 710) {
            static constexpr std::uint16_t keys[] = {vk::Left, vk::Right, vk::Up, vk::Down, WindowPlayer::keyHome,
                                                     WindowPlayer::keyEnd, WindowPlayer::keyDelete, keyShift};
            const std::uint16_t key = keys[pick(0, 7)];
            player.pressEditingKey(key);
            return "key " + std::to_string(key);
        }
        if (roll < 750) {
            const char letter = static_cast<char>('a' + pick(0, 25));
            const bool shifted = pick(0, 3) == 0;
            player.press(static_cast<std::uint16_t>(letter - 'a' + 'A'),
                         shifted ? static_cast<char>(letter - 'a' + 'A') : letter);
            return std::string("letter ") + (shifted ? static_cast<char>(letter - 'a' + 'A') : letter);
        }
        if (roll < 780) {
            // The French layout's unshifted digit keys: 1 types '&', 4 an
            // apostrophe, 5 '(', 6 '-' (refused).
            static constexpr std::pair<std::uint16_t, char> keys[] = {{49, '&'}, {52, '\''}, {53, '('}, {54, '-'}};
            const auto [key, typed] = keys[pick(0, 3)];
            player.press(key, typed);
            return std::string("French key ") + std::to_string(key) + " types " + typed;
        }
        if (roll < 790) {
            const bool threeQuarters = pick(0, 1) == 0;
            player.press(threeQuarters ? 190 : 191, static_cast<char>(threeQuarters ? 190 : 191),
                         threeQuarters ? "\xC2\xBE" : "\xC2\xBF");
            return threeQuarters ? "3/4 sign" : "inverted ?";
        }
        if (roll < 830) {
            const Field field = allFields[static_cast<std::size_t>(pick(0, 2))];
            player.click(field);
            return "click " + RecordingControls::name(field);
        }
        if (roll < 850) {
            const int item = pick(0, 2);
            player.selectItem(item);
            return "select item " + std::to_string(item);
        }
        if (roll < 870 && player.focus == WindowPlayer::Focus::Field) {
            const auto position = static_cast<std::size_t>(pick(0, 14));
            player.placeCaret(position);
            return "caret at " + std::to_string(position);
        }
        if (roll < 880 && m_pastes) {
            const std::string text = pastedText();
            const bool withKeys = pick(0, 1) == 0;
            player.paste(text, withKeys);
            return "paste '" + text + (withKeys ? "' with Shift+Insert" : "' from the menu");
        }
        player.pressEditingKey(keyShift);
        return "Shift";
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    std::string pastedText()
    {
        static const std::string pieces[] = {"08:15:30.250", "1:05.25", "5.25", "99:59:59.999", "\"1.25\"", " ",
                                             "1 2.50", "999999999.99", "2147483.64", "$10.00", "-5", "1.2.3",
                                             "x", "0", ".", ":", "\t", "12.345", "%11", "&77"};
        std::string text;
        const int count = pick(1, 3);
        for (int i = 0; i < count; ++i)
            text += pieces[pick(0, std::size(pieces) - 1)];
        return text;
    }

    std::mt19937 m_random;
    bool m_pastes;
    std::string m_plan;
};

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
