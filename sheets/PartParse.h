#pragma once

#include "XmlStream.h"
#include "ZipArchive.h"

#include <vector>

// A workbook's sheet part parsed as it inflates, a buffer at a time. A
// parse that a handler suspended (a reader holding rows enough for now)
// goes on in the same bytes before any more are read.
class PartParse
{
public:
    // Both outlive it.
    PartParse(ZipArchive::Entry &entry, XmlStream &xml) : m_entry(entry), m_xml(xml) {}

    // One step: the suspended parse resumed, or the next bytes fed. False
    // once the part is read and parsed to its end.
    bool step();

private:
    ZipArchive::Entry &m_entry;
    XmlStream &m_xml;
    std::vector<char> m_buffer;
    bool m_atEnd = false;
    bool m_suspended = false;
};
