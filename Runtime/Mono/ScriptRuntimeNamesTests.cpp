/*
 * Checks the name conversions against real encodings and real folders. The first test sets the
 * environment variable for each row of a table and puts the user's value back at the end; the
 * second makes folders on disk that the runtime could not take by their own path, and compares
 * each alias with its folder.
 */
#include "Runtime/Mono/ScriptRuntimeNames.h"

#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace ScriptRuntimeNamesTestsDetail
{
    // Compares device and inode, since the alias and the folder's own path differ as text. A path
    // that cannot be read counts as different.
    bool SameFolder(const std::string& a, const std::string& b)
    {
        struct stat first, second;
        return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
               first.st_ino == second.st_ino;
    }
}

SUITE(ScriptRuntimeNamesTests)
{
    TEST(ExternalName_IsTheFirstListedEncodingThatHoldsTheText_ElseUTF8)
    {
        struct Case
        {
            const char* encodings;
            std::string text;
            std::string opened;
        };
        // A null list unsets the variable, which is not the same case as the empty list. The
        // UTF-16LE row gives its length, as a plain literal would end at the first zero byte.
        const Case cases[] = {
            {nullptr, "caf\xC3\xA9", "caf\xC3\xA9"},
            {"latin1", "caf\xC3\xA9", "caf\xE9"},
            {"latin1", "Data", "Data"},
            // The euro sign is no Latin-1 character: the next encoding, then UTF-8.
            {"latin1", "\xE2\x82\xAC", "\xE2\x82\xAC"},
            {"latin1:ISO-8859-15", "\xE2\x82\xAC", "\xA4"},
            {"no-such-encoding:latin1", "caf\xC3\xA9", "caf\xE9"},
            {"", "caf\xC3\xA9", "caf\xC3\xA9"},
            {"UTF-16LE", "ab", std::string("a\0b\0", 4)},
        };
        const char* user = getenv("MONO_EXTERNAL_ENCODINGS");
        // Copied before the loop, because setenv may invalidate the pointer getenv returned.
        const std::string kept = user != nullptr ? user : "";
        for (const Case& c : cases)
        {
            if (c.encodings != nullptr)
                setenv("MONO_EXTERNAL_ENCODINGS", c.encodings, 1);
            else
                unsetenv("MONO_EXTERNAL_ENCODINGS");
            // The prefix makes a failed check show which list it was for.
            const std::string name = std::string(c.encodings != nullptr ? c.encodings : "(unset)") + ": ";
            CHECK_EQUAL(name + c.opened, name + ScriptRuntimeExternalName(c.text));
        }
        if (user != nullptr)
            setenv("MONO_EXTERNAL_ENCODINGS", kept.c_str(), 1);
        else
            unsetenv("MONO_EXTERNAL_ENCODINGS");
    }

    TEST(FolderPath_IsItselfWhenFit_ElseADescriptorOfTheSameFolder)
    {
        logtest::TemporaryFolder folder;
        CHECK_EQUAL(folder.Path(), ScriptRuntimeFolderPath(folder.Path()));

        // The bytes FF and FE occur in no UTF-8 text, so this short path needs an alias for its
        // bytes alone.
        const std::string odd = folder / "u8\xFF\xFE";
        REQUIRE CHECK_EQUAL(0, mkdir(odd.c_str(), 0700));
        const std::string alias = ScriptRuntimeFolderPath(odd);
        CHECK(IsWellFormedUTF8(alias));
        CHECK(alias != odd);
        CHECK(ScriptRuntimeNamesTestsDetail::SameFolder(odd, alias));
        // The second call must find the first alias in the map; a new descriptor would have
        // another number.
        CHECK_EQUAL(alias, ScriptRuntimeFolderPath(odd));
        CHECK_EQUAL(alias + "/Assembly-CSharp.dll", ScriptRuntimeFilePath(odd + "/Assembly-CSharp.dll"));

        // Each round adds 201 bytes, so a path that starts below the limit ends between 1001 and
        // 1201 bytes, just too long to be used directly.
        std::string deep = folder.Path();
        while (deep.size() <= 1000)
        {
            deep += "/" + std::string(200, 'd');
            REQUIRE CHECK_EQUAL(0, mkdir(deep.c_str(), 0700));
        }
        const std::string shortened = ScriptRuntimeFolderPath(deep);
        CHECK(shortened.size() < 100);
        CHECK(ScriptRuntimeNamesTestsDetail::SameFolder(deep, shortened));

        const std::string missing = folder / "gone\xFF";
        CHECK_EQUAL(missing, ScriptRuntimeFolderPath(missing));
    }
}
