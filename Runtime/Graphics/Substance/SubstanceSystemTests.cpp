/*
 * Runs the procedural system with its live worker thread, while substitute engine hooks produce
 * small results and record what reached them. The fixture waits for an idle worker, installs the
 * hooks, and notes how many bytes the procedural label holds. A typical test queues rebuilds, lets
 * the worker compute, and steps the main thread through Update or WaitFinished, so that it can
 * look at the state between two frames. Hooks run on the worker and tests on the main thread, so
 * what they share is atomic or behind a mutex. Many tests end by comparing the label's bytes with
 * the starting value, which shows that the result buffers were freed.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceEngineHooks.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include <UnitTest++/UnitTest++.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // Counts finished calls of the generation hook. The worker increments it and the test thread
    // reads it, hence the atomic.
    std::atomic<int> g_Generations{0};
    // This and the list below point into the running fixture. GenerateEveryOutput follows both
    // without a null check, so it may run only between the fixture's constructor and the end of
    // its destructor's wait.
    std::mutex* g_GeneratedLock = nullptr;
    std::vector<int>* g_GeneratedMaterials = nullptr;

    // Every output gets a 4 × 4 RGBA result in a buffer of the procedural
    // label, as the engine's allocation would.
    bool GenerateEveryOutput(ProceduralMaterialData& data, std::map<int, SubstanceTexture_>& outputs)
    {
        for (const ProceduralTextureData& record : data.textureData)
        {
            SubstanceTexture_ result;
            // 4 × 4 pixels of 4 bytes are 64 bytes. The buffer leaves with the result and is not
            // freed here; the system frees it after the upload or when it drops the result.
            result.buffer = NORVO_MALLOC(kMemSubstance, 64);
            result.level0Width = 4;
            result.level0Height = 4;
            outputs[record.texture] = result;
        }
        {
            // The worker appends here, so the list's lock is held just for the append and not
            // while the buffers are allocated.
            std::lock_guard<std::mutex> hold(*g_GeneratedLock);
            g_GeneratedMaterials->push_back(data.materialID);
        }
        ++g_Generations;
        return true;
    }

    // A generation that waits until the test lets it finish.
    std::atomic<bool> g_Generating{false};
    // Starts true, so the waiting hook passes straight through unless a test clears it. A test
    // that clears it must set it again before it waits for the system, or the worker spins on and
    // the wait does not end.
    std::atomic<bool> g_MayFinish{true};
    bool GenerateWhenAllowed(ProceduralMaterialData& data, std::map<int, SubstanceTexture_>& outputs)
    {
        // Raised before the wait, so a test that sees it true knows that the worker is inside a
        // generation and already has its data copy.
        g_Generating = true;
        while (!g_MayFinish.load())
            Thread::Sleep(0.001);
        g_Generating = false;
        return GenerateEveryOutput(data, outputs);
    }

    // The first input of every copy generated: its value and whether it is
    // marked as changed since the engine last had it.
    std::mutex g_SentLock;
    std::vector<std::pair<float, bool> > g_Sent;
    bool GenerateRecordingTheFirstInput(ProceduralMaterialData& data, std::map<int, SubstanceTexture_>& outputs)
    {
        if (!data.m_Inputs.empty())
        {
            std::lock_guard<std::mutex> hold(g_SentLock);
            const SubstanceInput& input = data.m_Inputs[0];
            // The changed mark is read before the loop below clears it; in the other order every
            // entry would say false.
            g_Sent.push_back(std::make_pair(input.value.scalar[0], (input.flags & SubstanceInput::kFlagChanged) != 0));
        }
        // As the generation pass does: the engine has the value now.
        for (SubstanceInput& input : data.m_Inputs)
            input.flags &= ~uint32_t(SubstanceInput::kFlagChanged | SubstanceInput::kFlagApply);
        return GenerateWhenAllowed(data, outputs);
    }
    // Returns a copy made under the lock, so the caller can compare it while the worker goes on
    // recording.
    std::vector<std::pair<float, bool> > Sent()
    {
        std::lock_guard<std::mutex> hold(g_SentLock);
        return g_Sent;
    }

    // Handles released through the engine, and whether on the main thread.
    std::mutex g_ReleasedLock;
    std::vector<std::pair<SubstanceHandle_*, bool> > g_Released;
    void RecordRelease(SubstanceHandle_* handle)
    {
        std::lock_guard<std::mutex> hold(g_ReleasedLock);
        // The flag is taken on the releasing thread itself: true for a release by the main thread,
        // false for one by the worker.
        g_Released.push_back(std::make_pair(handle, CurrentThread::IsMainThread()));
    }
    std::vector<std::pair<SubstanceHandle_*, bool> > Released()
    {
        std::lock_guard<std::mutex> hold(g_ReleasedLock);
        return g_Released;
    }

    // The context object of each error line that names a material.
    std::vector<int> g_ErrorContexts;
    void RecordErrorContext(const std::string& message, int, const char*, int, int, int objectInstanceID, int, LogCallback)
    {
        // Lines without a material part are skipped, so unrelated log output does not shift the
        // recorded sequence.
        if (message.find(" Material(") != std::string::npos)
            g_ErrorContexts.push_back(objectInstanceID);
    }

    // Sets only the generation hook; the others keep the values a new SubstanceEngineHooks has.
    SubstanceEngineHooks GeneratingEveryOutput()
    {
        SubstanceEngineHooks hooks;
        hooks.generate = &GenerateEveryOutput;
        return hooks;
    }

    // The worker reads the hooks unguarded: they change only while it is idle.
    struct IdleSubstanceWorker
    {
        // The wait is in a constructor so that it can run as a fixture member, between the members
        // declared before and after it.
        IdleSubstanceWorker() { GetSubstanceSystem().WaitFinished(); }
    };

    // Member order matters here. Members are built from top to bottom, so idleWorker waits before
    // engineHooks replaces the hooks. They are destroyed in reverse after the destructor's body,
    // so the hooks are restored first, and the lock and list are still alive then.
    struct SubstanceSystemFixture : TestFixtureBase
    {
        SubstanceSystemFixture()
        {
            g_GeneratedLock = &lock;
            g_GeneratedMaterials = &generated;
            g_Generations = 0;
            substanceBytes = GetMemoryManager().GetAllocatedMemory(kMemSubstance);
        }
        // The hooks are put back after this, with the worker idle.
        ~SubstanceSystemFixture() override
        {
            // Has to come before the pointers are cleared: a generation still running would follow
            // them.
            GetSubstanceSystem().WaitFinished();
            g_GeneratedMaterials = nullptr;
            g_GeneratedLock = nullptr;
        }

        // Objects the test destroys itself are not destroyed at tear-down.
        ProceduralMaterial* NewMaterial(ProceduralTexture** output = nullptr, bool destroyedByTest = false)
        {
            // The argument of NewTestObject says whether tear-down destroys the object, hence the
            // negation. It is applied to the material and its texture alike, so a test passing
            // true has to destroy both.
            ProceduralMaterial* material = NewTestObject<ProceduralMaterial>(!destroyedByTest);
            // A made object is awoken empty, which marks it broken; tests
            // start from the flags of a stored material instead.
            material->SetFlags(0);
            ProceduralTexture* texture = NewTestObject<ProceduralTexture>(!destroyedByTest);
            // The generation hook makes one result for each texture record of the copy, so this
            // one texture means one 64-byte buffer per generation.
            material->AddTexture(*texture, ProceduralTextureData());
            if (output != nullptr)
                *output = texture;
            return material;
        }

        // Hands the queued requests to the worker and waits until it has
        // answered them all; the answers are carried out by the next Update.
        void RunWorkerOnce()
        {
            // The worker may still be finishing an earlier batch.
            while (GetSubstanceSystem().GetQueueLength() != 0)
            {
                // Waiting for the worker first lets the Update below hand over the queue. Without
                // it the loop would keep stepping while an earlier batch is still computed.
                while (GetSubstanceSystem().IsWorkerBusy())
                    Thread::Sleep(0.001);
                // Skipping animation keeps the step from queuing new work, which could keep this
                // loop going.
                GetSubstanceSystem().Update(true);
            }
            // No Update follows this wait, so the last batch's answers stay in the main queue.
            // Tests rely on that to act between the computation and the upload.
            while (GetSubstanceSystem().IsWorkerBusy())
                Thread::Sleep(0.001);
        }

        size_t SubstanceBytes() const { return GetMemoryManager().GetAllocatedMemory(kMemSubstance); }

        std::mutex lock;
        std::vector<int> generated;
        size_t substanceBytes;
        IdleSubstanceWorker idleWorker;
        ScopedHook<SubstanceEngineHooks> engineHooks{gSubstanceEngineHooks, GeneratingEveryOutput()};
    };
}

SUITE(SubstanceSystemTests)
{
    TEST(MessageKinds_KeepTheirCodes)
    {
        // The codes are written out as numbers, so reordering the enumeration or inserting a kind
        // fails here. No kind in the table has code 4.
        const struct
        {
            uint32_t kind;
            uint32_t code;
        } cases[] = {{SubstanceMessage::kAddMaterialWithImageInput, 0}, {SubstanceMessage::kClearCache, 1},
                     {SubstanceMessage::kErrorMessage, 2}, {SubstanceMessage::kIntegrate, 3},
                     {SubstanceMessage::kEnableProcessing, 5}, {SubstanceMessage::kProcessTextures, 6},
                     {SubstanceMessage::kQueryClearCache, 7}, {SubstanceMessage::kQueueLoading, 8},
                     {SubstanceMessage::kSyncAndQueueSubstance, 9}, {SubstanceMessage::kReleaseSubstanceHandle, 10},
                     {SubstanceMessage::kSyncMaterial, 11}, {SubstanceMessage::kUploadTexture, 12},
                     {SubstanceMessage::kWaitCPUFence, 13}, {SubstanceMessage::kTexturesUnchanged, 14}};
        for (const auto& test : cases)
            CHECK_EQUAL(test.code, test.kind);
    }

    TEST(UploadMessage_CarriesPointerSizedBufferAndEveryField)
    {
        SubstanceTexture_ result;
        // The address needs more than 32 bits, so storing it in a 32-bit field would lose its
        // upper half and fail the comparison. The other fields all have different values, so two
        // swapped ones would show as well.
        result.buffer = reinterpret_cast<void*>(uintptr_t(0x7fedcba987654320ull));
        result.level0Width = 2048;
        result.level0Height = 513;
        result.pixelFormat = 7;
        result.channelsOrder = 3;
        result.mipmapCount = 11;
        const SubstanceMessage message = SubstanceMessage::MakeUpload(-5, 99, result);
        const SubstanceTexture_ back = message.GetUploadedTexture();
        CHECK(back.buffer == result.buffer);
        CHECK_EQUAL(2048, back.level0Width);
        CHECK_EQUAL(513, back.level0Height);
        CHECK_EQUAL(7, back.pixelFormat);
        CHECK_EQUAL(3, back.channelsOrder);
        CHECK_EQUAL(11, back.mipmapCount);
        CHECK_EQUAL(-5, message.GetMaterialID());
    }

    TEST_FIXTURE(SubstanceSystemFixture, TwoRebuildsBeforeTheFrame_GenerateOnce_CountBackToZero)
    {
        ProceduralTexture* texture;
        ProceduralMaterial* material = NewMaterial(&texture);
        material->RebuildTextures();
        material->RebuildTextures();
        // The second request was absorbed by the waiting one, yet the material made two requests.
        // The single answer must therefore bring its count back to 0, not to 1.
        CHECK_EQUAL(1u, GetSubstanceSystem().GetQueueLength());
        GetSubstanceSystem().WaitFinished(*material);
        CHECK_EQUAL(0, material->GetQueuedRebuilds());
        // The wait for the material ends with its count; this one also sees the fence after the
        // upload through.
        GetSubstanceSystem().WaitFinished();
        CHECK_EQUAL(1, g_Generations.load());
        CHECK(texture->HasBeenGenerated());
        CHECK_EQUAL(4, texture->GetDataWidth());
        CHECK_EQUAL(substanceBytes, SubstanceBytes());
    }

    // The uploads of one frame stop at 40 materials, lowest instance IDs
    // first; the fence follows only the frame that uploads the last one.
    TEST_FIXTURE(SubstanceSystemFixture, FortyOneMaterials_FortyUploadedPerFrame_FenceAfterTheLast)
    {
        std::vector<ProceduralMaterial*> materials;
        std::vector<ProceduralTexture*> textures;
        // 41 is one more than s_maximumSubstancePerFrame, the smallest number that needs a second
        // frame.
        for (int i = 0; i < 41; ++i)
        {
            ProceduralTexture* texture;
            materials.push_back(NewMaterial(&texture));
            textures.push_back(texture);
            materials.back()->RebuildTextures();
        }
        // All 41 results are computed now, but those of the last batch are not yet carried out, so
        // the next Update meets more than one frame's worth.
        RunWorkerOnce();
        CHECK_EQUAL(41, g_Generations.load());

        GetSubstanceSystem().Update(true);
        // Uploads go by ascending instance ID, which need not be the order of creation, so the
        // material left over is searched for and not taken from the end of the list.
        ProceduralMaterial* highest = materials[0];
        for (ProceduralMaterial* material : materials)
            highest = material->GetInstanceID() > highest->GetInstanceID() ? material : highest;
        for (size_t i = 0; i < materials.size(); ++i)
        {
            // Both checks run for each material: the 40 lower IDs are finished and generated, and
            // just the highest is still processing and has no texture data.
            CHECK_EQUAL(materials[i] == highest, materials[i]->IsProcessing());
            CHECK_EQUAL(materials[i] != highest, textures[i]->HasBeenGenerated());
        }
        // One material still waits for its upload, so this frame inserted no fence.
        CHECK_EQUAL(0, GetSubstanceSystem().GetPendingFenceCount());

        GetSubstanceSystem().Update(true);
        CHECK(!highest->IsProcessing());
        CHECK_EQUAL(1, GetSubstanceSystem().GetPendingFenceCount());
        // Every material is done, but a fence that the worker has not waited for still counts as
        // processing.
        CHECK(GetSubstanceSystem().IsProcessing());
        GetSubstanceSystem().WaitFinished();
        CHECK_EQUAL(0, GetSubstanceSystem().GetPendingFenceCount());
        CHECK_EQUAL(substanceBytes, SubstanceBytes());
    }

    // Results for a material or a texture that went away meanwhile are
    // dropped and their pixel buffers freed.
    TEST_FIXTURE(SubstanceSystemFixture, ResultsOfDestroyedObjects_AreDroppedAndFreed)
    {
        ProceduralTexture* goneMaterialTexture;
        ProceduralMaterial* gone = NewMaterial(&goneMaterialTexture, true);
        ProceduralMaterial* kept = NewMaterial();
        // The second output of the kept material is made without tear-down, since the test
        // destroys it below.
        ProceduralTexture* goneTexture = NewTestObject<ProceduralTexture>(false);
        kept->AddTexture(*goneTexture, ProceduralTextureData());
        gone->RebuildTextures();
        kept->RebuildTextures();
        RunWorkerOnce();
        // Destroyed after the worker answered and before the results are uploaded, which is the
        // moment the test is about.
        DestroySingleObject(gone);
        DestroySingleObject(goneMaterialTexture);
        DestroySingleObject(goneTexture);
        // Three results of 64 bytes are still held: one of the destroyed material and two of the
        // kept one.
        CHECK(SubstanceBytes() > substanceBytes);

        GetSubstanceSystem().Update(true);
        // The kept material finishes although one of its two textures is gone: the lost result is
        // dropped and the other one still completes the request.
        CHECK(!kept->IsProcessing());
        CHECK_EQUAL(1, GetSubstanceSystem().GetPendingFenceCount());
        GetSubstanceSystem().WaitFinished();
        CHECK(!GetSubstanceSystem().IsProcessing());
        CHECK_EQUAL(substanceBytes, SubstanceBytes());
    }

    // A request merged into one that waits when processing stops is dropped
    // with it (and answered); a request of another material still runs.
    TEST_FIXTURE(SubstanceSystemFixture, ClearProcessingQueue_DropsEarlierRequests_LaterOnesRun)
    {
        ProceduralMaterial* stopped = NewMaterial();
        ProceduralMaterial* later = NewMaterial();
        stopped->RebuildTextures();
        ProceduralMaterial::StopProcessing(false);
        // This request comes after the stop but joins the one queued before it, so it is dropped
        // along with it. The request of the other material is new and is not affected.
        stopped->RebuildTextures();
        later->RebuildTextures();
        // Ends without a generation, because the dropped request is answered as unchanged and that
        // settles the material's count.
        GetSubstanceSystem().WaitFinished(*stopped);
        CHECK(!stopped->IsProcessing());
        GetSubstanceSystem().WaitFinished();
        CHECK(!later->IsProcessing());
        // REQUIRE ends the test when the check fails, so the next line does not index an empty
        // list.
        REQUIRE CHECK_EQUAL(1u, generated.size());
        CHECK_EQUAL(later->GetInstanceID(), generated[0]);
        CHECK_EQUAL(substanceBytes, SubstanceBytes());
    }

    // A value set before the worker takes the request, or while it
    // generates, reaches the engine: a merged request carries the latest
    // values, and a value set during a generation stays marked as changed.
    TEST_FIXTURE(SubstanceSystemFixture, InputsSetWhileARequestWaitsOrRuns_ReachTheEngine)
    {
        SubstanceEngineHooks hooks;
        hooks.generate = &GenerateRecordingTheFirstInput;
        // Replaces the hook the fixture installed. The worker is idle at this point, and the
        // fixture puts the earlier hooks back at its end.
        gSubstanceEngineHooks.Install(hooks);
        {
            std::lock_guard<std::mutex> hold(g_SentLock);
            // The record is global and outlives a test, so it starts empty here.
            g_Sent.clear();
        }
        SubstanceSystem& system = GetSubstanceSystem();
        ProceduralMaterial* material = NewMaterial();
        SubstanceInput input;
        input.name = "a";
        input.internalType = SubstanceInput::kTypeFloat1;
        input.flags = 0;
        material->GetInputs() = {input};

        material->SetSubstanceFloat("a", 1.0f);
        material->RebuildTextures();
        // The request is still in the queue, so its values are brought up to date: one generation
        // runs and sees 2, and 1 never reaches the engine.
        material->SetSubstanceFloat("a", 2.0f);
        material->RebuildTextures();
        CHECK_EQUAL(1u, system.GetQueueLength());
        system.WaitFinished(*material);
        system.WaitFinished();
        CHECK(Sent() == (std::vector<std::pair<float, bool> >{{2.0f, true}}));

        // Cleared while the worker is idle, so the next generation is sure to stop inside the
        // hook.
        g_MayFinish = false;
        material->SetSubstanceFloat("a", 3.0f);
        material->RebuildTextures();
        system.Update(true);
        // From here on the worker's copy holds 3, so the value set next cannot be part of the
        // running generation.
        while (!g_Generating.load())
            Thread::Sleep(0.001);
        material->SetSubstanceFloat("a", 4.0f);
        g_MayFinish = true;
        system.WaitFinished();
        CHECK_EQUAL(4.0f, material->GetSubstanceFloat("a"));
        // The answer to the generation with 3 must neither write 3 back over the 4 nor clear the
        // mark. Without the mark, the next rebuild would not tell the engine about the new value.
        CHECK((material->GetInputs()[0].flags & SubstanceInput::kFlagChanged) != 0);
        material->RebuildTextures();
        system.WaitFinished();
        CHECK(Sent() == (std::vector<std::pair<float, bool> >{{2.0f, true}, {3.0f, true}, {4.0f, true}}));
        CHECK(!material->IsProcessing());
        CHECK_EQUAL(substanceBytes, SubstanceBytes());
    }

    TEST_FIXTURE(SubstanceSystemFixture, BrokenMaterial_IsNeverQueued_ItsWaitEnds)
    {
        ProceduralMaterial* material = NewMaterial();
        material->SetFlags(ProceduralMaterialData::kFlagBroken);
        // The call returns because a broken material makes no request: nothing is counted, queued
        // or generated.
        material->RebuildTexturesImmediately();
        CHECK(!material->IsProcessing());
        CHECK_EQUAL(0u, GetSubstanceSystem().GetQueueLength());
        CHECK_EQUAL(0, g_Generations.load());
    }

    // The material is the line's context object; without one (ID 0 or a
    // material that is gone) the line says INVALID and has none.
    TEST_FIXTURE(SubstanceSystemFixture, WorkerErrors_NameTheMaterial_OrInvalid)
    {
        ProceduralMaterial* material = NewMaterial();
        material->SetName("Rock");
        ProceduralMaterial* gone = NewTestObject<ProceduralMaterial>(false);
        // Read before the destruction, since the object cannot be asked afterwards.
        const int goneID = gone->GetInstanceID();
        DestroySingleObject(gone);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Bad input Material(Rock) Error Code (7)");
        // 4294967295 is 0xffffffff printed as unsigned; a signed conversion would print -1 and the
        // expected line would not match.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Lost Material(INVALID) Error Code (4294967295)");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Late Material(INVALID) Error Code (0)");
        g_ErrorContexts.clear();
        gLogToConsoleHook.Install(&RecordErrorContext);
        GetSubstanceSystem().SubstanceThreadErrorMessage("Bad input", material->GetInstanceID(), 7);
        GetSubstanceSystem().SubstanceThreadErrorMessage("Lost", 0, 0xffffffffu);
        GetSubstanceSystem().SubstanceThreadErrorMessage("Late", goneID, 0);
        // The errors are only queued until the main thread carries the messages out, so this wait
        // has to come before the recording hook is removed.
        GetSubstanceSystem().WaitFinished();
        UnregisterLogToConsole(&RecordErrorContext);
        // One entry per error in the order of posting: the living material's ID, then 0 for both
        // the missing and the destroyed one.
        CHECK(g_ErrorContexts == std::vector<int>({material->GetInstanceID(), 0, 0}));
    }

    // An idle worker's handle is released at once. While the worker
    // computes, a handle the main thread lets go of is released by the
    // worker with its next batch, and the system counts as processing
    // until then.
    TEST_FIXTURE(SubstanceSystemFixture, ReleaseSubstanceHandle_AtOnceWhenIdle_ByTheWorkerWhileItComputes)
    {
        g_Released.clear();
        SubstanceEngineHooks hooks;
        hooks.generate = &GenerateWhenAllowed;
        hooks.release = &RecordRelease;
        gSubstanceEngineHooks.Install(hooks);
        SubstanceSystem& system = GetSubstanceSystem();
        // Both handles are bare numbers that tell the two releases apart; the release hook stores
        // them and does not follow them.
        SubstanceHandle_* idle = reinterpret_cast<SubstanceHandle_*>(uintptr_t(0x10));
        SubstanceHandle_* busy = reinterpret_cast<SubstanceHandle_*>(uintptr_t(0x20));

        system.ReleaseSubstanceHandle(idle);
        CHECK(Released() == (std::vector<std::pair<SubstanceHandle_*, bool> >{{idle, true}}));
        CHECK(!system.IsProcessing());

        g_MayFinish = false;
        ProceduralMaterial* material = NewMaterial();
        material->RebuildTextures();
        system.Update(true);
        // The release below is deferred only if the worker is computing, so the test waits until
        // it is inside the hook.
        while (!g_Generating.load())
            Thread::Sleep(0.001);
        system.ReleaseSubstanceHandle(busy);
        CHECK_EQUAL(1u, Released().size());
        g_MayFinish = true;
        // Waits without stepping the system, so the batch ends while the release request stays in
        // the queue. The count is therefore still 1 below.
        while (system.IsWorkerBusy())
            Thread::Sleep(0.001);
        CHECK_EQUAL(1u, Released().size());
        CHECK(system.IsProcessing());
        // Steps the system, which hands the release to the worker; the false recorded next to the
        // second handle shows that it ran there.
        system.WaitFinished();
        CHECK(Released() == (std::vector<std::pair<SubstanceHandle_*, bool> >{{idle, true}, {busy, false}}));
        CHECK(!material->IsProcessing());
    }

    // The worker's additions arrive through the main queue; a destroyed
    // link takes its handle's entry with it.
    TEST_FIXTURE(SubstanceSystemFixture, ImageInputMaterials_AddedFromTheWorker_RemovedAndForgottenWithTheirData)
    {
        SubstanceSystem& system = GetSubstanceSystem();
        SubstanceDataRef data = SubstanceDataRef::Create();
        SubstanceHandle_* handle = reinterpret_cast<SubstanceHandle_*>(uintptr_t(0x1000));
        data->SetHandle(handle);
        // 7 is added twice and the order is mixed; the expected list 3, 7, 12 shows that IDs are
        // kept once and come back ascending.
        for (int id : {7, 3, 7, 12})
            system.AddMaterialWithImageInput(handle, id);
        // The additions are still messages in the main queue; the map changes when the main thread
        // carries them out.
        CHECK(system.GetMaterialsWithImageInput(handle).empty());
        system.WaitFinished();
        CHECK(system.GetMaterialsWithImageInput(handle) == std::vector<int>({3, 7, 12}));
        system.RemoveMaterialWithImageInput(handle, 7);
        CHECK(system.GetMaterialsWithImageInput(handle) == std::vector<int>({3, 12}));
        system.NotifySubstanceDataDestroyed(data.get());
        CHECK(system.GetMaterialsWithImageInput(handle).empty());
        // The handle is a bare number, so it is taken out before the data goes away.
        data->SetHandle(nullptr);
    }

    // A link dropped on another thread forgets its handle while the main
    // thread changes the map: both go through the map's lock.
    TEST_FIXTURE(SubstanceSystemFixture, ImageInputMaterials_ForgottenFromAnotherThread_WhileTheMainThreadChangesThem)
    {
        SubstanceSystem& system = GetSubstanceSystem();
        std::atomic<bool> stop{false};
        Thread other;
        struct Forgetter
        {
            SubstanceSystem* system;
            std::atomic<bool>* stop;
            static void* Run(void* argument)
            {
                Forgetter& self = *static_cast<Forgetter*>(argument);
                SubstanceData data;
                for (uintptr_t i = 0; !self.stop->load(); ++i)
                {
                    // Cycles through 64 handles 16 apart, from 0x2000 to 0x23F0, and starts over
                    // at i = 64. The main thread's loop uses the same ones, so both threads meet
                    // on the same keys.
                    data.SetHandle(reinterpret_cast<SubstanceHandle_*>(0x2000 + (i % 64) * 16));
                    self.system->NotifySubstanceDataDestroyed(&data);
                }
                data.SetHandle(nullptr);
                return nullptr;
            }
        } forgetter{&system, &stop};
        other.Run(&Forgetter::Run, &forgetter);
        // The results of these calls are not checked; the loop is there to overlap with the other
        // thread.
        for (int round = 0; round < 2000; ++round)
        {
            SubstanceHandle_* handle = reinterpret_cast<SubstanceHandle_*>(0x2000 + (round % 64) * 16);
            system.RemoveMaterialWithImageInput(handle, round);
            system.GetMaterialsWithImageInput(handle);
        }
        stop.store(true);
        // The stop flag is set first, since the thread's loop ends only on it. The thread uses
        // objects on this stack frame, so it must have exited before the test returns.
        other.WaitForExit(false);
        CHECK(system.GetMaterialsWithImageInput(reinterpret_cast<SubstanceHandle_*>(0x2000)).empty());
    }

    TEST(EngineAllocations_AreOnTheProceduralLabel_AFailureIsAWarningAndNull)
    {
        const size_t before = GetMemoryManager().GetAllocatedMemory(kMemSubstance);
        void* block = SubstanceSystem::OnMalloc(1000, 64);
        REQUIRE CHECK(block != nullptr);
        CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(block) % 64);
        // At least 1000 bytes more, not exactly 1000, because the allocator may count padding or
        // headers.
        CHECK(GetMemoryManager().GetAllocatedMemory(kMemSubstance) >= before + 1000);
        SubstanceSystem::OnFree(block);
        CHECK_EQUAL(before, GetMemoryManager().GetAllocatedMemory(kMemSubstance));

        ExpectLogMessageTriggeredByTest(LogType_Error, "Overflow in memory allocator");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Could not allocate 4294901760 bytes in OnMalloc (SubstanceSystem)");
        // 0xFFFF0000 is the 4294901760 of the expected warning. Both log lines are announced
        // before the call because it logs them at once.
        CHECK(SubstanceSystem::OnMalloc(0xFFFF0000u, 16) == nullptr);
    }
}
