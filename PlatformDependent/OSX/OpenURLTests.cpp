/*
 * Checks which texts pass as URLs, and that an accepted one reaches the desktop's opener
 * unchanged. RecordingOpener puts a script in the opener's place, which leaves one file per launch
 * in a temporary folder. The script runs as a process of its own, so those files are the only way
 * its arguments get back to the test.
 */
#include "PlatformDependent/OSX/OpenURL.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/EventWait.h"
#include <UnitTest++/UnitTest++.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // An xdg-open first on PATH that records its arguments, one per line,
    // after their count; the record appears whole (written, then renamed).
    struct RecordingOpener
    {
        RecordingOpener() : savedPath(getenv("PATH") != nullptr ? getenv("PATH") : "")
        {
            const std::string script = folder / "xdg-open";
            std::ofstream out(script);
            // The number comes from counting the records already there, so the first launch writes
            // launch0 and the second launch1. The temporary name does not begin with "launch" and
            // is not counted.
            out << "#!/bin/sh\n"
                << "n=$(ls '" << folder.Path() << "' | grep -c '^launch')\n"
                << "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" << folder.Path() << "'/tmp.$$\n"
                << "mv '" << folder.Path() << "'/tmp.$$ '" << folder.Path() << "'/launch$n\n";
            // Closing writes the script out; Linux also refuses to execute a file that is still
            // open for writing.
            out.close();
            chmod(script.c_str(), 0755);
            setenv("PATH", (folder.Path() + ":" + savedPath).c_str(), 1);
        }
        ~RecordingOpener() { setenv("PATH", savedPath.c_str(), 1); }

        // The first launch's record; waits for the opener, which runs apart.
        std::string WaitForLaunch()
        {
            const std::string record = folder / "launch0";
            testwait::Until([&] { return access(record.c_str(), F_OK) == 0; });
            std::ifstream in(record);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }

        bool Launched(int index) { return access((folder / ("launch" + std::to_string(index))).c_str(), F_OK) == 0; }

        logtest::TemporaryFolder folder;
        std::string savedPath;
    };
}

SUITE(OpenURL)
{
    TEST(IsOpenableURL_NeedsASchemeAndNoControlCharacters)
    {
        struct Case
        {
            const char* text;
            bool openable;
        };
        const Case cases[] = {
            {"http://example.com/a;touch x", true},
            {"mailto:someone@example.com", true},
            {"svn+ssh://host/repo", true},
            {"not a url", false},
            {"", false},
            {":nothing", false},
            {"1http://x", false},
            {"ht_tp://x", false},
            {"http://x/\n", false},
            {"http://x/\x7f", false},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.openable, IsOpenableURL(c.text));
    }

    TEST(OpenURL_HandsTheURLToTheOpenerAsOneArgument)
    {
        RecordingOpener opener;
        // The two refused texts go first: had either started the opener, its record could take the
        // place of launch0 or add a launch1.
        OpenURL("not a url");
        OpenURL("http://x/\n;touch y");
        // What a shell would run stays text.
        OpenURL("http://example.com/a;touch x");
        // The leading 1 is the argument count, so the semicolon and the space did not split the
        // URL.
        CHECK_EQUAL(std::string("1\nhttp://example.com/a;touch x\n"), opener.WaitForLaunch());
        CHECK(!opener.Launched(1));
        // A shell would have run "touch x" and left this file in the working folder.
        CHECK(access("x", F_OK) != 0);
    }
}
