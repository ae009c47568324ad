#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerVFS.h"

bool DownloadHandlerVFS::Init(const char* path)
{
    Close();
    if (path == nullptr || *path == '\0')
        return false;
    m_Entry.Set(path);
    if (!m_Entry.Lock(kExclusive, &m_File))
        return false;
    m_Open = true;
    // Locking opens without cutting: a longer old file must not keep its tail.
    if (!m_File.SetLength(0) || !m_File.Seek(0, kBeginning))
    {
        Close();
        return false;
    }
    return true;
}

size_t DownloadHandlerVFS::OnReceiveData(const void* data, size_t length)
{
    if (!m_Open)
        return 0;
    uint64_t written = 0;
    if (!m_File.Write(length, data, &written))
        return 0;
    AddBytesReceived(size_t(written));
    return size_t(written);
}

void DownloadHandlerVFS::OnCompleteContent()
{
    Close();
    SetDone();
}

float DownloadHandlerVFS::GetProgress()
{
    if (IsDone())
        return 1.0f;
    const std::uint64_t expected = m_ExpectedLength.load();
    if (expected == 0)
        return 0.5f;
    return float(double(GetBytesReceived()) / double(expected));
}

void DownloadHandlerVFS::Close()
{
    if (!m_Open)
        return;
    m_Open = false;
    m_Entry.Lock(kNoLock);
}
