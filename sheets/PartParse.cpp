/*
 * Pulls a zip entry through the XML parser in 64 KiB reads; the final zero-byte read is fed too,
 * as the end signal.
 */
#include "PartParse.h"

bool PartParse::step()
{
    if (m_suspended) {
        m_suspended = !m_xml.resume();
    } else {
        if (m_buffer.empty())
            m_buffer.resize(1 << 16);
        const std::size_t count = m_entry.read(m_buffer.data(), m_buffer.size());
        m_atEnd = count == 0;
        m_suspended = !m_xml.feed(m_buffer.data(), count, m_atEnd);
    }
    return !m_atEnd || m_suspended;
}
