#pragma once
// A byte sink seen as a row of equal-sized blocks, mirror of CacheReaderBase.
#include <string>

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() {}

    // The final size is known; false when the sink could not take the data.
    virtual bool CompleteWriting(unsigned long size) = 0;
    virtual bool WriteHeaderAndCloseFile(void* header, unsigned long headerPosition, unsigned long headerSize);
    virtual void LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end) = 0;
    virtual void UnlockCacheBlock(unsigned long block) = 0;
    virtual unsigned long GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual unsigned long GetFileLength() const = 0;
    // The whole sink when it is one memory block; null, with an error, otherwise.
    virtual void* GetAddressOfMemory();
};
