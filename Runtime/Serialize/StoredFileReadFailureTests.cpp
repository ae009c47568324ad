#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/StoredFileReadFailure.h"
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Testing/NoDescriptorLeft.h"
#include "Runtime/Testing/TestSkip.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace StoredFileReadFailureTestsDetail
{
    // A data folder made the current one, as the player makes it, with a
    // file of 100 bytes and one of 4096.
    struct GameFolder
    {
        GameFolder() : data(folder.Path() + "/Data")
        {
            std::filesystem::create_directories(data);
            std::ofstream(data + "/short.resS", std::ios::binary).write(std::string(100, 'S').data(), 100);
            std::ofstream(data + "/whole.resS", std::ios::binary).write(std::string(4096, 'W').data(), 4096);
            saved = File::GetCurrentDirectory();
            File::SetCurrentDirectory(data);
        }
        ~GameFolder() { File::SetCurrentDirectory(saved); }
        logtest::TemporaryFolder folder;
        std::string data;
        std::string saved;
    };
}

SUITE(StoredFileReadFailureTests)
{
    using namespace StoredFileReadFailureTestsDetail;

    TEST(UnreadBytes_AreDescribedByTheirCause)
    {
        GameFolder game;
        struct Case
        {
            const char* name;
            const char* path;
            bool noDescriptorLeft;
            uint64_t offset;
            int readError;
            std::string cause;
        };
        const Case cases[] = {
            {"missing", "gone.resS", false, 0, 0, "the file is missing"},
            {"short", "short.resS", false, 80, 0, "the file holds 100 bytes, short of the 64 at offset 80"},
            {"a failed read", "whole.resS", false, 16, EIO, "reading it failed: Input/output error"},
            {"no descriptor left", "whole.resS", true, 16, 0,
             "it could not be opened: the process has no file descriptor left (its limit is "},
        };
        for (const Case& c : cases)
        {
            std::string described;
            std::string limit;
            if (c.noDescriptorLeft)
            {
                // The opener names the file it could not open, with the limit.
                ExpectLogMessageTriggeredByTest(
                    LogType_Error, (std::string("The file '") + GetFileSystem().ToAbsolute(c.path) +
                                    "' cannot be opened: the process has no file descriptor left (its limit is ")
                                       .c_str());
                NoDescriptorLeft none;
                const auto file = OpenStoredFile(c.path, std::string());
                described = DescribeUnreadStoredBytes(*file, c.offset, 64, c.readError);
                limit = std::to_string(none.Limit()) + ")";
            }
            else
                described = DescribeUnreadStoredBytes(*OpenStoredFile(c.path, std::string()), c.offset, 64,
                                                      c.readError);
            if (described != c.cause + limit)
                CHECK_EQUAL(c.name + std::string(": ") + c.cause + limit, c.name + std::string(": ") + described);
        }
    }

    TEST(UnreadBytes_OfAFileWithoutReadPermission_SayItIsDenied)
    {
        NORVO_SKIP_TEST_UNLESS(geteuid() != 0, "root reads a file whatever its permissions");
        GameFolder game;
        chmod((game.data + "/whole.resS").c_str(), 0);
        CHECK_EQUAL("it could not be opened: Permission denied",
                    DescribeUnreadStoredBytes(*OpenStoredFile("whole.resS", std::string()), 16, 64, 0));
    }
}
