#include <UnitTest++/UnitTest++.h>
#include "Runtime/CloudWebServices/CloudServiceTestFiles.h"
#include "Runtime/CloudWebServices/Container/SessionEventQueue.h"

#include <cstring>
#include <vector>

namespace NorvoEngine
{
namespace CloudWebService
{
    namespace
    {
        void AddEvents(SessionEventQueue& queue, const char* text, unsigned count, CloudEventFlags flags)
        {
            for (unsigned i = 0; i < count; ++i)
            {
                CloudEventInfo* event = CloudEventInfo::Create(text, strlen(text), flags);
                queue.AddEvent(event);
                event->Release();
            }
        }

        // "flags:text" of every event, in order.
        std::vector<std::string> Describe(const SessionEventQueue& queue)
        {
            std::vector<std::string> out;
            for (size_t i = 0; i < queue.GetSize(); ++i)
            {
                const CloudEventInfo& event = *queue.GetEvent(i);
                out.push_back(std::to_string(event.m_Flags) + ":" + event.m_EventData.c_str());
            }
            return out;
        }

        struct SessionEventQueueFixture
        {
            SessionEventQueueFixture()
                : directory(TestFiles::FreshSessionDirectory("sessionEventQueue")), path(directory + "/eventQueueFileName")
            {
                FileSystemEntry(path.c_str()).CreateAsFile();
            }

            bool Save(const SessionEventQueue& queue)
            {
                FileAccessor file;
                return file.Open(path.c_str(), kReadWritePermission) && file.SetLength(0) && queue.SaveToFile(file) &&
                       file.Close();
            }

            bool Restore(SessionEventQueue& queue, uint64_t bufferSize)
            {
                std::vector<char> buffer(static_cast<size_t>(bufferSize));
                FileAccessor file;
                return file.Open(path.c_str(), kReadPermission) && queue.RestoreFromFile(file, buffer.data(), bufferSize);
            }

            std::string directory;
            std::string path;
        };
    }

    SUITE(SessionEventQueueTests)
    {
        TEST(SessionEventQueue_PurgeKeepsTheNewestAndTheFlaggedCount)
        {
            SessionEventQueue queue;
            AddEvents(queue, "old", 9, kCloseContainer);
            AddEvents(queue, "new", 1, kCloudEventFlagsNone);
            CHECK_EQUAL(10u, queue.GetSize());
            CHECK_EQUAL(9u, queue.GetFlaggedCount());

            queue.PurgeItems(9);
            REQUIRE CHECK_EQUAL(1u, queue.GetSize());
            CHECK_EQUAL("new", queue.GetEvent(0)->m_EventData.c_str());
            CHECK_EQUAL(0u, queue.GetFlaggedCount());

            // More than the size drops everything.
            queue.PurgeItems(5);
            CHECK(queue.IsEmpty());

            AddEvents(queue, "x", 3, kCloseContainer);
            queue.PurgeQueue();
            CHECK(queue.IsEmpty());
            CHECK_EQUAL(0u, queue.GetFlaggedCount());
        }

        TEST(SessionEventQueue_QueueHoldsItsOwnReference)
        {
            CloudEventInfo* event = CloudEventInfo::Create("{}", 2, kCloudEventFlagsNone);
            {
                SessionEventQueue queue;
                queue.AddEvent(event);
                CHECK_EQUAL(2, event->m_RefCount.load());
            }
            CHECK_EQUAL(1, event->m_RefCount.load());
            event->Release();
        }

        TEST_FIXTURE(SessionEventQueueFixture, SessionEventQueue_FileHoldsOneRecordPerEventAndReadsBack)
        {
            SessionEventQueue queue;
            AddEvents(queue, "{\"a\":1}", 1, kCloudEventFlagsNone);
            AddEvents(queue, "{\"b\":2}", 1, CloudEventFlags(3));
            REQUIRE CHECK(Save(queue));
            CHECK_EQUAL("{\"a\":1}\n(3){\"b\":2}\n", TestFiles::ReadWholeFile(path));

            // Through a one-byte buffer and a large one alike.
            const uint64_t bufferSizes[] = {1, 2048};
            for (uint64_t bufferSize : bufferSizes)
            {
                SessionEventQueue restored;
                CHECK(Restore(restored, bufferSize));
                const std::vector<std::string> expected = {"0:{\"a\":1}", "3:{\"b\":2}"};
                CHECK(expected == Describe(restored));
                CHECK_EQUAL(1u, restored.GetFlaggedCount());
            }
        }

        TEST_FIXTURE(SessionEventQueueFixture, SessionEventQueue_TenFlaggedEventsComeBackThroughOneByteBuffer)
        {
            SessionEventQueue queue;
            AddEvents(queue, "{\"test\":0}", 10, kCloseContainer);
            REQUIRE CHECK(Save(queue));
            queue.PurgeQueue();
            CHECK(Restore(queue, 1));
            REQUIRE CHECK_EQUAL(10u, queue.GetSize());
            for (size_t i = 0; i < queue.GetSize(); ++i)
                CHECK_EQUAL("1:{\"test\":0}", Describe(queue)[i]);
        }

        TEST_FIXTURE(SessionEventQueueFixture, SessionEventQueue_RestoreReadsLinesByTheirForm)
        {
            struct Case
            {
                const char* file;
                std::vector<std::string> events;
            };
            const Case cases[] = {
                {"(7)\n", {"7:"}},
                {"(x)abc\n", {"0:(x)abc"}},
                {"()abc\n", {"0:()abc"}},
                {"(12x)abc\n", {"0:(12x)abc"}},
                {"(-1)abc\n", {"0:(-1)abc"}},
                {"( 1)abc\n", {"0:( 1)abc"}},
                {"(4294967296)abc\n", {"0:(4294967296)abc"}},
                {"(4294967295)abc\n", {"4294967295:abc"}},
                {"(1abc\n", {"0:(1abc"}},
                {"(2)a)b\n", {"2:a)b"}},
                {"a\n\n\nb\n", {"0:a", "0:b"}},
                {"a\nlast without newline", {"0:a"}},
                {"only a piece", {}},
            };
            for (const Case& c : cases)
            {
                REQUIRE CHECK(TestFiles::WriteWholeFile(path, c.file));
                SessionEventQueue queue;
                Restore(queue, 3);
                const std::vector<std::string> events = Describe(queue);
                CHECK_EQUAL(c.events.size(), events.size());
                for (size_t i = 0; i < events.size() && i < c.events.size(); ++i)
                    CHECK_EQUAL(c.events[i], events[i]);
            }
        }

        TEST_FIXTURE(SessionEventQueueFixture, SessionEventQueue_OverlongLineIsDroppedAndTheOthersKept)
        {
            const std::string overlong(size_t(SessionEventQueue::kMaxRestoredLineSize) + 1, 'z');
            const std::string atBound(size_t(SessionEventQueue::kMaxRestoredLineSize), 'y');
            REQUIRE CHECK(TestFiles::WriteWholeFile(path, "first\n" + overlong + "\n" + atBound + "\nlast\n" + overlong));

            const uint64_t bufferSizes[] = {2048, 4 * 1024 * 1024};
            for (uint64_t bufferSize : bufferSizes)
            {
                SessionEventQueue queue;
                CHECK(Restore(queue, bufferSize));
                REQUIRE CHECK_EQUAL(3u, queue.GetSize());
                CHECK_EQUAL("first", queue.GetEvent(0)->m_EventData.c_str());
                CHECK_EQUAL(atBound.size(), queue.GetEvent(1)->m_EventData.size());
                CHECK_EQUAL("last", queue.GetEvent(2)->m_EventData.c_str());
            }
        }

        TEST_FIXTURE(SessionEventQueueFixture, SessionEventQueue_RestoreRefusesWithoutBufferOrData)
        {
            REQUIRE CHECK(TestFiles::WriteWholeFile(path, "a\n"));
            SessionEventQueue queue;
            {
                FileAccessor file;
                REQUIRE CHECK(file.Open(path.c_str(), kReadPermission));
                char byte = 0;
                CHECK(!queue.RestoreFromFile(file, nullptr, 1));
                CHECK(!queue.RestoreFromFile(file, &byte, 0));
            }

            REQUIRE CHECK(TestFiles::WriteWholeFile(path, ""));
            AddEvents(queue, "dropped", 1, kCloudEventFlagsNone);
            FileAccessor file;
            REQUIRE CHECK(file.Open(path.c_str(), kReadPermission));
            char buffer[16];
            CHECK(!queue.RestoreFromFile(file, buffer, sizeof(buffer)));
            CHECK(queue.IsEmpty());
        }

        TEST_FIXTURE(SessionEventQueueFixture, SessionEventQueue_SaveOfEmptyQueueIsFalse)
        {
            SessionEventQueue queue;
            CHECK(!Save(queue));
            CHECK_EQUAL("", TestFiles::ReadWholeFile(path));
        }

        TEST(SessionEventQueue_JsonArraySkipsEmptyEventsAndStopsAtTheMaximum)
        {
            SessionEventQueue queue;
            AddEvents(queue, "{\"a\":1}", 1, kCloseContainer);
            AddEvents(queue, "", 1, kCloseContainer);
            AddEvents(queue, "{\"b\":2}", 1, kArchiveOnAdd);
            AddEvents(queue, "{\"c\":3}", 1, kCloseContainer);

            struct Case
            {
                uint32_t maxCount;
                const char* json;
                uint32_t written;
                uint32_t flagged;
            };
            const Case cases[] = {
                {0, "[]", 0, 0},
                {1, "[{\"a\":1}]", 1, 1},
                {3, "[{\"a\":1},{\"b\":2}]", 2, 1},
                {100, "[{\"a\":1},{\"b\":2},{\"c\":3}]", 3, 2},
            };
            for (const Case& c : cases)
            {
                NorvoStr out = "previous";
                uint32_t flagged = 99;
                CHECK_EQUAL(c.written, queue.GetEventsJsonArray(c.maxCount, out, flagged));
                CHECK_EQUAL(c.json, out.c_str());
                CHECK_EQUAL(c.flagged, flagged);
            }
        }
    }
}
}
