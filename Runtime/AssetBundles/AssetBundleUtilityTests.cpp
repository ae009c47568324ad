/*
 * Checks the path helpers, the hash test on serialized files, the asset look-ups and the name
 * lists against small hand-built bundles. The fixture puts its own build settings into the manager
 * context, since the hash test reads them from there and not from a parameter. The look-up tests
 * watch which objects are in memory after each call, so the order of the calls matters: objects
 * loaded by one look-up stay loaded for the checks after it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/SerializedFile.h"
#include <string>
#include <vector>

using namespace bundletest;

namespace
{
    typedef std::vector<std::string> Names;

    // The native class test the suite's look-ups use.
    AssetTypeTest OfClass(int classID)
    {
        // Captures the class ID by value, because the returned test is called after OfClass has
        // returned.
        return [classID](Object& asset) { return asset.IsDerivedFrom(classID); };
    }

    // Sets one byte, so two different values give two different hashes.
    Hash128 HashOf(std::uint8_t value)
    {
        Hash128 hash;
        hash.hashData.bytes[0] = value;
        return hash;
    }

    // Swaps the global build settings for a test object while it lives. The old pointer is saved
    // in the initializer list, before the constructor's body replaces it.
    struct UtilityFixture : PersistentManagerFixture
    {
        UtilityFixture()
            : bundle(*NewTestObject<AssetBundle>(false)),
              settings(*NewTestObject<BuildSettings>(false)),
              previous(GetManagerPtrFromContext(ManagerContext::kBuildSettings))
        {
            SetManagerPtrInContext(ManagerContext::kBuildSettings, &settings);
        }
        // Runs before the base fixture's destructor, so the context no longer points at the test
        // settings while the base is torn down.
        ~UtilityFixture() override { SetManagerPtrInContext(ManagerContext::kBuildSettings, previous); }

        // "a.assets": assets 1 to 4.
        void WriteAssets()
        {
            WriteFile("a.assets", AssetFile({1, 2, 3, 4}));
            for (int i = 1; i <= 4; ++i)
                a[i] = manager.GetInstanceIDFromPathAndFileID("a.assets", i);
        }
        // Looks at objects in memory without reading any, so a check can't itself load what it
        // asks about.
        bool IsLoaded(int instanceID) const { return Object::IDToPointer(instanceID) != nullptr; }

        AssetBundle& bundle;
        BuildSettings& settings;
        Object* previous;
        // Indexed by file ID, so a[1] is asset 1; slot 0 stays 0.
        int a[5] = {};
    };
}

SUITE(AssetBundleUtilityTests)
{
    // The rows pin the edges: "BuildPlayer" without a hyphen has a prefix but is no bundle file
    // name, and "cab-lower" shows that case counts.
    TEST(Paths_PrefixesAndNameTests)
    {
        struct Case
        {
            const char* path;
            const char* prefix;
            bool bundleFile;
        } cases[] = {
            {"BuildPlayer-Castle.sharedAssets", "BuildPlayer-Castle/", true},
            {"BuildPlayer-Level", "BuildPlayer-Level/", true},
            {"BuildPlayer", "BuildPlayer/", false},
            {"CAB-1f2e", "CAB-1f2e/", true},
            {"CustomAssetBundle-9", "CustomAssetBundle-9/", true},
            {"level0", "", false},
            {"cab-lower", "", false},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.prefix, GetAssetBundlePrefix(c.path));
            CHECK_EQUAL(std::string("archive:/") + c.prefix, GetAbsoluteAssetBundlePrefix(c.path));
            CHECK_EQUAL(c.bundleFile, IsAssetBundleFilename(c.path));
        }
        CHECK(IsSerializedFileAssetFilePath("CAB-1f2e"));
        CHECK(IsSerializedFileAssetFilePath("x.sharedAssets"));
        CHECK(IsSerializedFileAssetFilePath("x.assets"));
        CHECK(!IsSerializedFileAssetFilePath("a.Assets"));
        CHECK(!IsSerializedFileAssetFilePath("x.resource"));
    }

    TEST_FIXTURE(UtilityFixture, FileTest_ComparesStoredHashesUnlessTheFileHasTypeTrees)
    {
        // The key shared by the settings and the file's script type. Any value would do as long as
        // both sides use the same one.
        const Hash128 scriptID = HashOf(40);
        settings.runtimeClassHashes.entries.push_back(std::make_pair(std::int32_t(LoadTestAsset::kClassID), HashOf(1)));
        settings.scriptHashes.entries.push_back(std::make_pair(scriptID, HashOf(2)));
        // The settings expect class hash 1 and script hash 2. The first row matches both; the
        // second matches neither but passes for its type trees; the last two each break one hash
        // and expect the message for that kind. A null message means the file should pass.
        struct Case
        {
            bool typeTrees;
            std::uint8_t classHash;
            std::uint8_t scriptHash;
            const char* message;
        } cases[] = {
            {false, 1, 2, nullptr},
            {true, 9, 9, nullptr},
            {false, 9, 2,
             "The AssetBundle 'X' could not be loaded because it contains run-time classes of incompatible version. Rebuild the "
             "AssetBundle to fix this error."},
            {false, 1, 9,
             "The AssetBundle 'X' could not be loaded because it references scripts that are not compatible with the currently "
             "loaded ones. Rebuild the AssetBundle to fix this error."},
        };
        int fileNumber = 0;
        for (const Case& c : cases)
        {
            SerializedFileBuilder builder = AssetFile({1});
            builder.typeTrees = c.typeTrees;
            builder.AddType(LoadTestAsset::kClassID).typeHash = HashOf(c.classHash);
            // The negative type key sends this entry down the script branch, where the hash is
            // looked up by scriptID.
            SerializedFileBuilder::TypeEntry& script = builder.AddType(-1);
            script.scriptID = scriptID;
            script.typeHash = HashOf(c.scriptHash);
            // Each case gets a file name of its own, "file0.assets" to "file3.assets", so no case
            // is answered by a file opened for an earlier one.
            const std::string name = "file" + std::to_string(fileNumber++) + ".assets";
            WriteFile(name, builder);

            // A marker text: when the file passes it must come back unchanged, because this
            // overload, unlike the one taking a bundle, does not clear the message.
            std::string message = "as passed";
            CHECK_EQUAL(c.message == nullptr, TestAssetBundleCompatibility(name, "X", message));
            CHECK_EQUAL(c.message != nullptr ? c.message : "as passed", message);
        }
    }

    TEST_FIXTURE(UtilityFixture, NamedLookups_TakeTheFirstAssetOfTheClassInContainerOrder)
    {
        WriteAssets();
        AssetBundle& bundleAsAsset = *NewTestObject<AssetBundle>(false);
        // The last two numbers of each entry below are the start and length of its run in this
        // table: 0 and 2 mean a[1] and a[2], 2 and 1 mean a[3].
        SetPreloadTable(bundle, {a[1], a[2], a[3]});
        // One key, three entries: a file asset, a bundle object, a missing one.
        AddEntry(bundle, "assets/x.asset", a[4], 0, 2);
        AddEntry(bundle, "assets/x.asset", bundleAsAsset.GetInstanceID(), 2, 1);
        // Asset ID 0 resolves to null, so the entry is skipped even though its run covers the
        // whole table.
        AddEntry(bundle, "assets/x.asset", 0, 0, 3);

        // The first entry is not a named object: of its run only scripts are
        // read before its asset is tested.
        CHECK_EQUAL(&bundleAsAsset, LoadNamedObjectFromAssetBundle(bundle, "X", OfClass(NamedObject::kClassID)));
        // The first entry failed the class test, so the rest of its run was never read.
        CHECK(!IsLoaded(a[1]) && !IsLoaded(a[2]));
        CHECK(IsLoaded(a[3]));
        // The first entry's asset had to be loaded to be tested, and it stays in memory though it
        // was rejected.
        CHECK(IsLoaded(a[4]));

        // With a class that fits the first entry, that entry wins and its run is now read, which
        // loads a[1] and a[2].
        Object* first = LoadNamedObjectFromAssetBundle(bundle, "assets/x.asset", OfClass(EditorExtension::kClassID));
        CHECK_EQUAL(a[4], first != nullptr ? first->GetInstanceID() : 0);
        CHECK(IsLoaded(a[1]) && IsLoaded(a[2]));
        // The name is found but no asset under it passes the test; in the next line the name
        // itself is unknown. Both give null.
        CHECK(LoadNamedObjectFromAssetBundle(bundle, "x", OfClass(1)) == nullptr);
        CHECK(LoadNamedObjectFromAssetBundle(bundle, "y", OfClass(EditorExtension::kClassID)) == nullptr);

        std::vector<Object*> all;
        LoadAssetWithSubAssetFromAssetBundle(bundle, "", OfClass(EditorExtension::kClassID), all);
        // The empty path takes in all three entries, and the one without an asset is left out.
        CHECK_EQUAL(2u, all.size());
        // The look-up appends to the vector, so the earlier results have to go first.
        all.clear();
        LoadAssetWithSubAssetFromAssetBundle(bundle, "x.asset", OfClass(AssetBundle::kClassID), all);
        CHECK(all == std::vector<Object*>({&bundleAsAsset}));
    }

    TEST_FIXTURE(UtilityFixture, MainObject_IsReadWithItsRun)
    {
        WriteAssets();
        // A new bundle has no main asset yet, and the look-up gives null.
        CHECK(LoadMainObjectFromAssetBundle(bundle) == nullptr);
        SetPreloadTable(bundle, {a[1], a[2]});
        bundle.m_MainAsset.asset = PPtr<Object>(a[2]);
        bundle.m_MainAsset.preloadSize = 2;
        Object* main = LoadMainObjectFromAssetBundle(bundle);
        CHECK_EQUAL(a[2], main != nullptr ? main->GetInstanceID() : 0);
        // Nothing asked for a[1] by name: it is in memory because the main asset's run of two
        // covers it.
        CHECK(IsLoaded(a[1]));
    }

    TEST_FIXTURE(UtilityFixture, NameLists_AssetsOnceEachScenesAsStored)
    {
        // Added out of order and with one path twice, to show that the lists follow the
        // container's order and how each treats a repeat.
        AddEntry(bundle, "assets/b/level.map", 0);
        AddEntry(bundle, "assets/a/level.map", 0);
        AddEntry(bundle, "assets/a/level.map", 0);
        Names names;
        GetAllAssetNamesFromAssetBundle(bundle, names);
        CHECK(names == Names({"assets/a/level.map", "assets/b/level.map"}));
        Names scenes;
        GetAllScenePathsFromAssetBundle(bundle, scenes);
        CHECK(scenes.empty());

        // The same entries now count as scenes: the asset list turns empty, while the scene lists
        // keep the repeated path.
        bundle.m_IsStreamedSceneAssetBundle = true;
        names.clear();
        GetAllAssetNamesFromAssetBundle(bundle, names);
        CHECK(names.empty());
        GetAllScenePathsFromAssetBundle(bundle, scenes);
        CHECK(scenes == Names({"assets/a/level.map", "assets/a/level.map", "assets/b/level.map"}));
        GetAllSceneNamesFromAssetBundle(bundle, names);
        // Three entries give three names, although two share a path and all share a file name.
        CHECK(names == Names({"level", "level", "level"}));
    }
}
