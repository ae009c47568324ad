#pragma once
// What a download asks of the packed-archive stream it feeds while the
// bytes arrive. The web stream module above implements it; the download
// owns one reference.
#include "Runtime/Threads/Thread.h"
#include <cstdint>

class WWWArchiveStream
{
public:
    // Download thread.
    virtual void FeedDownloadData(const unsigned char* data, int length, bool isLastChunk) = 0;
    virtual int GetBytesFed() const = 0;

    virtual bool IsFinished() const = 0;
    virtual bool IsCached() const = 0;
    virtual bool HasError() const = 0;
    virtual const char* GetErrorText() const = 0;
    virtual std::uint64_t GetEstimatedDownloadSize() const = 0;
    virtual void SetDecompressionPriority(ThreadPriority priority) = 0;
    virtual void UpdateProgress() = 0;
    virtual int GetAssetBundleInstanceId() = 0;
    virtual void Retain() = 0;
    virtual void Release() = 0;

protected:
    virtual ~WWWArchiveStream() = default;
};
