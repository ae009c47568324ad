/*
 * Pins down the path utilities with tables of inputs and exact expected results, one suite with no
 * state shared between its tests. A loop feeds each row to the function under test, and direct
 * checks cover what does not fit a table, such as returned addresses and in-place changes.
 * UnitTest++ checks record a failure and go on, so one bad row does not hide the rows after it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/PathNameUtility.h"
#include <string>

namespace
{
    struct PathCase { const char* input; const char* expected; };
    struct FlagCase { const char* input; bool flag; const char* expected; };
}

SUITE(PathNameUtilityTests)
{
    TEST(DeleteLastPathNameComponentTests)
    {
        // Slashes after the last component are ignored and a run before it goes with it, so
        // "/a/b//c//" gives "/a/b". The root slash stays when a component was deleted from under
        // it ("/a/" gives "/"), but a path of slashes alone gives "". A doubled leading slash is
        // kept.
        const PathCase cases[] = {
            {"", ""},           {"/", ""},           {"//", ""},          {"a", ""},
            {"a/", ""},         {"/a", "/"},         {"/a/", "/"},        {"/a//", "/"},
            {"/a/b/c", "/a/b"}, {"/a/b//c", "/a/b"}, {"/a/b/c/", "/a/b"}, {"/a/b//c/", "/a/b"},
            {"/a/b/c//", "/a/b"}, {"/a/b//c//", "/a/b"}, {"a/b", "a"},   {"//a/b", "//a"},
        };
        for (const PathCase& c : cases)
        {
            CHECK_EQUAL(c.expected, DeleteLastPathNameComponent(c.input));
            // The rows hold forward slashes only, so one expected value serves both functions.
            CHECK_EQUAL(c.expected, DeleteLastPathNameComponentWithAnySlash(c.input));
        }
    }

    TEST(GetPathNameExtensionTests)
    {
        // Only a dot in the last component counts, so "dir.d/file" has no extension. A leading dot
        // does count (".dll" gives "dll"), and the case of the letters is kept.
        const PathCase cases[] = {
            {".dll", "dll"}, {".dll/boing", ""}, {"hello/.dlL", "dlL"}, {"hello/blah.grr.dll", "dll"},
            {"hello/boing.dll", "dll"}, {"", ""}, {"noext", ""}, {"dir.d/file", ""}, {"trailing.", ""},
        };
        for (const PathCase& c : cases)
            CHECK_EQUAL(c.expected, GetPathNameExtension(c.input));

        // The first 7 characters are "a/b.txt", whose last dot is at index 3, so the result must
        // point at index 4. Comparing addresses also shows that the result points into the
        // caller's buffer.
        const char text[] = "a/b.txt.gz";
        CHECK(GetPathNameExtension(text, 7) == text + 4);  // only the first length characters count

        // One extension goes at a time: "a/b.tar.gz" keeps ".tar". A dot in a folder name is left
        // alone.
        const PathCase deleted[] = {
            {"a/b.txt", "a/b"}, {"a.d/b", "a.d/b"}, {"b", "b"}, {"a/b.tar.gz", "a/b.tar"},
        };
        for (const PathCase& c : deleted)
            CHECK_EQUAL(c.expected, DeletePathNameExtension(c.input));
        CHECK_EQUAL("a/b.txt", AppendPathNameExtension("a/b", "txt"));
        // An empty extension adds no dot either.
        CHECK_EQUAL("a/b", AppendPathNameExtension("a/b", ""));
    }

    TEST(RemoveMountpointTests)
    {
        // A slash that follows the mount point stays, so "X:\foo\bar" gives "/foo/bar" while
        // "X:foo/bar" gives "foo/bar". Network forms lose both server and share; with no share,
        // "//server" loses only its slashes. Backslashes come out as forward slashes.
        const PathCase cases[] = {
            {"X:\\foo\\bar", "/foo/bar"},
            {"X:foo/bar", "foo/bar"},
            {"\\\\server\\sharename\\foo\\bar", "/foo/bar"},
            {"\\\\.\\X\\foo\\bar", "/foo/bar"},
            {"\\\\?\\X:\\foo\\bar", "/foo/bar"},
            {"\\\\?\\server\\sharename\\foo\\bar", "/foo/bar"},
            {"\\\\?\\UNC\\server\\sharename\\foo\\bar", "/foo/bar"},
            {"\\\\?\\Volume{287DFA34-1AB6-4144-88C8-78793C574901}\\a.txt", "/a.txt"},
            {"mem:/a/b", "/a/b"},
            {"archive:/CAB-123/CAB-123", "/CAB-123/CAB-123"},
            {"//server", "server"},
            {"//server/share", "/share"},
            {"//?/", ""},
            {"/plain/path", "/plain/path"},
        };
        for (const PathCase& c : cases)
            CHECK_EQUAL(c.expected, RemoveMountpoint(c.input));
    }

    TEST(FlattenRelativePathAndRemoveMountpointTests)
    {
        // With the flag true the result loses its leading slash and any parent step that has
        // nothing to cancel; with false both stay. For "a/../../b" and false, the first ".."
        // cancels "a" and the second remains, giving "../b". A trailing slash survives in both
        // modes.
        const FlagCase cases[] = {
            {"foo/./bar", true, "foo/bar"},
            {"foo/.", true, "foo"},
            {"/./bar", true, "bar"},
            {"./bar", true, "bar"},
            {".", true, ""},
            {"foo/../bar", false, "bar"},
            {"foo/..", false, ""},
            {"/../bar", false, "/../bar"},
            {"../bar", false, "../bar"},
            {"..", false, ".."},
            {"foo/../bar", true, "bar"},
            {"foo/..", true, ""},
            {"/../bar", true, "bar"},
            {"../bar", true, "bar"},
            {"..", true, ""},
            {"", false, ""},
            {"C:\\a\\\\b\\..\\c\\", false, "/a/c/"},
            {"/a//b/", true, "a/b/"},
            // A parent step cannot cancel another parent step.
            {"../../bar", false, "../../bar"},
            {"a/../../b", false, "../b"},
            {"../../bar", true, "bar"},
        };
        for (const FlagCase& c : cases)
            CHECK_EQUAL(c.expected, FlattenRelativePathAndRemoveMountpoint(c.input, c.flag));
    }

    TEST(JoiningAndComponents)
    {
        struct JoinCase { const char* base; const char* name; const char* expected; };
        // One of two slashes meeting at the joint is dropped, not the whole run: "a//" and "/b"
        // give "a//b". An empty side adds no separator.
        const JoinCase joins[] = {
            {"a", "b", "a/b"}, {"a/", "/b", "a/b"}, {"", "b", "b"}, {"a", "", "a"},
            {"a/", "b", "a/b"}, {"a", "/b", "a/b"}, {"a//", "/b", "a//b"},
        };
        for (const JoinCase& c : joins)
        {
            CHECK_EQUAL(c.expected, AppendPathName(c.base, c.name));
            CHECK_EQUAL(c.expected, PlatformAppendPathName(c.base, c.name));
        }

        // A trailing slash means an empty last component here, whereas DeleteLastPathNameComponent
        // looks past it.
        const PathCase last[] = {{"a/b/c", "c"}, {"c", "c"}, {"a/b/", ""}, {"", ""}};
        for (const PathCase& c : last)
            CHECK_EQUAL(c.expected, GetLastPathNameComponent(c.input));
        const PathCase first[] = {{"a/b/c", "b/c"}, {"c", ""}, {"/a", "a"}};
        for (const PathCase& c : first)
            CHECK_EQUAL(c.expected, DeleteFirstPathNameComponent(c.input));
        // Only a single leading slash in front of a name is removed; "//foo" and a lone "/" come
        // back unchanged.
        const PathCase standardized[] = {{"/foo", "foo"}, {"//foo", "//foo"}, {"/", "/"}, {"foo", "foo"}};
        for (const PathCase& c : standardized)
            CHECK_EQUAL(c.expected, StandardizePathName(c.input));

        const char text[] = "//a///bc/d//";
        const std::vector<std::string> parts = FindSeparatedPathComponents(text, sizeof(text) - 1, '/');
        CHECK_EQUAL(3u, parts.size());
        // A failed size check does not end the test, so this guard keeps the indexing inside a
        // shorter vector.
        if (parts.size() == 3)
        {
            CHECK_EQUAL("a", parts[0]);
            CHECK_EQUAL("bc", parts[1]);
            CHECK_EQUAL("d", parts[2]);
        }
        // The first two characters are both separators, and empty components are not returned.
        CHECK(FindSeparatedPathComponents(text, 2, '/').empty());

        // Characters are replaced one for one, so a doubled backslash becomes two slashes.
        std::string separators = "a\\b\\\\c";
        ConvertSeparatorsToNorvo(separators);
        CHECK_EQUAL("a/b//c", separators);
    }

    TEST(VisibilityPrefixesAndContainment)
    {
        struct VisibleCase { const char* path; bool visible; };
        // One component that starts with a dot hides the whole path, even a final "."; a dot
        // inside a name does not. The empty path counts as not visible.
        const VisibleCase visible[] = {
            {"a/.git/b", false}, {"a/b/", true}, {"", false}, {".hidden", false}, {"a/b.c", true}, {"a/.", false},
        };
        for (const VisibleCase& c : visible)
            CHECK_EQUAL(c.visible, IsPathNameVisible(c.path));

        const char* path = "Assets//Data/x";
        // With the last argument true the prefix must match at the start; with false it may match
        // a later component. Slashes after the match are skipped. Without a match the path comes
        // back whole, though the false form still drops leading slashes, as "//a" shows.
        CHECK_EQUAL("Data/x", SkipPathPrefix(path, "Assets", 6, true));
        CHECK_EQUAL("x", SkipPathPrefix(path, "Data", 4, false));
        CHECK_EQUAL("Assets//Data/x", SkipPathPrefix(path, "Data", 4, true));
        CHECK_EQUAL("a", SkipPathPrefix("//a", "zz", 2, false));
        CHECK_EQUAL("As", SkipPathPrefix("As", "Assets", 6, true));

        struct ContainCase { const char* path; const char* prefix; bool expected; };
        // Case is ignored, and a match must end at a component boundary, which is why
        // "AssetsMore/a" fails.
        const ContainCase contains[] = {
            {"Assets/a.txt", "assets", true}, {"Assets", "ASSETS", true}, {"AssetsMore/a", "Assets", false},
            {"Assets/a", "Assets/", true},    {"As", "Assets", false},    {"anything", "", true},
            {"Other/a", "Assets", false},
        };
        for (const ContainCase& c : contains)
            CHECK_EQUAL(c.expected, StartsWithPath(c.path, c.prefix));
    }

    TEST(EncodePath_DecodePath)
    {
        // Percent escapes are decoded before lower-casing, so "%41" gives "a". A run of plain
        // slashes gives one dash, but escaped slashes give one each. Text from "?" on is dropped.
        // Bad hex digits count as zero ("%zz" gives "_00"), and a percent sign too near the end is
        // itself escaped: "%4" gives "_25" and then "4".
        const PathCase encoded[] = {
            {"", ""},
            {"%41", "a"},
            {"\xE9", "_e9"},
            {"Http://Host/A b.txt?query=1", "http_3a-host-a b_2etxt"},
            {"a//b", "a-b"},
            {"%2F%2fx", "--x"},
            {"%zz", "_00"},
            {"%4", "_254"},
            {"-_.", "_2d_5f_2e"},
        };
        for (const PathCase& c : encoded)
            CHECK_EQUAL(c.expected, EncodePath(c.input));

        // An underscore without hex digits decodes to a space, and in "_zz!" the two bad digits go
        // with it. A single digit at the end is enough: "_4" gives byte 4.
        const PathCase decoded[] = {
            {"a_2eb", "a.b"}, {"_e9", "\xE9"}, {"a-b", "a-b"}, {"x_", "x "}, {"_zz!", " !"}, {"_4", "\x04"},
        };
        for (const PathCase& c : decoded)
            CHECK_EQUAL(c.expected, DecodePath(c.input));
        // Escapes survive a round trip; slashes do not come back.
        CHECK_EQUAL("a b_2etxt_e9", EncodePath(DecodePath(EncodePath("A b.txt\xE9"))));
        CHECK_EQUAL("a-b", DecodePath(EncodePath("a/b")));
    }
}
