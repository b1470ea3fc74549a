#include "Batch.h"

#include <QTest>

#include <atomic>
#include <cstdlib>
#include <new>
#include <streambuf>

// The heap a whole list takes, counted by this program's own operator new:
// what the README promises ("a few MB whatever its length") must hold for
// any column number, any processor count and a quote that is never closed.
namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// Each block carries its size in front, so that delete knows what it frees.
constexpr std::size_t header = alignof(std::max_align_t);

void *allocate(std::size_t size)
{
    void *block = std::malloc(size + header);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t *>(block) = size;
    const std::size_t live = liveBytes.fetch_add(size) + size;
    std::size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char *>(block) + header;
}

void release(void *pointer)
{
    if (!pointer)
        return;
    void *block = static_cast<char *>(pointer) - header;
    liveBytes.fetch_sub(*static_cast<std::size_t *>(block));
    std::free(block);
}

} // namespace

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
void operator delete(void *pointer) noexcept { release(pointer); }
void operator delete[](void *pointer) noexcept { release(pointer); }
void operator delete(void *pointer, std::size_t) noexcept { release(pointer); }
void operator delete[](void *pointer, std::size_t) noexcept { release(pointer); }

namespace {

// Counts the bytes written and keeps none of them.
class CountingSink : public ByteSink
{
public:
    bool write(std::string_view data) override
    {
        bytes += data.size();
        return true;
    }
    std::size_t bytes = 0;
};

// Keeps the first message line and counts the rest, so that the messages of
// many rows take no memory of the test's own.
class FirstLineBuffer : public std::streambuf
{
public:
    std::string firstLine;

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof() && !m_done) {
            m_done = c == '\n';
            firstLine += static_cast<char>(c);
        }
        return traits_type::not_eof(c);
    }

private:
    bool m_done = false;
};

struct Measured {
    int status = -1;
    std::size_t written = 0;
    std::string firstError;
    // The most the heap held at once during the run, above what it held before.
    std::size_t peakMiB = 0;
};

Measured measure(const BatchOptions &options, const std::string &input, std::size_t chunk)
{
    StringSource source(input, chunk);
    CountingSink sink;
    FirstLineBuffer errorLines;
    std::ostream errors(&errorLines);
    const std::size_t before = liveBytes.load();
    peakBytes.store(before);
    Measured result;
    result.status = runBatch(options, source, sink, errors);
    result.peakMiB = (peakBytes.load() - before) >> 20;
    result.written = sink.bytes;
    result.firstError = errorLines.firstLine;
    return result;
}

std::string rows(int count, const std::string &row)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * row.size());
    for (int i = 0; i < count; ++i)
        text += row;
    return text;
}

} // namespace

class CsvMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void columnNumberCostsNothing();
    void quoteLeftOpenIsBounded();
    void manyProcessorsFewBlocks();
};

// A column number past every row's cells: each row fails, and the run takes
// no memory for the cells it does not have.
void CsvMemoryTest::columnNumberCostsNothing()
{
    BatchOptions options;
    options.mode = CalcNet;
    options.header = false;
    options.columns[static_cast<std::size_t>(Field::EditArrivee)] = "9999999";
    options.workers = 2;
    const std::string input = rows(20000, "1,08:00:00.000,08:00:01.000\n");
    const Measured result = measure(options, input, std::string::npos);
    QCOMPARE(result.status, 1);
    QVERIFY2(result.peakMiB < 8, QByteArray::number(qulonglong(result.peakMiB)).constData());
}

// A quote opened on line 2 and never closed makes the rest of the list one
// record: it is read once, in bounded memory, and its opening line named.
void CsvMemoryTest::quoteLeftOpenIsBounded()
{
    BatchOptions options;
    options.mode = CalcNet;
    options.inputName = "in.csv";
    options.workers = 2;
    std::string input = "dossard,depart,arrivee\n1,\"Dupont,08:00:00.000,08:00:01.000\n";
    input += rows(1500000, "2,08:00:00.000,08:00:01.000\n");
    const Measured result = measure(options, input, std::size_t(1) << 20);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.written, input.size() + 4);
    QCOMPARE(result.firstError, "in.csv:2: une cellule entre guillemets reste ouverte jusqu'à la fin de l'entrée\n");
    QVERIFY2(result.peakMiB < 32, QByteArray::number(qulonglong(result.peakMiB)).constData());
}

// However many processors there are, only a few blocks are in memory at once.
void CsvMemoryTest::manyProcessorsFewBlocks()
{
    BatchOptions options;
    options.mode = CalcNet;
    options.workers = 64;
    const std::string input = "depart,arrivee\n" + rows(500000, "08:00:00.000,08:00:01.000\n");
    const Measured result = measure(options, input, std::size_t(1) << 16);
    QCOMPARE(result.status, 0);
    QVERIFY2(result.peakMiB < 8, QByteArray::number(qulonglong(result.peakMiB)).constData());
}

QTEST_GUILESS_MAIN(CsvMemoryTest)
#include "tst_csvmemory.moc"
