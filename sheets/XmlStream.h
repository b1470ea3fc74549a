#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct XML_ParserStruct;

// A streaming XML parser for the parts of a workbook, over expat, with
// namespaces resolved: an element's name is its namespace's URI, '|' and its
// local name ("urn:oasis:names:tc:opendocument:xmlns:table:1.0|table-cell").
// The names are resolved here rather than by expat, from a cache of the few
// names a document uses: expat's own resolution builds every name anew, and
// took a third of the time of reading a large sheet.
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
    // SheetError for XML that is not well formed or is refused. False when
    // a handler suspended the parse: the bytes must then stay as they are
    // until resume() has returned true.
    bool feed(const char *data, std::size_t size, bool last);
    // From a handler: the parse stops after this call, to go on at resume()
    // (a reader holding rows enough for now).
    void suspend();
    bool resume();
    // The value of an attribute by its full name, or null.
    static const char *attribute(const char **attributes, std::string_view name);

    // The deepest nesting of elements read.
    static constexpr int maxDepth = 256;

private:
    // The namespace declarations in force: for each prefix its URIs, the
    // innermost last, and the declarations in the order made, to undo them
    // as their elements close. A name is resolved from its prefix's last
    // URI at once, however many declarations there are.
    struct Binding {
        std::vector<std::string> *uris;
        int depth;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using NameCache = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;

    struct Recent {
        std::array<std::pair<std::string_view, const std::string *>, 8> entries{};
        std::size_t next = 0;
    };

    // The resolved name of an element or an attribute, as the qualified name
    // `raw`: from the cache, or resolved() and kept there.
    const std::string &expanded(std::string_view raw, bool element);
    std::string resolved(std::string_view raw, bool element) const;
    // Namespace declarations changed: the names resolved before may no longer hold.
    void forgetNames();
    // An element starts: its namespace declarations taken, its attributes
    // resolved into m_attributes; its resolved name.
    const std::string &opened(const char *name, const char **attributes);
    void closed();
    // Throws for a parse that failed; false for one suspended.
    bool checked(int status);

    std::vector<Binding> m_bindings;
    std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> m_prefixes;
    NameCache m_names[2];
    Recent m_recent[2];
    std::vector<const char *> m_attributes;
    int m_depth = 0;
    XML_ParserStruct *m_parser;
    XmlHandler &m_handler;
    std::string m_name;
    std::exception_ptr m_pending;
    // The bytes not yet given to the parser while it is suspended.
    const char *m_rest = nullptr;
    std::size_t m_restSize = 0;
    bool m_restLast = false;
    bool m_refused = false;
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
