#include "XmlStream.h"

#include "Messages.h"
#include "Sheet.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <expat.h>

namespace {
// The line of the parse's position. Expat 2.9 gives it in 64 bits whatever
// the build, and marks the older call, whose width varies, deprecated.
auto currentLine(XML_Parser parser)
{
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 9)
    return XML_GetCurrentLineNumber64(parser);
#else
    return XML_GetCurrentLineNumber(parser);
#endif
}
} // namespace

struct XmlCallbacks {
    static XmlStream &self(void *data) { return *static_cast<XmlStream *>(data); }

    // A handler's exception never unwinds through the parser, which is C and
    // would be left with its buffers of the moment unfreed: it stops the
    // parse and is thrown again once the parser has returned.
    template<typename Call>
    static void guarded(void *data, Call call)
    {
        XmlStream &stream = self(data);
        if (stream.m_pending)
            return;
        try {
            call(stream.m_handler);
        } catch (...) {
            stream.m_pending = std::current_exception();
            XML_StopParser(stream.m_parser, XML_FALSE);
        }
    }

    static void start(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        guarded(data, [&](XmlHandler &handler) {
            XmlStream &stream = self(data);
            const std::string &element = stream.opened(name, attributes);
            handler.start(element, stream.m_attributes.data());
        });
    }
    static void end(void *data, const XML_Char *name)
    {
        guarded(data, [&](XmlHandler &handler) {
            XmlStream &stream = self(data);
            handler.end(stream.expanded(name, true));
            stream.closed();
        });
    }
    static void text(void *data, const XML_Char *text, int length)
    {
        guarded(data, [&](XmlHandler &handler) { handler.text(std::string_view(text, static_cast<std::size_t>(length))); });
    }
    static void entity(void *data, const XML_Char *, int, const XML_Char *, int, const XML_Char *, const XML_Char *,
                       const XML_Char *, const XML_Char *)
    {
        self(data).m_refused = true;
        XML_StopParser(self(data).m_parser, XML_FALSE);
    }
    static int externalEntity(XML_Parser, const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *)
    {
        return XML_STATUS_ERROR;
    }
};

XmlStream::XmlStream(XmlHandler &handler, std::string name)
    : m_parser(XML_ParserCreate(nullptr)), m_handler(handler), m_name(std::move(name))
{
    if (!m_parser)
        throw SheetError{printableName(m_name) + ": mémoire insuffisante"};
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, XmlCallbacks::start, XmlCallbacks::end);
    XML_SetCharacterDataHandler(m_parser, XmlCallbacks::text);
    XML_SetEntityDeclHandler(m_parser, XmlCallbacks::entity);
    XML_SetExternalEntityRefHandler(m_parser, XmlCallbacks::externalEntity);
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlStream::~XmlStream()
{
    XML_ParserFree(m_parser);
}

const std::string &XmlStream::expanded(std::string_view raw, bool element)
{
    // The names used most are a handful ("row", "c", "v"): looked for among
    // the last ones found before the cache's hashing.
    Recent &recent = m_recent[element ? 0 : 1];
    for (const auto &[name, resolved] : recent.entries) {
        if (name == raw && resolved)
            return *resolved;
    }
    auto &cache = m_names[element ? 0 : 1];
    auto found = cache.find(raw);
    if (found == cache.end())
        found = cache.emplace(std::string(raw), resolved(raw, element)).first;
    recent.entries[recent.next++ % recent.entries.size()] = {found->first, &found->second};
    return found->second;
}

std::string XmlStream::resolved(std::string_view raw, bool element) const
{
    const std::size_t colon = raw.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : raw.substr(0, colon);
    const std::string_view local = colon == std::string_view::npos ? raw : raw.substr(colon + 1);
    std::string name(raw);
    // An attribute without a prefix is in no namespace; an element without
    // one in the default namespace, where one is declared.
    if (element || colon != std::string_view::npos) {
        const auto binding = m_prefixes.find(prefix);
        if (binding != m_prefixes.end() && !binding->second.empty() && !binding->second.back().empty())
            name = binding->second.back() + '|' + std::string(local);
        else if (prefix == "xml")
            name = "http://www.w3.org/XML/1998/namespace|" + std::string(local);
    }
    return name;
}

const std::string &XmlStream::opened(const char *name, const char **attributes)
{
    // Far deeper than any workbook (a sheet's cells are some six levels
    // down, an OpenDocument text's spans a few more), far shallower than
    // what the parser's memory for open elements would allow.
    if (++m_depth > maxDepth)
        throw SheetError{printableName(m_name) + ": éléments XML imbriqués sur plus de " + std::to_string(maxDepth) + " niveaux : refusé"};
    bool declared = false;
    for (const char **a = attributes; *a; a += 2) {
        const std::string_view attribute = a[0];
        if (attribute.starts_with("xmlns") && (attribute.size() == 5 || attribute[5] == ':')) {
            const std::string_view prefix = attribute.substr(attribute.size() == 5 ? 5 : 6);
            auto found = m_prefixes.find(prefix);
            if (found == m_prefixes.end())
                found = m_prefixes.emplace(std::string(prefix), std::vector<std::string>()).first;
            found->second.emplace_back(a[1]);
            m_bindings.push_back({&found->second, m_depth});
            declared = true;
        }
    }
    if (declared)
        forgetNames();
    m_attributes.clear();
    for (const char **a = attributes; *a; a += 2) {
        const std::string_view attribute = a[0];
        if (attribute.starts_with("xmlns") && (attribute.size() == 5 || attribute[5] == ':'))
            continue;
        // Without a prefix, in no namespace: its name as it is.
        m_attributes.push_back(attribute.find(':') == std::string_view::npos ? a[0] : expanded(attribute, false).c_str());
        m_attributes.push_back(a[1]);
    }
    m_attributes.push_back(nullptr);
    return expanded(name, true);
}

void XmlStream::forgetNames()
{
    for (int i = 0; i < 2; ++i) {
        m_names[i].clear();
        m_recent[i] = Recent();
    }
}

void XmlStream::closed()
{
    bool dropped = false;
    while (!m_bindings.empty() && m_bindings.back().depth == m_depth) {
        m_bindings.back().uris->pop_back();
        m_bindings.pop_back();
        dropped = true;
    }
    if (dropped)
        forgetNames();
    --m_depth;
}

void XmlStream::suspend()
{
    XML_StopParser(m_parser, XML_TRUE);
}

bool XmlStream::resume()
{
    const XML_Status status = XML_ResumeParser(m_parser);
    if (!checked(status))
        return false;
    // The piece suspended is parsed to its end; those after it are still to give.
    return m_restSize == 0 ? true : feed(m_rest, m_restSize, m_restLast);
}

bool XmlStream::checked(int status)
{
    if (m_pending)
        std::rethrow_exception(std::exchange(m_pending, nullptr));
    if (m_refused)
        throw SheetError{printableName(m_name) + ": déclaration d'entité XML refusée (un classeur n'en a pas l'usage)"};
    if (status == XML_STATUS_SUSPENDED)
        return false;
    if (status != XML_STATUS_OK) {
        throw SheetError{printableName(m_name) + ": XML mal formé, ligne " + std::to_string(currentLine(m_parser))
                         + " : " + XML_ErrorString(XML_GetErrorCode(m_parser))};
    }
    return true;
}

bool XmlStream::feed(const char *data, std::size_t size, bool last)
{
    while (true) {
        const std::size_t piece = std::min<std::size_t>(size, INT_MAX / 2);
        const XML_Status status = XML_Parse(m_parser, data, static_cast<int>(piece), last && piece == size);
        data += piece;
        size -= piece;
        m_rest = data;
        m_restSize = size;
        m_restLast = last;
        if (!checked(status))
            return false;
        if (size == 0)
            return true;
    }
}

const char *XmlStream::attribute(const char **attributes, std::string_view name)
{
    // Compared as they go, without measuring each name first: a cell's few
    // attributes are looked through for each of the ones wanted.
    for (; *attributes; attributes += 2) {
        const char *candidate = attributes[0];
        std::size_t i = 0;
        while (i < name.size() && candidate[i] == name[i])
            ++i;
        if (i == name.size() && candidate[i] == '\0')
            return attributes[1];
    }
    return nullptr;
}

std::string_view localName(std::string_view name, std::string_view ns, std::string_view otherNs)
{
    if (name.starts_with(ns))
        return name.substr(ns.size());
    if (!otherNs.empty() && name.starts_with(otherNs))
        return name.substr(otherNs.size());
    return {};
}
