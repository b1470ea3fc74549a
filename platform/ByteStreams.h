#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

// A read and a write that failed, told apart by their type: a list that
// cannot be read is a usage error, output that cannot be written a failed run.
struct ReadFailure : std::system_error {
    using std::system_error::system_error;
};
struct WriteFailure : std::system_error {
    using std::system_error::system_error;
};

// Where the list comes from and where it goes, in large blocks. The program
// uses file descriptors; the tests and the fuzz target use strings. The
// descriptors' calls differ between platforms: ByteStreams_posix.cpp and
// ByteStreams_win.cpp.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Up to `capacity` bytes into `buffer`; 0 at the end of the input.
    // Throws ReadFailure when reading fails.
    virtual std::size_t read(char *buffer, std::size_t capacity) = 0;
};

class ByteSink
{
public:
    virtual ~ByteSink() = default;
    // Writes all of `data`; false when the reader has gone (a closed pipe).
    // Throws WriteFailure for any other failure.
    virtual bool write(std::string_view data) = 0;
};

// Opens a list for reading, by its name in UTF-8 as the command line gives
// it: a descriptor, or -1 with errno set. A folder fails with EISDIR.
int openForReading(const std::string &path);
// Closes a descriptor; false with errno set when the system reports a
// failure (a file written to a full disk or a network share may say so
// only then).
bool closeDescriptor(int fd);

class FdSource : public ByteSource
{
public:
    explicit FdSource(int fd) : m_fd(fd) {}
    std::size_t read(char *buffer, std::size_t capacity) override;

private:
    int m_fd;
};

class FdSink : public ByteSink
{
public:
    explicit FdSink(int fd) : m_fd(fd) {}
    bool write(std::string_view data) override;

private:
    int m_fd;
};

// Hands out a string in pieces of at most `chunk` bytes, so that tests reach
// the reader's refills with small inputs.
class StringSource : public ByteSource
{
public:
    explicit StringSource(std::string_view data, std::size_t chunk = std::string_view::npos)
        : m_data(data), m_chunk(chunk)
    {
    }
    std::size_t read(char *buffer, std::size_t capacity) override;

private:
    std::string_view m_data;
    std::size_t m_chunk;
};

class StringSink : public ByteSink
{
public:
    bool write(std::string_view data) override
    {
        text.append(data);
        return true;
    }
    std::string text;
};
