#pragma once
// The bound on one buffer of calls a server keeps for players who join
// later: so many calls and so many bytes, settable. Clients fill these
// buffers, so a call past the bound is not kept; the log says so once, and
// again only after the buffer has had room.
#include <cstddef>
#include <string>

class NetworkBufferedCallLimit
{
public:
    NetworkBufferedCallLimit(const char* bufferName, size_t maxCalls, size_t maxBytes);

    void Set(size_t maxCalls, size_t maxBytes);
    size_t GetMaxCalls() const { return m_MaxCalls; }
    size_t GetMaxBytes() const { return m_MaxBytes; }
    size_t GetBytes() const { return m_Bytes; }

    // Whether one more call of that many bytes fits beside the calls kept;
    // its bytes are counted when it does.
    bool Admit(size_t callsKept, size_t callBytes);
    // After calls left the buffer: the bytes of those still kept.
    void Recount(size_t bytesKept);
    void Clear() { Recount(0); }

private:
    std::string m_BufferName;
    size_t m_MaxCalls;
    size_t m_MaxBytes;
    size_t m_Bytes = 0;
    bool m_Told = false;
};
