/*
 * Serves reads by copying the front of a string view and then cutting that part off.
 */
#include "ByteStreams.h"

#include <algorithm>
#include <cstring>

std::size_t StringSource::read(char *buffer, std::size_t capacity)
{
    const std::size_t count = std::min({capacity, m_chunk, m_data.size()});
    if (count > 0)
        std::memcpy(buffer, m_data.data(), count);
    m_data.remove_prefix(count);
    return count;
}
