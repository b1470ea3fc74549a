/*
 * Gathers what a list run has to say, for the errors stream and for the outcome. Row messages wait
 * in one pending text; notes, failures and the closing count flush it first, so the stream keeps
 * the order in which things were found.
 */
#include "ListJob.h"

#include "Messages.h"

#include <charconv>
#include <utility>

Fraction computedFraction(const BatchOptions &options)
{
    return options.mode == CalcNet && !options.netToMillisecond ? Fraction::Hundredths : Fraction::Milliseconds;
}

ListFileOutcome failedListFile(int status, std::string failure, const ListFileOptions &options)
{
    ListFileOutcome outcome;
    JobReport(options.inputName, options.errors, outcome).fail(status, std::move(failure));
    return outcome;
}

// The kept copy is taken before the line break is added: "liste.csv", "12" and a message give
// "liste.csv:12: message".
void JobReport::rowMessage(std::string_view place, std::string_view message)
{
    const std::size_t start = m_pending.size();
    m_pending += m_name;
    m_pending += ':';
    m_pending += place;
    m_pending += ": ";
    m_pending += message;
    if (m_outcome.firstMessages.size() < listFileMessagesKept)
        m_outcome.firstMessages.push_back(m_pending.substr(start));
    m_pending += '\n';
}

void JobReport::rowMessage(std::uint64_t line, std::string_view message)
{
    // A 64-bit number has at most 20 digits, so the conversion always fits.
    char number[24];
    rowMessage(std::string_view(number, static_cast<std::size_t>(std::to_chars(number, number + sizeof number, line).ptr - number)),
               message);
}

void JobReport::flush()
{
    if (m_errors && !m_pending.empty())
        m_errors->write(m_pending.data(), static_cast<std::streamsize>(m_pending.size()));
    // Cleared even without a stream, or the pending text would grow for the whole run.
    m_pending.clear();
}

void JobReport::note(std::string note)
{
    flush();
    if (m_errors)
        *m_errors << "tempolix: " << note << '\n';
    m_outcome.notes.push_back(std::move(note));
}

int JobReport::fail(int status, std::string failure)
{
    flush();
    if (m_errors)
        *m_errors << "tempolix: " << failure << '\n';
    m_outcome.status = status;
    m_outcome.failure = std::move(failure);
    return status;
}

void JobReport::sayCount(bool stopped)
{
    flush();
    if (m_outcome.notComputed > 0 && m_errors) {
        const std::string text = m_name + ": " + notComputedSummary(m_outcome.notComputed, m_outcome.rows, stopped) + '\n';
        m_errors->write(text.data(), static_cast<std::streamsize>(text.size()));
    }
}
