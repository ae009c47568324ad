/*
 * Builds one path for each kind of obstacle in a temporary folder and compares the wording
 * DescribeFileProblem gives for it. The last part goes through a descriptor of this very process
 * and also checks the errno that OpenWithoutDescriptorLinks leaves.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/FileProblem.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

SUITE(FileProblemTests)
{
    // Each cause in the system's own words; a readable file has none.
    TEST(EachCause_IsNamedAsTheSystemReportsIt)
    {
        logtest::TemporaryFolder folder;
        const std::string readable = folder / "readable", loop = folder / "loop", dangling = folder / "dangling";
        std::ofstream(readable) << "bytes";
        // The target is relative to the link's own folder, so the link names itself.
        CHECK_EQUAL(0, symlink("loop", loop.c_str()));
        CHECK_EQUAL(0, symlink("gone", dangling.c_str()));
        CHECK_EQUAL(0, mkdir((folder / "folder").c_str(), 0700));
        // Nobody writes to this fifo: a blocking open for reading would hang the test.
        CHECK_EQUAL(0, mkfifo((folder / "fifo").c_str(), 0600));

        CHECK_EQUAL("", DescribeFileProblem(readable));
        CHECK_EQUAL("is missing", DescribeFileProblem(folder / "none"));
        CHECK_EQUAL("is a folder", DescribeFileProblem(folder / "folder"));
        CHECK_EQUAL("is a symbolic link that loops (Too many levels of symbolic links)", DescribeFileProblem(loop));
        CHECK_EQUAL("is a symbolic link to 'gone', which is missing", DescribeFileProblem(dangling));
        CHECK_EQUAL("is not a regular file", DescribeFileProblem(folder / "fifo"));
        // ENOTDIR has no wording of its own and falls through to the system's text.
        CHECK_EQUAL("cannot be read: Not a directory", DescribeFileProblem(readable + "/inside"));
        // A link through a descriptor this process holds on a readable file.
        const int held = open(readable.c_str(), O_RDONLY | O_CLOEXEC);
        REQUIRE CHECK(held >= 0);
        const std::string handed = folder / "handed";
        // The descriptor stays open until the checks below are done, or the /proc entry would be
        // gone.
        CHECK_EQUAL(0, symlink(("/proc/self/fd/" + std::to_string(held)).c_str(), handed.c_str()));
        CHECK_EQUAL("leads through /proc/self/fd to a file the process was handed (as /dev/stdin does), not to a file "
                    "on the disk",
                    DescribeFileProblem(handed));
        CHECK_EQUAL(-1, OpenWithoutDescriptorLinks(handed));
        CHECK_EQUAL(ELOOP, errno);
        close(held);
    }
}
