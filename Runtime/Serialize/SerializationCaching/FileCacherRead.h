#pragma once
// Reads a file block by block through the asynchronous read manager, with two
// cache slots: while the block just locked is parsed, the next one is read
// ahead into the other slot. Large reads go straight to the caller's buffer.
//
// A block or direct read that fails or comes back short (the file shrank or
// could not be read) yields zeros instead of stale buffer contents, and the
// first such failure is reported as a corrupted file.
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"
#include <memory>
#include <string>

class FileCacherRead : public CacheReaderBase
{
public:
    // cacheCount is not consulted: there are always two slots. With a
    // source the bytes come from it and the path only names them.
    FileCacherRead(const std::string& pathName, unsigned long cacheSize, unsigned long cacheCount,
                   std::shared_ptr<const AsyncReadSource> source = nullptr);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void DirectRead(void* dst, unsigned long position, unsigned long size) override;
    // A block at or beyond the end of the file is empty.
    void LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end) override;
    void UnlockCacheBlock(unsigned long block) override;
    unsigned long GetCacheSize() const override { return m_CacheSize; }
    // The absolute path.
    std::string GetPathName() const override { return m_Path; }
    // Measured when constructed.
    unsigned long GetFileLength() const override { return m_FileSize; }
    bool HasFailedRead() const override { return m_ReportedFailedRead; }

private:
    static constexpr unsigned long kNoBlock = ~0ul;
    static constexpr int kSlotCount = 2;
    static constexpr int kDirectReadCommand = 2;

    struct CacheSlot
    {
        unsigned char* data = nullptr;
        unsigned long block = kNoBlock;
        // Bytes asked for the block; 0 when nothing was read into the slot.
        unsigned long size = 0;
        bool locked = false;
    };

    int RequestBlock(unsigned long block);
    void ReadIntoSlot(int slot, unsigned long block);
    bool IsBeingRead(int command) const;
    // Zeros and the report of a failed read whose open met openError.
    void HandleFailedRead(void* dst, unsigned long size, int openError);

    unsigned long m_CacheSize;
    unsigned long m_FileSize;
    std::string m_Path;
    std::shared_ptr<const AsyncReadSource> m_Source;
    CacheSlot m_Slots[kSlotCount];
    // One per slot, and one for DirectRead.
    AsyncReadCommand m_Commands[kSlotCount + 1];
    bool m_ReportedFailedRead;
};
