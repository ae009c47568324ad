/*
 * Builds an archive on disk, mounts it, registers a bundle over it, then runs UnloadAssetBundle
 * and checks what is left in the object table, the persistent manager, the bundle registry and the
 * file system. The fixture stands in for the loading code: it gives its reader to the bundle, and
 * the unload releases it. A test that unloads the fixture's bundle must clear bundleAlive first,
 * or the destructor would take the same bundle and reader apart a second time. The last test uses
 * a bundle without an archive and checks the early return.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Runtime/AssetBundles/AssetBundleUnloading.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include <fstream>
#include <string>

using namespace bundletest;

namespace AssetBundleUnloadingTestsDetail
{
    // The archive root, the mount prefix "CAB-unload/" and the node name "CAB-unload" joined. The
    // unload code works out the same string from the first node's name, so the prefix set on the
    // reader has to agree with it.
    const char* const kFilePath = "archive:/CAB-unload/CAB-unload";
    // The files beside the serialized one: streamed pixels and sounds.
    const char* const kStreamNodes[] = {"CAB-unload.resS", "CAB-unload.resource"};

    // A bundle archive of one serialized file, "CAB-unload", holding assets
    // 1 to 3, mounted and opened as a creation would leave it.
    struct MountedBundleFixture : PersistentManagerFixture
    {
        // The bundle is a heap object held by reference, because a full unload destroys it while
        // the fixture is still alive.
        MountedBundleFixture() : bundle(*NewTestObject<AssetBundle>(false))
        {
            const dynamic_array<std::uint8_t> file = AssetFile({1, 2, 3}).Build();
            TestArchive::Builder builder;
            // The serialized file goes in first: the unload code derives the mount prefix from the
            // first node, and "CAB-unload.resS" in that place would give "CAB-unload.resS/", a
            // folder nothing is mounted under.
            builder.AddFile("CAB-unload", TestArchive::Bytes(file.begin(), file.end()), TestArchive::kNodeSerializedFile);
            for (const char* node : kStreamNodes)
                builder.AddFile(node, TestArchive::PatternBytes(256, 7));
            builder.PlanChunks(TestArchive::kLz4, 65536);
            const TestArchive::Bytes archive = builder.BuildCurrent();
            archivePath = folder / "bundle.norvo3d";
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the reader opens it.
            std::ofstream(archivePath, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));

            reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
            CHECK_EQUAL(0, int(reader->Initialize(archivePath.c_str())));
            reader->SetMountPrefix("CAB-unload/");
            GetAssetBundleFileSystem()->AddArchive(reader);
            // No AddRef here: the reference from creation passes to the bundle, and
            // UnloadAssetBundle gives it up. The fixture's own pointer is a plain copy.
            bundle.m_ArchiveStorage = reader;
            bundle.m_AssetBundleName = "unload";
            GetAssetBundleManager().RegisterAssetBundle(&bundle);
            for (int i = 1; i <= 3; ++i)
                assets[i] = manager.GetInstanceIDFromPathAndFileID(kFilePath, i);
        }
        // Undoes the registration, the mount and the reference, in the order UnloadAssetBundle
        // does, when no test body has unloaded the bundle.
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
        // Dangles after an unload unless the test took a reference of its own beforehand.
        ArchiveStorageReader* reader = nullptr;
        std::string archivePath;
        int assets[4] = {};
        bool bundleAlive = true;
    };

    // Reads the first bytes of the file as the reader thread reads a
    // streamed texture's, which keeps the file open in its cache.
    bool ReadThroughTheReaderThread(const std::string& path)
    {
        // The buffer and the command live on this stack frame, so the function must not return
        // before AsyncReadWaitDone does: the reader thread still writes to them until then.
        char bytes[16];
        AsyncReadCommand command;
        command.fileName = path;
        command.buffer = bytes;
        command.size = sizeof(bytes);
        command.offset = 0;
        AsyncReadRequest(&command);
        AsyncReadWaitDone(&command);
        return command.status == AsyncReadCommand::kCompleted;
    }
}

using namespace AssetBundleUnloadingTestsDetail;

SUITE(AssetBundleUnloadingTests)
{
    TEST_FIXTURE(MountedBundleFixture, UnloadAll_DestroysTheFilesObjectsAndUnmounts)
    {
        CHECK(ReadObjectFromPersistentManager(assets[1]) != nullptr);
        CHECK(ReadObjectFromPersistentManager(assets[2]) != nullptr);
        // Taken now because the unload destroys the bundle, after which the reference can't be
        // asked for its ID.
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
        // The same pointer under the same ID shows the object survived, and the empty path below
        // shows that its ID no longer leads to the file.
        CHECK_EQUAL(kept, Object::IDToPointer(assets[1]));
        CHECK(manager.GetPathName(assets[1]).empty());
        // The unload left this object alive, so the test has to destroy it.
        DestroySingleObject(kept);
    }

    TEST(Unload_ClosesTheFilesTheReaderThreadKeepsOpen_SoTheArchiveIsLetGo)
    {
        // Each file of the archive the reader thread read last: an open file
        // holds its archive, and a cached bundle's folder stays in use.
        const std::vector<std::string> files = {kFilePath, std::string("archive:/CAB-unload/") + kStreamNodes[0],
                                                std::string("archive:/CAB-unload/") + kStreamNodes[1]};
        for (const std::string& path : files)
        {
            // A new fixture for each path gives each read a freshly mounted archive; this is why
            // the test is a plain TEST and not a TEST_FIXTURE.
            MountedBundleFixture fixture;
            CHECK(ReadThroughTheReaderThread(path));
            ArchiveStorageReader* reader = fixture.reader;
            // The test's own reference keeps the reader alive past the unload so that its count
            // can be read. A count of 1 is this reference alone; a file still open in the reader
            // thread's cache would add to it.
            reader->AddRef();
            fixture.bundleAlive = false;
            UnloadAssetBundle(fixture.bundle, true);
            CHECK_EQUAL(1, reader->GetRefCount());
            reader->Release();
        }
    }

    TEST_FIXTURE(PersistentManagerFixture, UnloadWithoutArchive_LogsAndKeepsTheBundle)
    {
        AssetBundle& bundle = *NewTestObject<AssetBundle>(false);
        bundle.m_AssetBundleName = "gone";
        GetAssetBundleManager().RegisterAssetBundle(&bundle);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Resource file has already been unloaded.");
        UnloadAssetBundle(bundle, true);
        // The registry entry goes before the archive is looked at, so the name is gone although
        // the call returned early. The object itself is untouched, which is why the reference may
        // still be used below.
        CHECK(GetAssetBundleManager().FindAssetBundleWithName("gone") == nullptr);
        CHECK(Object::IDToPointer(bundle.GetInstanceID()) == &bundle);
    }
}
