/*
 * Checks when a pass set-up is applied, recorded or replayed, by counting what a recording test
 * device sees. Most cases set a material up several times and compare the device's recordings,
 * replays and live lists with the material's own cache entries and its place in the list of cached
 * materials. The counters run on through a test, so an expected number includes the set-ups before
 * it. The cases cover eviction, changed values, reused state blocks, failed recordings, global
 * resets, lost devices and a pass built at an old address.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/Shaders/Material/MaterialPassCacheTestFixture.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace materialtest;
using Norvo::CachedShaderPass;
using Norvo::Material;

SUITE(MaterialPassSetupTests)
{
    TEST_FIXTURE(PassCacheFixture, DeviceThatCannotRecord_AppliesEveryTime_CachesNothing)
    {
        lists.canRecord = false;
        Material* material = MakeMaterial(*MakeShader("NoRecord"));
        for (int i = 0; i < 3; ++i)
            SetUp(*material, Keywords("PC_A"));
        CHECK_EQUAL(3u, Applies());
        CHECK_EQUAL(0, lists.replays);
        // The slot for the pass is made before the device is asked to record, so one cache exists
        // although it has no entry.
        CHECK_EQUAL(1u, material->GetCachedPasses().size());
        CHECK_EQUAL(0, material->GetCachedPasses()[0].CountInUse());
        CHECK(!material->IsInCachedMaterialsList());
        // Set-ups are counted before the cache is consulted, so three calls give three.
        CHECK_EQUAL(3u, lists.GetFrameStats().GetDrawStats().setPassCalls);
    }

    // Each row holds running totals: the miss applies once, the hit adds a replay but no apply,
    // and the uncached call applies a second time.
    TEST_FIXTURE(PassCacheFixture, HitReplaysTheList_MissAndUncachedApply_ContextKeywordsComeBackEachTime)
    {
        Material* material = MakeMaterial(*MakeShader("Replay"));
        material->EnableKeyword("PC_MATERIAL");
        struct Case
        {
            const char* what;
            bool useCache;
            size_t applies;
            int replays;
        };
        const Case cases[] = {{"miss", true, 1, 0}, {"hit", true, 1, 1}, {"uncached", false, 2, 1}};
        const ShaderKeywordSet callerSet = Keywords("PC_CALLER");
        const ChannelAssigns* recorded = nullptr;
        for (const Case& test : cases)
        {
            const ChannelAssigns* result = SetUp(*material, callerSet, test.useCache);
            // SetPassFast adds the material's keyword to the context while it works, so this fails
            // if the caller's set is not put back.
            CHECK(context.keywords == callerSet);
            CHECK_EQUAL(test.applies, Applies());
            CHECK_EQUAL(test.replays, lists.replays);
            if (recorded == nullptr)
                recorded = result;
            // The first result is the reference: a replay has to hand back the same channels that
            // applying the pass did.
            CHECK(result == recorded);
        }
        // The uncached call goes past the whole recording branch, so one recording is left from
        // the miss.
        CHECK_EQUAL(1, lists.recordings);
        CHECK(material->IsInCachedMaterialsList());
        // The entry was keyed by the combined set, not the caller's alone.
        ShaderKeywordSet combined = callerSet;
        combined.Enable(keywords::Create("PC_MATERIAL"));
        CachedShaderPass cache = material->GetCachedPasses()[0];
        CHECK(cache.FindEntry(combined) != nullptr);
        CHECK(cache.FindEntry(callerSet) == nullptr);
    }

    TEST_FIXTURE(PassCacheFixture, FourEntriesInMostRecentOrder_FifthSetEvictsTheLeastRecent)
    {
        Material* material = MakeMaterial(*MakeShader("Mru"));
        const ShaderKeywordSet a = Keywords("PC_A"), b = Keywords("PC_B"), c = Keywords("PC_C"), d = Keywords("PC_D"),
                               e = Keywords("PC_E");
        // Five sets go into four places, so recording E pushes out A, the one used longest ago.
        for (const ShaderKeywordSet* set : {&a, &b, &c, &d, &e})
            SetUp(*material, *set);
        CHECK_EQUAL(5, lists.recordings);
        // Recording A again pushes out B in turn, still without a single replay.
        SetUp(*material, a); // evicted by E
        CHECK_EQUAL(6, lists.recordings);
        CHECK_EQUAL(0, lists.replays);

        // A second material starts with an empty cache of its own. The replay count is still 0
        // here, so only the recordings are reset.
        Material* second = MakeMaterial(*MakeShader("Mru2"));
        lists.recordings = 0;
        // The second use of A is a hit and moves it to the front, giving A, D, C, B. E then evicts
        // B instead of A.
        for (const ShaderKeywordSet* set : {&a, &b, &c, &d, &a, &e})
            SetUp(*second, *set);
        CHECK_EQUAL(5, lists.recordings);
        CHECK_EQUAL(1, lists.replays);
        // A, C and D are all still held, so three hits bring the replays from 1 to 4.
        SetUp(*second, a);
        SetUp(*second, c);
        SetUp(*second, d);
        CHECK_EQUAL(4, lists.replays);
        // B was the one evicted, so this records for the sixth time.
        SetUp(*second, b);
        CHECK_EQUAL(6, lists.recordings);
        CHECK_EQUAL(4, material->GetCachedPasses()[0].CountInUse());
    }

    // The keywords stay the same throughout, so the value change alone has to cause the miss.
    TEST_FIXTURE(PassCacheFixture, ValueChangeBetweenSetUps_MissesAndRecordsAgain)
    {
        Material* material = MakeMaterial(*MakeShader("Values"));
        SetUp(*material, Keywords("PC_A"));
        SetUp(*material, Keywords("PC_A"));
        CHECK_EQUAL(1, lists.replays);
        material->SetFloat(N("_Gloss"), 0.9F);
        SetUp(*material, Keywords("PC_A"));
        CHECK_EQUAL(1, lists.replays);
        CHECK_EQUAL(2, lists.recordings);
        CHECK_EQUAL(1, lists.liveLists); // the stale list was released
    }

    // Once a pass reuses a cached state block, a recorded list may hold that
    // block's device states: every list goes, and the next set-up records
    // again instead of replaying states the device has freed.
    TEST_FIXTURE(PassCacheFixture, ReusedStateBlock_DropsEveryRecordedList)
    {
        // The offset is read from _Gloss, so each new value of it needs a state block of its own.
        Shader* shader = MakeShader("Reused", "", "Offset [_Gloss], [_Gloss]");
        // Both materials share one shader and so its state blocks. One keeps its value and its
        // recorded list while the other uses up the blocks.
        Material* steady = MakeMaterial(*shader);
        Material* animated = MakeMaterial(*shader);
        SetUp(*steady, Keywords("PC_A"));
        SetUp(*steady, Keywords("PC_A"));
        CHECK_EQUAL(1, lists.replays);
        // Key 0 and the default value's block are made; each value fills one more.
        for (size_t i = 0; i + 2 < Prismal::ShaderState::kMaxStateBlocks; ++i)
        {
            animated->SetFloat(N("_Gloss"), 1.0F + float(i));
            SetUp(*animated, Keywords("PC_A"));
        }
        CHECK(steady->IsInCachedMaterialsList());
        // The blocks are now full but none has been reused, so the steady material still replays.
        SetUp(*steady, Keywords("PC_A"));
        CHECK_EQUAL(2, lists.replays);

        const int recordings = lists.recordings;
        // One value more than there is room for, which forces a block to be reused.
        animated->SetFloat(N("_Gloss"), 1000.0F);
        SetUp(*animated, Keywords("PC_A"));
        // The steady material was not touched, yet it has left the list, so the reuse reached
        // materials other than the one that caused it.
        CHECK(!steady->IsInCachedMaterialsList());
        SetUp(*steady, Keywords("PC_A"));
        CHECK_EQUAL(2, lists.replays);
        // One recording is for the animated material's new value and one for the steady material,
        // whose list was dropped.
        CHECK_EQUAL(recordings + 2, lists.recordings);
    }

    TEST_FIXTURE(PassCacheFixture, GrabPassAndFailedRecordings_AreNeverCached)
    {
        Shader* grab = Make(shadertest::ShaderText("Grab", "SubShader { GrabPass { } }"));
        Material* grabbing = MakeMaterial(*grab);
        // A grab pass returns no channels and is not recorded, whether or not the cache is asked
        // for.
        for (bool useCache : {true, false, true})
            CHECK(SetUp(*grabbing, Keywords("PC_A"), useCache) == nullptr);
        CHECK_EQUAL(0, lists.recordings);
        CHECK(!grabbing->IsInCachedMaterialsList());

        lists.recordingFails = true;
        Material* failing = MakeMaterial(*MakeShader("Failing"));
        SetUp(*failing, Keywords("PC_A"));
        SetUp(*failing, Keywords("PC_A"));
        // A failed recording leaves no entry behind, so the second set-up misses and tries again.
        CHECK_EQUAL(2, lists.recordings);
        CHECK_EQUAL(2u, Applies());
        CHECK_EQUAL(0, failing->GetCachedPasses()[0].CountInUse());
        CHECK(!failing->IsInCachedMaterialsList());
    }

    TEST_FIXTURE(PassCacheFixture, ResetAllMaterialsCachedPasses_EmptiesEveryCacheAndTheList)
    {
        // Starts from an empty list, so the later checks see just the two materials made here.
        Material::ResetAllMaterialsCachedPasses();
        CHECK(Material::GetAllCachedMaterials()->empty());
        Shader* shader = MakeShader("Reset");
        Material* first = MakeMaterial(*shader);
        Material* second = MakeMaterial(*shader);
        SetUp(*first, Keywords("PC_A"));
        SetUp(*second, Keywords("PC_A"));
        // Materials that share a shader and keywords still record a list each.
        CHECK_EQUAL(2, lists.liveLists);
        Material::ResetAllMaterialsCachedPasses();
        CHECK(Material::GetAllCachedMaterials()->empty());
        CHECK(!first->IsInCachedMaterialsList() && !second->IsInCachedMaterialsList());
        CHECK_EQUAL(0, lists.liveLists);
        CHECK_EQUAL(1u, first->GetCachedPassKeys().size()); // keys stay
        SetUp(*first, Keywords("PC_A"));
        // The key was kept but its cache is empty, so the two earlier recordings become three.
        CHECK_EQUAL(3, lists.recordings);
    }

    TEST_FIXTURE(PassCacheFixture, SettingAShaderScript_ResetsTheCachesThroughTheInstalledHook)
    {
        Shader* shader = MakeShader("Hooked");
        Material* material = MakeMaterial(*shader);
        SetUp(*material, Keywords("PC_A"));
        CHECK(material->IsInCachedMaterialsList());
        // The material does not use this shader. Changing its script still has to empty the
        // material's cache, as the reset covers all materials.
        Shader* other = MakeShader("Other");
        {
            logtest::LogCapture quiet; // the new text has no compiled programs
            other->SetScript(NorvoStr(shadertest::ShaderText("Other", "SubShader { " + shadertest::PassWith("") + " }")));
        }
        CHECK(!material->IsInCachedMaterialsList());
        CHECK_EQUAL(0, lists.liveLists);
    }

    TEST_FIXTURE(PassCacheFixture, DestroyingAMaterial_ReleasesItsListsAndLeavesTheList)
    {
        Material* material = MakeMaterial(*MakeShader("Destroyed"));
        SetUp(*material, Keywords("PC_A"));
        DestroyMaterials();
        CHECK_EQUAL(0, lists.liveLists);
        CHECK(Material::GetAllCachedMaterials()->empty());
    }

    // A client's lists call the client. Once the device a material's lists
    // were recorded on is gone (or lost its context), the device drawn with
    // records its own instead of the material replaying a list of the old
    // one, and the old lists are released without reaching their device.
    TEST_FIXTURE(PassCacheFixture, DeviceGoneOrReloaded_TheDeviceDrawnWithRecordsAgain_OldListsAreReleased)
    {
        enum Change
        {
            kDestroyedAndAnotherStarted,
            kReloadedAfterALostContext
        };
        for (Change change : {kDestroyedAndAnotherStarted, kReloadedAfterALostContext})
        {
            Material* material = MakeMaterial(*MakeShader("Switched"));
            // Both devices report to one census, so lists can still be counted after the device
            // that made them is gone.
            std::unique_ptr<DisplayListDevice> recorder(new DisplayListDevice(census));
            std::unique_ptr<ScopedGfxDeviceForTests> scope(new ScopedGfxDeviceForTests(recorder.get()));
            SetUp(*material, Keywords("PC_A"));
            SetUp(*material, Keywords("PC_A"));
            CHECK_EQUAL(1, recorder->replays);
            CHECK_EQUAL(1, census.live);

            DisplayListDevice* drawnWith = recorder.get();
            std::unique_ptr<DisplayListDevice> next;
            if (change == kDestroyedAndAnotherStarted)
            {
                // The scope points at the recorder, so it ends before the recorder is destroyed.
                scope.reset();
                recorder.reset();
                next.reset(new DisplayListDevice(census));
                scope.reset(new ScopedGfxDeviceForTests(next.get()));
                drawnWith = next.get();
            }
            else
            {
                // The device object stays the same here, so its address alone could not tell the
                // old lists from new ones.
                recorder->CommonReloadResources(0);
            }
            // 0 for a newly started device, and 1 for the reloaded one, which keeps its earlier
            // count.
            const int replaysBefore = drawnWith->replays;
            SetUp(*material, Keywords("PC_A"));
            CHECK_EQUAL(replaysBefore, drawnWith->replays);
            // A new device has recorded once; the reloaded one recorded before and after the
            // reload, which makes 2.
            CHECK_EQUAL(change == kDestroyedAndAnotherStarted ? 1 : 2, drawnWith->recordings);
            CHECK_EQUAL(1, census.live); // the old list went, the new one is held
            SetUp(*material, Keywords("PC_A"));
            CHECK_EQUAL(replaysBefore + 1, drawnWith->replays);
            DestroyMaterials();
            CHECK_EQUAL(0, census.live);
            // Ended by hand because next is declared after scope and would be destroyed first,
            // leaving the scope with a dead device.
            scope.reset();
        }
    }

    TEST_FIXTURE(PassCacheFixture, NewPassAtADestroyedPassAddress_IsANewKey)
    {
        Shader* shader = MakeShader("Reused");
        Material* material = MakeMaterial(*shader);
        // Fixed storage makes sure that both passes get the same address. Their destructors have
        // to be called by hand, as nothing else ends objects placed here.
        alignas(Prismal::Pass) unsigned char storage[sizeof(Prismal::Pass)];
        Prismal::Pass* first = new (storage) Prismal::Pass(Prismal::Pass::kPassNormal);
        context.keywords = Keywords("PC_A");
        material->SetPassFast(first, context, shader, 0, true);
        material->SetPassFast(first, context, shader, 0, true);
        CHECK_EQUAL(1, lists.replays);
        first->~Pass();

        Prismal::Pass* second = new (storage) Prismal::Pass(Prismal::Pass::kPassNormal);
        CHECK(second == first);
        // The pointer matches the stored key but the serial does not, so the slot is emptied and
        // used again: a second recording, still one key and one live list.
        material->SetPassFast(second, context, shader, 0, true);
        CHECK_EQUAL(1, lists.replays);
        CHECK_EQUAL(2, lists.recordings);
        CHECK_EQUAL(1u, material->GetCachedPassKeys().size());
        CHECK_EQUAL(1, lists.liveLists);
        second->~Pass();
    }
}
