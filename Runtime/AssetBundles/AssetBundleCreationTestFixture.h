#pragma once
// What the bundle creation suites share: archives of serialized files made
// by the test builders, written into the fixture's folder, and a tear-down
// that unloads every bundle a test created.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnloading.h"
#include "Runtime/Misc/BackgroundJobQueue.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include <fstream>
#include <string>
#include <vector>

namespace bundletest
{
    enum ArchiveForm
    {
        kUncompressed,
        kLz4Chunks,
        kLzmaStream
    };

    // A bundle's serialized file: assets 3 to 5 and, unless withoutBundle,
    // a bundle object named name at path ID 1. Stored with type trees, so it
    // passes the file test whatever the build's hashes.
    inline TestArchive::Bytes BundleFileBytes(const char* name, bool withoutBundle = false)
    {
        SerializedFileBuilder builder = PersistentManagerFixture::AssetFile({3, 4, 5});
        builder.typeTrees = true;
        Object* made = nullptr;
        if (!withoutBundle)
        {
            made = Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
            AssetBundle& bundle = *static_cast<AssetBundle*>(made);
            bundle.m_AssetBundleName = name;
            builder.AddObject(1, bundle);
        }
        const dynamic_array<std::uint8_t> bytes = builder.Build();
        if (made != nullptr)
            DestroySingleObject(made);
        return TestArchive::Bytes(bytes.begin(), bytes.end());
    }

    inline TestArchive::Bytes BundleArchive(ArchiveForm form, const char* node, const TestArchive::Bytes& file,
                                            std::uint32_t nodeFlags = TestArchive::kNodeSerializedFile,
                                            TestArchive::Layout* layout = nullptr)
    {
        TestArchive::Builder builder;
        builder.AddFile(node, file, nodeFlags);
        builder.AddFile(std::string(node) + ".resS", TestArchive::PatternBytes(70000, 3));
        if (form == kLz4Chunks)
            builder.PlanChunks(TestArchive::kLz4, 65536);
        else if (form == kLzmaStream)
            builder.PlanStream(TestArchive::kLzma);
        else
            builder.PlanChunks(TestArchive::kNone, 65536);
        return builder.BuildCurrent({}, layout);
    }

    struct CreationFixture : loadtest::LoadingFixture
    {
        ~CreationFixture() override
        {
            // Other suites expect no job queue left running; the bundle
            // jobs start the workers again when they need them.
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
            GetBackgroundJobQueue().Shutdown();
            for (int instanceID : made)
            {
                Object* object = Object::IDToPointer(instanceID);
                if (object != nullptr && object->GetClassID() == AssetBundle::kClassID)
                    UnloadAssetBundle(*static_cast<AssetBundle*>(object), true);
            }
        }

        std::string WriteBytes(const std::string& name, const TestArchive::Bytes& bytes)
        {
            const std::string path = folder / name;
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            return path;
        }

        // Unloaded at tear-down.
        AssetBundle* Keep(AssetBundle* bundle)
        {
            if (bundle != nullptr)
                made.push_back(bundle->GetInstanceID());
            return bundle;
        }

        std::vector<int> made;
    };
}
