#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/FileProblem.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <fstream>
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
        CHECK_EQUAL(0, symlink("loop", loop.c_str()));
        CHECK_EQUAL(0, symlink("gone", dangling.c_str()));
        CHECK_EQUAL(0, mkdir((folder / "folder").c_str(), 0700));
        CHECK_EQUAL(0, mkfifo((folder / "fifo").c_str(), 0600));

        CHECK_EQUAL("", DescribeFileProblem(readable));
        CHECK_EQUAL("is missing", DescribeFileProblem(folder / "none"));
        CHECK_EQUAL("is a folder", DescribeFileProblem(folder / "folder"));
        CHECK_EQUAL("is a symbolic link that loops (Too many levels of symbolic links)", DescribeFileProblem(loop));
        CHECK_EQUAL("is a symbolic link to 'gone', which is missing", DescribeFileProblem(dangling));
        CHECK_EQUAL("is not a regular file", DescribeFileProblem(folder / "fifo"));
        CHECK_EQUAL("cannot be read: Not a directory", DescribeFileProblem(readable + "/inside"));
    }
}
