#pragma once
// One text of a session container kept verbatim in a file of its own: the
// session header (a JSON value) or the group name.
#include "Runtime/Utilities/NorvoStr.h"

class FileAccessor;

namespace NorvoEngine
{
namespace CloudWebService
{
    class SessionHeader
    {
    public:
        // A file larger than this is not read back.
        static constexpr uint64_t kMaxRestoreSize = 1024 * 1024;

        const NorvoStr& GetHeaders() const { return m_Headers; }
        void SetHeaders(const NorvoStr& headers) { m_Headers = headers; }
        bool IsEmpty() const { return m_Headers.empty(); }
        void Reset() { m_Headers.clear(); }

        // Exactly the text's bytes at the accessor's position.
        bool SaveToFile(FileAccessor& file) const;
        // The whole file; false (text unchanged) for an empty, unreadable or
        // oversized file.
        bool RestoreFromFile(FileAccessor& file);

        NorvoStr m_Headers;
    };
}
}
