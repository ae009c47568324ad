#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerInformation.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
    ProfilerInformation gStreamed("Tests.Streamed", kGroupAnimation, true);

    // Two threads: a main thread with a small tree and every side list, and a
    // thread whose frame was discarded (names only).
    ProfilerFrameData MakeFrame()
    {
        ProfilerFrameData frame(2, 9);
        frame.m_Reserved0 = 11;
        frame.m_Reserved1 = -12;
        frame.m_StartTime = 123456;
        frame.m_Duration = 16000;
        frame.m_GPUTime = 7000;
        frame.m_AllStats.memoryStats.byteTotals[0] = 1048576;
        frame.m_AllStats.memoryStats.counts[3] = 77;
        frame.m_AllStats.memoryStats.classCount = {0, 3, 0, 0, 9};
        frame.m_AllStats.memoryStats.memoryManagerCounters[15] = 5;
        frame.m_AllStats.physicsStats.numberOfContacts = 4;
        frame.m_AllStats.physics2DStats.staticShapeCount = 6;
        frame.m_AllStats.debugStats.profilerMethodMemory = 640;
        frame.m_AllStats.audioStats.otherMemory = 8;
        frame.m_AllStats.reservedBlock1[14] = 1;
        AudioProfilerInfo audio;
        audio.uniqueId = 31;
        audio.volume = 0.5f;
        frame.m_AudioInfos.push_back(audio);
        frame.m_AudioNames = {'m', 'u', 's', 'i', 'c', 0, 0, 0};
        ProfilerFrameData::ThreadData& main = frame.m_Threads[0];
        main.m_GroupName = "";
        main.m_ThreadName = "Main Thread";
        main.m_Samples = {{1000, 500, nullptr, 2}, {1001, 300, &gStreamed, 1}, {1002, 100, &gStreamed, 0}, {1400, 90, &gStreamed, 0}};
        main.m_GPUSamples = {{2, nullptr, 40, 3}};
        main.m_GCAllocations = {{1, 64}, {2, 128}};
        main.m_WarningIndices = {1, 2, 3};
        frame.m_Threads[1].m_GroupName = "Norvo Job System";
        frame.m_Threads[1].m_ThreadName = "Worker Thread";
        return frame;
    }

    ProfilerWordStream Stream(const ProfilerFrameData& frame)
    {
        ProfilerWordStream stream;
        SerializeFrameData(frame, stream);
        return stream;
    }

    bool Read(ProfilerFrameData& frame, ProfilerWordStream words)
    {
        return DeserializeFrameData(frame, words.data(), words.size() * 4);
    }

    void CheckSameFrame(const ProfilerFrameData& expected, const ProfilerFrameData& actual)
    {
        CHECK_EQUAL(expected.m_Reserved0, actual.m_Reserved0);
        CHECK_EQUAL(expected.m_Reserved1, actual.m_Reserved1);
        CHECK_EQUAL(expected.m_StartTime, actual.m_StartTime);
        CHECK_EQUAL(expected.m_Duration, actual.m_Duration);
        CHECK_EQUAL(expected.m_GPUTime, actual.m_GPUTime);
        CHECK(expected.m_AllStats.memoryStats.classCount == actual.m_AllStats.memoryStats.classCount);
        CHECK_EQUAL(expected.m_AllStats.memoryStats.byteTotals[0], actual.m_AllStats.memoryStats.byteTotals[0]);
        CHECK_EQUAL(expected.m_AllStats.memoryStats.memoryManagerCounters[15], actual.m_AllStats.memoryStats.memoryManagerCounters[15]);
        CHECK_EQUAL(0, std::memcmp(&expected.m_AllStats.drawStats, &actual.m_AllStats.drawStats, sizeof(DrawStats)));
        CHECK_EQUAL(expected.m_AllStats.physics2DStats.staticShapeCount, actual.m_AllStats.physics2DStats.staticShapeCount);
        CHECK_EQUAL(expected.m_AllStats.audioStats.otherMemory, actual.m_AllStats.audioStats.otherMemory);
        CHECK_EQUAL(expected.m_AllStats.reservedBlock1[14], actual.m_AllStats.reservedBlock1[14]);
        REQUIRE CHECK_EQUAL(expected.m_AudioInfos.size(), actual.m_AudioInfos.size());
        CHECK_EQUAL(0, std::memcmp(expected.m_AudioInfos.data(), actual.m_AudioInfos.data(), sizeof(AudioProfilerInfo)));
        CHECK(expected.m_AudioNames == actual.m_AudioNames);
        REQUIRE CHECK_EQUAL(expected.m_Threads.size(), actual.m_Threads.size());
        for (size_t t = 0; t < expected.m_Threads.size(); ++t)
        {
            const ProfilerFrameData::ThreadData& want = expected.m_Threads[t];
            const ProfilerFrameData::ThreadData& got = actual.m_Threads[t];
            CHECK_EQUAL(want.m_GroupName, got.m_GroupName);
            CHECK_EQUAL(want.m_ThreadName, got.m_ThreadName);
            REQUIRE CHECK_EQUAL(want.m_Samples.size(), got.m_Samples.size());
            for (size_t i = 0; i < want.m_Samples.size(); ++i)
            {
                CHECK_EQUAL(want.m_Samples[i].startTime, got.m_Samples[i].startTime);
                CHECK_EQUAL(want.m_Samples[i].duration, got.m_Samples[i].duration);
                CHECK_EQUAL(want.m_Samples[i].childCount, got.m_Samples[i].childCount);
                CHECK_EQUAL(want.m_Samples[i].information == nullptr, got.m_Samples[i].information == nullptr);
                if (want.m_Samples[i].information != nullptr && got.m_Samples[i].information != nullptr)
                {
                    CHECK_EQUAL(std::string(want.m_Samples[i].information->name), std::string(got.m_Samples[i].information->name));
                    CHECK_EQUAL(want.m_Samples[i].information->group, got.m_Samples[i].information->group);
                    CHECK_EQUAL(want.m_Samples[i].information->isWarning, got.m_Samples[i].information->isWarning);
                }
            }
            REQUIRE CHECK_EQUAL(want.m_GPUSamples.size(), got.m_GPUSamples.size());
            for (size_t i = 0; i < want.m_GPUSamples.size(); ++i)
            {
                CHECK_EQUAL(want.m_GPUSamples[i].gpuTime, got.m_GPUSamples[i].gpuTime);
                CHECK_EQUAL(want.m_GPUSamples[i].sampleIndex, got.m_GPUSamples[i].sampleIndex);
                CHECK_EQUAL(want.m_GPUSamples[i].section, got.m_GPUSamples[i].section);
            }
            REQUIRE CHECK_EQUAL(want.m_GCAllocations.size(), got.m_GCAllocations.size());
            for (size_t i = 0; i < want.m_GCAllocations.size(); ++i)
                CHECK_EQUAL(want.m_GCAllocations[i].bytes, got.m_GCAllocations[i].bytes);
            CHECK(want.m_WarningIndices == got.m_WarningIndices);
        }
    }

    ProfilerWordStream StatsStream(const MemoryStats& stats)
    {
        ProfilerWordStream stream;
        stats.Serialize(stream);
        return stream;
    }
}

SUITE(ProfilerFrameDataTests)
{
    TEST(WriteString_TextZeroAndPaddingInWholeWords)
    {
        struct Case
        {
            const char* text;
            size_t words;
        };
        const Case cases[] = {{"", 1}, {"abc", 1}, {"abcd", 2}, {"abcdefg", 2}, {"abcdefgh", 3}};
        for (const Case& test : cases)
        {
            ProfilerWordStream stream(1, 99);
            WriteString(stream, test.text);
            REQUIRE CHECK_EQUAL(test.words + 1, stream.size());
            const char* bytes = reinterpret_cast<const char*>(&stream[1]);
            CHECK_EQUAL(std::string(test.text), std::string(bytes));
            for (size_t i = std::strlen(test.text); i < test.words * 4; ++i)
                CHECK_EQUAL(0, bytes[i]);
        }
    }

    TEST(Marker_NameThenGroupFlagsAndWarningInOneWord)
    {
        ProfilerInformation marker("Abcd", kGroupPhysics, true);
        marker.flags = 1;
        ProfilerWordStream stream;
        SerializeProfilerInformation(marker, stream);
        REQUIRE CHECK_EQUAL(3u, stream.size());
        CHECK_EQUAL((3 << 16) | (1 << 8) | 1, stream[2]);
    }

    TEST(Stream_StartsWithMarkAndVersion_EndsWithTheEndMark)
    {
        const ProfilerWordStream stream = Stream(MakeFrame());
        CHECK_EQUAL(1, stream[0]);
        CHECK_EQUAL(0x20140726, stream[1]);
        CHECK_EQUAL(11, stream[2]);
        CHECK_EQUAL(123456, stream[4]);
        CHECK_EQUAL(int32_t(0xAFAFAFAF), stream.back());
    }

    TEST(Stream_ReadsBackTheRecord_ByteSwappedToo)
    {
        NorvoProfilerPerThread::Initialize();
        const ProfilerFrameData written = MakeFrame();
        const ProfilerWordStream stream = Stream(written);
        ProfilerFrameData plain(0, 0);
        REQUIRE CHECK(Read(plain, stream));
        CheckSameFrame(written, plain);

        // A big-endian writer's stream: every number word swapped, texts and
        // the name buffer as bytes in order.
        ProfilerWordStream swapped = stream;
        std::vector<bool> isText(stream.size(), false);
        const std::string texts[] = {std::string("Main Thread", 12), std::string("Norvo Job System", 17),
                                     std::string("Worker Thread", 14), std::string("Tests.Streamed", 15), std::string("music", 6)};
        const char* bytes = reinterpret_cast<const char*>(stream.data());
        for (const std::string& text : texts)
            for (size_t word = 0; word < stream.size(); ++word)
                if (std::memcmp(bytes + word * 4, text.data(), std::min(text.size(), (stream.size() - word) * 4)) == 0)
                    for (size_t i = 0; i < (text.size() + 3) / 4; ++i)
                        isText[word + i] = true;
        swapped[0] = 0;
        for (size_t i = 1; i < swapped.size(); ++i)
            if (!isText[i])
                swapped[i] = int32_t(__builtin_bswap32(uint32_t(swapped[i])));
        ProfilerFrameData fromSwapped(5, 0);
        REQUIRE CHECK(Read(fromSwapped, swapped));
        CheckSameFrame(written, fromSwapped);
    }

    // Samples without a marker go in as runs of zero words: runs at the start,
    // between markers and at the end read back in place.
    TEST(Stream_RunsOfSamplesWithoutAMarker_ReadBackInPlace)
    {
        NorvoProfilerPerThread::Initialize();
        const char* const layouts[] = {"--m-m--", "m--", "---", "mm", "-", ""};
        for (const char* layout : layouts)
        {
            ProfilerFrameData written = MakeFrame();
            std::vector<ProfilerSample>& samples = written.m_Threads[0].m_Samples;
            samples.clear();
            for (const char* c = layout; *c != 0; ++c)
                samples.push_back({uint64_t(2000 + samples.size()), uint32_t(10 + samples.size()),
                                   *c == 'm' ? &gStreamed : nullptr, 0});
            written.m_Threads[0].m_GPUSamples.clear();
            if (samples.size() >= 2)
                written.m_Threads[0].m_GPUSamples = {{5, nullptr, 41, 0}, {6, nullptr, 42, 1}};
            written.m_Threads[0].m_WarningIndices.clear();
            ProfilerFrameData read(0, 0);
            REQUIRE CHECK(Read(read, Stream(written)));
            CheckSameFrame(written, read);
        }
    }

    TEST(Stream_WrongVersionOrEndMarkOrTooShort_IsRejected)
    {
        NorvoProfilerPerThread::Initialize();
        const ProfilerWordStream good = Stream(MakeFrame());
        struct Case
        {
            const char* name;
            size_t index;  // from the end when `fromEnd`
            bool fromEnd;
            int32_t value;
        };
        const Case cases[] = {{"version", 1, false, 0x20140727}, {"end mark", 1, true, 0}, {"end mark one off", 1, true, int32_t(0xAFAFAFAE)}};
        for (const Case& test : cases)
        {
            ProfilerWordStream words = good;
            words[test.fromEnd ? words.size() - test.index : test.index] = test.value;
            ProfilerFrameData frame(0, 0);
            CHECK(!Read(frame, words));
        }
        ProfilerFrameData frame(0, 0);
        ProfilerWordStream tiny = {1, 0x20140726};
        CHECK(!Read(frame, tiny));
        CHECK(!DeserializeFrameData(frame, nullptr, 64));
    }

    TEST(Stream_TruncatedAnywhere_IsRejectedWithoutReadingPastItsSize)
    {
        NorvoProfilerPerThread::Initialize();
        const ProfilerWordStream good = Stream(MakeFrame());
        for (size_t keep = 2; keep + 1 < good.size(); ++keep)
        {
            // Exactly sized copies, so a read past the end is caught.
            ProfilerWordStream cut(good.begin(), good.begin() + std::ptrdiff_t(keep));
            cut.push_back(int32_t(0xAFAFAFAF));
            cut.shrink_to_fit();
            ProfilerFrameData frame(0, 0);
            CHECK(!Read(frame, cut));
        }
    }

    TEST(Stream_HugeCountsAndADamagedTree_AreRejected)
    {
        NorvoProfilerPerThread::Initialize();
        ProfilerFrameData written = MakeFrame();
        const ProfilerWordStream good = Stream(written);
        // The main thread's sample count follows its two names.
        ProfilerWordStream stats;
        written.m_AllStats.Serialize(stats);
        // Mark, version, five header words, the statistics, one audio record, an 8-byte name buffer.
        const size_t threadCountAt = 2 + 5 + stats.size() + (1 + 16) + (1 + 2);
        REQUIRE CHECK_EQUAL(2, good[threadCountAt]);
        const size_t sampleCountAt = threadCountAt + 1 + 1 + 3;
        REQUIRE CHECK_EQUAL(4, good[sampleCountAt]);
        const int32_t hugeValues[] = {0x7FFFFFFF, -1, 5};
        for (int32_t huge : hugeValues)
        {
            ProfilerWordStream words = good;
            words[threadCountAt] = huge;
            ProfilerFrameData frame(0, 0);
            CHECK(!Read(frame, words));
            words = good;
            words[sampleCountAt] = huge;
            CHECK(!Read(frame, words));
        }
        // A marker flag other than 0 or 1.
        ProfilerWordStream words = good;
        const size_t firstMarkerFlagAt = sampleCountAt + 1 + 4 * 3 + 1 + 3 + 1 + 4;
        REQUIRE CHECK_EQUAL(0, words[firstMarkerFlagAt]);
        words[firstMarkerFlagAt] = 2;
        ProfilerFrameData frame(0, 0);
        CHECK(!Read(frame, words));
    }

    TEST(ChildSamples_LeafHasNone_RootListsTopLevelInOrder)
    {
        const ProfilerFrameData frame = MakeFrame();
        std::vector<uint32_t> children;
        frame.m_Threads[0].ExtractAllChildSamples(2, children);
        CHECK(children.empty());
        frame.m_Threads[0].ExtractAllChildSamples(0, children);
        CHECK(children == std::vector<uint32_t>({1, 3}));
        children.clear();
        frame.m_Threads[0].ExtractAllChildSamples(99, children);
        CHECK(children.empty());
    }

    TEST(MemoryStats_BytesTravelInKibibytes_ClassCountsAsPairs)
    {
        struct Case
        {
            uint32_t bytes;
            int32_t streamed;
            uint32_t readBack;
        };
        const Case cases[] = {{1023, 0, 0}, {1048576, 1024, 1048576}, {1025, 1, 1024}};
        for (const Case& test : cases)
        {
            MemoryStats stats;
            stats.byteTotals[0] = test.bytes;
            ProfilerWordStream stream = StatsStream(stats);
            CHECK_EQUAL(test.streamed, stream[0]);
            MemoryStats read;
            ProfilerStreamReader reader(stream.data(), stream.data() + stream.size(), false);
            REQUIRE CHECK(read.Deserialize(reader));
            CHECK_EQUAL(test.readBack, read.byteTotals[0]);
            CHECK_EQUAL(0u, reader.WordsLeft());
        }

        struct ClassCase
        {
            std::vector<int32_t> counts;
            std::vector<int32_t> streamed;
        };
        const ClassCase classCases[] = {{{0, 8, 0, 0, 2}, {5, 1, 8, 4, 2, -1}}, {{}, {0, -1}}};
        for (const ClassCase& test : classCases)
        {
            MemoryStats stats;
            stats.classCount = test.counts;
            const ProfilerWordStream stream = StatsStream(stats);
            const size_t at = MemoryStats::kByteTotalWords + MemoryStats::kCountWords;
            CHECK(std::vector<int32_t>(stream.begin() + at, stream.begin() + at + test.streamed.size()) == test.streamed);
            CHECK_EQUAL(at + test.streamed.size() + MemoryStats::kMemoryManagerWords, stream.size());
        }
    }

    TEST(MemoryStats_ClassIndexOutsideTheTableOrAnOversizedTable_IsRefused)
    {
        const size_t at = MemoryStats::kByteTotalWords + MemoryStats::kCountWords;
        struct Case
        {
            std::vector<int32_t> classPart;
            bool accepted;
        };
        const Case cases[] = {
            {{5, 4, 1, -1}, true},   {{5, 5, 1, -1}, false}, {{5, -7, 1, -1}, false},
            {{327, -1}, true},       {{328, -1}, false},     {{5, 2, 1}, false},
        };
        for (const Case& test : cases)
        {
            ProfilerWordStream stream(at, 0);
            stream.insert(stream.end(), test.classPart.begin(), test.classPart.end());
            stream.resize(stream.size() + MemoryStats::kMemoryManagerWords, 0);
            MemoryStats read;
            ProfilerStreamReader reader(stream.data(), stream.data() + stream.size(), false);
            CHECK_EQUAL(test.accepted, read.Deserialize(reader));
            CHECK(read.classCount.size() <= MemoryStats::kClassCountLimit);
        }
    }

    TEST(AllStats_StreamTheirParts_InOrder)
    {
        AllProfilerStats stats;
        stats.drawStats.words[0] = 101;
        stats.physicsStats.activeRigidbodies = 102;
        stats.physics2DStats.totalBodyCount = 103;
        stats.debugStats.profilerMethodMemory = 104;
        stats.audioStats.activeSources = 105;
        ProfilerWordStream stream;
        stats.Serialize(stream);
        const size_t memoryWords = MemoryStats::kByteTotalWords + MemoryStats::kCountWords + 2 + MemoryStats::kMemoryManagerWords;
        REQUIRE CHECK_EQUAL(memoryWords + 47 + 13 + 28 + 19 + 20 + 3 + 43 + 15 + 15, stream.size());
        CHECK_EQUAL(101, stream[memoryWords]);
        CHECK_EQUAL(102, stream[memoryWords + 47]);
        CHECK_EQUAL(103, stream[memoryWords + 47 + 13]);
        CHECK_EQUAL(104, stream[memoryWords + 47 + 13 + 28 + 19 + 20 + 1]);
        CHECK_EQUAL(105, stream[memoryWords + 47 + 13 + 28 + 19 + 20 + 3]);
    }
}
