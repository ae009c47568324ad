#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdio>
#include <filesystem>
#include <string>

namespace StoredStreamPathTestsDetail
{
    // The player's data folder: the folder relative paths resolve against.
    struct DataFolderScope
    {
        DataFolderScope() : data(folder.Path() + "/Data")
        {
            std::filesystem::create_directories(data + "/sub");
            saved = File::GetCurrentDirectory();
            File::SetCurrentDirectory(data);
        }
        ~DataFolderScope() { File::SetCurrentDirectory(saved); }
        logtest::TemporaryFolder folder;
        std::string data;
        std::string saved;
    };
}

SUITE(StoredStreamPathTests)
{
    using namespace StoredStreamPathTestsDetail;

    TEST(Paths_ResolveInsideTheDataFolderOrTheObjectsOwnFolderOnly)
    {
        DataFolderScope scope;
        const std::string data = scope.data;
        const std::string other = scope.folder.Path() + "/Other";
        struct Case
        {
            std::string path;
            std::string objectFile;
            bool inside;
        };
        const Case cases[] = {
            {"sharedassets0.assets.resS", "", true},
            {"sub/pixels.resS", "sharedassets0.assets", true},
            {"sub/../pixels.resS", "", true},
            {data + "/pixels.resS", "", true},
            {data + "/sub/../../Data/pixels.resS", "", true},
            {"../outside.resS", "", false},
            {"../../../../../../etc/passwd", "level0", false},
            {"sub/../../outside.resS", "", false},
            {"/etc/passwd", data + "/level0", false},
            {data + "-elsewhere/pixels.resS", "", false},
            {data, "", false},
            {"~/.ssh/id_rsa", "", false},
            {"", "", false},
            // Beside a file of another folder: that folder's, no other.
            {other + "/pixels.resS", other + "/level0", true},
            {other + "/../secret", other + "/level0", false},
            {other + "/pixels.resS", data + "/level0", false},
            {other + "/pixels.resS", "MemoryStream", false},
        };
        for (const Case& c : cases)
        {
            const bool inside = IsStoredStreamPathInsideGame(c.path.c_str(), c.objectFile);
            if (inside != c.inside)
                std::printf("'%s' read from '%s': %s\n", c.path.c_str(), c.objectFile.c_str(),
                            inside ? "taken as inside" : "refused");
            CHECK_EQUAL(c.inside, inside);
        }
        CHECK(!IsStoredStreamPathInsideGame(nullptr, ""));
    }
}
