#include <UnitTest++/UnitTest++.h>
#include "Runtime/CloudWebServices/CloudServiceTestFiles.h"
#include "Runtime/CloudWebServices/Container/SessionContainer.h"
#include "Runtime/Utilities/SpookyV2.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <thread>
#include <vector>

namespace NorvoEngine
{
namespace CloudWebService
{
    namespace
    {
        const char* const kContainerHeader = "{\"sessionHeader\":456}";
        const char* const kContainerEvent = "{\"TestEvent\":123}";

        void AddEvents(SessionContainer& container, const char* text, unsigned count, CloudEventFlags flags)
        {
            for (unsigned i = 0; i < count; ++i)
            {
                CloudEventInfo* event = CloudEventInfo::Create(text, strlen(text), flags);
                container.AddEvent(event);
                event->Release();
            }
        }

        struct SessionContainerFixture
        {
            SessionContainerFixture() : directory(TestFiles::FreshSessionDirectory("sessionContainer")) {}

            std::string FolderPath(const SessionContainer& container) const
            {
                return directory + "/" + container.m_FolderName.c_str();
            }

            std::string directory;
        };
    }

    SUITE(SessionContainerTests)
    {
        TEST(SessionContainer_DirtyAndEmptyFollowAddPurgeAndReset)
        {
            SessionContainer container;
            CHECK(!container.IsDirty());
            CHECK(container.IsEmpty());
            CHECK_EQUAL(0u, container.m_DataId);

            // Purging an empty container changes nothing.
            container.PurgeAllEvents();
            container.PurgeEvents(3);
            CHECK(!container.IsDirty());

            AddEvents(container, kContainerEvent, 10, kCloseContainer);
            CHECK(container.IsDirty());
            CHECK(!container.IsEmpty());
            CHECK_EQUAL(10u, container.GetEventCount());
            CHECK(container.m_DataId != 0u);

            container.m_Index = 2;
            container.m_ArchiveRoot = "mem://root";
            container.SetHeaders(kContainerHeader);
            container.m_InUse = true;
            container.m_HeldByDispatcher = true;
            container.ResetData();
            CHECK(!container.IsDirty());
            CHECK(container.IsEmpty());
            CHECK(!container.IsInUse());
            CHECK(!container.m_HeldByDispatcher);
            CHECK(container.GetHeaders().empty());
            CHECK_EQUAL(0u, container.m_DataId);
            // What the owner set stays.
            CHECK_EQUAL(2u, container.m_Index);
            CHECK_EQUAL("mem://root", container.m_ArchiveRoot.c_str());
        }

        TEST(SessionContainer_PurgeEventsLeavesTheNewest)
        {
            SessionContainer container;
            AddEvents(container, "old", 9, kCloudEventFlagsNone);
            AddEvents(container, "new", 1, kCloudEventFlagsNone);
            container.ResetData();
            AddEvents(container, "old", 9, kCloudEventFlagsNone);
            AddEvents(container, "new", 1, kCloudEventFlagsNone);
            container.PurgeEvents(9);
            REQUIRE CHECK_EQUAL(1u, container.GetEventCount());
            CHECK_EQUAL("new", container.m_EventQueue.GetEvent(0)->m_EventData.c_str());
            CHECK(container.IsDirty());
            container.PurgeAllEvents();
            CHECK(container.IsEmpty());
            CHECK(container.IsDirty());
        }

        TEST(SessionContainer_DataIdIsSecondsTimesHundredThousandPlusCounter)
        {
            const uint64_t before = uint64_t(time(nullptr));
            SessionContainer first;
            SessionContainer second;
            AddEvents(first, kContainerEvent, 2, kCloudEventFlagsNone);
            AddEvents(second, kContainerEvent, 1, kCloudEventFlagsNone);
            const uint64_t after = uint64_t(time(nullptr));

            CHECK(first.m_FirstEventTime >= before && first.m_FirstEventTime <= after);
            CHECK_EQUAL(uint64_t(first.m_FirstEventTime) * 100000u + first.m_FolderCounterValue, first.m_DataId);
            CHECK_EQUAL(uint64_t(second.m_FirstEventTime) * 100000u + second.m_FolderCounterValue, second.m_DataId);
            // The second event did not take a new id; the next container took the next counter value.
            CHECK_EQUAL(uint16_t(first.m_FolderCounterValue + 1), second.m_FolderCounterValue);
            CHECK_EQUAL(uint16_t(first.m_DataId & 0xFFFF), SessionContainer::GetIndexFromDataId(first.m_DataId));
        }

        TEST(SessionContainer_CounterValuesStayDistinctAcrossThreads)
        {
            const unsigned kThreads = 4;
            const unsigned kPerThread = 2000;
            std::vector<std::vector<uint16_t>> values(kThreads);
            std::vector<std::thread> threads;
            for (unsigned t = 0; t < kThreads; ++t)
            {
                threads.emplace_back([&values, t] {
                    SessionContainer container;
                    for (unsigned i = 0; i < kPerThread; ++i)
                    {
                        container.UpdateFirstAddEventTime();
                        values[t].push_back(container.m_FolderCounterValue);
                    }
                });
            }
            for (std::thread& thread : threads)
                thread.join();
            std::set<uint16_t> distinct;
            for (const std::vector<uint16_t>& list : values)
                distinct.insert(list.begin(), list.end());
            CHECK_EQUAL(size_t(kThreads * kPerThread), distinct.size());
        }

        TEST(SessionContainer_FolderNameIsDataIdAndHeaderHash)
        {
            SessionContainer container;
            container.SetHeaders(kContainerHeader);
            AddEvents(container, kContainerEvent, 1, kCloudEventFlagsNone);
            uint64_t hash1 = 0x12345678;
            uint64_t hash2 = 0x12345678;
            SpookyHash::Hash128(kContainerHeader, strlen(kContainerHeader), &hash1, &hash2);
            char expected[64];
            snprintf(expected, sizeof(expected), "%llu.%08x", (unsigned long long)container.m_DataId,
                     unsigned(hash1 & 0xFFFFFFFFu));
            CHECK_EQUAL(expected, container.MakeFolderName().c_str());
        }

        TEST(SessionContainer_JsonDataBlock)
        {
            SessionContainer container;
            CloudEventInfo* event = CloudEventInfo::Create("{\"event\":123}", 13, kCloseContainer);
            container.AddEvent(event);
            container.AddEvent(event);
            event->Release();
            container.SetHeaders(kContainerHeader);

            NorvoStr out;
            uint32_t flagged = 0;
            CHECK_EQUAL(2u, container.GetJsonDataBlock(2, "header", "events", out, flagged));
            CHECK_EQUAL("{\"header\":{\"sessionHeader\":456},\"events\":[{\"event\":123},{\"event\":123}]}", out.c_str());
            CHECK_EQUAL(2u, flagged);

            CHECK_EQUAL(1u, container.GetJsonDataBlock(1, "h", "e", out, flagged));
            CHECK_EQUAL("{\"h\":{\"sessionHeader\":456},\"e\":[{\"event\":123}]}", out.c_str());

            // maxEvents 0 leaves the output as it was.
            out = "untouched";
            flagged = 7;
            CHECK_EQUAL(0u, container.GetJsonDataBlock(0, "header", "events", out, flagged));
            CHECK_EQUAL("untouched", out.c_str());
            CHECK_EQUAL(0u, flagged);

            // Without a header only the events member; empty events are skipped.
            container.SetHeaders("");
            AddEvents(container, "", 1, kCloseContainer);
            CHECK_EQUAL(2u, container.GetJsonDataBlock(10, "header", "events", out, flagged));
            CHECK_EQUAL("{\"events\":[{\"event\":123},{\"event\":123}]}", out.c_str());
        }

        TEST_FIXTURE(SessionContainerFixture, SessionContainer_DeleteReportWithoutArchive)
        {
            SessionContainer container;
            container.m_ArchiveRoot = "mem://sessionDirectory";
            container.m_FolderName = "folder.name";
            container.SetHeaders(kContainerHeader);
            NorvoStr out;
            CHECK_EQUAL(1u, container.GetDeleteErrorJsonDataBlock("header", "events", out));
            CHECK_EQUAL("{\"header\":{\"sessionHeader\":456},\"events\":{\"type\":\"error\",\"name\":\"delete_failed\","
                        "\"custom_params\":{\"path\":\"mem://sessionDirectory\",\"folder\":\"folder.name\",\"files\":["
                        "{\"name\":\"e\",\"result\":0,\"locked\":0},{\"name\":\"s\",\"result\":0,\"locked\":0}]}}}",
                        out.c_str());
        }

        TEST_FIXTURE(SessionContainerFixture, SessionContainer_ArchiveAndRestoreThroughOneByteBuffer)
        {
            SessionContainer container;
            container.m_ArchiveRoot = directory;
            container.SetHeaders(kContainerHeader);
            container.m_GroupData.SetHeaders("group1");
            AddEvents(container, kContainerEvent, 10, kCloseContainer);
            REQUIRE CHECK(container.Archive());
            CHECK(!container.IsDirty());
            CHECK_EQUAL(container.MakeFolderName(), container.m_FolderName);
            CHECK_EQUAL(container.m_FolderName.c_str(), TestFiles::OnlyFolderName(directory));
            CHECK_EQUAL(kContainerHeader, TestFiles::ReadWholeFile(FolderPath(container) + "/s"));
            CHECK_EQUAL("group1", TestFiles::ReadWholeFile(FolderPath(container) + "/g"));

            SessionContainer restored;
            restored.m_ArchiveRoot = directory;
            char byte = 0;
            CHECK(restored.Restore(container.m_FolderName, &byte, 1));
            CHECK(!restored.IsDirty());
            REQUIRE CHECK_EQUAL(10u, restored.GetEventCount());
            CHECK_EQUAL(kContainerEvent, restored.m_EventQueue.GetEvent(9)->m_EventData.c_str());
            CHECK_EQUAL(unsigned(kCloseContainer), unsigned(restored.m_EventQueue.GetEvent(9)->m_Flags));
            CHECK_EQUAL(kContainerHeader, restored.GetHeaders().c_str());
            CHECK_EQUAL("group1", restored.m_GroupData.GetHeaders().c_str());
            CHECK_EQUAL(container.m_FolderName, restored.m_FolderName);
        }

        TEST_FIXTURE(SessionContainerFixture, SessionContainer_ArchiveWithoutHeaderOrGroupAndRewriteAfterPurge)
        {
            SessionContainer container;
            container.m_ArchiveRoot = directory;
            AddEvents(container, "one", 1, kCloudEventFlagsNone);
            AddEvents(container, "two", 1, kCloudEventFlagsNone);
            AddEvents(container, "three", 1, kArchiveOnAdd);
            REQUIRE CHECK(container.Archive());
            CHECK_EQUAL("one\ntwo\n(2)three\n", TestFiles::ReadWholeFile(FolderPath(container) + "/e"));
            CHECK_EQUAL("", TestFiles::ReadWholeFile(FolderPath(container) + "/s"));
            CHECK(!TestFiles::Exists(FolderPath(container) + "/g"));

            const NorvoStr folder = container.m_FolderName;
            container.PurgeEvents(2);
            CHECK(container.Archive());
            CHECK_EQUAL(folder, container.m_FolderName);
            CHECK_EQUAL("(2)three\n", TestFiles::ReadWholeFile(FolderPath(container) + "/e"));
            CHECK_EQUAL(1u, TestFiles::CountFolders(directory));
        }

        TEST_FIXTURE(SessionContainerFixture, SessionContainer_RestoreOfMissingOrDamagedFolder)
        {
            SessionContainer restored;
            restored.m_ArchiveRoot = directory;
            char buffer[64];
            CHECK(!restored.Restore("no.such", buffer, sizeof(buffer)));
            CHECK(restored.IsEmpty());

            // An oversized header file is not read; the events still are.
            const std::string folder = directory + "/big.header";
            REQUIRE CHECK(FileSystemEntry(folder.c_str()).CreateAsDir());
            REQUIRE CHECK(TestFiles::WriteWholeFile(folder + "/s", std::string(size_t(SessionHeader::kMaxRestoreSize) + 1, 'h')));
            REQUIRE CHECK(TestFiles::WriteWholeFile(folder + "/e", "a\nb"));
            CHECK(restored.Restore("big.header", buffer, sizeof(buffer)));
            CHECK(restored.GetHeaders().empty());
            REQUIRE CHECK_EQUAL(1u, restored.GetEventCount());
            CHECK_EQUAL("a", restored.m_EventQueue.GetEvent(0)->m_EventData.c_str());
        }

        TEST_FIXTURE(SessionContainerFixture, SessionContainer_DeleteArchive)
        {
            SessionContainer container;
            container.m_ArchiveRoot = directory;
            container.SetHeaders(kContainerHeader);
            AddEvents(container, kContainerEvent, 10, kCloseContainer);
            REQUIRE CHECK(container.Archive());
            REQUIRE CHECK(TestFiles::Exists(FolderPath(container)));
            CHECK(container.DeleteArchive(container.m_FolderName));
            CHECK(!TestFiles::Exists(FolderPath(container)));
            CHECK(container.DeleteArchive("never.there"));
            CHECK(TestFiles::Exists(directory));
        }

        TEST_FIXTURE(SessionContainerFixture, SessionContainer_DeleteFailureStepsAndReport)
        {
            SessionContainer container;
            container.m_ArchiveRoot = directory;
            container.m_FolderName = "folder.name";
            container.SetHeaders(kContainerHeader);
            AddEvents(container, kContainerEvent, 10, kCloseContainer);
            REQUIRE CHECK(container.Archive());
            const std::string archivePath = directory + "/folder.name";
            CHECK(TestFiles::Exists(archivePath + "/e"));
            CHECK(TestFiles::Exists(archivePath + "/s"));
            CHECK(!TestFiles::Exists(archivePath + "/g"));

            container.HandleDeleteArchivedFolderError(NorvoStr(archivePath.c_str()));
            CHECK(!TestFiles::Exists(archivePath + "/e"));
            CHECK(!TestFiles::Exists(archivePath + "/s"));

            CHECK(!container.IsDispatched("folder.name"));
            container.MarkAsDispatched("folder.name");
            CHECK(container.IsDispatched("folder.name"));
            const std::string markerPath = archivePath + "/d";
            CHECK_EQUAL("", TestFiles::ReadWholeFile(markerPath));
            SessionContainer::ResetArchivedFile(NorvoStr(markerPath.c_str()));
            CHECK_EQUAL("\n", TestFiles::ReadWholeFile(markerPath));

            container.m_ArchiveRoot = "mem://sessionDirectory";
            NorvoStr out;
            CHECK_EQUAL(1u, container.GetDeleteErrorJsonDataBlock("header", "events", out));
            CHECK_EQUAL("{\"header\":{\"sessionHeader\":456},\"events\":{\"type\":\"error\",\"name\":\"delete_failed\","
                        "\"custom_params\":{\"path\":\"mem://sessionDirectory\",\"folder\":\"folder.name\",\"files\":["
                        "{\"name\":\"e\",\"result\":1,\"locked\":0},{\"name\":\"s\",\"result\":1,\"locked\":0}]}}}",
                        out.c_str());

            // A successful delete clears the report.
            container.m_ArchiveRoot = directory;
            CHECK(container.DeleteArchive("folder.name"));
            container.GetDeleteErrorJsonDataBlock("header", "events", out);
            CHECK(out.find("\"result\":1") == NorvoStr::npos);
        }
    }
}
}
