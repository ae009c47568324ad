#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Runtime/AssetBundles/AssetBundleUnloading.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include <fstream>
#include <string>

using namespace bundletest;

namespace
{
    const char* const kFilePath = "archive:/CAB-unload/CAB-unload";

    // A bundle archive of one serialized file, "CAB-unload", holding assets
    // 1 to 3, mounted and opened as a creation would leave it.
    struct MountedBundleFixture : PersistentManagerFixture
    {
        MountedBundleFixture() : bundle(*NewTestObject<AssetBundle>(false))
        {
            const dynamic_array<std::uint8_t> file = AssetFile({1, 2, 3}).Build();
            TestArchive::Builder builder;
            builder.AddFile("CAB-unload", TestArchive::Bytes(file.begin(), file.end()), TestArchive::kNodeSerializedFile);
            builder.PlanChunks(TestArchive::kLz4, 65536);
            const TestArchive::Bytes archive = builder.BuildCurrent();
            archivePath = folder / "bundle.norvo3d";
            std::ofstream(archivePath, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));

            reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
            CHECK_EQUAL(0, int(reader->Initialize(archivePath.c_str())));
            reader->SetMountPrefix("CAB-unload/");
            GetAssetBundleFileSystem()->AddArchive(reader);
            bundle.m_ArchiveStorage = reader;
            bundle.m_AssetBundleName = "unload";
            GetAssetBundleManager().RegisterAssetBundle(&bundle);
            for (int i = 1; i <= 3; ++i)
                assets[i] = manager.GetInstanceIDFromPathAndFileID(kFilePath, i);
        }
        ~MountedBundleFixture() override
        {
            if (bundleAlive)
            {
                GetAssetBundleManager().UnloadAssetBundle(&bundle);
                GetAssetBundleFileSystem()->RemoveArchive(reader);
                reader->Release();
            }
        }

        AssetBundle& bundle;
        ArchiveStorageReader* reader = nullptr;
        std::string archivePath;
        int assets[4] = {};
        bool bundleAlive = true;
    };
}

SUITE(AssetBundleUnloadingTests)
{
    TEST_FIXTURE(MountedBundleFixture, UnloadAll_DestroysTheFilesObjectsAndUnmounts)
    {
        CHECK(ReadObjectFromPersistentManager(assets[1]) != nullptr);
        CHECK(ReadObjectFromPersistentManager(assets[2]) != nullptr);
        const int bundleID = bundle.GetInstanceID();
        const std::string temporary = folder / "temporary";
        CHECK(CreateDirectory(temporary));
        bundle.m_TemporaryFolder = temporary;

        bundleAlive = false;
        UnloadAssetBundle(bundle, true);
        CHECK(Object::IDToPointer(assets[1]) == nullptr);
        CHECK(Object::IDToPointer(assets[2]) == nullptr);
        CHECK(Object::IDToPointer(bundleID) == nullptr);
        CHECK(GetAssetBundleManager().FindAssetBundleWithName("unload") == nullptr);
        CHECK(!IsFileCreated(temporary) && !IsDirectoryCreated(temporary));
        CHECK(!manager.IsStreamLoaded(kFilePath));
    }

    TEST_FIXTURE(MountedBundleFixture, UnloadKeepingObjects_DetachesThemFromTheFile)
    {
        Object* kept = ReadObjectFromPersistentManager(assets[1]);
        CHECK(kept != nullptr);
        bundleAlive = false;
        UnloadAssetBundle(bundle, false);
        CHECK_EQUAL(kept, Object::IDToPointer(assets[1]));
        CHECK(manager.GetPathName(assets[1]).empty());
        DestroySingleObject(kept);
    }

    TEST_FIXTURE(PersistentManagerFixture, UnloadWithoutArchive_LogsAndKeepsTheBundle)
    {
        AssetBundle& bundle = *NewTestObject<AssetBundle>(false);
        bundle.m_AssetBundleName = "gone";
        GetAssetBundleManager().RegisterAssetBundle(&bundle);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Resource file has already been unloaded.");
        UnloadAssetBundle(bundle, true);
        CHECK(GetAssetBundleManager().FindAssetBundleWithName("gone") == nullptr);
        CHECK(Object::IDToPointer(bundle.GetInstanceID()) == &bundle);
    }
}
