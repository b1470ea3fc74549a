#pragma once

#include "NetTime.h"
#include "NetValue.h"
#include "TimeText.h"
#include "WindowPlayer.h"
#include "WrappedArithmetic.h"

#include <array>
#include <cstdint>
#include <string>

// What must hold after every event that WindowPlayer plays. Each check
// returns an empty text when it holds, or says what broke.
namespace windowchecks {

// How often each check found its case, to tell that a run exercised them.
struct Tally {
    long computedFields = 0;
    long completeEntries = 0;
    long netTimes = 0;
    long errors = 0;
    long focusMoves = 0;
    long restarts = 0;
    long computations = 0;
};

struct Snapshot {
    CalculatorState state;
    std::array<std::string, 3> texts;

    explicit Snapshot(const WindowPlayer &player)
        : state(player.form.state)
    {
        for (Field field : allFields)
            texts[static_cast<std::size_t>(field)] = player.controls[field].text;
    }
};

inline std::string quoted(const std::string &text)
{
    return "'" + text + "'";
}

// The mode's rule, worked out apart from the program's arithmetic: exact in
// 64 bits, then wrapped to 32 bits.
inline Milliseconds ruleResult(const CalculatorState &state)
{
    const std::int64_t depart = state.MsDepart;
    const std::int64_t arrivee = state.MsArrivee;
    const std::int64_t net = state.MsNet;
    switch (state.ModeCalcul) {
    case CalcDepart:
        return wrappedTo32(arrivee - net);
    case CalcArrivee:
        return wrappedTo32(depart + net);
    case CalcNet:
        break;
    }
    return wrappedTo32(arrivee - depart);
}

inline bool wroteNonEmpty(const WindowPlayer &player, Field field)
{
    const std::string prefix = "text " + RecordingControls::name(field) + " '";
    bool wrote = false;
    for (std::size_t i = player.last.logStart; i < player.controls.log.size(); ++i) {
        const std::string &entry = player.controls.log[i];
        if (entry.starts_with(prefix))
            wrote = entry.size() > prefix.size() + 1;
    }
    return wrote;
}

inline std::string checkFieldStates(const WindowPlayer &player)
{
    const CalcMode mode = player.form.state.ModeCalcul;
    if (player.controls.selectedItem != mode)
        return "mode " + std::to_string(mode) + " but item " + std::to_string(player.controls.selectedItem) + " selected";
    for (Field field : allFields) {
        const bool computed = field == computedField(mode);
        const auto &state = player.controls[field];
        if (state.enabled == computed || state.bold != computed)
            return RecordingControls::name(field) + (computed ? " is computed but " : " is an input but ")
                + (state.enabled ? "enabled" : "disabled") + " and " + (state.bold ? "bold" : "regular");
    }
    if (player.focus == WindowPlayer::Focus::Field && !player.controls[player.controls.focused].enabled)
        return "the focus is in the disabled " + RecordingControls::name(player.controls.focused);
    return {};
}

inline std::string checkTypedLength(const WindowPlayer &player, const Snapshot &before)
{
    // Typing alone keeps departure and arrival within the twelve bytes of
    // "hh:mm:ss.mmm": the thirteenth is taken off at its release. Exceptions:
    // a pasted text; a computed time of 100 hours or more, or a negative one,
    // which is longer and stays so once its field is an input again; the
    // two-byte characters '¾' and '¿', which take a text of twelve bytes past
    // thirteen at once, to a length that no rule shortens; and Enter released
    // while the key of the thirteenth byte is still down: Enter moves on
    // before any length rule, and the other key's release then reaches the
    // next field. (Key rollover; the fuzz target plays it as the release of
    // Enter in the event that typed the byte.)
    if (player.last.pasted || player.last.typedMultiByte || (player.last.released && player.last.key == vk::Return))
        return {};
    for (Field field : {Field::EditDepart, Field::EditArrivee}) {
        if (field == computedField(player.form.state.ModeCalcul))
            continue;
        const std::size_t was = before.texts[static_cast<std::size_t>(field)].size();
        const std::string &now = player.controls[field].text;
        if (was <= 12 && now.size() > 12)
            return RecordingControls::name(field) + " grew to " + quoted(now) + " by typing";
    }
    return {};
}

inline std::string checkComputedField(const WindowPlayer &player, Tally &tally)
{
    const CalculatorState &state = player.form.state;
    const Field computed = computedField(state.ModeCalcul);
    if (!wroteNonEmpty(player, computed))
        return {};
    ++tally.computedFields;
    const std::string &shown = player.controls[computed].text;
    const std::string expected = MsToStr(state.valueOf(computed), state.ModeCalcul);
    if (shown != expected)
        return RecordingControls::name(computed) + " shows " + quoted(shown) + ", its value is " + quoted(expected);
    if (state.valueOf(computed) != ruleResult(state))
        return "the computed value " + std::to_string(state.valueOf(computed)) + " breaks the mode's rule";
    return {};
}

inline std::string checkCompleteEntry(const WindowPlayer &player, Tally &tally)
{
    const auto &event = player.last;
    if (!event.released || event.releasedIn == Field::EditNet || event.lengthAtRelease != 12 || event.key == vk::Return)
        return {};
    ++tally.completeEntries;
    const std::string &text = player.controls[event.releasedIn].text;
    CalculatorState state = player.form.state;
    const Milliseconds stored = state.valueOf(event.releasedIn);
    if (stored != StrToMs(text))
        return "complete " + quoted(text) + " stored as " + std::to_string(stored);
    return {};
}

// Enter in an input field, and a thirteenth byte in departure or arrival,
// move the focus to the mode's other input field; the thirteenth byte goes
// and nothing stored changes. A text of one byte starts the entry afresh:
// the field's own value (the departure's, for the net field, in every mode)
// becomes 0 and the computed field is emptied.
inline std::string checkKeyRules(const WindowPlayer &player, const Snapshot &before, Tally &tally)
{
    const auto &event = player.last;
    if (!event.released || event.hadError)
        return {};
    const CalcMode mode = player.form.state.ModeCalcul;
    const Field own = event.releasedIn;
    const Field other = otherInput(mode, own);
    const std::string name = RecordingControls::name(own);
    CalculatorState state = player.form.state;

    const bool movesOn = event.key == vk::Return || (own != Field::EditNet && event.lengthAtRelease == 13);
    if (movesOn) {
        ++tally.focusMoves;
        if (player.controls.focused != other)
            return name + ": the focus went to " + RecordingControls::name(player.controls.focused) + ", not to "
                + RecordingControls::name(other);
        if (state.MsDepart != before.state.MsDepart || state.MsArrivee != before.state.MsArrivee
            || state.MsNet != before.state.MsNet)
            return name + ": moving on changed a stored value";
        if (event.key != vk::Return && player.controls[own].text != event.textAtRelease.substr(0, 12))
            return name + ": '" + event.textAtRelease + "' became " + quoted(player.controls[own].text);
        return {};
    }
    if (event.lengthAtRelease == 1) {
        ++tally.restarts;
        const Field reset = own == Field::EditNet ? Field::EditDepart : own;
        if (state.valueOf(reset) != 0)
            return name + " at one byte left " + RecordingControls::name(reset) + "'s value at "
                + std::to_string(state.valueOf(reset));
        if (!player.controls[computedField(mode)].text.empty())
            return name + " at one byte left the computed field showing "
                + quoted(player.controls[computedField(mode)].text);
    }
    return {};
}

// A complete departure or arrival (twelve bytes), or a net time with its two
// fraction digits, computes the mode's quantity from the two inputs, the
// other input read again from its field for a net time. The result is shown
// only when the other input is entered; otherwise the computed field keeps
// its text. A net time short of its two digits computes nothing.
inline std::string checkComputation(const WindowPlayer &player, const Snapshot &before, Tally &tally)
{
    const auto &event = player.last;
    if (!event.released || event.hadError || event.key == vk::Return)
        return {};
    const Field own = event.releasedIn;
    CalculatorState state = player.form.state;
    const CalcMode mode = state.ModeCalcul;
    const Field computed = computedField(mode);
    const Field other = otherInput(mode, own);
    const std::string &computedText = player.controls[computed].text;
    const std::string &computedBefore = before.texts[static_cast<std::size_t>(computed)];

    bool computes = false;
    if (own != Field::EditNet) {
        computes = event.lengthAtRelease == 12;
    } else if (event.textAtRelease.find('.') != std::string::npos) {
        const std::string &shown = player.controls[Field::EditNet].text;
        computes = netTimeDotItems(shown)[1].size() == 2;
        if (computes && state.valueOf(other) != StrToMs(player.controls[other].text))
            return "a complete net time did not read " + RecordingControls::name(other) + " again";
        if (!computes && event.lengthAtRelease != 1
            && (state.valueOf(computed) != before.state.valueOf(computed) || computedText != computedBefore))
            return "a net time short of two fraction digits computed " + RecordingControls::name(computed);
    }
    if (!computes)
        return {};
    ++tally.computations;
    if (state.valueOf(computed) != ruleResult(state))
        return RecordingControls::name(own) + ": the computed value " + std::to_string(state.valueOf(computed))
            + " breaks the mode's rule";
    if (isEntered(state.valueOf(other))) {
        if (computedText != MsToStr(state.valueOf(computed), mode))
            return RecordingControls::name(own) + ": the computed field shows " + quoted(computedText);
    } else if (computedText != computedBefore) {
        return RecordingControls::name(own) + ": the computed field changed to " + quoted(computedText) + " though "
            + RecordingControls::name(other) + " is not entered";
    }
    return {};
}

inline std::string checkNetTime(const WindowPlayer &player, const Snapshot &before, Tally &tally)
{
    const auto &event = player.last;
    const CalculatorState &state = player.form.state;
    if (event.hadError) {
        ++tally.errors;
        if (state.MsDepart != before.state.MsDepart || state.MsArrivee != before.state.MsArrivee
            || state.MsNet != before.state.MsNet)
            return "the error " + quoted(event.error) + " changed a stored value";
        // The message quotes the field's text, and ends early where a pasted
        // text held a null byte.
        const bool cutAtNull = event.textAtRelease.find('\0') != std::string::npos;
        const bool known = event.error == "List index (1) out of bounds"
            || (event.error.starts_with("\"")
                && (cutAtNull || event.error.ends_with("\" is an invalid integer")
                    || event.error.ends_with("\" is out of range")));
        if (!known)
            return "unexpected error text " + quoted(event.error);
        return {};
    }
    if (!event.released || event.releasedIn != Field::EditNet || event.key == vk::Return
        || event.textAtRelease.find('.') == std::string::npos)
        return {};
    ++tally.netTimes;
    const std::string &shown = player.controls[Field::EditNet].text;
    const auto value = netValueOf(shown);
    if (!value || *value != state.MsNet)
        return "MsNet " + std::to_string(state.MsNet) + " but the net field shows " + quoted(shown)
            + (value ? " worth " + std::to_string(*value) : std::string(" which does not read"));
    return {};
}

inline std::string checkEvent(const WindowPlayer &player, const Snapshot &before, Tally *tally = nullptr)
{
    Tally ignored;
    Tally &counts = tally ? *tally : ignored;
    for (const std::string &problem :
         {checkFieldStates(player), checkTypedLength(player, before), checkComputedField(player, counts),
          checkCompleteEntry(player, counts), checkKeyRules(player, before, counts),
          checkComputation(player, before, counts),
          checkNetTime(player, before, counts)}) {
        if (!problem.empty())
            return problem;
    }
    return {};
}

} // namespace windowchecks
