/*
 * Provides a predictable in-memory block source and a log recorder for tests. The source fills
 * itself from a byte pattern, so a test can work out the expected value at any position, and it
 * logs direct reads and block locks separately to show which path a reader took. The recorder
 * gathers message modes in one static list, which each new recorder empties.
 */
#pragma once
// Test doubles for the cache tests: a block source over bytes in memory that
// records how it was used, and a recorder of log modes.
#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace cachetest
{
    // Byte i of a test source.
    inline std::uint8_t PatternByte(unsigned long i)
    {
        // Gives 3, 10, 17 and so on. As 7 is odd, 256 neighbouring bytes all differ, then the
        // pattern repeats, so a shift by a multiple of 256 does not show.
        return std::uint8_t((i * 7 + 3) & 0xFF);
    }

    // An empty vector counts as all zero.
    inline bool AllZero(const std::vector<std::uint8_t>& bytes)
    {
        for (std::uint8_t b : bytes)
        {
            if (b != 0)
                return false;
        }
        return true;
    }

    class RecordingSource : public CacheReaderBase
    {
    public:
        RecordingSource(unsigned long length, unsigned long blockSize, const char* path = "Library/level0")
            : m_BlockSize(blockSize), m_Path(path)
        {
            m_Bytes.resize(length);
            for (unsigned long i = 0; i < length; ++i)
                m_Bytes[i] = PatternByte(i);
        }

        void DirectRead(void* dst, unsigned long position, unsigned long size) override
        {
            directReads.emplace_back(position, size);
            // There is no bounds check: position + size must stay within the source's length.
            memcpy(dst, m_Bytes.data() + position, size);
        }
        void LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end) override
        {
            lockedBlocks.push_back(block);
            ++lockCount;
            const unsigned long start = block * m_BlockSize;
            // A block past the end yields null pointers but has already been counted as locked, so
            // the caller still has to unlock it.
            if (start >= m_Bytes.size())
            {
                *begin = *end = nullptr;
                return;
            }
            *begin = m_Bytes.data() + start;
            *end = *begin + std::min<unsigned long>(m_BlockSize, m_Bytes.size() - start);
        }
        void UnlockCacheBlock(unsigned long) override { --lockCount; }
        unsigned long GetCacheSize() const override { return m_BlockSize; }
        std::string GetPathName() const override { return m_Path; }
        unsigned long GetFileLength() const override { return m_Bytes.size(); }

        std::vector<std::pair<unsigned long, unsigned long>> directReads;
        std::vector<unsigned long> lockedBlocks;
        // Back at 0 once every lock has been matched by an unlock.
        int lockCount = 0;

    private:
        std::vector<unsigned char> m_Bytes;
        unsigned long m_BlockSize;
        std::string m_Path;
    };

    // The mode of every message logged while alive (through the console sink).
    class LogModeRecorder
    {
    public:
        LogModeRecorder()
        {
            // The list outlives each recorder, so it is emptied before the hook can add to it.
            Modes().clear();
            gLogToConsoleHook.Install(Record);
        }
        ~LogModeRecorder() { UnregisterLogToConsole(Record); }

        // Static because Record is installed as a plain function and has no recorder object to
        // write to.
        static std::vector<int>& Modes()
        {
            static std::vector<int> modes;
            return modes;
        }

    private:
        static void Record(const std::string&, int, const char*, int, int mode, int, int, LogCallback)
        {
            Modes().push_back(mode);
        }
    };

    inline std::string CorruptedMessage(const std::string& path)
    {
        return "The file '" + path + "' is corrupted! Remove it and launch norvo again!\n[Position out of bounds!]";
    }

    // Bytes read from memory name no file.
    inline std::string MemoryStreamCorruptedMessage()
    {
        return "The data read from a memory stream is corrupted!\n[Position out of bounds!]";
    }
}
