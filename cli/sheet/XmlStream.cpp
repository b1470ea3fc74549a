/*
 * Runs a document through expat piece by piece and hands elements and text to an XmlHandler as
 * they are met. feed() drives it: expat calls the static functions of XmlCallbacks, which get the
 * XmlStream back from the user data pointer. stop() and a declared entity set a flag and halt the
 * parser; feed() reads the flags once XML_Parse returns.
 */
#include "XmlStream.h"

#include "Sheet.h"

#include <algorithm>
#include <climits>
#include <expat.h>

struct XmlCallbacks {
    static XmlStream &self(void *data) { return *static_cast<XmlStream *>(data); }
    static void start(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        self(data).m_handler.start(name, attributes);
    }
    static void end(void *data, const XML_Char *name) { self(data).m_handler.end(name); }
    static void text(void *data, const XML_Char *text, int length)
    {
        self(data).m_handler.text(std::string_view(text, static_cast<std::size_t>(length)));
    }
    static void entity(void *data, const XML_Char *, int, const XML_Char *, int, const XML_Char *, const XML_Char *,
                       const XML_Char *, const XML_Char *)
    {
        self(data).m_refused = true;
        XML_StopParser(self(data).m_parser, XML_FALSE);
    }
    static int externalEntity(XML_Parser, const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *)
    {
        // Zero tells expat that the reference failed, so XML_Parse fails and feed() throws.
        return XML_STATUS_ERROR;
    }
};

XmlStream::XmlStream(XmlHandler &handler, std::string name)
    : m_parser(XML_ParserCreateNS(nullptr, '|')), m_handler(handler), m_name(std::move(name))
{
    if (!m_parser)
        throw SheetError{m_name + ": mémoire insuffisante"};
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

void XmlStream::stop()
{
    m_stopped = true;
    XML_StopParser(m_parser, XML_FALSE);
}

void XmlStream::feed(const char *data, std::size_t size, bool last)
{
    if (m_stopped)
        return;
    while (true) {
        // XML_Parse takes an int length. 2000000000 bytes go as 1073741823, then 926258177, and
        // only the second can be marked final. With size 0 the loop still runs once, so an empty
        // last piece ends the document.
        const std::size_t piece = std::min<std::size_t>(size, INT_MAX / 2);
        const XML_Status status = XML_Parse(m_parser, data, static_cast<int>(piece), last && piece == size);
        if (m_refused)
            throw SheetError{m_name + ": déclaration d'entité XML refusée (un classeur n'en a pas l'usage)"};
        // A halted parser also returns an error status, so this test comes before the status
        // check; otherwise a wanted stop would be reported as malformed XML.
        if (m_stopped)
            return;
        if (status != XML_STATUS_OK) {
            throw SheetError{m_name + ": XML mal formé, ligne " + std::to_string(XML_GetCurrentLineNumber(m_parser))
                             + " : " + XML_ErrorString(XML_GetErrorCode(m_parser))};
        }
        data += piece;
        size -= piece;
        if (size == 0)
            return;
    }
}

const char *XmlStream::attribute(const char **attributes, std::string_view name)
{
    for (; *attributes; attributes += 2) {
        if (name == attributes[0])
            return attributes[1];
    }
    return nullptr;
}

std::string_view localName(std::string_view name, std::string_view ns, std::string_view otherNs)
{
    if (name.starts_with(ns))
        return name.substr(ns.size());
    // Every name starts with an empty prefix, so without the first test an omitted otherNs would
    // match and give back the whole name.
    if (!otherNs.empty() && name.starts_with(otherNs))
        return name.substr(otherNs.size());
    return {};
}
