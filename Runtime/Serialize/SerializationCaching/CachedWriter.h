#pragma once
// The byte stream under every writer: one block of a CacheWriterBase is
// locked at a time and values are stored straight into it. The pointer never
// rests on a block's end: a value that reaches it moves on to the next block.
#include "Runtime/Serialize/SerializationCaching/CacheWriterBase.h"
#include <cstring>

class CachedWriter
{
public:
    static constexpr unsigned long kNoBlock = ~0ul;

    // The state of one write stream.
    struct ActiveWriter
    {
        unsigned char* m_CachePosition = nullptr;
        unsigned char* m_CacheStart = nullptr;
        unsigned char* m_CacheEnd = nullptr;
        unsigned long m_Block = kNoBlock;
        CacheWriterBase* m_Cacher = nullptr;

        unsigned long GetPosition() const;
    };

    // Locks block 0 and places the pointer at its start.
    void InitWrite(CacheWriterBase& sink);
    // The same for a separate stream.
    static void InitActiveWriter(ActiveWriter& writer, CacheWriterBase& sink);

    template<class T>
    void Write(const T& value)
    {
        if (m_ActiveWriter.m_CachePosition + sizeof(T) < m_ActiveWriter.m_CacheEnd)
        {
            memcpy(m_ActiveWriter.m_CachePosition, &value, sizeof(T));
            m_ActiveWriter.m_CachePosition += sizeof(T);
        }
        else
        {
            UpdateWriteCache(&value, sizeof(T));
        }
    }

    void Write(const void* src, unsigned long size);
    // Writes at most one block size; more is refused (nothing is written).
    void UpdateWriteCache(const void* src, unsigned long size);
    // Zero bytes up to a multiple of 4.
    void Align4Write();
    unsigned long GetPosition() const { return m_ActiveWriter.GetPosition(); }
    // Inside the locked block or the next one; anything else leaves the
    // writer where it was and returns false.
    bool SetPosition(unsigned long position);
    // The last call: unlocks the block and hands the final size to the sink.
    bool CompleteWriting();

    CacheWriterBase* GetCacheBase() const { return m_ActiveWriter.m_Cacher; }
    ActiveWriter& GetActiveWriter() { return m_ActiveWriter; }
    const ActiveWriter& GetActiveWriter() const { return m_ActiveWriter; }

private:
    void LockBlock(unsigned long block);

    ActiveWriter m_ActiveWriter;
};
