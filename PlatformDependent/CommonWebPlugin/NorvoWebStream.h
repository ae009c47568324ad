#pragma once
// A download that carries a packed archive, handed to the bundle stream
// loader while it arrives. The download thread feeds it; the main thread
// polls it and, once, takes the bundle it made. Live streams sit on one
// list that the frame walks to mark finished ones loadable.
#include "Runtime/Export/WWWArchiveStream.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Hash128.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class AssetBundleLoadFromStreamAsyncOperation;
class WWW;

// Made with NORVO_NEW under kMemFile; only Release destroys it.
class NorvoWebStream : public WWWArchiveStream
{
public:
    NorvoWebStream(const char* url, Hash128 hash, unsigned int crc, bool useCache);
    NorvoWebStream(const NorvoWebStream&) = delete;
    NorvoWebStream& operator=(const NorvoWebStream&) = delete;

    void Retain() override;
    // The last release unlinks and frees the stream.
    void Release() override;
    void RetainDownload(WWW* download);

    // Download thread.
    void FeedDownloadData(const unsigned char* data, int length, bool isLastChunk) override;
    void SetDecompressionPriority(ThreadPriority priority) override;

    bool IsReadyToPlay() const { return IsDownloadComplete() && IsLoadable(); }
    bool IsFinished() const override { return HasError() || IsReadyToPlay(); }
    bool IsCached() const override { return m_Cached.load(std::memory_order_acquire) != 0; }
    bool CanSceneBeLoaded(int sceneIndex) const;
    float GetProgressForScene(int sceneIndex);
    float GetProgressUntilLoadable();
    int GetTotalBytesUntilLoadable() const { return -1; }
    std::uint64_t GetEstimatedDownloadSize() const override;
    // Valid once IsFinished reports an error.
    const std::string& GetErrorMessage() const { return m_ErrorMessage; }
    const char* GetErrorText() const override { return m_ErrorMessage.c_str(); }
    bool HasError() const override { return m_Error.load(std::memory_order_acquire) != 0; }
    int GetBytesFed() const override { return m_BytesFed.load(std::memory_order_relaxed); }

    void UpdateProgress() override;
    void WaitForThreadDecompression();
    // Main thread: the bundle's instance id, 0 when none; releases the
    // loader on the first call.
    int GetAssetBundleInstanceId() override;
    bool IsListed() const;

    static void UpdateAllNorvoWebStreams();
    static void InitializeNorvoWebStreams();
    static void CleanupNorvoWebStreams();
    static int CountListedStreams();

    ~NorvoWebStream() override;

private:
    bool IsDownloadComplete() const { return m_DownloadComplete.load(std::memory_order_acquire) != 0; }
    bool IsLoadable() const { return m_Loadable.load(std::memory_order_acquire) != 0; }
    void SetError(const std::string& message);
    // Under the list mutex.
    bool MakeLoadableIfDone();
    void Unlink();
    // Each listed stream under the list mutex, its successor taken first.
    template<typename Visit>
    static void WalkList(Visit visit);

    // The sentinel node only.
    struct SentinelTag {};
    explicit NorvoWebStream(SentinelTag);

    NorvoWebStream* m_Previous = nullptr;
    NorvoWebStream* m_Next = nullptr;
    int m_ReferenceCount = 0;
    std::atomic<int> m_BytesFed{0};
    // Bytes written by the download thread and read by the main thread: the
    // release stores publish the error text with its flag.
    std::atomic<std::uint8_t> m_Loadable{0};
    std::atomic<std::uint8_t> m_DownloadComplete{0};
    std::atomic<std::uint8_t> m_Error{0};
    std::atomic<std::uint8_t> m_Cached{0};
    std::string m_ErrorMessage;
    WWW* m_Download = nullptr;
    AssetBundleLoadFromStreamAsyncOperation* m_Loader = nullptr;
    int m_AssetBundleInstanceID = 0;
};

// Helpers for the length-prefixed records of web data: 4-byte big-endian
// numbers and 0-terminated texts.
namespace NorvoWebStream_Static
{
    void WriteBigEndian(std::vector<std::uint8_t>& out, int value);
    // False, cursor unchanged, when fewer than 4 bytes remain.
    bool ReadBigEndian(const unsigned char*& cursor, const unsigned char* end, unsigned& value);
    void WriteString(std::vector<std::uint8_t>& out, const std::string& text);
    // False, cursor unchanged, when no 0 byte comes before end.
    bool ReadString(const unsigned char*& cursor, const unsigned char* end, std::string* out);
}

// Download thread: makes the stream for a download whose data starts with
// an archive signature and feeds it what arrived since; installed into the
// download transport at runtime start.
class WWWCurl;
void FeedNorvoWebStreamFromDownload(WWWCurl& download, bool finished);
