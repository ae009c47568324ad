/*
 * Feeds a downloaded archive to a bundle loader while it arrives and takes one asset bundle from
 * it. The download thread enters through FeedNorvoWebStreamFromDownload, which makes the stream
 * once the body shows an archive signature and then passes on the bytes not fed yet. The last
 * chunk sets the complete flag, after which the frame's walk marks the stream loadable and unlinks
 * it, and GetAssetBundleInstanceId may take the bundle. One recursive mutex guards the list and
 * the reference counts; atomics carry progress and results between the threads.
 */
#include "PlatformDependent/CommonWebPlugin/NorvoWebStream.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Export/WWWCurl.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <limits>

namespace
{
    // Recursive: the frame's walk unlinks while holding it.
    Mutex gNorvoWebStreamsMutex;
    // The sentinel of a circular list: when no stream is listed it links to itself. Null until
    // InitializeNorvoWebStreams makes it.
    NorvoWebStream* s_pNorvoWebStreams = nullptr;

    RegisterRuntimeInitializeAndCleanup s_NorvoWebStreamsCallbacks(
        [](void*) {
            NorvoWebStream::InitializeNorvoWebStreams();
            gWebStreamFeedHook.Install(&FeedNorvoWebStreamFromDownload);
        },
        [](void*) {
            // The reverse of the start: the hook goes before the list, so a feed that begins later
            // makes no new stream during the clean-up.
            gWebStreamFeedHook.Install(nullptr);
            NorvoWebStream::CleanupNorvoWebStreams();
        });
}

// Linking the node to itself spares insertion and removal an empty-list case. The sentinel has no
// loader and walks skip it.
NorvoWebStream::NorvoWebStream(SentinelTag)
{
    m_Previous = this;
    m_Next = this;
}

NorvoWebStream::NorvoWebStream(const char* url, Hash128 hash, unsigned int crc, bool useCache)
{
    m_Loader = new AssetBundleLoadFromStreamAsyncOperation(NorvoStr(url));
    if (useCache)
        m_Loader->SetCachePathFor(url, hash);
    m_Loader->SetExpectedCRC(crc);
    m_Loader->SetConvertOnOwnThread(true);

    Mutex::AutoLock lock(gNorvoWebStreamsMutex);
    // Without a list the stream still takes data but stays unlinked, so the frame's walk does not
    // reach it and UpdateProgress has to make it loadable.
    if (s_pNorvoWebStreams == nullptr)
        return;
    // Appended between the last stream and the sentinel, so a walk visits streams in the order
    // they were made.
    m_Previous = s_pNorvoWebStreams->m_Previous;
    m_Next = s_pNorvoWebStreams;
    m_Previous->m_Next = this;
    s_pNorvoWebStreams->m_Previous = this;
}

NorvoWebStream::~NorvoWebStream() = default;

// A null m_Next marks an unlisted stream, which makes a second call a no-op; Release relies on
// that after MakeLoadableIfDone has already unlinked. The caller holds the list mutex.
void NorvoWebStream::Unlink()
{
    if (m_Next == nullptr)
        return;
    m_Previous->m_Next = m_Next;
    m_Next->m_Previous = m_Previous;
    m_Previous = nullptr;
    m_Next = nullptr;
}

bool NorvoWebStream::IsListed() const
{
    Mutex::AutoLock lock(gNorvoWebStreamsMutex);
    return m_Next != nullptr;
}

void NorvoWebStream::Retain()
{
    Mutex::AutoLock lock(gNorvoWebStreamsMutex);
    ++m_ReferenceCount;
}

// Counting down and unlinking share one lock, so a walk on another thread cannot meet a stream
// that is about to be freed. At a count of 2 the first call only lowers it to 1 and the second one
// frees.
void NorvoWebStream::Release()
{
    {
        Mutex::AutoLock lock(gNorvoWebStreamsMutex);
        if (--m_ReferenceCount > 0)
            return;
        Unlink();
    }
    if (m_Loader != nullptr)
    {
        // Ours and the one the loader keeps until it is integrated.
        m_Loader->Release();
        m_Loader->Release();
        m_Loader = nullptr;
    }
    if (m_Download != nullptr)
        m_Download->Release();
    NorvoWebStream* self = this;
    NORVO_DELETE(self, kMemFile);
}

void NorvoWebStream::RetainDownload(WWW* download)
{
    m_Download = download;
    if (m_Download != nullptr)
        m_Download->Retain();
}

// The text must be complete before the flag is set, as readers take the string without a lock once
// they see the flag. For the same reason callers test HasError first and never replace a published
// text.
void NorvoWebStream::SetError(const std::string& message)
{
    m_ErrorMessage = message;
    m_Error.store(1, std::memory_order_release);
}

void NorvoWebStream::FeedDownloadData(const unsigned char* data, int length, bool isLastChunk)
{
    if (m_Loader == nullptr)
        return;
    // Subtracting from the maximum keeps the check itself from overflowing: with 2147483000 bytes
    // fed, 647 more are accepted and 648 are refused. A negative length is refused by the same
    // branch.
    if (length < 0 || length > std::numeric_limits<int>::max() - GetBytesFed())
    {
        if (!HasError())
            SetError("Web stream is larger than 2 GB");
    }
    else if (length > 0)
    {
        m_BytesFed.fetch_add(length, std::memory_order_relaxed);
        if (!m_Loader->FeedStream(data, size_t(length)) && !HasError())
            SetError(ToStdString(m_Loader->GetResultStr()));
    }
    if (!HasError() && isLastChunk)
    {
        if (m_Loader->FinalizeStream())
            m_Cached.store(m_Loader->GetCachePath().empty() ? 0 : 1, std::memory_order_release);
        else
            SetError(ToStdString(m_Loader->GetResultStr()));
    }
    // Stored last and after errors too. From here on another thread may integrate and release the
    // loader, so this thread must be done with it.
    if (isLastChunk)
        m_DownloadComplete.store(1, std::memory_order_release);
}

void NorvoWebStream::SetDecompressionPriority(ThreadPriority priority)
{
    if (m_Loader != nullptr)
        m_Loader->SetPriority(int(priority));
}

bool NorvoWebStream::CanSceneBeLoaded(int) const
{
    return IsReadyToPlay();
}

float NorvoWebStream::GetProgressForScene(int)
{
    return GetProgressUntilLoadable();
}

float NorvoWebStream::GetProgressUntilLoadable()
{
    if (m_Loader != nullptr)
        return m_Loader->GetProgress();
    // The loader is gone once the bundle was asked for, so the complete flag answers instead.
    return IsDownloadComplete() ? 1.0f : 0.0f;
}

std::uint64_t NorvoWebStream::GetEstimatedDownloadSize() const
{
    return m_Loader != nullptr ? m_Loader->GetExpectedStreamSize() : 0;
}

// Needs the list mutex, because it unlinks. A failed stream returns before that and stays on the
// list until its release.
bool NorvoWebStream::MakeLoadableIfDone()
{
    if (HasError() || m_Loader == nullptr || !IsDownloadComplete())
        return false;
    m_Loadable.store(1, std::memory_order_release);
    Unlink();
    return true;
}

void NorvoWebStream::UpdateProgress()
{
    Mutex::AutoLock lock(gNorvoWebStreamsMutex);
    MakeLoadableIfDone();
}

// Returns only once the last chunk was fed, so it must not be called on the thread that does the
// feeding.
void NorvoWebStream::WaitForThreadDecompression()
{
    while (!IsDownloadComplete())
        Thread::Sleep(0.001);
    UpdateProgress();
}

int NorvoWebStream::GetAssetBundleInstanceId()
{
    if (m_AssetBundleInstanceID != 0 || HasError())
        return m_AssetBundleInstanceID;
    // Before the last chunk the download thread still feeds the loader:
    // taking it now would race with that and leave the stream unfinished.
    if (m_Loader == nullptr || !IsDownloadComplete())
        return 0;
    m_Loader->IntegrateImmediately();
    const int made = m_Loader->GetAssetBundleInstanceID();
    if (made != 0)
    {
        Object* bundle = InstanceIDToObject(made);
        // Stays 0 when the id no longer resolves to an object.
        m_AssetBundleInstanceID = bundle != nullptr ? bundle->GetInstanceID() : 0;
    }
    // Integration has already dropped the loader's own reference, so one release is enough here
    // where Release needs two.
    m_Loader->Release();
    m_Loader = nullptr;
    return m_AssetBundleInstanceID;
}

template<typename Visit>
void NorvoWebStream::WalkList(Visit visit)
{
    Mutex::AutoLock lock(gNorvoWebStreamsMutex);
    if (s_pNorvoWebStreams == nullptr)
        return;
    NorvoWebStream* stream = s_pNorvoWebStreams->m_Next;
    while (stream != s_pNorvoWebStreams)
    {
        // The visit may unlink or free the stream.
        NorvoWebStream* next = stream->m_Next;
        visit(*stream);
        stream = next;
    }
}

void NorvoWebStream::UpdateAllNorvoWebStreams()
{
    WalkList([](NorvoWebStream& stream) { stream.MakeLoadableIfDone(); });
}

int NorvoWebStream::CountListedStreams()
{
    int count = 0;
    WalkList([&count](NorvoWebStream&) { ++count; });
    return count;
}

// A second call keeps the existing list and its streams.
void NorvoWebStream::InitializeNorvoWebStreams()
{
    Mutex::AutoLock lock(gNorvoWebStreamsMutex);
    if (s_pNorvoWebStreams == nullptr)
        s_pNorvoWebStreams = NORVO_NEW(NorvoWebStream, kMemFile)(SentinelTag());
}

void NorvoWebStream::CleanupNorvoWebStreams()
{
    Mutex::AutoLock lock(gNorvoWebStreamsMutex);
    if (s_pNorvoWebStreams == nullptr)
        return;
    // Drops one reference per listed stream: a count of 1 frees it, a count of 2 leaves it alive
    // for the loop below to unlink.
    WalkList([](NorvoWebStream& stream) { stream.Release(); });
    // Streams that others still hold stay alive, off the list.
    while (s_pNorvoWebStreams->m_Next != s_pNorvoWebStreams)
        s_pNorvoWebStreams->m_Next->Unlink();
    NORVO_DELETE(s_pNorvoWebStreams, kMemFile);
}

namespace NorvoWebStream_Static
{
    // 0x01020304 is appended as 01 02 03 04. Shifting the unsigned copy gives negative values
    // defined bytes too: -1 becomes four 0xFF.
    void WriteBigEndian(std::vector<std::uint8_t>& out, int value)
    {
        const unsigned bits = unsigned(value);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(std::uint8_t(bits >> shift));
    }

    bool ReadBigEndian(const unsigned char*& cursor, const unsigned char* end, unsigned& value)
    {
        // Compares the distance, since forming cursor + 4 could already point beyond the buffer.
        if (end - cursor < 4)
            return false;
        // Each byte is widened to unsigned first; as an int, 0x80 shifted by 24 would not fit.
        value = (unsigned(cursor[0]) << 24) | (unsigned(cursor[1]) << 16) | (unsigned(cursor[2]) << 8) | unsigned(cursor[3]);
        cursor += 4;
        return true;
    }

    void WriteString(std::vector<std::uint8_t>& out, const std::string& text)
    {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }

    // The cursor ends behind the 0 byte: from 'a', 'b', 0, 'c' it reads "ab" and moves by 3.
    bool ReadString(const unsigned char*& cursor, const unsigned char* end, std::string* out)
    {
        const unsigned char* zero = cursor;
        while (zero < end && *zero != 0)
            ++zero;
        if (zero >= end)
            return false;
        if (out != nullptr)
            out->assign(reinterpret_cast<const char*>(cursor), size_t(zero - cursor));
        cursor = zero + 1;
        return true;
    }
}

void FeedNorvoWebStreamFromDownload(WWWCurl& download, bool finished)
{
    // The body grows only on this thread, so it is read here unlocked.
    const std::uint8_t* body = download.GetPartialData();
    const size_t size = download.GetPartialSize();
    WWWArchiveStream* stream = download.GetArchiveStream();
    if (stream == nullptr)
    {
        // No signature means no stream. The check runs again on the next call, when more of the
        // body may have arrived.
        if (!WWWCurl::BeginsWithArchiveSignature(body, size))
            return;
        NorvoWebStream* made = NORVO_NEW(NorvoWebStream, kMemFile)(download.GetUrl(), download.GetVersion(),
                                                                   download.GetCRC(), download.StoresInCache());
        made->SetDecompressionPriority(download.GetThreadPriority());
        download.AttachArchiveStream(made);
        stream = made;
    }
    // The stream counts in int: a larger download is refused, not wrapped.
    if (size > size_t(std::numeric_limits<int>::max()))
    {
        // The length of -1 makes the stream record its size error, while the finished flag still
        // completes it.
        stream->FeedDownloadData(nullptr, -1, finished);
        return;
    }
    const size_t fed = size_t(stream->GetBytesFed());
    // With 16384 of 40000 bytes fed, 23616 bytes from offset 16384 are passed on. A finished
    // download with nothing new still sends an empty last chunk, because without one the stream
    // would never complete.
    if (fed < size || finished)
        stream->FeedDownloadData(body + fed, int(size - fed), finished);
}
