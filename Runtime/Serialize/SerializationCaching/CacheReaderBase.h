#pragma once
// A byte source seen as a row of equal-sized blocks. Readers keep one block
// locked and copy small values straight out of it; large reads bypass the
// blocks with DirectRead. Positions are absolute in the source.
#include <string>

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() {}

    // Copies bytes at an absolute position without going through the blocks.
    virtual void DirectRead(void* dst, unsigned long position, unsigned long size) = 0;
    // Makes block `block` available as [*begin, *end).
    virtual void LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end) = 0;
    virtual void UnlockCacheBlock(unsigned long block) = 0;
    // The block size in bytes, a multiple of 4.
    virtual unsigned long GetCacheSize() const = 0;
    // For messages.
    virtual std::string GetPathName() const = 0;
    // Bytes held in memory rather than read from a file: messages say so
    // instead of naming a file.
    virtual bool IsMemoryStream() const { return false; }
    // Whether a read found no bytes where the source holds some (a block of
    // the data archive that does not decompress): those read as zeros.
    virtual bool HasFailedRead() const { return false; }
    virtual unsigned long GetFileLength() const = 0;
    // The whole source when it is one memory block; null, with an error, otherwise.
    virtual void* GetAddressOfMemory();
};

// Reads [position, position + size) through the source's own blocks.
void ReadFileCache(CacheReaderBase& source, void* dst, unsigned long position, unsigned long size);
