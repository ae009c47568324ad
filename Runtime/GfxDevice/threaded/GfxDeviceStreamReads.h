#pragma once
// How the worker reads argument records from a command stream (or a cursor
// over one, ThreadedStreamBuffer::ReadCursor): each record is copied out or
// read in place with the size and alignment the client wrote it with.
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include <cstring>
#include <type_traits>

namespace gfxstream
{
    template<typename T, typename Stream>
    [[gnu::always_inline]] inline bool ReadInto(Stream& stream, T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "stream records are copied bytewise");
        const void* block = stream.ReadBlock(sizeof(T), alignof(T));
        if (block == nullptr)
            return false;
        std::memcpy(&value, block, sizeof(T));
        return true;
    }

    // A record read in place; valid until the stream is released.
    template<typename T, typename Stream>
    [[gnu::always_inline]] inline const T* ReadInPlace(Stream& stream)
    {
        static_assert(std::is_trivially_copyable_v<T>, "stream records are copied bytewise");
        return static_cast<const T*>(stream.ReadBlock(sizeof(T), alignof(T)));
    }

    // An array read in place; valid until the stream is released.
    template<typename T, typename Stream>
    [[gnu::always_inline]] inline const T* ReadArray(Stream& stream, int32_t count)
    {
        if (count < 0 || size_t(count) > ThreadedStreamBuffer::kMaxBlockSize / sizeof(T))
            return nullptr;
        if (count == 0) [[unlikely]]
            return reinterpret_cast<const T*>(stream.GetBuffer());
        return static_cast<const T*>(stream.ReadBlock(unsigned(sizeof(T) * size_t(count)), alignof(T)));
    }

    // Reads from a span a cursor has vouched for (ReadCursor::Holds), with
    // no check of their own; with kHeld false they read as the ones above.
    template<bool kHeld, typename T>
    [[gnu::always_inline]] inline bool ReadHeld(ThreadedStreamBuffer::ReadCursor& cursor, T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "stream records are copied bytewise");
        if constexpr (!kHeld)
            return ReadInto(cursor, value);
        std::memcpy(&value, cursor.ReadBlockWithin(sizeof(T), alignof(T)), sizeof(T));
        return true;
    }

    template<bool kHeld, typename T>
    [[gnu::always_inline]] inline const T* ReadHeldInPlace(ThreadedStreamBuffer::ReadCursor& cursor)
    {
        if constexpr (!kHeld)
            return ReadInPlace<T>(cursor);
        return static_cast<const T*>(cursor.ReadBlockWithin(sizeof(T), alignof(T)));
    }

    // The most a held read of count T takes, its alignment padding included
    // (positions are multiples of 4).
    template<typename T>
    constexpr unsigned HeldSpan(unsigned count = 1)
    {
        return (unsigned(sizeof(T)) * count + 3) / 4 * 4 + (alignof(T) > 4 ? unsigned(alignof(T)) - 4 : 0);
    }

    // Reads count records one after another, handing each to store(index, record).
    template<typename Entry, typename Store>
    bool ReadEntries(ThreadedStreamBuffer& stream, uint32_t count, Store store)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            Entry entry;
            if (!ReadInto(stream, entry))
                return false;
            store(i, entry);
        }
        return true;
    }

    // A list written as its count (at most limit) and then its records.
    template<typename Entry, typename Store>
    bool ReadCountedList(ThreadedStreamBuffer& stream, uint32_t limit, uint32_t& count, Store store)
    {
        return ReadInto(stream, count) && count <= limit && ReadEntries<Entry>(stream, count, store);
    }
}
