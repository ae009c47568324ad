#include "Runtime/Network/PlayerCommunicator/MessageBacklog.h"
#include "Runtime/Allocator/MappedBlock.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include <algorithm>
#include <cstring>

MessageBacklog::~MessageBacklog()
{
    for (const Chunk& chunk : m_Chunks)
        MappedBlock::Free(chunk.bytes, chunk.capacity, kMemNetwork);
}

bool MessageBacklog::Append(const void* header, uint32_t headerSize, const void* payload, uint32_t payloadSize)
{
    const uint64_t total = uint64_t(headerSize) + payloadSize;
    if (total > UINT32_MAX)
        return false;
    // What the last chunk has no room for goes into one new chunk, made
    // before anything is copied: the message goes in whole or not at all.
    const uint32_t room = m_Chunks.empty() ? 0 : m_Chunks.back().capacity - m_Chunks.back().end;
    if (room < total)
    {
        const uint32_t capacity = std::max<uint32_t>(kChunkSize, uint32_t(total - room));
        void* bytes = MappedBlock::Allocate(capacity, kMemNetwork);
        if (bytes == nullptr)
            return false;
        m_Chunks.push_back(Chunk{static_cast<uint8_t*>(bytes), capacity, 0, 0});
        m_Capacity += capacity;
    }
    CopyIn(header, headerSize);
    CopyIn(payload, payloadSize);
    m_Used += total;
    return true;
}

void MessageBacklog::CopyIn(const void* data, uint32_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Into the first chunk with room, then the one after it.
    for (size_t i = m_Chunks.size() >= 2 ? m_Chunks.size() - 2 : 0; size != 0 && i < m_Chunks.size(); ++i)
    {
        Chunk& chunk = m_Chunks[i];
        const uint32_t count = std::min(size, chunk.capacity - chunk.end);
        if (count == 0)
            continue;
        std::memcpy(chunk.bytes + chunk.end, bytes, count);
        chunk.end += count;
        bytes += count;
        size -= count;
    }
}

const void* MessageBacklog::Front(uint32_t& length) const
{
    length = m_Chunks.empty() ? 0 : m_Chunks.front().end - m_Chunks.front().start;
    return length == 0 ? nullptr : m_Chunks.front().bytes + m_Chunks.front().start;
}

void MessageBacklog::Consume(uint32_t count)
{
    if (m_Chunks.empty())
        return;
    Chunk& front = m_Chunks.front();
    count = std::min(count, front.end - front.start);
    front.start += count;
    m_Used -= count;
    // A chunk sent whole goes, the last one too: an idle host holds none.
    if (front.start == front.end)
    {
        MappedBlock::Free(front.bytes, front.capacity, kMemNetwork);
        m_Capacity -= front.capacity;
        m_Chunks.pop_front();
    }
}
