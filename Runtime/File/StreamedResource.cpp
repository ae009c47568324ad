#include "Runtime/File/StreamedResource.h"
#include <cstring>

bool StreamedResource::operator==(const StreamedResource& other) const
{
    return m_Source.size() == other.m_Source.size() &&
           std::strncmp(m_Source.c_str(), other.m_Source.c_str(), m_Source.size()) == 0 && m_Offset == other.m_Offset &&
           m_Size == other.m_Size;
}
