/*
 * Checks resource loads, texture loads with pending uploads, and the unloading of unused assets by
 * driving real operations through the preload manager. The first two tests share a fixture that
 * puts its own resource table into the manager context and writes a matching file, then compare
 * which objects became live with what the table implies. The other two watch the border between
 * the threads: one keeps an operation integrating for as long as fences are open, the other orders
 * events by what the loading thread waits for.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadManagerTestOperation.h"
#include "Runtime/PreloadManager/UnloadUnusedAssetsOperation.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>
#include <vector>

namespace
{
    using loadtest::FileContents;
    using loadtest::LoadingFixture;

    // A Resources table over "resources.assets": paths a, b/c (two assets)
    // and x, with asset 1 needing 4 and 4 needing 5.
    struct ResourcesFixture : LoadingFixture
    {
        // The context's current manager is remembered before it is replaced, so the destructor can
        // put it back for later tests.
        ResourcesFixture() : resources(NewTestObject<ResourceManager>(false)), previous(GetManagerPtrFromContext(ManagerContext::kResourceManager))
        {
            // Object 6 is in the file but in no table entry or dependency list, so it shows
            // whether a load reads more than it was asked for.
            WriteFile("resources.assets", AssetFile({1, 2, 3, 4, 5, 6}));
            resources->GetContainer().insert(std::make_pair(NorvoStr("a"), PPtr<Object>(Id(1))));
            resources->GetContainer().insert(std::make_pair(NorvoStr("b/c"), PPtr<Object>(Id(2))));
            resources->GetContainer().insert(std::make_pair(NorvoStr("b/c"), PPtr<Object>(Id(3))));
            ResourceManager::Dependency first, second;
            first.m_Object = PPtr<Object>(Id(1));
            first.m_Dependencies.push_back(PPtr<Object>(Id(4)));
            second.m_Object = PPtr<Object>(Id(4));
            second.m_Dependencies.push_back(PPtr<Object>(Id(5)));
            resources->GetDependentAssets().push_back(first);
            resources->GetDependentAssets().push_back(second);
            // Runs after both dependency entries are in, and before the table goes into the
            // context where a load can find it.
            resources->SortDependentAssets();
            SetManagerPtrInContext(ManagerContext::kResourceManager, resources);
        }
        ~ResourcesFixture() override { SetManagerPtrInContext(ManagerContext::kResourceManager, previous); }

        int Id(int pathID) { return manager.GetInstanceIDFromPathAndFileID("resources.assets", pathID); }
        // One character for each object: its digit when it is live, a dash when not. With 1, 4 and
        // 5 live the result is "1--45-".
        std::string LoadedPathIDs()
        {
            std::string loaded;
            for (int pathID = 1; pathID <= 6; ++pathID)
                loaded += Object::IDToPointer(Id(pathID)) != nullptr ? char('0' + pathID) : '-';
            return loaded;
        }

        ResourceManager* resources;
        Object* previous;
    };
}

SUITE(LoadOperationTests)
{
    TEST_FIXTURE(ResourcesFixture, LoadResource_PathMatchingNothing_IsDoneAtOnceAndNeverQueued)
    {
        // The first pass has no resource manager at all, the second has one whose table lacks the
        // path; both must end the same way.
        for (int withManager = 0; withManager < 2; ++withManager)
        {
            SetManagerPtrInContext(ManagerContext::kResourceManager, withManager ? resources : nullptr);
            LoadResourceOperation* operation = LoadResourceOperation::LoadResource("missing/Path");
            CHECK(operation->IsDone());
            CHECK_EQUAL(1.0f, operation->GetProgress());
            CHECK(!GetPreloadManager().IsLoadingOrQueued());
            CHECK_EQUAL(std::string("Loading resource asset: missing/Path"), std::string(operation->GetDebugName().c_str()));
            operation->Release();
        }
    }

    TEST(LoadResource_ReadsTheAssetsUnderThePathWithTheirDependencies)
    {
        // "A" finds the entry stored as "a", so case is ignored; object 1 brings in 4, and 4
        // brings in 5. "b/c" has two entries and no dependencies, which leaves 2 and 3.
        struct Case
        {
            const char* path;
            const char* loaded;
        } cases[] = {
            {"A", "1--45-"},
            {"b/c", "-23---"},
            {"", "12345-"},  // every Resources asset
        };
        for (const Case& c : cases)
        {
            // Each in a fresh manager: unloaded assets of a file are not read again.
            ResourcesFixture fixture;
            LoadResourceOperation* operation = LoadResourceOperation::LoadResource(c.path);
            CHECK_EQUAL(std::string("Loading resource asset: ") + c.path, std::string(operation->GetDebugName().c_str()));
            CHECK(LoadingFixture::RunUntilDone(*operation));
            CHECK_EQUAL(1.0f, operation->GetProgress());
            CHECK_EQUAL(c.loaded, fixture.LoadedPathIDs());
            operation->Release();
        }
    }

    TEST_FIXTURE(LoadingFixture, PendingUploads_KeepTheLoadNotDoneUntilEveryFenceCompletes)
    {
        // More textures than the upload queue's first block holds.
        const int kTextures = 1400;
        FileContents file;
        for (int i = 0; i < kTextures; ++i)
            file.Add(Texture2D::kClassID, "texture");
        Write("textures.assets", file);

        LoadOperation* operation = new LoadOperation(NorvoStr("textures"));
        for (int pathID = 1; pathID <= kTextures; ++pathID)
        {
            const int instanceID = manager.GetInstanceIDFromPathAndFileID("textures.assets", pathID);
            operation->GetInstanceIDs().push_back(instanceID);
            // Fences are set before the operation is queued, so an upload is already pending for
            // each texture when the loading thread produces it.
            GetAsyncUploadManager().SetPendingFence(instanceID, AsyncFence(std::uint64_t(pathID) << 32));
        }
        GetPreloadManager().AddToQueue(operation);

        CHECK(WaitUntilPerformed(*operation));
        // The read is over by now, so only integration can hold the operation back. Several frames
        // give it the chance to finish too early.
        for (int frame = 0; frame < 5; ++frame)
            GetPreloadManager().UpdatePreloading();
        CHECK(!operation->IsDone());
        // Awakened with the others meanwhile: the textures are all live.
        CHECK_EQUAL(kTextures, CountOfClass(Texture2D::kClassID));

        // Completes all but the last 35 of the 1400 fences; those 35 must still keep the operation
        // from being done.
        for (int pathID = 1; pathID <= 1365; ++pathID)
            GetAsyncUploadManager().CompleteFence(AsyncFence(std::uint64_t(pathID) << 32));
        for (int frame = 0; frame < 5; ++frame)
            GetPreloadManager().UpdatePreloading();
        CHECK(!operation->IsDone());

        for (int pathID = 1366; pathID <= kTextures; ++pathID)
            GetAsyncUploadManager().CompleteFence(AsyncFence(std::uint64_t(pathID) << 32));
        CHECK(RunUntilDone(*operation));
        // Gives up the reference from creation; the queue's own was released when the operation
        // completed.
        operation->Release();
    }

    TEST_FIXTURE(LoadingFixture, UnloadUnusedAssets_HoldsTheLoadingThreadUntilTheCollectorHasRun)
    {
        // The callback below captures nothing, so it reaches this run's log through a static
        // pointer.
        static PreloadTesting::EventLog* log;
        PreloadTesting::EventLog events;
        log = &events;
        GarbageCollectorRootCallback marker = [](GarbageCollectorThreadState&) { log->Add("collector", "ran"); };
        GetGarbageCollectorRootCallbacks().Register(marker);

        logtest::LogCapture console;
        // The test never passes this operation to AddToQueue yet expects it to be done at the end,
        // so it relies on creation to queue it.
        PreloadManagerOperation* unload = CreateUnloadUnusedAssetsOperation(true);
        CHECK_EQUAL(std::string("Garbage Collect Assets"), std::string(unload->GetDebugName().c_str()));
        CHECK_EQUAL(0.0f, unload->GetProgress());
        // Queued second: among equal priorities the earlier entry is taken up first, and the
        // loading thread then stays with it until the main thread has integrated it.
        PreloadTesting::RecordingOperation* next = new PreloadTesting::RecordingOperation(events, "next");
        GetPreloadManager().AddToQueue(next);

        CHECK(RunUntilDone(*next));
        CHECK(unload->IsDone());
        CHECK_EQUAL(1.0f, unload->GetProgress());
        const int collected = events.IndexOf("collector", "ran");
        // Needed beside the ordering check, which a negative index would also pass.
        CHECK(collected >= 0);
        CHECK(collected < events.IndexOf("next", "perform"));
        CHECK(console.Text().find("Unloading ") != std::string::npos);

        // The callback writes to a log that lives on this test's stack, so it must not stay
        // registered after the test returns.
        GetGarbageCollectorRootCallbacks().Unregister(marker);
        unload->Release();
        next->Release();
    }
}
