#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct XML_ParserStruct;

// A streaming XML parser for the parts of a workbook, over expat, with
// namespaces resolved: an element's name is its namespace's URI, '|' and its
// local name ("urn:oasis:names:tc:opendocument:xmlns:table:1.0|table-cell").
// A document that declares entities is refused, and none is ever loaded from
// outside: a workbook's XML has no use for them, and they are how a small
// file grows into gigabytes of text or reads the files of the machine.
class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    // `attributes`: name, value, name, value..., then a null pointer.
    virtual void start(std::string_view name, const char **attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view text) = 0;
};

class XmlStream
{
public:
    // `name`: the file and its part, for messages ("course.xlsx: xl/worksheets/sheet1.xml").
    XmlStream(XmlHandler &handler, std::string name);
    ~XmlStream();
    XmlStream(const XmlStream &) = delete;
    XmlStream &operator=(const XmlStream &) = delete;

    // The next bytes of the document; `last` for the final piece. Throws
    // SheetError for XML that is not well formed or is refused.
    void feed(const char *data, std::size_t size, bool last);
    // Stops the parse from a handler (what was asked for has been read).
    void stop();
    bool stopped() const { return m_stopped; }

    // The value of an attribute by its full name, or null.
    static const char *attribute(const char **attributes, std::string_view name);

private:
    XML_ParserStruct *m_parser;
    XmlHandler &m_handler;
    std::string m_name;
    bool m_refused = false;
    bool m_stopped = false;
    friend struct XmlCallbacks;
};

// Namespaces of the parts read.
namespace xmlns {
constexpr std::string_view spreadsheet = "http://schemas.openxmlformats.org/spreadsheetml/2006/main|";
constexpr std::string_view spreadsheetStrict = "http://purl.oclc.org/ooxml/spreadsheetml/main|";
constexpr std::string_view relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships|";
constexpr std::string_view relationshipsStrict = "http://purl.oclc.org/ooxml/officeDocument/relationships|";
constexpr std::string_view package = "http://schemas.openxmlformats.org/package/2006/relationships|";
constexpr std::string_view office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0|";
constexpr std::string_view table = "urn:oasis:names:tc:opendocument:xmlns:table:1.0|";
constexpr std::string_view text = "urn:oasis:names:tc:opendocument:xmlns:text:1.0|";
} // namespace xmlns

// The local name of `name` when it is in namespace `ns` (either of the two
// given), else an empty view.
std::string_view localName(std::string_view name, std::string_view ns, std::string_view otherNs = {});
