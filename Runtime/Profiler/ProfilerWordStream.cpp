/*
 * Appends strings and word arrays to a stream and reads them back within bounds. Each read checks
 * the words left before it moves the cursor, and once one fails, the later ones fail too, so a
 * caller can do several reads and test once. For a swapped stream, strings and byte buffers are
 * swapped back inside the caller's buffer before they are copied out.
 */
#include "Runtime/Profiler/ProfilerWordStream.h"

#include <cstring>

void WriteString(ProfilerWordStream& stream, const char* text)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // Leaves room for at least one zero byte: 3 characters take 1 word, 4 take 2, and null or
    // empty text takes 1.
    const size_t words = length / 4 + 1;
    const size_t at = stream.size();
    // Reserving at least double the old capacity keeps a run of short strings from reallocating
    // each time.
    if (stream.capacity() < at + words)
        stream.reserve(at + words > stream.capacity() * 2 ? at + words : stream.capacity() * 2);
    // The zero fill supplies the terminator and padding, so the copy below needs just the
    // characters.
    stream.resize(at + words, 0);
    if (length > 0)
        std::memcpy(&stream[at], text, length);
}

void WriteIntArray(ProfilerWordStream& stream, const int32_t* words, int count)
{
    if (count > 0)
        stream.insert(stream.end(), words, words + count);
}

bool ProfilerStreamReader::ReadWord(int32_t& word)
{
    if (m_Failed || m_Cursor >= m_End)
    {
        m_Failed = true;
        return false;
    }
    word = *m_Cursor++;
    return true;
}

uint32_t ProfilerStreamReader::ReadUnsigned()
{
    // A failed read yields 0, which looks like a valid value; Failed() tells them apart.
    int32_t word = 0;
    ReadWord(word);
    return uint32_t(word);
}

bool ProfilerStreamReader::ReadIntArray(int32_t* destination, int count)
{
    if (count <= 0)
        return !m_Failed;
    // WordsLeft() is 0 after a failure, so this also refuses reads on a failed reader.
    if (size_t(count) > WordsLeft())
    {
        m_Failed = true;
        return false;
    }
    std::memcpy(destination, m_Cursor, size_t(count) * 4);
    m_Cursor += count;
    return true;
}

bool ProfilerStreamReader::ReadCount(uint32_t& count, size_t wordsPerElement)
{
    count = ReadUnsigned();
    if (m_Failed)
        return false;
    // The product is taken in 64 bits, so a huge count cannot wrap to a small one: 0x40000000
    // elements of 4 words would be 0 in 32 bits.
    if (wordsPerElement > 0 && uint64_t(count) * wordsPerElement > WordsLeft())
        m_Failed = true;
    return !m_Failed;
}

bool ProfilerStreamReader::ReadString(std::string& text)
{
    text.clear();
    if (m_Failed)
        return false;
    // The zero byte that ends the text lies in its last word, whichever the
    // byte order: look for the first word holding a zero byte.
    const int32_t* word = m_Cursor;
    for (;; ++word)
    {
        // Text without a zero byte before the end fails, and the cursor stays where it was.
        if (word >= m_End)
        {
            m_Failed = true;
            return false;
        }
        const uint32_t value = uint32_t(*word);
        if ((value & 0xFF) == 0 || (value & 0xFF00) == 0 || (value & 0xFF0000) == 0 || (value & 0xFF000000) == 0)
            break;
    }
    const size_t words = size_t(word - m_Cursor) + 1;
    // Undoes the swap in place. The cursor then moves past these words, so this reader does not
    // swap them twice.
    if (m_Swapped)
        for (size_t i = 0; i < words; ++i)
            m_Cursor[i] = int32_t(SwapWordBytes(uint32_t(m_Cursor[i])));
    const char* bytes = reinterpret_cast<const char*>(m_Cursor);
    // Stops at the first zero byte, dropping the padding.
    text.assign(bytes, strnlen(bytes, words * 4));
    m_Cursor += words;
    return true;
}

bool ProfilerStreamReader::ReadBytes(char* destination, size_t byteCount)
{
    // Counts whole words, so byteCount is expected to be a multiple of 4.
    const size_t words = byteCount / 4;
    if (m_Failed || words > WordsLeft())
    {
        m_Failed = true;
        return false;
    }
    if (m_Swapped)
        for (size_t i = 0; i < words; ++i)
            m_Cursor[i] = int32_t(SwapWordBytes(uint32_t(m_Cursor[i])));
    if (words > 0)
        std::memcpy(destination, m_Cursor, words * 4);
    m_Cursor += words;
    return true;
}
