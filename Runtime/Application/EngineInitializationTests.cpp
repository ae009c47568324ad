/*
 * Tests which scene objects the collector, the clean-up passes and DestroyWorld take or leave, and
 * what the graphics stage sets up. The scene tests share a fixture with four objects and read the
 * result as a short string of survivors. The two graphics tests run start-up and clean-up in a
 * child process, print their findings there, and check the printed text in the host.
 */
#include "Runtime/Shaders/Material/Material.h"
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Application/EngineInitialization.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdio>
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <algorithm>
#include <string>
#include <vector>

namespace
{
    // Global because the callback is a plain function without a context argument. The fixture's
    // constructor sets it back to 0, so each test counts from the start.
    int gDidDestroyWorld = 0;
    void CountDidDestroyWorld() { ++gDidDestroyWorld; }

    // Root R with child C; root H of hide-flag 4 with plain child K.
    struct SceneFixture : TestFixtureBase
    {
        SceneFixture()
        {
            r = NewGameObject(0, 0);
            c = NewGameObject(r, 0);
            h = NewGameObject(0, 4);
            // K has flags 0 itself and merely sits under H. This shows that the code judges an
            // object by its own flags and not by those of its parent.
            k = NewGameObject(h, 0);
            gDidDestroyWorld = 0;
            GlobalCallbacks::Get().didDestroyWorld.Register(&CountDidDestroyWorld);
        }
        ~SceneFixture() override
        {
            // Unregistered before the objects go, so the callback list does not keep the counter
            // after the test.
            GlobalCallbacks::Get().didDestroyWorld.Unregister(&CountDidDestroyWorld);
            // Children come before their parents, so each surviving object is destroyed through
            // its own ID.
            for (int id : {k, h, c, r})
                DestroyObjectHighLevel(Object::IDToPointer(id), true);
        }

        // parent: an instance ID, 0 for a root.
        int NewGameObject(int parent, int hideFlags)
        {
            // The transform is attached before SetParent, because parenting goes through the
            // transforms of both objects.
            Transform* transform = NewTestObject<Transform>(false);
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObject->AddComponentInternal(transform);
            gameObject->SetHideFlags(hideFlags);
            if (parent != 0)
                transform->SetParent(static_cast<Norvo::GameObject*>(Object::IDToPointer(parent))->GetTransformPtr(), kLocalPositionStays);
            // Tests keep the ID and not the pointer, since an ID can still be looked up after the
            // object has been destroyed.
            return gameObject->GetInstanceID();
        }

        // Gives one character per object in the order R, C, H, K, with a dash for one that is
        // gone: "--H-" means that H alone survived.
        std::string Alive()
        {
            std::string alive;
            const std::pair<int, char> named[] = {{r, 'R'}, {c, 'C'}, {h, 'H'}, {k, 'K'}};
            for (const auto& object : named)
                alive += Object::IDToPointer(object.first) != nullptr ? object.second : '-';
            return alive;
        }

        int r, c, h, k;
    };
}

SUITE(EngineInitializationTests)
{
    TEST_FIXTURE(SceneFixture, CollectSceneGameObjects_LeavesOutHideFlag4)
    {
        dynamic_array<int> ids(kMemTempAlloc);
        CollectSceneGameObjects(ids);
        CHECK(std::find(ids.begin(), ids.end(), r) != ids.end());
        CHECK(std::find(ids.begin(), ids.end(), c) != ids.end());
        // K is collected although its root is left out, which is why DestroyWorldObjects needs its
        // second loop.
        CHECK(std::find(ids.begin(), ids.end(), k) != ids.end());
        CHECK(std::find(ids.begin(), ids.end(), h) == ids.end());
    }

    TEST_FIXTURE(SceneFixture, CleanupPasses_HideFlag4SurvivesTheFirstNotTheSecond)
    {
        DestroySceneGameObjects(true);
        // The child of a surviving root goes in the first pass.
        CHECK_EQUAL("--H-", Alive());
        DestroySceneGameObjects(false);
        CHECK_EQUAL("----", Alive());
    }

    // Value 4 is one bit of the flags: every root that carries it beside
    // others (a kept root that also hides, DontSave, HideAndDontSave) is
    // passed by the collector, the first clean-up pass and the world's end.
    TEST_FIXTURE(SceneFixture, HideFlagTable_EveryRootCarryingBit4IsPassedBy)
    {
        // 4, 5, 52 and 61 contain bit 4, as 5 = 4 + 1, 52 = 32 + 16 + 4 and 61 = 32 + 16 + 8 + 4 +
        // 1. The other six do not, so a test for equality with 4 would fail on three rows.
        const int flagsTable[] = {0, 1, 2, 4, 5, 8, 16, 32, 52, 61};
        struct Pass
        {
            const char* name;
            // Null marks the collector, which destroys nothing; its result is read from the
            // collected IDs and not from which objects still exist.
            void (*run)();
        };
        const Pass passes[] = {{"collect", nullptr},
                               {"first clean-up pass", [] { DestroySceneGameObjects(true); }},
                               {"world's end", [] { DestroyWorld(false); }}};
        for (const Pass& pass : passes)
        {
            std::vector<int> roots;
            // Fresh roots for each pass, because the two destroying passes remove some of them.
            for (int flags : flagsTable)
                roots.push_back(NewGameObject(0, flags));
            dynamic_array<int> collected(kMemTempAlloc);
            if (pass.run == nullptr)
                CollectSceneGameObjects(collected);
            else
                pass.run();
            std::string expected, actual;
            for (size_t i = 0; i < roots.size(); ++i)
            {
                const bool passedBy = (flagsTable[i] & 4) != 0;
                // True means passed by: absent from the collected IDs for the collector, still
                // alive for the other two. That lets all three share one expected string.
                const bool found = pass.run == nullptr
                                       ? std::find(collected.begin(), collected.end(), roots[i]) == collected.end()
                                       : Object::IDToPointer(roots[i]) != nullptr;
                expected += std::to_string(flagsTable[i]) + (passedBy ? "=kept " : "=gone ");
                actual += std::to_string(flagsTable[i]) + (found ? "=kept " : "=gone ");
            }
            // The whole table is compared as one string with the pass name in front, so a failure
            // shows which flag values went wrong and in which pass.
            CHECK_EQUAL(std::string(pass.name) + ": " + expected, std::string(pass.name) + ": " + actual);
            // Removes the roots that were passed by, and after the collector all ten, so they do
            // not reach the next pass.
            for (int id : roots)
                DestroyObjectHighLevel(Object::IDToPointer(id), true);
        }
    }

    TEST_FIXTURE(SceneFixture, DestroyWorld_DestroysTheSceneObjectsOutsideHideFlag4AndTellsOnce)
    {
        DestroyWorld(false);
        CHECK_EQUAL("--H-", Alive());
        // One notification for the whole world, although three objects were destroyed in two
        // loops.
        CHECK_EQUAL(1, gDidDestroyWorld);
    }

    TEST(InitializeEngineGraphics_SecondCallReturnsAtOnce_CleanupRemovesTheDevice)
    {
        // In a child, so the test host's own engine stays as it was.
        const logtest::ChildResult child = logtest::RunInChildProcess([] {
            const bool first = InitializeEngineGraphics(true);
            const bool second = InitializeEngineGraphics(true);
            // Batch mode is expected to give the null renderer, so the child needs no display.
            const bool hadDevice = GetGfxDevicePtr() != nullptr && GetGfxDevice()->GetRenderer() == kGfxRendererNull;
            CleanupEngineGraphics();
            // Printed after the clean-up: the first three values were saved earlier, while the
            // last two are read now and must be 0.
            printf("results %d %d %d %d %d\n", first, second, hadDevice, IsEngineGraphicsInitialized(), GetGfxDevicePtr() != nullptr);
        });
        CHECK_EQUAL(0, child.exitCode);
        CHECK(child.output.find("results 1 1 1 0 0") != std::string::npos);
        const size_t firstLine = child.output.find("Initialize engine version: 5.3.1v1 (");
        CHECK(firstLine != std::string::npos);
        // Searching on from just past the first match proves that the version line was printed
        // once, so the second call returned before reaching it.
        CHECK(child.output.find("Initialize engine version:", firstLine + 1) == std::string::npos);
    }

    // The render-node jobs of the first frame may need the default material
    // (a shadows-only renderer with an empty slot): the start-up has made it.
    TEST(InitializeEngineGraphics_MakesTheDefaultMaterialOnTheMainThread)
    {
        const logtest::ChildResult child = logtest::RunInChildProcess([] {
            // Suites run before this one in the host may have made it.
            if (Norvo::Material::IsDefaultCreated())
                DestroySingleObject(Norvo::Material::GetDefault());
            // Taken before start-up so that the 1 printed later can be credited to
            // InitializeEngineGraphics; the expected text "0 1" requires both halves.
            const bool before = Norvo::Material::IsDefaultCreated();
            InitializeEngineGraphics(true);
            // Read before CleanupEngineGraphics, so the result shows the state that start-up left
            // behind.
            printf("default material %d %d\n", before, Norvo::Material::IsDefaultCreated());
            CleanupEngineGraphics();
        });
        CHECK_EQUAL(0, child.exitCode);
        CHECK(child.output.find("default material 0 1") != std::string::npos);
    }
}
