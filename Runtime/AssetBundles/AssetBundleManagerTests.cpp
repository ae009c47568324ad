/*
 * Tests the bundle registry: lookup by name and by scene, and preload expansion with and without
 * dependencies, along a very long chain and alongside a thread that changes the registry.
 * RegistryFixture makes bundles with invented preload tables and removes them from the global
 * registry at the end; registering them is left to each test. WriteFiles adds two serialized files
 * whose objects give the sort real identifiers, and ArchiveOfNodes supplies the archive reader
 * from which scene paths are built.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include <atomic>
#include <initializer_list>
#include <string>
#include <vector>

using namespace bundletest;

namespace
{
    const int kMonoScriptClassID = 115;

    // Bundles made here are unregistered at tear-down, so the one registry
    // is as it was.
    struct RegistryFixture : PersistentManagerFixture
    {
        RegistryFixture() : registry(GetAssetBundleManager()) {}
        ~RegistryFixture() override
        {
            // Runs over every bundle made, registered or not. UnloadAssetBundle removes only
            // entries that hold the given bundle, so one already taken out changes nothing.
            for (AssetBundle* bundle : bundles)
                registry.UnloadAssetBundle(bundle);
        }

        AssetBundle& MakeBundle(const char* name, std::initializer_list<const char*> dependencies = {})
        {
            AssetBundle* bundle = NewTestObject<AssetBundle>(false);
            bundle->m_AssetBundleName = name;
            for (const char* dependency : dependencies)
                bundle->m_Dependencies.push_back(ConstantString(dependency, kMemString));
            bundles.push_back(bundle);
            return *bundle;
        }
        AssetBundle& MakeSceneBundle(std::initializer_list<const char*> keys)
        {
            // Without a name the bundle stays out of the name table and is found through its
            // scenes alone.
            AssetBundle& bundle = MakeBundle("");
            bundle.m_IsStreamedSceneAssetBundle = true;
            // The scene name is the last part of the key without its extension:
            // "assets/a/level.map" provides "level".
            for (const char* key : keys)
                AddEntry(bundle, key, 0);
            return bundle;
        }
        // An asset listed with a run of the given IDs.
        static void Offer(AssetBundle& bundle, int asset, std::initializer_list<int> run)
        {
            // Each run starts where the table ends, so several calls give separate runs: for dep2
            // below, a[1] gets start 0 and length 1, a[4] start 1 and length 2.
            const std::int32_t first = std::int32_t(bundle.m_PreloadTable.size());
            for (int instanceID : run)
                bundle.m_PreloadTable.push_back(PPtr<Object>(instanceID));
            AddEntry(bundle, ("assets/" + std::to_string(asset)).c_str(), asset, first, std::int32_t(run.size()));
        }

        // Files "a.assets" and "b.assets" of assets 1..4, and b's object 9 a script.
        void WriteFiles()
        {
            WriteFile("a.assets", AssetFile({1, 2, 3, 4}));
            SerializedFileBuilder b = AssetFile({1, 2, 3, 4});
            const std::uint8_t scriptBytes[4] = {0, 0, 0, 0};
            // The script has the highest local ID of the later file, so by identifier alone it
            // would come last; finding it in front proves that the group is sorted first.
            b.AddObject(9, kMonoScriptClassID, scriptBytes, sizeof(scriptBytes));
            WriteFile("b.assets", b);
            // The index is the local ID in the file, which leaves element 0 unused.
            for (int i = 1; i <= 4; ++i)
                a[i] = manager.GetInstanceIDFromPathAndFileID("a.assets", i);
            for (int i = 1; i <= 4; ++i)
                b_[i] = manager.GetInstanceIDFromPathAndFileID("b.assets", i);
            script = manager.GetInstanceIDFromPathAndFileID("b.assets", 9);
        }

        std::vector<int> Collect(std::initializer_list<int> input, const std::vector<ConstantString>& dependencies,
                                 bool scriptsOnly = false)
        {
            dynamic_array<int> ids(kMemTempAlloc);
            for (int id : input)
                ids.push_back(id);
            // The list is replaced in place, so the result is read from the same array that
            // carried the input.
            registry.CollectPreloadData(dependencies, ids, scriptsOnly);
            return ToVector(ids);
        }
        static std::vector<ConstantString> Names(std::initializer_list<const char*> names)
        {
            std::vector<ConstantString> out;
            for (const char* name : names)
                out.push_back(ConstantString(name, kMemString));
            return out;
        }

        AssetBundleManager& registry;
        std::vector<AssetBundle*> bundles;
        int a[5] = {};
        int b_[5] = {};
        int script = 0;
    };

    // A reader over an archive whose nodes carry the given paths.
    struct ArchiveOfNodes
    {
        explicit ArchiveOfNodes(std::initializer_list<const char*> paths) : files("")
        {
            TestArchive::Builder builder;
            for (const char* path : paths)
                builder.AddFile(path, TestArchive::PatternBytes(64, 1), TestArchive::kNodeSerializedFile);
            builder.PlanChunks(TestArchive::kNone, 65536);
            bytes = builder.BuildCurrent();
            files.CreateFileFromData("bundle", bytes.data(), bytes.size(), false);
            reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
            CHECK_EQUAL(0, int(reader->Initialize(FileSystemEntry("bundle", files))));
        }
        // The reader is released before the members are destroyed, while the file system it was
        // opened on still exists.
        ~ArchiveOfNodes() { reader->Release(); }

        // Declared before files and thus destroyed after it, so the bytes outlast the file system
        // created over them.
        TestArchive::Bytes bytes;
        MemoryFileSystem files;
        ArchiveStorageReader* reader;
    };
}

SUITE(AssetBundleManagerTests)
{
    TEST_FIXTURE(RegistryFixture, Names_FindTheLastRegisteredBundleUntilUnregistered)
    {
        AssetBundle& first = MakeBundle("ui");
        AssetBundle& second = MakeBundle("ui");
        // Registered after "ui" but sorted before it, so its entry has to be inserted in front of
        // an existing one.
        AssetBundle& other = MakeBundle("a");
        MakeBundle("");
        for (AssetBundle* bundle : bundles)
            registry.RegisterAssetBundle(bundle);
        CHECK_EQUAL(&second, registry.FindAssetBundleWithName("ui"));
        CHECK_EQUAL(&other, registry.FindAssetBundleWithName("a"));
        // The unnamed bundle was registered too, but such bundles never enter the name table.
        CHECK(registry.FindAssetBundleWithName("") == nullptr);
        // The name's entry goes only with the bundle it holds.
        registry.UnloadAssetBundle(&first);
        CHECK_EQUAL(&second, registry.FindAssetBundleWithName("ui"));
        registry.UnloadAssetBundle(&second);
        // The first bundle lost its entry when the second was registered, and it does not come
        // back when the second goes.
        CHECK(registry.FindAssetBundleWithName("ui") == nullptr);
        CHECK_EQUAL(&other, registry.FindAssetBundleWithName("a"));
    }

    TEST_FIXTURE(RegistryFixture, Scenes_FirstProviderKeepsTheName)
    {
        // Both keys yield "level", so the bundle collides with itself and the warning is due at
        // its own registration.
        AssetBundle& first = MakeSceneBundle({"assets/a/level.map", "assets/b/level.map"});
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Level 'level' is already registered with another AssetBundle");
        registry.RegisterAssetBundle(&first);

        AssetBundle& second = MakeSceneBundle({"assets/level.map", "assets/menu.map"});
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Level 'level' is already registered with another AssetBundle");
        registry.RegisterAssetBundle(&second);
        // Only the first node shapes the path: its name without the extension becomes the folder,
        // and the file part comes from the scene name asked for.
        ArchiveOfNodes archive({"BuildPlayer-Castle.sharedAssets", "BuildPlayer-Level"});
        first.m_ArchiveStorage = archive.reader;
        second.m_ArchiveStorage = archive.reader;

        CHECK_EQUAL("archive:/BuildPlayer-Castle/BuildPlayer-level", std::string(registry.GetAssetBundleScenePath("level").c_str()));
        CHECK_EQUAL("archive:/BuildPlayer-Castle/BuildPlayer-menu", std::string(registry.GetAssetBundleScenePath("menu").c_str()));
        // Exact names only.
        CHECK(registry.GetAssetBundleScenePath("Level").empty());

        // Takes "menu" along but leaves "level", whose entry holds the first bundle.
        registry.UnloadAssetBundle(&second);
        CHECK(registry.GetAssetBundleScenePath("menu").empty());
        CHECK(!registry.GetAssetBundleScenePath("level").empty());
        registry.UnloadAssetBundle(&first);
        CHECK(registry.GetAssetBundleScenePath("level").empty());
        // The reader belongs to the local archive, which is gone before the fixture tears down, so
        // the bundles must not keep pointing at it.
        first.m_ArchiveStorage = nullptr;
        second.m_ArchiveStorage = nullptr;
    }

    TEST_FIXTURE(RegistryFixture, ScenePath_NeedsAReaderWithNodes)
    {
        AssetBundle& bundle = MakeSceneBundle({"assets/Level.scene"});
        registry.RegisterAssetBundle(&bundle);
        // The scene is registered, but without a reader no path can be formed.
        CHECK(registry.GetAssetBundleScenePath("Level").empty());

        ArchiveOfNodes castle({"BuildPlayer-Castle.sharedAssets"});
        bundle.m_ArchiveStorage = castle.reader;
        CHECK_EQUAL("archive:/BuildPlayer-Castle/BuildPlayer-Level", std::string(registry.GetAssetBundleScenePath("Level").c_str()));
        // A first node without an extension is used whole as the folder name.
        ArchiveOfNodes cab({"CAB-1f2e"});
        bundle.m_ArchiveStorage = cab.reader;
        CHECK_EQUAL("archive:/CAB-1f2e/BuildPlayer-Level", std::string(registry.GetAssetBundleScenePath("Level").c_str()));
        bundle.m_ArchiveStorage = nullptr;
    }

    TEST_FIXTURE(RegistryFixture, WithoutDependencies_TheInputIsSortedScriptsFirstThenByFileAndLocalID)
    {
        WriteFiles();
        CHECK(Collect({}, Names({})).empty());
        // An empty input returns before the dependencies are looked at, so the unknown name does
        // not matter.
        CHECK(Collect({}, Names({"x"})).empty());
        // The script leads with group -1, then a.assets follows with 1, 3, 3 and b.assets with 2.
        // The doubled a[3] stays double because there are no dependencies.
        CHECK(Collect({b_[2], a[3], script, a[1], a[3]}, Names({})) == std::vector<int>({script, a[1], a[3], a[3], b_[2]}));
        CHECK(Collect({b_[2], a[3], script, a[1]}, Names({}), true) == std::vector<int>({script}));
    }

    TEST_FIXTURE(RegistryFixture, WithDependencies_RunsJoinOnceAndTheFirstBundleWins)
    {
        WriteFiles();
        // dep1 gives a1 the run (a1, a2); dep2 would give it b1 but comes second.
        AssetBundle& dep1 = MakeBundle("dep1", {"dep3"});
        Offer(dep1, a[1], {a[1], a[2]});
        AssetBundle& dep2 = MakeBundle("dep2");
        Offer(dep2, a[1], {b_[1]});
        Offer(dep2, a[4], {b_[4], script});
        // a2 is searched among dep1's own dependencies: dep3, which leads back.
        AssetBundle& dep3 = MakeBundle("dep3", {"dep1"});
        Offer(dep3, a[2], {b_[2], a[1]});
        for (AssetBundle* bundle : bundles)
            registry.RegisterAssetBundle(bundle);

        // "missing" is skipped and a[3] is listed nowhere, so it only stands for itself. a[1]
        // brings a[2] through dep1, a[2] brings b_[2] and a[1] through dep3, and a[1] has been
        // visited by then, which ends the circle.
        CHECK(Collect({a[3], a[1], a[3]}, Names({"missing", "dep1", "dep2"})) == std::vector<int>({a[1], a[2], a[3], b_[2]}));
        // dep2 supplies b_[4] and the script for a[4]. It has no dependencies of its own, so
        // neither is expanded further.
        CHECK(Collect({a[4]}, Names({"dep2", "dep1"})) == std::vector<int>({script, a[4], b_[4]}));
        // Neither input is a script; the one in the result is reached only through the run of
        // a[4].
        CHECK(Collect({a[4], a[1]}, Names({"dep2"}), true) == std::vector<int>({script}));

        dynamic_array<int> out(kMemTempAlloc);
        // dep1 is loaded but does not list a[4], so dep2 answers. This overload gives the run in
        // table order, unsorted, with the script last.
        CHECK_EQUAL(&dep2, registry.CollectPreloadData(a[4], Names({"dep1", "dep2"}), out));
        CHECK(ToVector(out) == std::vector<int>({b_[4], script}));
        CHECK(registry.CollectPreloadData(b_[3], Names({"dep1", "dep2"}), out) == nullptr);
    }

    TEST_FIXTURE(RegistryFixture, LongDependencyChain_IsWalkedWithoutRecursion)
    {
        WriteFiles();
        // Each bundle offers the next ID with a run pulling in the one after,
        // searched in the next bundle.
        const int kChain = 3000;
        // All names are built before the first bundle, as each bundle also needs the name of the
        // next one.
        std::vector<std::string> names;
        for (int i = 0; i < kChain; ++i)
            names.push_back("chain" + std::to_string(i));
        for (int i = 0; i < kChain; ++i)
        {
            // The last bundle depends on "none", which is not registered, so the final ID finds no
            // run and the walk stops.
            AssetBundle& bundle = MakeBundle(names[size_t(i)].c_str(), {i + 1 < kChain ? names[size_t(i + 1)].c_str() : "none"});
            Offer(bundle, 1000000 + i, {1000000 + i + 1});
            registry.RegisterAssetBundle(&bundle);
        }
        // On a thread with the loading thread's small stack, which a
        // recursion this deep would overflow.
        struct Walk
        {
            AssetBundleManager* registry;
            size_t collected = 0;
            static void* Run(void* data)
            {
                Walk& self = *static_cast<Walk*>(data);
                dynamic_array<int> ids(kMemTempAlloc);
                ids.push_back(1000000);
                self.registry->CollectPreloadData(Names({"chain0"}), ids, false);
                self.collected = ids.size();
                return nullptr;
            }
        } walk;
        walk.registry = &registry;
        Thread thread;
        thread.Run(&Walk::Run, &walk, 131072);
        // The count is written by the other thread and read only after it has ended, so it needs
        // no atomic.
        thread.WaitForExit();
        // Bundle i leads from ID 1000000 + i to the next, so 3000 bundles reach from 1000000 to
        // 1003000, which makes 3001 IDs.
        CHECK_EQUAL(size_t(kChain + 1), walk.collected);
    }

    TEST_FIXTURE(RegistryFixture, LoadingThreadCollects_WhileTheMainThreadRegistersAndUnregisters)
    {
        WriteFiles();
        const int kBundles = 4;
        for (int i = 0; i < kBundles; ++i)
        {
            AssetBundle& bundle = MakeBundle(("stress" + std::to_string(i)).c_str(), {"stress0", "stress1"});
            // Every second bundle is marked as a scene bundle. Each of the four offers a different
            // asset, so no two claim the same scene name and no warning arises.
            bundle.m_IsStreamedSceneAssetBundle = i % 2 == 1;
            // The runs form a ring: a[1] brings a[2] and b_[1], and so on up to a[4], which brings
            // a[1] and b_[4].
            Offer(bundle, a[1 + i % 4], {a[1 + (i + 1) % 4], b_[1 + i % 4]});
        }
        struct Reader
        {
            AssetBundleManager* registry;
            std::vector<ConstantString> dependencies;
            int input[2];
            std::atomic<bool> stop{false};
            std::atomic<int> rounds{0};
            bool sawBadResult = false;

            static void* Run(void* data)
            {
                Reader& self = *static_cast<Reader*>(data);
                while (!self.stop.load())
                {
                    dynamic_array<int> ids(kMemTempAlloc);
                    ids.push_back(self.input[0]);
                    ids.push_back(self.input[1]);
                    self.registry->CollectPreloadData(self.dependencies, ids, false);
                    // The two inputs are always in the result, and the ring can add no more than
                    // the rest of a[1..4] and b_[1..4]. The exact number depends on which bundles
                    // are registered at that moment.
                    self.sawBadResult |= ids.size() < 2 || ids.size() > 8;
                    // No bundle provides this scene; the call is there to read the scene table
                    // while the main thread changes it.
                    self.registry->GetAssetBundleScenePath("stress");
                    self.rounds.fetch_add(1);
                }
                return nullptr;
            }
        } reader;
        reader.registry = &registry;
        reader.dependencies = Names({"stress0", "stress1", "stress2", "stress3"});
        reader.input[0] = a[1];
        reader.input[1] = a[3];
        Thread thread;
        thread.Run(&Reader::Run, &reader);
        // Bounded by count: the main thread works until the reader has run
        // a few hundred rounds alongside it, or a large number of changes.
        bool registered[kBundles] = {};
        for (int change = 0; change < 200000 && reader.rounds.load() < 300; ++change)
        {
            // The integer division makes the order uneven, starting 0, 2, 0, 3, 1, 3, so that
            // changing sets of bundles are registered.
            const int index = (change * 7 / 3) % kBundles;
            if (registered[index])
                registry.UnloadAssetBundle(bundles[size_t(index)]);
            else
                registry.RegisterAssetBundle(bundles[size_t(index)]);
            registered[index] = !registered[index];
        }
        // The thread works on the local reader and on the bundles, so it has to end before either
        // goes away.
        reader.stop.store(true);
        thread.WaitForExit();
        CHECK(!reader.sawBadResult);
        CHECK(reader.rounds.load() > 0);
    }
}
