#pragma once
// The flat word stream frames and reports travel in: 32-bit words in the
// writer's byte order, no per-entry headers. The reader is bounded: every
// read checks the words left and a failed read stays failed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<int32_t> ProfilerWordStream;

// The text, its zero byte and zero padding to whole words: length / 4 + 1 words.
void WriteString(ProfilerWordStream& stream, const char* text);
// Appends `count` words (nothing when count <= 0).
void WriteIntArray(ProfilerWordStream& stream, const int32_t* words, int count);

// The element count, then the elements' bytes (their size is whole words,
// except char buffers, which their producer pads to a multiple of 4).
template <typename T>
void WriteArray(ProfilerWordStream& stream, const std::vector<T>& array)
{
    stream.push_back(int32_t(array.size()));
    const size_t words = array.size() * sizeof(T) / 4;
    const size_t at = stream.size();
    stream.resize(at + words);
    if (words > 0)
        __builtin_memcpy(&stream[at], array.data(), words * 4);
}

class ProfilerStreamReader
{
public:
    // `swapped`: the words were byte-swapped in place and strings and byte
    // buffers must be swapped back.
    ProfilerStreamReader(int32_t* begin, int32_t* end, bool swapped) : m_Cursor(begin), m_End(end), m_Swapped(swapped) {}

    bool Failed() const { return m_Failed; }
    bool IsSwapped() const { return m_Swapped; }
    size_t WordsLeft() const { return m_Failed ? 0 : size_t(m_End - m_Cursor); }
    const int32_t* Cursor() const { return m_Cursor; }

    bool ReadWord(int32_t& word);
    uint32_t ReadUnsigned();
    // Copies `count` words (nothing when count <= 0); fails when fewer are left.
    bool ReadIntArray(int32_t* destination, int count);
    bool ReadString(std::string& text);
    // A count of elements each `wordsPerElement` long that must fit in what is left.
    bool ReadCount(uint32_t& count, size_t wordsPerElement);
    // Bytes of a padded buffer: `byteCount` / 4 words, swapped back when needed.
    bool ReadBytes(char* destination, size_t byteCount);
    void Fail() { m_Failed = true; }

private:
    int32_t* m_Cursor;
    int32_t* m_End;
    bool m_Swapped;
    bool m_Failed = false;
};

inline uint32_t SwapWordBytes(uint32_t word) { return __builtin_bswap32(word); }
