#include "Runtime/CloudWebServices/Container/SessionHeader.h"

#include "Runtime/VirtualFileSystem/FileAccessor.h"

namespace NorvoEngine
{
namespace CloudWebService
{
    bool SessionHeader::SaveToFile(FileAccessor& file) const
    {
        uint64_t written = 0;
        if (!file.Write(m_Headers.size(), m_Headers.data(), &written))
            return false;
        return written == m_Headers.size();
    }

    bool SessionHeader::RestoreFromFile(FileAccessor& file)
    {
        const uint64_t size = file.Size();
        if (size == 0 || size > kMaxRestoreSize)
            return false;
        NorvoStr text;
        text.resize(size_t(size));
        uint64_t read = 0;
        if (!file.Read(size, text.data(), &read) || read != size)
            return false;
        m_Headers.swap(text);
        return true;
    }
}
}
