#pragma once
// The bytes of messages for one host that wait for room in its send ring,
// oldest first: whole messages appended, taken from the front in the
// pieces the ring has room for. Messages fill chunks of kChunkSize one
// after another, across a chunk's end; a message larger than that goes on
// in a chunk of the size it needs, so the chunks hold less than a chunk
// more than waits. Each chunk is a mapping of its own (MappedBlock.h),
// freed once sent. No lock: its owner's.
#include <cstdint>
#include <deque>

class MessageBacklog
{
public:
    enum
    {
        kChunkSize = 256 * 1024
    };

    MessageBacklog() = default;
    ~MessageBacklog();
    MessageBacklog(const MessageBacklog&) = delete;
    MessageBacklog& operator=(const MessageBacklog&) = delete;

    // The header and the payload after it, or nothing when there is no
    // memory for them (false).
    bool Append(const void* header, uint32_t headerSize, const void* payload, uint32_t payloadSize);
    // The oldest bytes that lie in one piece; null when none wait.
    const void* Front(uint32_t& length) const;
    // count is at most what Front gave.
    void Consume(uint32_t count);
    uint64_t GetUsed() const { return m_Used; }
    // What the chunks hold in all, used or not.
    uint64_t GetCapacity() const { return m_Capacity; }

private:
    // Into the room of the last two chunks, which Append made enough.
    void CopyIn(const void* data, uint32_t size);

    struct Chunk
    {
        uint8_t* bytes;
        uint32_t capacity;
        uint32_t start;
        uint32_t end;
    };

    std::deque<Chunk> m_Chunks;
    uint64_t m_Used = 0;
    uint64_t m_Capacity = 0;
};
