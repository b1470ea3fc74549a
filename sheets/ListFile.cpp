#include "ListFile.h"

#include "Batch.h"
#include "ByteStreams.h"
#include "Messages.h"
#include "OutputFile.h"
#include "SheetList.h"

#include <cerrno>
#include <streambuf>
#include <system_error>

namespace {

// The lines a run writes to standard error, passed on as they come and the
// first few kept for the outcome.
class MessageLines : public std::streambuf
{
public:
    MessageLines(std::ostream *forward, std::size_t kept) : m_forward(forward), m_kept(kept) {}

    std::vector<std::string> lines;

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) {
            const char ch = traits_type::to_char_type(c);
            xsputn(&ch, 1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char *data, std::streamsize count) override
    {
        if (m_forward)
            m_forward->write(data, count);
        std::string_view text(data, static_cast<std::size_t>(count));
        while (!text.empty() && lines.size() < m_kept) {
            const std::size_t end = text.find('\n');
            m_line.append(text.substr(0, end));
            if (end == std::string_view::npos)
                break;
            lines.push_back(std::move(m_line));
            m_line.clear();
            text.remove_prefix(end + 1);
        }
        return count;
    }

private:
    std::ostream *m_forward;
    std::size_t m_kept;
    std::string m_line;
};

// A CSV list to a CSV list: the batch loop, into the temporary file.
ListFileOutcome csvToCsv(int inputFd, const std::string &inputName, OutputFile &out, const ListFileOptions &options)
{
    BatchOptions batch = options;
    batch.inputName = inputName;

    // One more line than kept: the last line counting the rows, when they all were.
    MessageLines lines(options.errors, listFileMessagesKept + 1);
    std::ostream errors(&lines);
    ListFileOutcome outcome;
    BatchCounts counts;
    try {
        FdSource input(inputFd);
        FdSink sink(out.fd());
        outcome.status = runBatch(batch, input, sink, errors, &counts);
    } catch (const ReadFailure &error) {
        return failedListFile(BatchUsageError, inputName + ": " + systemErrorText(error.code().value()), options);
    } catch (const WriteFailure &error) {
        return failedListFile(BatchRowFailed, out.path() + ": " + systemErrorText(error.code().value()), options);
    }
    outcome.rows = counts.rows;
    outcome.notComputed = counts.failed;
    if (outcome.status == BatchUsageError) {
        outcome.failure = std::move(counts.failure);
        return outcome;
    }
    std::vector<std::string> &messages = lines.lines;
    if (counts.failed > 0 && messages.size() <= listFileMessagesKept)
        messages.pop_back();
    if (messages.size() > listFileMessagesKept)
        messages.resize(listFileMessagesKept);
    outcome.firstMessages = std::move(messages);
    return outcome;
}

} // namespace

ListFileOutcome computeListFile(const std::string &input, const std::string &output, const ListFileOptions &options)
{
    const std::string inputName = options.inputName.empty() ? input : options.inputName;
    const auto inputFormat = listFormatOf(input);
    const auto outputFormat = listFormatOf(output);
    if (!inputFormat)
        return failedListFile(BatchUsageError, inputName + ": ni .csv, ni .xlsx, ni .ods : le format de la liste ne se reconnaît pas à son nom", options);
    if (!outputFormat)
        return failedListFile(BatchUsageError, output + ": ni .csv, ni .xlsx, ni .ods : le format de la sortie ne se reconnaît pas à son nom", options);

    const int fd = openForReading(input);
    if (fd < 0)
        return failedListFile(BatchUsageError, inputName + ": " + systemErrorText(errno), options);
    struct Closer {
        int fd;
        ~Closer() { closeDescriptor(fd); }
    } closer{fd};

    if (output == input || sameFile(input, output))
        return failedListFile(BatchUsageError, output + ": c'est la liste lue ; elle n'est jamais remplacée, donnez un autre nom", options);
    if (!options.overwrite && fileExists(output))
        return failedListFile(BatchUsageError, output + ": le fichier existe déjà (--force pour le remplacer)", options);

    OutputFile out(output);
    std::string error;
    if (!out.create(error))
        return failedListFile(BatchRowFailed, error, options);

    ListFileOutcome outcome;
    if (*inputFormat == ListFormat::Csv && *outputFormat == ListFormat::Csv)
        outcome = csvToCsv(fd, inputName, out, options);
    else
        outcome = computeSheetList(fd, *inputFormat, inputName, out, *outputFormat, options);

    // A usage error (a column missing) or a file that did not read leaves nothing behind.
    if (!outcome.failure.empty()) {
        out.discard();
        return outcome;
    }
    if (!out.commit(options.overwrite, error)) {
        out.discard();
        outcome.status = BatchRowFailed;
        outcome.failure = error;
        if (options.errors)
            *options.errors << "tempolix: " << error << '\n';
    }
    return outcome;
}
