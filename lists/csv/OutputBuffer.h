#pragma once

#include "ByteStreams.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// Collects the output into large blocks for a sink, or whole in memory.
class OutputBuffer
{
public:
    explicit OutputBuffer(ByteSink &sink, std::size_t capacity = std::size_t(1) << 20)
        : m_sink(&sink)
        , m_data(new char[capacity])
        , m_capacity(capacity)
    {
    }
    // Keeps everything written, growing as needed, for a buffer with a sink
    // to take with append().
    explicit OutputBuffer(std::size_t capacity)
        : m_data(new char[capacity])
        , m_capacity(capacity)
    {
    }

    // Empties a buffer kept in memory, for use again with room for at least
    // `capacity` bytes; the memory it has is kept.
    void reset(std::size_t capacity)
    {
        if (capacity > m_capacity) {
            m_data.reset(new char[capacity]);
            m_capacity = capacity;
        }
        m_size = 0;
        m_runs.clear();
    }

    void append(std::string_view text)
    {
        if (text.empty())
            return;
        if (m_size + text.size() > m_capacity) {
            if (!m_sink) {
                grow(text.size());
            } else {
                flush();
                if (text.size() > m_capacity) {
                    write(text);
                    return;
                }
            }
        }
        std::memcpy(m_data.get() + m_size, text.data(), text.size());
        m_size += text.size();
    }

    void append(char c) { append(std::string_view(&c, 1)); }

    // `count` times the byte `c`. Kept in memory, a long run is noted rather
    // than written out (a row short of a far column gets as many empty cells),
    // so that memory does not follow a column number.
    void appendRepeated(char c, std::size_t count)
    {
        constexpr std::size_t inline_ = 256;
        if (!m_sink && count > inline_) {
            m_runs.push_back({m_size, count, c});
            return;
        }
        while (count > 0) {
            const std::size_t piece = std::min(count, m_sink ? m_capacity : count);
            char *p = room(piece);
            std::memset(p, c, piece);
            commit(p + piece);
            count -= piece;
        }
    }

    // What another buffer kept in memory, its noted runs written out.
    void append(const OutputBuffer &kept)
    {
        std::size_t from = 0;
        for (const Run &run : kept.m_runs) {
            append(std::string_view(kept.m_data.get() + from, run.at - from));
            appendRepeated(run.byte, run.count);
            from = run.at;
        }
        append(std::string_view(kept.m_data.get() + from, kept.m_size - from));
    }

    // Room for `size` more bytes, written at the pointer returned and then
    // handed back with commit(); nullptr when `size` exceeds the buffer's
    // capacity (the caller then appends piece by piece).
    char *room(std::size_t size)
    {
        if (m_size + size > m_capacity) {
            if (!m_sink)
                grow(size);
            else if (size > m_capacity)
                return nullptr;
            else
                flush();
        }
        return m_data.get() + m_size;
    }
    void commit(const char *end) { m_size = static_cast<std::size_t>(end - m_data.get()); }

    void flush()
    {
        if (m_sink) {
            write(std::string_view(m_data.get(), m_size));
            m_size = 0;
        }
    }

    // The reader of the output has gone; nothing more needs computing.
    bool closed() const { return m_closed; }

private:
    void grow(std::size_t more)
    {
        const std::size_t capacity = std::max(m_capacity * 2, m_size + more);
        std::unique_ptr<char[]> data(new char[capacity]);
        std::memcpy(data.get(), m_data.get(), m_size);
        m_data = std::move(data);
        m_capacity = capacity;
    }

    void write(std::string_view text)
    {
        if (!m_closed && !text.empty() && !m_sink->write(text))
            m_closed = true;
    }

    // A run of one byte noted at a place of the kept text.
    struct Run {
        std::size_t at;
        std::size_t count;
        char byte;
    };

    ByteSink *m_sink = nullptr;
    // Left uninitialised: every byte is written before it is read.
    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    bool m_closed = false;
    std::vector<Run> m_runs;
};
