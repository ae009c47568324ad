#pragma once
// The base types of our own realtime GI kit: GUIDs, vectors, the aligned
// allocator and the stream interface every reader of the kit goes through.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Geo
{
    // 128 bits as four words; byte for byte the engine's Hash128.
    struct GeoGuid
    {
        uint32_t A, B, C, D;

        static GeoGuid Invalid() { return GeoGuid{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}; }
        friend bool operator==(const GeoGuid& a, const GeoGuid& b)
        {
            return a.A == b.A && a.B == b.B && a.C == b.C && a.D == b.D;
        }
    };
    static_assert(sizeof(GeoGuid) == 16, "a GUID is stored as 16 bytes");

    struct alignas(16) v128
    {
        float x, y, z, w;
    };

    // Four vectors; the engine reads them as its matrix's columns.
    struct Matrix
    {
        v128 v[4];
    };

    template<class Char>
    class GeoString
    {
    public:
        GeoString() = default;
        explicit GeoString(std::basic_string<Char> text) : m_Text(std::move(text)) {}
        const Char* GetCString() const { return m_Text.c_str(); }
        size_t GetLength() const { return m_Text.size(); }
        const std::basic_string<Char>& Text() const { return m_Text; }

    private:
        std::basic_string<Char> m_Text;
    };

    // Malformed sequences decode as U+FFFD, one per bad byte.
    GeoString<wchar_t> FromUtf8(const char* text, size_t length);

    // Null for a zero size, a size above kMaxAllocation or a failed allocation.
    void* AlignedMalloc(size_t size, size_t alignment);
    void AlignedFree(void* memory);
    // Nothing the kit reads from a file is allowed to be larger.
    constexpr uint64_t kMaxAllocation = uint64_t(1) << 30;

    class IGeoStream
    {
    public:
        virtual ~IGeoStream() {}
        // Both return whole elements moved.
        virtual size_t Write(const void* source, size_t elementSize, size_t elementCount) = 0;
        virtual size_t Read(void* destination, size_t elementSize, size_t elementCount) = 0;
        virtual uint64_t GetPosition() const = 0;
        virtual bool SetPosition(uint64_t position) = 0;
        virtual bool IsEof() const = 0;
        virtual bool IsOk() const = 0;
    };

    // Whether byteCount bytes follow the position (the last of them is read
    // to find out); the position is left where it was. Lengths read from a
    // file are checked with this before anything is allocated for them. A
    // stream that lacks them may report !IsOk afterwards.
    bool StreamHoldsBytes(IGeoStream& stream, uint64_t byteCount);
}
