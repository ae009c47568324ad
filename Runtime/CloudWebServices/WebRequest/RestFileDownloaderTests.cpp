#include "Runtime/CloudWebServices/WebRequest/RestFileDownloader.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using namespace NorvoEngine::CloudWebService;

namespace
{
    struct MemoryFolderFixture
    {
        MemoryFolderFixture()
        {
            GetFileSystem().MountMemoryFileSystem();
            FileSystemEntry("mem://downloads").CreateAsDir();
        }
        ~MemoryFolderFixture() { FileSystemEntry("mem://downloads").Delete(true); }
    };

    struct DoneCounter : IRestDownloaderListener
    {
        void OnRestDownloaderDone(RestDownloader&) override { ++calls; }
        int calls = 0;
    };
}

SUITE(RestFileDownloader)
{
    TEST_FIXTURE(MemoryFolderFixture, PiecesAreWrittenInOrderOverTheOldContent)
    {
        const std::string old(64, 'o');
        REQUIRE CHECK(WriteBytesToFile(old.data(), old.size(), "mem://downloads/file"));
        DoneCounter listener;
        RestFileDownloader downloader(&listener);
        REQUIRE CHECK(downloader.Initialize("mem://downloads/file"));
        CHECK_EQUAL(3ul, downloader.OnReceiveData("abc", 3));
        CHECK_EQUAL(2ul, downloader.OnReceiveData("de", 2));
        CHECK_EQUAL(4ul, downloader.OnReceiveData("fghi", 4));
        CHECK_EQUAL(9u, downloader.GetBytesWritten());
        downloader.OnCompleteContent();
        CHECK_EQUAL(1, listener.calls);
        CHECK(downloader.IsDone() && !downloader.IsAborted());
        std::string text;
        REQUIRE CHECK(ReadStringFromFile(&text, "mem://downloads/file"));
        CHECK_EQUAL("abcdefghi", text);

        // Reused for the next request: the count starts again.
        REQUIRE CHECK(downloader.Initialize("mem://downloads/file"));
        CHECK_EQUAL(0u, downloader.GetBytesWritten());
        CHECK_EQUAL(2ul, downloader.OnReceiveData("xy", 2));
        downloader.OnAbort();
        CHECK(downloader.IsAborted());
        REQUIRE CHECK(ReadStringFromFile(&text, "mem://downloads/file"));
        CHECK_EQUAL("xy", text);
    }

    TEST_FIXTURE(MemoryFolderFixture, FolderAtThePath_FailsAndWritesNothing)
    {
        REQUIRE CHECK(FileSystemEntry("mem://downloads/folder").CreateAsDir());
        RestFileDownloader downloader;
        CHECK(!downloader.Initialize("mem://downloads/folder"));
        CHECK_EQUAL(0ul, downloader.OnReceiveData("abc", 3));
        CHECK_EQUAL(0u, downloader.GetBytesWritten());
        CHECK(FileSystemEntry("mem://downloads/folder").IsDir());
    }

    TEST_FIXTURE(MemoryFolderFixture, FileThatFailedToOpen_IsNotTriedAgain)
    {
        RestFileDownloader downloader;
        REQUIRE CHECK(downloader.Initialize("mem://downloads/file"));
        // The file turns into a folder before the first bytes arrive.
        REQUIRE CHECK(FileSystemEntry("mem://downloads/file").Delete(false));
        REQUIRE CHECK(FileSystemEntry("mem://downloads/file").CreateAsDir());
        CHECK_EQUAL(0ul, downloader.OnReceiveData("abc", 3));
        REQUIRE CHECK(FileSystemEntry("mem://downloads/file").Delete(true));
        CHECK_EQUAL(0ul, downloader.OnReceiveData("abc", 3));
        CHECK(!FileSystemEntry("mem://downloads/file").Exists());
    }
}
