/*
 * Checks the realtime GI manager together with a working kit and GI files written for the test.
 * The synchronisation tests write system and probe-set files, name the ones the scene wants, call
 * SyncRuntimeData and compare the manager's registries, the kit's state and the captured log. Kit
 * work is queued, so a test flushes the commands or waits for an update before it reads the kit.
 * The scheduling tests need a scene mapping alone and read the set of scheduled hashes. The hash
 * helpers take a small number, and equal numbers name the same system or probe set.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/GIKit/EnlightenUpdateManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/testing/EnlightenRuntimeFixture.h"
#include "Runtime/GI/testing/GIDataBuilder.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/testing/RealtimeGITestSupport.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using gitest::CountOf;
    using gitest::Positions;
    using gitest::ProbeSet;
    using gitest::ProbeSetHash;
    using gitest::RuntimeFixture;
    using gitest::SystemHash;
}

SUITE(EnlightenRuntimeManagerTests)
{
    TEST(WorkerThreadCount_FollowsTheProcessorShare)
    {
        struct Case
        {
            int processors, percent, expected;
        };
        // The rows cover truncation (6 × 0.33 = 1.98 gives 1), the floor of one worker (8 at 0
        // percent, 1 at 25 percent) and the clamp at both ends (250 percent of 4 gives 4, -10
        // percent gives 1).
        const Case cases[] = {
            {8, 25, 2}, {8, 100, 8}, {8, 0, 1}, {6, 33, 1}, {1, 25, 1}, {4, 250, 4}, {4, -10, 1}, {12, 50, 6},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, CalculateWorkerThreadCount(c.processors, c.percent));
    }

    // The result is used as an index into the two texture slots of an atlas record, so every type
    // but 1 has to land on slot 0.
    TEST(DynamicTextureType_IsOneForTheDirectionalOutputOnly)
    {
        const int expected[] = {0, 1, 0, 0};
        for (int type = 0; type < 4; ++type)
            CHECK_EQUAL(expected[type], EnlightenRuntimeManager::GetDynamicTextureType(type));
    }

    // A path without a folder gives a relative "GI/..." folder, and a name without an extension is
    // kept whole.
    TEST(SceneGIDataFolder_IsBesideTheSceneUnderGI)
    {
        CHECK_EQUAL("Assets/Levels/GI/Castle", GetSceneGIDataFolder("Assets/Levels/Castle.scene"));
        CHECK_EQUAL("GI/Main", GetSceneGIDataFolder("Main.scene"));
        // The build's scene files are named level0, level1...
        CHECK_EQUAL("GI/level1", GetSceneGIDataFolder("level1"));
    }

    // Looks at the installed instance instead of a fixture's own manager, so it depends on runtime
    // initialisation having run before the tests.
    TEST(ProcessWideManager_IsInstalledWithItsPlayerLoopSlot)
    {
        REQUIRE CHECK(EnlightenRuntimeManager::IsAvailable());
        CHECK(gPlayerLoopCallbacks.UpdateEnlightenRuntimeManager == &EnlightenRuntimeManager::UpdateEnlightenRuntimeManager);
        // No scene brought GI data: no threads, nothing registered.
        CHECK(EnlightenRuntimeManager::Get().GetLoadedSystems().empty());
    }

    // Each case writes its data to the folder beside the scene's path. With build index -1 the
    // manager looks there and finds it. With build index 1 it looks under the build's name for
    // that scene, where nothing was written, so the system stays unloaded.
    TEST_FIXTURE(RuntimeFixture, SyncByHandle_ReadsFromTheScenesOwnOrItsBuildPathsGIFolder)
    {
        const std::string root = folder.Path();
        BuildSettings* build = NewTestObject<BuildSettings>(true);
        build->scenes = {"Assets/First.scene", "Assets/Build/Keep.scene"};
        build->AwakeFromLoad(kAwakeLoadedFromFile);
        Object* previousBuild = GetManagerPtrFromContext(ManagerContext::kBuildSettings);
        // The build settings are global to the process. The previous object is put back at the
        // end, or later tests would see these two scenes.
        SetManagerPtrInContext(ManagerContext::kBuildSettings, build);
        struct Case
        {
            std::string path;
            int buildIndex;
            std::string folder;
            bool loaded;
        };
        const Case cases[] = {
            {root + "/Levels/Castle.scene", -1, root + "/Levels/GI/Castle", true},
            // A scene of the build reads the build's "GI/level1" instead.
            {root + "/Moved/Temp.scene", 1, root + "/Moved/GI/Temp", false},
        };
        RuntimeSceneManager& scenes = *GetSceneManager();
        // Each case uses a new system number, 6 and then 7, so a system left registered by the
        // first case cannot make the second look loaded.
        int system = 6;
        for (const Case& c : cases)
        {
            logtest::LogCapture log;
            REQUIRE CHECK(gitest::GIDataBuilder(c.folder).WriteSystem(SystemHash(system)));
            UseSystems({SystemHash(system)});
            NorvoScene* scene = scenes.CreateScene(c.path.c_str(), "", NorvoGUID(), c.buildIndex);
            REQUIRE CHECK(scene != nullptr);
            manager->SyncRuntimeData(scene->GetHandle());
            scenes.RemoveSceneWithoutDestroyingGameObjects(scene);
            CHECK_EQUAL(c.loaded, manager->GetLoadedSystems().exists(SystemHash(system)));
            ++system;
        }
        // An unknown handle reads nothing.
        logtest::LogCapture log;
        manager->SyncRuntimeData(-12345);
        CHECK_EQUAL(0u, log.Count());
        SetManagerPtrInContext(ManagerContext::kBuildSettings, previousBuild);
    }

    // The wanted list names system 1 twice, yet two systems are registered. The second
    // synchronisation finds everything in place, which shows as an unchanged count of queued
    // commands.
    TEST_FIXTURE(RuntimeFixture, Sync_RegistersOnce_DuplicatesOnce_AndAnUnchangedSyncSendsNothing)
    {
        logtest::LogCapture log;
        for (int i = 0; i < 2; ++i)
            REQUIRE CHECK(builder.WriteSystem(SystemHash(i)));
        REQUIRE CHECK(builder.WriteProbeSet(ProbeSetHash(0), Positions(3, 0)));
        UseSystems({SystemHash(1), SystemHash(0), SystemHash(1)});
        UseProbes(3, {ProbeSet(ProbeSetHash(0), 0, 3)});

        manager->SyncRuntimeData(folderText);
        CHECK_EQUAL(2u, manager->GetLoadedSystems().size());
        CHECK_EQUAL(1u, manager->GetLoadedProbeSets().size());
        CHECK_EQUAL(3u, manager->GetProbeCoefficients().size());
        CHECK(probes->GetRealtimeCoefficients() == &manager->GetProbeCoefficients());
        // Registration is queued, so the kit answers HasSystem and HasProbeSet reliably after its
        // commands have run; the manager's own lists are filled already.
        Kit().FlushCommands();
        for (int i = 0; i < 2; ++i)
        {
            CHECK(Kit().HasSystem(Hash128ToGuid(SystemHash(i))));
            CHECK(manager->GetScheduledMaterialUpdates().count(SystemHash(i)) == 1);
        }
        CHECK(Kit().HasProbeSet(Hash128ToGuid(ProbeSetHash(0))));
        CHECK(manager->GetDataManager().GetSystemHashes().exists(SystemHash(0)));
        const Enlighten::InputWorkspace* workspace = nullptr;
        CHECK(manager->GetInputWorkspace(SystemHash(0), &workspace) && workspace != nullptr);
        // Remembers the pointer from the successful call to prove that a lookup of an unknown hash
        // leaves the output as it was.
        const Enlighten::InputWorkspace* untouched = workspace;
        CHECK(!manager->GetInputWorkspace(SystemHash(9), &workspace));
        CHECK(workspace == untouched);

        const int commands = Kit().GetEnqueuedCommandCount();
        manager->SyncRuntimeData(folderText);
        CHECK_EQUAL(commands, Kit().GetEnqueuedCommandCount());
        // Materials and the environment are still asked for again.
        CHECK(manager->GetEnvironmentHash() == Hash128(~uint64_t(0), ~uint64_t(0)));
        CHECK_EQUAL(2u, manager->GetScheduledMaterialUpdates().size());
        const std::string text = log.Text();
        CHECK_EQUAL(0u, CountOf(text, "Error") + CountOf(text, "Failed"));
    }

    // Removes one file kind per case from an otherwise complete system. Without "vis" or "caw" the
    // load failure is logged but the system is still registered. Without "rsc.sse" the data itself
    // is unavailable, and without "iws.sse" the system stays out with no such message.
    TEST(Sync_MissingKindsAreReportedOnce_AndSystemsWithoutCoreOrWorkspaceStayOut)
    {
        struct Case
        {
            const char* removedExtension;
            bool registered;
            bool notAvailable;
        };
        const Case cases[] = {
            {"vis", true, false},
            {"caw", true, false},
            {"rsc.sse", false, true},
            // Our kit solves nothing without the albedo table.
            {"iws.sse", false, false},
        };
        for (const Case& c : cases)
        {
            // A fixture per case gives each one its own manager, so neither the registry nor the
            // loaded data carries over from the case before.
            RuntimeFixture local;
            logtest::LogCapture log;
            REQUIRE CHECK(local.builder.WriteSystem(SystemHash(3)));
            REQUIRE CHECK(local.builder.RemoveFile(SystemHash(3), c.removedExtension));
            local.UseSystems({SystemHash(3)});
            local.manager->SyncRuntimeData(local.folderText);
            const std::string text = log.Text();
            // The hash is part of the searched text, so the count covers this system's failure and
            // not some other message.
            const std::string failed = "Failed loading system data for hash: 0x" + std::string(Hash128ToString(SystemHash(3)).c_str());
            CHECK_EQUAL(1u, CountOf(text, failed));
            CHECK_EQUAL(c.notAvailable ? 1u : 0u, CountOf(text, "Error adding system: Data not available."));
            CHECK_EQUAL(c.registered ? 1u : 0u, local.manager->GetLoadedSystems().size());
            // Whatever was read goes once no scene wants the system.
            local.UseSystems({});
            local.manager->SyncRuntimeData("");
            CHECK(local.manager->GetDataManager().GetSystemData(SystemHash(3)) == nullptr);
        }
    }

    TEST_FIXTURE(RuntimeFixture, Sync_DamagedSamplePointsFailTheAllocation_AndTheNextSyncRetries)
    {
        logtest::LogCapture log;
        gitest::Bytes core = gitest::GIDataBuilder::RadSystemCoreFile(SystemHash(4), gitest::SystemDescription());
        REQUIRE CHECK(builder.WriteSystem(SystemHash(4)));
        // The point count (just after the 48-byte header and the first
        // block's 8-byte header) claims more points than the block holds.
        const size_t countAt = 8 + 48 + 8;
        core[countAt + 3] = 0x7F;
        REQUIRE CHECK(builder.WriteFile(SystemHash(4), "rsc.sse", core));
        UseSystems({SystemHash(4)});
        manager->SyncRuntimeData(folderText);
        // Each repair of the synchronisation tries once.
        const size_t tries = CountOf(log.Text(), "Error adding system: Failed to allocate system.");
        CHECK(tries >= 1u);
        CHECK(manager->GetLoadedSystems().empty());
        // The data stays; the next repair tries again (and fails again).
        manager->Prepare();
        CHECK_EQUAL(tries + 1, CountOf(log.Text(), "Error adding system: Failed to allocate system."));
    }

    // The file stored under hash 5 carries the identity of system 1, so two content hashes lead to
    // one kit GUID. The second registration must be refused without disturbing the first, which
    // the solve count confirms after an update.
    TEST_FIXTURE(RuntimeFixture, TwoHashesOfOneSystem_RegisterOnce_AndTheKitKeepsTheFirstObject)
    {
        logtest::LogCapture log;
        REQUIRE CHECK(builder.WriteSystem(SystemHash(1)));
        REQUIRE CHECK(builder.WriteSystem(SystemHash(5)));
        // Rebaked data under another content hash, for the same system.
        REQUIRE CHECK(builder.WriteFile(SystemHash(5), "rsc.sse",
                                        gitest::GIDataBuilder::RadSystemCoreFile(SystemHash(1), gitest::SystemDescription())));
        UseSystems({SystemHash(1), SystemHash(5)});
        manager->SyncRuntimeData(folderText);
        CHECK_EQUAL(1u, manager->GetLoadedSystems().size());
        CHECK(CountOf(log.Text(), "Error adding system: A system with this GUID is already registered.") >= 1u);
        AddSun(1, 1, 1);
        UpdateAndWait();
        const Enlighten::BaseSystem* system = manager->FindSystem(SystemHash(1));
        REQUIRE CHECK(system != nullptr);
        CHECK(system->GetSolveCount() > 0);
    }

    // Set 0 owns probes 0 and 1, and the file under hash 5 claims the same GUID for probes 2 and
    // 3. After the refusal coefficient 0 receives light while coefficient 2 stays at zero, so the
    // refused set neither replaced the first nor wrote to its own range.
    TEST_FIXTURE(RuntimeFixture, TwoHashesOfOneProbeSet_RegisterOnce_AndItsProbesKeepBeingSolved)
    {
        logtest::LogCapture log;
        REQUIRE CHECK(builder.WriteProbeSet(ProbeSetHash(0), Positions(2, 0)));
        REQUIRE CHECK(builder.WriteProbeSet(ProbeSetHash(5), Positions(2, 2)));
        // Rebaked data under another content hash, for the same probe set.
        REQUIRE CHECK(builder.WriteFile(ProbeSetHash(5), "rpc.sse", gitest::GIDataBuilder::ProbeSetCoreFile(ProbeSetHash(0), 2)));
        UseProbes(4, {ProbeSet(ProbeSetHash(0), 0, 2), ProbeSet(ProbeSetHash(5), 2, 2)});
        manager->SyncRuntimeData(folderText);
        REQUIRE CHECK_EQUAL(1u, manager->GetLoadedProbeSets().size());
        CHECK(manager->GetLoadedProbeSets().exists(ProbeSetHash(0)));
        // Each repair of the synchronisation refuses it.
        CHECK(CountOf(log.Text(), "Error adding probe set: A probe set with this GUID is already registered.") >= 1u);
        AddSun(1, 1, 1);
        UpdateAndWait();
        const dynamic_array<SphericalHarmonicsL1>& coefficients = manager->GetProbeCoefficients();
        REQUIRE CHECK_EQUAL(4u, coefficients.size());
        CHECK(coefficients[0].sh[0] > 0.0f);
        CHECK_EQUAL(0.0f, coefficients[2].sh[0]);
    }

    // Synchronising with an empty folder and no wanted hashes has to remove everything:
    // registries, coefficients and the loaded data.
    TEST_FIXTURE(RuntimeFixture, Unload_OfTheOnlyGIScene_UnregistersAllAndShrinksTheCoefficients)
    {
        REQUIRE CHECK(UseOneSystemAndProbeSet());
        manager->SyncRuntimeData(folderText);
        REQUIRE CHECK_EQUAL(1u, manager->GetLoadedProbeSets().size());

        UseSystems({});
        UseProbes(-1, {});
        manager->SyncRuntimeData("");
        CHECK(manager->GetLoadedSystems().empty());
        CHECK(manager->GetLoadedProbeSets().empty());
        CHECK(manager->GetProbeCoefficients().empty());
        CHECK(manager->GetDataManager().GetSystemData(SystemHash(0)) == nullptr);
        CHECK(manager->GetDataManager().GetProbeSetData(ProbeSetHash(0)) == nullptr);
        // The removals are still queued at this point, although the manager's lists are empty
        // already. The flush lets the kit run them before it is asked.
        Kit().FlushCommands();
        CHECK(!Kit().HasSystem(Hash128ToGuid(SystemHash(0))));
        CHECK(!Kit().HasProbeSet(Hash128ToGuid(ProbeSetHash(0))));
    }

    // Compares the solved result with values worked out from the same sun and sky. Probes are
    // checked as 12 floats, four per colour channel, and the system as encoded texels.
    TEST_FIXTURE(RuntimeFixture, OneLightScene_ProbesMatchTheKitsProjection_AndSystemsItsRGBM)
    {
        REQUIRE CHECK(UseOneSystemAndProbeSet());
        manager->SyncRuntimeData(folderText);
        const Enlighten::InputLight sun = AddSun(0.5f, 0.25f, 1.0f);
        // A flat grey sky (gamma 0.5, linear 0.214) lights everything evenly.
        renderSettings->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        const float sky = 0.21404f;
        UpdateAndWait();

        const dynamic_array<SphericalHarmonicsL1>& coefficients = manager->GetProbeCoefficients();
        REQUIRE CHECK_EQUAL(2u, coefficients.size());
        for (int p = 0; p < 2; ++p)
        {
            const float position[3] = {float(p), 1.0f, 0.0f};
            float expected[12] = {};
            Enlighten::AddLightToL1(sun, position, 1.0f, expected);
            // Guards against an expectation of all zeros, which an unsolved probe would match.
            CHECK(expected[0] > 0.0f);
            // The sky adds to the constant term of each channel only.
            for (int channel = 0; channel < 3; ++channel)
                expected[channel * 4] += 3.544908f * 0.282095f * sky;
            CHECK_ARRAY_CLOSE(expected, coefficients[size_t(p)].sh, 12, 1e-5f);
        }
        // White albedo facing the light: every texel is the light's colour and the sky's.
        const Enlighten::BaseSystem* system = manager->FindSystem(SystemHash(0));
        REQUIRE CHECK(system != nullptr);
        // Direct light and sky simply add up, giving about 0.714, 0.464 and 1.214. The sum passes
        // through the kit's own encoder, so the stored bytes can be compared exactly.
        const float colour[3] = {0.5f + sky, 0.25f + sky, 1.0f + sky};
        uint8_t texel[4];
        Enlighten::EncodeRGBM(colour, texel);
        const std::vector<uint8_t>& output = system->GetLastOutput();
        // 4 × 4 texels of four bytes each make 64 bytes; the loop below steps through them one
        // texel at a time.
        REQUIRE CHECK_EQUAL(size_t(4 * 4 * 4), output.size());
        for (size_t i = 0; i < output.size(); i += 4)
            CHECK_ARRAY_EQUAL(texel, &output[i], 4);
        CHECK(manager->IsConverged());
    }

    // No system is registered, so no output texture can change and the repaint must come from the
    // probe set's updated flag. The output update count of 0 confirms it.
    TEST_FIXTURE(RuntimeFixture, SolvedProbes_AskForARepaint_OnceASolveUpdatedThem)
    {
        REQUIRE CHECK(builder.WriteProbeSet(ProbeSetHash(0), Positions(2, 0)));
        UseSystems({});
        UseProbes(2, {ProbeSet(ProbeSetHash(0), 0, 2)});
        manager->SyncRuntimeData(folderText);
        AddSun(0.5f, 0.25f, 1.0f);
        gitest::RepaintCounter repaints;
        UpdateAndWait();
        CHECK_EQUAL(1, repaints.count);
        CHECK_EQUAL(0, manager->GetOutputUpdateCount());
    }

    // Covers three states: nothing loaded, a hash that is not loaded, and a loaded system. The
    // first two return false and leave both pointers null.
    TEST_FIXTURE(RuntimeFixture, InputLighting_IsACopyOfThePointsLight_ForLoadedSystemsOnly)
    {
        const Enlighten::InputWorkspace* workspace = nullptr;
        Enlighten::InputLightingBuffer* buffer = nullptr;
        CHECK(!manager->GetInputLightingData(SystemHash(0), &workspace, &buffer));

        REQUIRE CHECK(UseOneSystemAndProbeSet());
        manager->SyncRuntimeData(folderText);
        AddSun(0.5f, 0.25f, 1.0f);
        UpdateAndWait();
        CHECK(!manager->GetInputLightingData(SystemHash(5), &workspace, &buffer));
        CHECK(workspace == nullptr && buffer == nullptr);

        REQUIRE CHECK(manager->GetInputLightingData(SystemHash(0), &workspace, &buffer));
        // The caller owns the returned buffer, so it is wrapped at once and freed even if a later
        // check leaves the test.
        std::unique_ptr<Enlighten::InputLightingBuffer> copy(buffer);
        const Enlighten::InputWorkspace* stored = nullptr;
        REQUIRE CHECK(manager->GetInputWorkspace(SystemHash(0), &stored));
        CHECK(workspace == stored);
        const Enlighten::BaseSystem* system = manager->FindSystem(SystemHash(0));
        REQUIRE CHECK(system != nullptr);
        // Three floats per input point. The sun is 0.5 red and 1.0 blue, so in every triple the
        // third value has to exceed the first.
        REQUIRE CHECK_EQUAL(size_t(system->GetInputPointCount()) * 3, copy->pointLight.size());
        // The sun straight above lights every upward point with its colour.
        for (size_t i = 0; i < copy->pointLight.size(); i += 3)
            CHECK(copy->pointLight[i] > 0.0f && copy->pointLight[i + 2] > copy->pointLight[i]);

        // Later solves leave the copy as it was.
        const std::vector<float> before = copy->pointLight;
        AddSun(1.0f, 1.0f, 1.0f);
        UpdateAndWait();
        CHECK(before == copy->pointLight);
    }

    // Set 0 first owns probes 0 and 1 and then moves to 3 and 4. The kit writes through addresses
    // given at registration, so a set that is not registered again would keep writing to its old
    // place.
    TEST_FIXTURE(RuntimeFixture, ProbeLayoutChanges_ReRegisterEveryProbeSetAtItsNewPlace)
    {
        REQUIRE CHECK(builder.WriteProbeSet(ProbeSetHash(0), Positions(2, 0)));
        REQUIRE CHECK(builder.WriteProbeSet(ProbeSetHash(1), Positions(3, 2)));
        UseProbes(2, {ProbeSet(ProbeSetHash(0), 0, 2)});
        manager->SyncRuntimeData(folderText);
        AddSun(1, 1, 1);
        UpdateAndWait();
        REQUIRE CHECK_EQUAL(2u, manager->GetProbeCoefficients().size());

        // A second probe set comes first: the array grows (and moves) and
        // the first set's probes now start at 3.
        UseProbes(5, {ProbeSet(ProbeSetHash(1), 0, 3), ProbeSet(ProbeSetHash(0), 3, 2)});
        manager->SyncRuntimeData(folderText);
        CHECK_EQUAL(2u, manager->GetLoadedProbeSets().size());
        UpdateAndWait();
        const dynamic_array<SphericalHarmonicsL1>& coefficients = manager->GetProbeCoefficients();
        REQUIRE CHECK_EQUAL(5u, coefficients.size());
        // Probes 0 to 2 belong to the new set and 3 to 4 to the moved one. Light in all five shows
        // that both ranges are written at their new offsets.
        for (size_t p = 0; p < 5; ++p)
            CHECK(coefficients[p].sh[0] > 0.0f);

        // Back to one set: the array shrinks and the survivor moves to 0.
        UseProbes(2, {ProbeSet(ProbeSetHash(0), 0, 2)});
        manager->SyncRuntimeData(folderText);
        REQUIRE CHECK_EQUAL(2u, manager->GetProbeCoefficients().size());
        UpdateAndWait();
        CHECK(manager->GetProbeCoefficients()[0].sh[0] > 0.0f);
        CHECK(manager->GetProbeCoefficients()[1].sh[0] > 0.0f);
    }

    TEST_FIXTURE(RuntimeFixture, ProbeSetsOutsideTheProbes_AreRefused)
    {
        struct Case
        {
            int probeCount;
            ProbeSetIndex set;
        };
        // Set 2 has three positions. Starting at 1 it would end at 4 with just 3 probes; a count
        // of 2 disagrees with the three positions; and 3 probes do not fit into 2.
        const Case cases[] = {
            // Three positions written for each case's set.
            {3, ProbeSet(ProbeSetHash(2), 1, 3)},
            {5, ProbeSet(ProbeSetHash(2), 0, 2)},
            {2, ProbeSet(ProbeSetHash(2), 0, 3)},
        };
        REQUIRE CHECK(builder.WriteProbeSet(ProbeSetHash(2), Positions(3, 0)));
        for (const Case& c : cases)
        {
            logtest::LogCapture log;
            UseProbes(c.probeCount, {c.set});
            manager->SyncRuntimeData(folderText);
            CHECK(CountOf(log.Text(), "Error adding probe set: Probe set does not fit the light probes.") >= 1u);
            CHECK(manager->GetLoadedProbeSets().empty());
        }
    }

    TEST_FIXTURE(RuntimeFixture, WorkerShareChange_RebuildsTheKitAndRegistersEverythingAgain)
    {
        logtest::LogCapture log;
        REQUIRE CHECK(UseOneSystemAndProbeSet());
        // Fixes the processor count, so that 25 percent means 2 workers and 50 percent means 4 on
        // whatever machine runs the test.
        manager->SetProcessorCount(8);
        settings->SetRuntimeCPUUsage(25);
        manager->SyncRuntimeData(folderText);
        CHECK_EQUAL(2, manager->GetWorkerThreadCount());
        const HLRTManager* first = &Kit();

        settings->SetRuntimeCPUUsage(50);
        // A plain Update notices the new share and rebuilds the kit through Prepare. No new
        // synchronisation takes place, so what the new kit holds must come from data kept in
        // memory.
        manager->Update();
        CHECK_EQUAL(4, manager->GetWorkerThreadCount());
        CHECK(manager->HasUpdateManager());
        Kit().FlushCommands();
        CHECK(Kit().HasSystem(Hash128ToGuid(SystemHash(0))));
        CHECK(Kit().HasProbeSet(Hash128ToGuid(ProbeSetHash(0))));
        CHECK_EQUAL(1u, manager->GetLoadedSystems().size());
        CHECK_EQUAL(1u, manager->GetLoadedProbeSets().size());
        const std::string text = log.Text();
        CHECK_EQUAL(1u, CountOf(text, "Setting up 2 worker threads for Enlighten.\n"));
        CHECK_EQUAL(1u, CountOf(text, "Setting up 4 worker threads for Enlighten.\n"));
        (void)first;
        // The same share again rebuilds nothing.
        manager->Update();
        CHECK_EQUAL(1u, CountOf(log.Text(), "Setting up 4 worker threads for Enlighten.\n"));
    }

    // Counts queued commands to tell whether anything was sent. An unchanged record adds none, a
    // changed one adds two, and the forced call adds two although the values are the same.
    TEST_FIXTURE(RuntimeFixture, WorkerProperties_AreSentOnlyWhenAGISettingChanged)
    {
        REQUIRE CHECK(builder.WriteSystem(SystemHash(0)));
        UseSystems({SystemHash(0)});
        manager->SyncRuntimeData(folderText);
        HLRTManager& kit = Kit();
        CHECK_EQUAL(2, manager->GetWorkerProperties().m_MaxUpdatesInFlight);
        CHECK_CLOSE(0.2f, manager->GetWorkerProperties().m_Reserved5, 1e-6f);

        int commands = kit.GetEnqueuedCommandCount();
        manager->SetWorkerProperties(false);
        CHECK_EQUAL(commands, kit.GetEnqueuedCommandCount());

        // The setting is edited in place with no notification, so the manager can find out only by
        // comparing it with the record it sent last.
        settings->GetGISettings().m_IndirectOutputScale = 3.0f;
        manager->SetWorkerProperties(false);
        // The record and the reset of every update counter.
        CHECK_EQUAL(commands + 2, kit.GetEnqueuedCommandCount());
        CHECK_EQUAL(3.0f, manager->GetWorkerProperties().m_IndirectOutputScale);
        commands = kit.GetEnqueuedCommandCount();
        manager->SetWorkerProperties(false);
        CHECK_EQUAL(commands, kit.GetEnqueuedCommandCount());
        manager->SetWorkerProperties(true);
        CHECK_EQUAL(commands + 2, kit.GetEnqueuedCommandCount());
    }

    // With realtime GI off, Update returns before it touches the kit. The system therefore never
    // settles, and the wait has to stop at its bound of 1000 updates and restore asynchronous
    // mode.
    TEST_FIXTURE(RuntimeFixture, RealtimeGIOff_UpdateDoesNoKitWork_AndConvergenceGivesUpAfterItsBound)
    {
        REQUIRE CHECK(builder.WriteSystem(SystemHash(0)));
        UseSystems({SystemHash(0)});
        manager->SyncRuntimeData(folderText);
        HLRTManager& kit = Kit();
        settings->GetGISettings().m_EnableRealtimeLightmaps = false;
        const int commands = kit.GetEnqueuedCommandCount();
        manager->Update();
        CHECK_EQUAL(commands, kit.GetEnqueuedCommandCount());

        // Never solved while GI is off: the wait for convergence must end.
        logtest::LogCapture log;
        manager->UpdateUntilLightingHasConverged();
        CHECK(!manager->IsConverged());
        CHECK_EQUAL(1u, CountOf(log.Text(), "Realtime GI has not converged after 1000 updates; giving up."));
        CHECK(!manager->GetSynchronousMode());

        // A bake lets the work run and the lighting converges.
        manager->SetIsBakingLightmaps(true);
        manager->UpdateUntilLightingHasConverged();
        CHECK(manager->IsConverged());
        CHECK_EQUAL(1u, CountOf(log.Text(), "giving up"));
    }

    // Blocks the kit with a command that spins until it is released, so the updates behind it stay
    // in flight. An asynchronous Update would skip its work in that state; the synchronous one has
    // to carry on until the system is solved.
    TEST_FIXTURE(RuntimeFixture, SynchronousMode_WorksThroughTheKitsUpdateLimit)
    {
        REQUIRE CHECK(builder.WriteSystem(SystemHash(0)));
        UseSystems({SystemHash(0)});
        manager->SyncRuntimeData(folderText);
        HLRTManager& kit = Kit();
        kit.FlushCommands();
        // Hold the kit so that two updates stay in flight.
        std::atomic<bool> release{false};
        kit.EnqueueCommand([&release] {
            while (!release.load())
                std::this_thread::yield();
        });
        // This update and the next both queue behind the spinning command and reach the limit of 2
        // set in the worker properties.
        UpdateManager();
        manager->Update();
        REQUIRE CHECK(kit.IsUpdateLimited());
        const Enlighten::BaseSystem* system = manager->FindSystem(SystemHash(0));
        REQUIRE CHECK(system != nullptr);
        CHECK_EQUAL(0, system->GetSolveCount());
        // The release has to come from another thread, because the synchronous Update below blocks
        // this one until the kit gets through its queue.
        std::thread releaser([&release] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            release = true;
        });
        // Returns only once the system has been solved.
        manager->SetSynchronousMode(true);
        manager->Update();
        CHECK(system->GetSolveCount() > 0);
        // The thread and the queued command both hold references to the local flag, so the thread
        // is joined before the flag goes out of scope.
        releaser.join();
    }

    // A loading frame in synchronous mode, then frames without it: the
    // lightmaps go on following the light.
    TEST_FIXTURE(RuntimeFixture, SynchronousUpdate_LeavesTheSystemsSolvedByEveryLaterUpdate)
    {
        REQUIRE CHECK(UseOneSystemAndProbeSet());
        manager->SyncRuntimeData(folderText);
        AddSun(0.5f, 0.25f, 1.0f);
        UpdateManager();
        Kit().FlushCommands();
        // The loading frame, after the game's first frames.
        UpdateAndWait();
        const Enlighten::BaseSystem* system = manager->FindSystem(SystemHash(0));
        REQUIRE CHECK(system != nullptr);
        // The baseline for the frames that follow. Were the counters left at 0 after the
        // synchronous update, the solve count would stop at this value.
        const int solvedInTheLoadingFrame = system->GetSolveCount();
        CHECK(solvedInTheLoadingFrame > 0);

        manager->SetSynchronousMode(false);
        AddSun(0.0f, 1.0f, 0.0f);
        // Each frame is flushed, so its solve has finished before the next begins and the counts
        // and texels read below are settled.
        for (int frame = 0; frame < 2; ++frame)
        {
            UpdateManager();
            Kit().FlushCommands();
        }
        CHECK(system->GetSolveCount() > solvedInTheLoadingFrame);
        // A white surface under a green sun and no sky: green texels.
        const float colour[3] = {0.0f, 1.0f, 0.0f};
        uint8_t texel[4];
        Enlighten::EncodeRGBM(colour, texel);
        const std::vector<uint8_t>& output = system->GetLastOutput();
        REQUIRE CHECK(!output.empty());
        CHECK_ARRAY_EQUAL(texel, &output[0], 4);
    }

    // Renderer 40 is the one in the mapping and 41 is unknown. The return value tells them apart,
    // and the refused call leaves the set untouched.
    TEST_FIXTURE(RuntimeFixture, MaterialScheduling_TakesMappedRenderersOnly)
    {
        EnlightenSceneMapping mapping = gitest::MakeMapping(1, 1, 40);
        settings->SetEnlightenSceneMapping(mapping);
        CHECK(manager->ScheduleMaterialUpdate(40));
        CHECK(!manager->ScheduleMaterialUpdate(41));
        CHECK(manager->GetScheduledMaterialUpdates().count(gitest::InputHash(0)) == 1);
        CHECK_EQUAL(1u, manager->GetScheduledMaterialUpdates().size());
        // Asked again in the same frame: still one entry, rendered once.
        CHECK(manager->ScheduleMaterialUpdate(40));
        CHECK_EQUAL(1u, manager->GetScheduledMaterialUpdates().size());
    }

    TEST_FIXTURE(RuntimeFixture, TerrainScheduling_TakesTheChunksUnderTheRectangle)
    {
        // 18 one-renderer systems (renderers 40, 42, ...); a 4 × 4 chunked
        // terrain from system 1, whose first renderer is 42.
        const int first = 1;
        struct Case
        {
            Rectf rect;
            std::vector<int> chunks;
        };
        // With four chunks per side, 0.3 to 0.5 scales to 1.2 to 2.0 and touches column 1 alone,
        // because the end is exclusive; ending at 0.51 gives 2.04 and adds column 2. The rectangle
        // from 0.7 is cut at the terrain's edge, leaving rows and columns 2 and 3: chunk 2 × 4 + 2
        // = 10, then 11, 14 and 15. The last two lie outside altogether.
        const Case cases[] = {
            {Rectf(0.3f, 0.0f, 0.2f, 0.1f), {1}},
            {Rectf(0.3f, 0.0f, 0.21f, 0.1f), {1, 2}},
            {Rectf(0.0f, 0.3f, 0.1f, 0.1f), {4}},
            {Rectf(0.7f, 0.7f, 5.0f, 5.0f), {10, 11, 14, 15}},
            {Rectf(2.0f, 0.0f, 0.5f, 0.5f), {}},
            {Rectf(-3.0f, -3.0f, 1.0f, 1.0f), {}},
        };
        for (const Case& c : cases)
        {
            EnlightenSceneMapping mapping = gitest::MakeMapping(18, 18, 40);
            dynamic_array<EnlightenTerrainChunksInformation> chunks(kMemTempAlloc);
            EnlightenTerrainChunksInformation terrain;
            terrain.firstSystemId = first;
            terrain.numChunksInX = 4;
            terrain.numChunksInY = 4;
            chunks.push_back(terrain);
            mapping.SetTerrainChunks(chunks);
            settings->SetEnlightenSceneMapping(mapping);
            // A fresh manager starts with an empty set. Without it the hashes of earlier cases
            // would add to the size checked below.
            ReplaceManager();
            manager->ScheduleTerrainMaterialUpdate(42, c.rect);
            CHECK_EQUAL(c.chunks.size(), manager->GetScheduledMaterialUpdates().size());
            for (int chunk : c.chunks)
                CHECK_EQUAL(1u, manager->GetScheduledMaterialUpdates().count(gitest::InputHash(first + chunk)));
        }
        // A terrain without chunks is one system, found through its renderer.
        ReplaceManager();
        // Renderer 40 belongs to system 0, which lies before the chunk grid that starts at system
        // 1, so the call falls back to the renderer's own system and ignores the rectangle.
        manager->ScheduleTerrainMaterialUpdate(40, Rectf(0.0f, 0.0f, 1.0f, 1.0f));
        CHECK_EQUAL(1u, manager->GetScheduledMaterialUpdates().count(gitest::InputHash(0)));
        CHECK_EQUAL(1u, manager->GetScheduledMaterialUpdates().size());
    }

    // The chunk layout is taken from scene files and may disagree with the system list. Systems
    // that exist are still scheduled and the rest are passed over.
    TEST_FIXTURE(RuntimeFixture, TerrainScheduling_SkipsChunksTheFileDoesNotHold)
    {
        struct Case
        {
            int first, chunksX, chunksY;
            size_t scheduled;
        };
        // Systems 14..17 exist of a 3 × 3 grid from 14; counts below one
        // schedule nothing.
        const Case cases[] = {{14, 3, 3, 4}, {1, 0, 4, 0}, {1, 4, -2, 0}, {1, 2147483647, 2, 17}};
        for (const Case& c : cases)
        {
            EnlightenSceneMapping mapping = gitest::MakeMapping(18, 18, 40);
            dynamic_array<EnlightenTerrainChunksInformation> chunks(kMemTempAlloc);
            EnlightenTerrainChunksInformation terrain;
            terrain.firstSystemId = c.first;
            terrain.numChunksInX = c.chunksX;
            terrain.numChunksInY = c.chunksY;
            chunks.push_back(terrain);
            mapping.SetTerrainChunks(chunks);
            settings->SetEnlightenSceneMapping(mapping);
            ReplaceManager();
            // Each system has one renderer and the numbers go up by two from 40, so first 14 gives
            // renderer 68, the first one of the terrain.
            manager->ScheduleTerrainMaterialUpdate(40 + 2 * c.first, Rectf(0.0f, 0.0f, 1.0f, 1.0f));
            CHECK_EQUAL(c.scheduled, manager->GetScheduledMaterialUpdates().size());
        }
    }
}
