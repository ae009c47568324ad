/*
 * Checks the letter case lookup against real files in a temporary folder, first by calling it
 * directly and then through FileSystemEntry and FileAccessor. The tests need a case-sensitive
 * disk, since the first one keeps two names side by side that differ in case alone.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/CaseFoldingPathLookup.h"
#include <fstream>
#include <sys/stat.h>

using logtest::MakeFolder;
using logtest::TemporaryFolder;
using logtest::WriteText;

SUITE(CaseFoldingPathLookupTests)
{
    TEST(LookUp_GivesTheDisksOwnSpelling)
    {
        // The lookup sees the full path, temporary folder included, so that leading part has to
        // come back unchanged as well.
        TemporaryFolder folder;
        MakeFolder(folder / "Data");
        MakeFolder(folder / "Data/sub");
        WriteText(folder / "Data/Level0", "");
        WriteText(folder / "Data/sub/File.txt", "");
        // Two spellings in one folder let the table tell an exact match from a choice among
        // several.
        MakeFolder(folder / "dup");
        WriteText(folder / "dup/Name", "");
        WriteText(folder / "dup/name", "");
        // These bytes are a capital A with diaeresis in UTF-8. The small letter differs in the
        // second byte, 0xA4 in place of 0x84, and neither byte lies between 'A' and 'Z', so the
        // lookup must not join the two.
        MakeFolder(folder / "\xC3\x84rger");

        struct Case { const char* asked; const char* found; };
        const Case cases[] = {
            {"Data/Level0", "Data/Level0"},
            {"data/level0", "Data/Level0"},
            {"DATA/SUB/file.TXT", "Data/sub/File.txt"},
            // From the first component that matches nothing the rest stays.
            {"data/Missing/x", "Data/Missing/x"},
            {"data/", "Data/"},
            // A written spelling that exists wins; otherwise the first in byte order.
            {"dup/name", "dup/name"},
            {"dup/NAME", "dup/Name"},
            // Only 'A' to 'Z' fold.
            {"\xC3\xA4rger", "\xC3\xA4rger"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(folder / c.found, LookUpPathIgnoringCase(folder / c.asked));
        CHECK_EQUAL("", LookUpPathIgnoringCase(""));
    }

    TEST(DiskEntries_UseTheDisksSpelling_ForReadingAndCreating)
    {
        TemporaryFolder folder;
        MakeFolder(folder / "Data");
        WriteText(folder / "Data/Level0", "abc");

        FileSystemEntry level((folder / "data/LEVEL0").c_str());
        CHECK(level.Exists() && !level.IsDir());
        CHECK_EQUAL(3u, level.Size());
        FileAccessor reader;
        // Zero-filled and one byte longer than the read, so the three bytes form a terminated
        // string for the comparison.
        char text[4] = {};
        uint64_t bytesRead = 0;
        CHECK(reader.Open(level, kReadPermission));
        CHECK(reader.Read(3, text, &bytesRead));
        CHECK_EQUAL("abc", text);

        // The file does not exist yet, so just its folder can be matched: "DATA" becomes "Data"
        // while "new.txt" stays as given.
        FileSystemEntry created((folder / "DATA/new.txt").c_str());
        CHECK(created.CreateAsFile());
        CHECK(logtest::FileExists(folder / "Data/new.txt"));
        CHECK(!logtest::FileExists(folder / "DATA"));
        // The folder is there in another spelling.
        CHECK(!FileSystemEntry((folder / "data").c_str()).CreateAsDir());
    }
}
