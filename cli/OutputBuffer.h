#pragma once

#include "ByteStreams.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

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
    // Keeps everything written, growing as needed; text() gives it.
    explicit OutputBuffer(std::size_t capacity)
        : m_data(new char[capacity])
        , m_capacity(capacity)
    {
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

    // What is kept, without a sink.
    std::string_view text() const { return std::string_view(m_data.get(), m_size); }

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

    ByteSink *m_sink = nullptr;
    // Left uninitialised: every byte is written before it is read.
    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    bool m_closed = false;
};
