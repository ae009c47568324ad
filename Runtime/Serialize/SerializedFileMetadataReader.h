#pragma once
// A cursor over a serialized file's metadata in memory. Every read checks the
// bytes left and fails instead of passing the end; values are turned into
// this machine's byte order.
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Utilities/Hash128.h"
#include <cstdint>
#include <cstring>
#include <string>

class SerializedFileMetadataReader
{
public:
    SerializedFileMetadataReader(const std::uint8_t* begin, const std::uint8_t* end, bool swap)
        : m_Begin(begin), m_Cursor(begin), m_End(end), m_Swap(swap) {}

    template<class T>
    bool Read(T& value)
    {
        if (Left() < sizeof(T))
            return false;
        std::memcpy(&value, m_Cursor, sizeof(T));
        if (m_Swap)
            SwapEndianBytes(value);
        m_Cursor += sizeof(T);
        return true;
    }

    // Four words, each in the file's byte order.
    bool ReadWords(std::uint32_t (&words)[4])
    {
        for (std::uint32_t& word : words)
            if (!Read(word))
                return false;
        return true;
    }

    bool ReadHash(Hash128& hash) { return ReadWords(hash.hashData.u32); }

    // The bytes up to a NUL, which is consumed too.
    bool ReadText(std::string& text)
    {
        const void* terminator = Left() > 0 ? std::memchr(m_Cursor, '\0', Left()) : nullptr;
        if (terminator == nullptr)
            return false;
        const std::uint8_t* textEnd = static_cast<const std::uint8_t*>(terminator);
        text.assign(reinterpret_cast<const char*>(m_Cursor), size_t(textEnd - m_Cursor));
        m_Cursor = textEnd + 1;
        return true;
    }

    // A table's entry count: refused when negative or when that many entries
    // of at least minimumEntrySize bytes cannot fit in what is left.
    bool ReadCount(std::int32_t& count, std::uint64_t minimumEntrySize)
    {
        return Read(count) && count >= 0 && std::uint64_t(count) * minimumEntrySize <= Left();
    }

    bool Skip(size_t size)
    {
        if (Left() < size)
            return false;
        m_Cursor += size;
        return true;
    }

    // To the next multiple of 4 from the start of the metadata; at most to the end.
    void Align()
    {
        const size_t aligned = (size_t(m_Cursor - m_Begin) + 3) & ~size_t(3);
        m_Cursor = aligned <= size_t(m_End - m_Begin) ? m_Begin + aligned : m_End;
    }

    // For readers of nested forms that advance the cursor themselves.
    const std::uint8_t*& Cursor() { return m_Cursor; }
    const std::uint8_t* End() const { return m_End; }
    size_t Left() const { return size_t(m_End - m_Cursor); }

private:
    const std::uint8_t* m_Begin;
    const std::uint8_t* m_Cursor;
    const std::uint8_t* m_End;
    bool m_Swap;
};
