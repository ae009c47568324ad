/*
 * Checks the persistent, temporary and cache folder lookups against real folders on disk, with the
 * environment and the game's names replaced for the length of a test. The fixture points HOME at a
 * temporary folder and writes test names into the live player settings and application info, which
 * the tested functions read on each call. Tests then create folders or change TMPDIR, HOME or the
 * working directory, and compare the returned paths. That state belongs to the whole process, so
 * each change is undone by a destructor or at the end of the test.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/File/ApplicationSpecificPersistentDataPath.h"
#include "Runtime/Misc/ApplicationInfo.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <cstdlib>

namespace
{
    // One environment variable set or unset for the scope.
    class ScopedEnvironment
    {
    public:
        ScopedEnvironment(const char* name, const char* value) : m_Name(name)
        {
            // The old value is copied into a string before setenv or unsetenv runs, since either
            // may invalidate the pointer getenv returned.
            const char* saved = getenv(name);
            m_HadValue = saved != nullptr;
            if (m_HadValue)
                m_Saved = saved;
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        ~ScopedEnvironment()
        {
            // A variable that was absent is removed again, not left behind as an empty string.
            if (m_HadValue)
                setenv(m_Name, m_Saved.c_str(), 1);
            else
                unsetenv(m_Name);
        }

    private:
        // Only the pointer is kept, so the name must outlive this object; string literals do.
        const char* m_Name;
        std::string m_Saved;
        bool m_HadValue;
    };

    // The game is Acme Inc.'s "Space/Game", bundle "com.acme.space".
    struct DataPathFixture
    {
        DataPathFixture()
            : settings(*GetPlayerSettingsPtr()), savedCompany(settings.companyName), savedProduct(settings.productName),
              savedIdentifier(GetApplicationInfo()->GetBundleIdentifier()), home("HOME", folder.Path().c_str())
        {
            settings.companyName = "Acme Inc.";
            settings.productName = "Space/Game";
            GetApplicationInfo()->SetBundleIdentifier("com.acme.space");
        }
        ~DataPathFixture()
        {
            // The destructor body runs before the members are destroyed, so the saved names are
            // still valid here.
            settings.companyName = savedCompany;
            settings.productName = savedProduct;
            GetApplicationInfo()->SetBundleIdentifier(savedIdentifier.c_str());
        }

        std::string Under(const char* relative) { return AppendPathName(folder.Path(), relative); }

        // Must stay declared before home: members are built in declaration order and home takes
        // its value from folder.Path(). Destruction runs in reverse, so HOME is restored before
        // the folder object goes.
        logtest::TemporaryFolder folder;
        PlayerSettings& settings;
        NorvoStr savedCompany;
        NorvoStr savedProduct;
        NorvoStr savedIdentifier;
        ScopedEnvironment home;
    };
}

SUITE(ApplicationSpecificPersistentDataPathTests)
{
    TEST(ReplaceNonFolderCharacters_ReplacesTheByteAfterEachFailingOne)
    {
        // In "a::b" the scan from the end meets the second ':' and turns 'b' into '_', then the
        // first ':' turns the second into '_', giving "a:__". A failing last byte, as in "Foo!",
        // has no successor to replace. The bytes of a UTF-8 letter fail one by one, so the 'x'
        // after them is lost too.
        const char* cases[][2] = {
            {"Foo:Bar", "Foo:_ar"},
            {"Space/Game", "Space/_ame"},
            {"Acme Inc.", "Acme Inc."},
            {"Foo!", "Foo!"},
            {"a::b", "a:__"},
            {"Tab\tOk", "Tab\tOk"},
            {"\xC3\xA9x", "\xC3__"},
            {"", ""},
        };
        for (const auto& test : cases)
            CHECK_EQUAL(test[1], ReplaceNonFolderCharacters(test[0]));
    }

    TEST_FIXTURE(DataPathFixture, PersistentDataPath_FindsItsOwnFolderElseMakesTheBundleFolder_NeverACacheFolder)
    {
        const std::string made = Under("Library/Application Support/com.acme.space");
        CHECK_EQUAL(made, GetPersistentDataPathApplicationSpecific());
        CHECK(IsDirectoryCreated(made));

        // An existing company/product folder is found again under the same base.
        const std::string byName = Under("Library/Application Support/Acme Inc./Space/_ame");
        // From here both forms exist, and the company and product form wins because it is tested
        // first. The '/' in the product name survives as a separator, so the folder is two levels
        // deep.
        CHECK(CreateDirectoryRecursive(byName));
        CHECK_EQUAL(byName, GetPersistentDataPathApplicationSpecific());

        // The bundle cache's folder of the game's name, or any other folder
        // under the caches, never takes the saves' place.
        for (const char* cacheFolder : {"Library/Caches/com.acme.space", "Library/Caches/Acme Inc./Space/_ame"})
        {
            CHECK(CreateDirectoryRecursive(Under(cacheFolder)));
            CHECK_EQUAL(byName, GetPersistentDataPathApplicationSpecific());
        }
    }

    // A game without a company or product name still gets its bundle's
    // folder, never the shared base folder itself.
    TEST_FIXTURE(DataPathFixture, EmptyNames_NeverNameTheBaseFolder)
    {
        const std::string temporary = Under("tmp");
        CHECK(CreateDirectoryRecursive(temporary));
        ScopedEnvironment withTemporary("TMPDIR", temporary.c_str());
        // One empty name is enough to rule out the company and product form. The first pass makes
        // the bundle folder, the second finds it.
        for (const char* company : {"", "Acme Inc."})
        {
            settings.companyName = company;
            settings.productName = "";
            CHECK_EQUAL(AppendPathName(temporary, "com.acme.space"), GetTemporaryCachePathApplicationSpecific());
        }
    }

    // Without TMPDIR the game's folder lies in this user's own folder of /tmp.
    TEST_FIXTURE(DataPathFixture, TemporaryCachePath_WithoutTMPDIR_IsTheGamesFolderInTmp)
    {
        const std::string own = AppendPathName("/tmp/norvo-" + std::to_string(getuid()), "com.acme.space");
        // Noted before the first call, which may make the folder, so that a folder already there
        // is not removed below.
        const bool existed = IsDirectoryCreated(own);
        // An unset and an empty TMPDIR must lead to the same folder.
        for (const char* value : {static_cast<const char*>(nullptr), ""})
        {
            ScopedEnvironment noTemporary("TMPDIR", value);
            CHECK_EQUAL(own, GetTemporaryCachePathApplicationSpecific());
            CHECK(IsDirectoryCreated(own));
        }
        if (!existed)
            rmdir(own.c_str());
        // This test does not make "tmp" itself, so the call has to create the missing parent as
        // well.
        const std::string temporary = Under("tmp");
        ScopedEnvironment withTemporary("TMPDIR", temporary.c_str());
        CHECK_EQUAL(AppendPathName(temporary, "com.acme.space"), GetTemporaryCachePathApplicationSpecific());
        CHECK(IsDirectoryCreated(AppendPathName(temporary, "com.acme.space")));
    }

    TEST_FIXTURE(DataPathFixture, PersistentDataPath_EmptyWithoutHOME)
    {
        // Nested inside the fixture's own HOME override: this one ends first and puts back the
        // fixture's value.
        ScopedEnvironment noHome("HOME", nullptr);
        CHECK_EQUAL("", GetPersistentDataPathApplicationSpecific());
    }

    TEST_FIXTURE(DataPathFixture, CacheIdentifier_ByNameWhenThatFolderExistsElseTheBundleIdentifier)
    {
        // Cache identifiers use the names as they are, without the '_' replacement, so
        // "Space/Game" keeps its 'G'.
        CHECK_EQUAL("Norvo/Acme Inc._Space/Game", GetDefaultApplicationIdentifierForCacheForVersion(0));
        CHECK_EQUAL("com.acme.space", GetDefaultApplicationIdentifierForCacheForVersion(1));
        CHECK_EQUAL("com.acme.space", GetDefaultApplicationIdentifierForCache());

        // The name form is a relative path, looked up from the working directory, so the test
        // moves into its own folder and back.
        const std::string previous = File::GetCurrentDirectory();
        File::SetCurrentDirectory(folder.Path());
        CHECK(CreateDirectoryRecursive(Under("Norvo/Acme Inc._Space/Game")));
        CHECK_EQUAL("Norvo/Acme Inc._Space/Game", GetDefaultApplicationIdentifierForCache());
        File::SetCurrentDirectory(previous);
    }
}
