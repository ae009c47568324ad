/*
 * Streams values into a block sink while holding one locked block. Write copies directly while the
 * value ends before the block end; otherwise it feeds UpdateWriteCache pieces of at most one
 * block, which splits a piece at the boundary and locks the next block. InitWrite must come first
 * and CompleteWriting last, since it unlocks the block and passes the position to the sink as the
 * final size.
 */
#include "Runtime/Serialize/SerializationCaching/CachedWriter.h"
#include <algorithm>

unsigned long CachedWriter::ActiveWriter::GetPosition() const
{
    const unsigned long offset = static_cast<unsigned long>(m_CachePosition - m_CacheStart);
    if (m_Block == kNoBlock)
        return offset;
    return offset + m_Block * m_Cacher->GetCacheSize();
}

void CachedWriter::InitActiveWriter(ActiveWriter& writer, CacheWriterBase& sink)
{
    writer.m_Cacher = &sink;
    writer.m_Block = 0;
    sink.LockCacheBlock(0, &writer.m_CacheStart, &writer.m_CacheEnd);
    writer.m_CachePosition = writer.m_CacheStart;
}

void CachedWriter::InitWrite(CacheWriterBase& sink)
{
    InitActiveWriter(m_ActiveWriter, sink);
}

void CachedWriter::LockBlock(unsigned long block)
{
    ActiveWriter& writer = m_ActiveWriter;
    if (writer.m_Block != kNoBlock)
        writer.m_Cacher->UnlockCacheBlock(writer.m_Block);
    writer.m_Block = block;
    writer.m_Cacher->LockCacheBlock(block, &writer.m_CacheStart, &writer.m_CacheEnd);
    writer.m_CachePosition = writer.m_CacheStart;
}

void CachedWriter::UpdateWriteCache(const void* src, unsigned long size)
{
    ActiveWriter& writer = m_ActiveWriter;
    const unsigned long blockSize = writer.m_Cacher->GetCacheSize();
    // Refused whole, since the code below crosses into one following block at most.
    if (size > blockSize)
        return;
    const unsigned char* in = static_cast<const unsigned char*>(src);
    // With blocks of 256, 8 bytes at 250 put 6 here and 2 in the next block; 6 bytes fill this one
    // and leave the pointer at the start of the next.
    const unsigned long room = static_cast<unsigned long>(writer.m_CacheEnd - writer.m_CachePosition);
    const unsigned long first = std::min(size, room);
    if (first != 0)
        memcpy(writer.m_CachePosition, in, first);
    writer.m_CachePosition += first;
    if (writer.m_CachePosition < writer.m_CacheEnd)
        return;
    // The end position lies in the next block (its first byte when the value
    // filled this block exactly).
    LockBlock(writer.m_Block + 1);
    // A sink without memory for the block takes nothing more; its
    // CompleteWriting then fails.
    if (writer.m_CacheStart == nullptr)
        return;
    const unsigned long rest = size - first;
    if (rest != 0)
        memcpy(writer.m_CachePosition, in + first, rest);
    writer.m_CachePosition += rest;
}

void CachedWriter::Write(const void* src, unsigned long size)
{
    ActiveWriter& writer = m_ActiveWriter;
    if (size == 0)
        return;
    // Strictly less: a value that fills the block must take the slow path, which locks the next
    // one.
    if (size < static_cast<unsigned long>(writer.m_CacheEnd - writer.m_CachePosition))
    {
        memcpy(writer.m_CachePosition, src, size);
        writer.m_CachePosition += size;
        return;
    }
    const unsigned long blockSize = writer.m_Cacher->GetCacheSize();
    const unsigned char* in = static_cast<const unsigned char*>(src);
    while (size > 0)
    {
        const unsigned long count = std::min(size, blockSize);
        UpdateWriteCache(in, count);
        in += count;
        size -= count;
    }
}

void CachedWriter::Align4Write()
{
    static const unsigned char kZeros[4] = {0, 0, 0, 0};
    // Position 5 gives (4 - 1) & 3 = 3; position 8 gives 4 & 3 = 0, so an aligned stream gets
    // nothing.
    const unsigned long padding = (4 - (GetPosition() & 3)) & 3;
    if (padding != 0)
        Write(kZeros, padding);
}

bool CachedWriter::SetPosition(unsigned long position)
{
    ActiveWriter& writer = m_ActiveWriter;
    const unsigned long blockSize = writer.m_Cacher->GetCacheSize();
    const unsigned long blockStart = writer.m_Block * blockSize;
    if (position >= blockStart && position < blockStart + blockSize)
    {
        writer.m_CachePosition = writer.m_CacheStart + (position - blockStart);
        return true;
    }
    // From block 0 of 256 bytes, 259 locks block 1 and lands on offset 3, while 513 is refused.
    // Skipped bytes are not written here.
    if (position >= blockStart + blockSize && position < blockStart + 2 * blockSize)
    {
        LockBlock(writer.m_Block + 1);
        writer.m_CachePosition = writer.m_CacheStart + (position - blockStart - blockSize);
        return true;
    }
    return false;
}

bool CachedWriter::CompleteWriting()
{
    ActiveWriter& writer = m_ActiveWriter;
    // The final size is the current position, not the furthest one reached.
    const unsigned long position = writer.GetPosition();
    // The block index stays, so GetPosition still tells the size written.
    if (writer.m_Block != kNoBlock)
        writer.m_Cacher->UnlockCacheBlock(writer.m_Block);
    return writer.m_Cacher->CompleteWriting(position);
}
