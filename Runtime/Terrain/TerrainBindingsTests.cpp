/*
 * Checks the script calls of terrains and trees from the script side. A typical test builds native
 * objects, wraps them for script and lets a method of the script class TerrainProbe make the
 * calls; the probe answers with a line of text, which the test compares before it reads the native
 * objects for what the calls left there. The fixture registers the calls, puts its own terrain
 * manager in place and restores the former one at the end. Other tests look at the list of
 * registered names and at the errors raised on a worker thread.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Bindings/WorkerThreadSweep.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/ITerrainPhysics.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Scripting/Backend/InternalCallRecording.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainBindings.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainDataBindings.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace runtimebindingstest;

namespace
{
    // A manager of our own for the fixture's life, so the active list holds
    // only the fixture's terrains.
    struct TerrainBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        // The current manager is read in the initializer list, before the body installs the
        // fixture's own; read any later, the destructor would restore the wrong one.
        TerrainBindingsFixture() : previous(GetITerrainManager())
        {
            ExportTerrainsBindings();
            ExportTerrainDataBindings();
            scope.Reload();
            manager = new TerrainManager();
            SetITerrainManager(manager);
        }
        // Objects go first, while the fixture's manager is still installed, because active
        // terrains are registered with it. The global pointer then moves back before the manager
        // is deleted, so it does not point at freed memory. Looking objects up by ID matters
        // because some tests destroy their own terrains: a kept pointer would dangle.
        ~TerrainBindingsFixture() override
        {
            for (int id : made)
                DestroyObjectHighLevel(Object::IDToPointer(id));
            SetITerrainManager(previous);
            delete manager;
        }

        // Names the method of TerrainProbe to run; the adders supply its arguments in the order
        // they are written.
        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("TerrainProbe", scenario, adders...);
        }

        // A terrain on its own game object; an inactive one is not
        // registered, so data given to it makes no materials.
        Terrain& MakeTerrain(const char* name, bool active)
        {
            // The object is made inactive so that the terrain is already attached when Activate
            // runs. That is the moment an active terrain joins the manager's list, so activation
            // order is also list order.
            Norvo::GameObject& gameObject = Make(name, false);
            made.push_back(gameObject.GetInstanceID());
            Terrain* terrain = NewTestObject<Terrain>(false);
            gameObject.AddComponentInternal(terrain);
            if (active)
                gameObject.Activate();
            return *terrain;
        }

        // A 33 x 33 map 64 wide with its sample at (1, 1) raised, and one
        // tree prototype.
        TerrainData& MakeData()
        {
            // With 33 samples along 64 units there are 32 steps, so neighbouring samples lie 64 /
            // 32 = 2 units apart.
            TerrainData* data = NewTestObject<TerrainData>(true);
            data->GetHeightmap().SetResolution(33);
            data->GetHeightmap().SetSize(Vector3f(64.0f, 10.0f, 64.0f));
            const float raised = 0.5f;
            // The block is 1 x 1 at sample (1, 1), so the address of a single float is enough
            // input.
            data->GetHeightmap().SetHeights(1, 1, 1, 1, &raised, false);
            dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
            prototypes.resize_initialized(1);
            prototypes[0].prefab = &Make("TreePrefab");
            // The bare prefab has nothing to draw a tree with.
            ExpectLogMessageTriggeredByTest(LogType_Warning, "couldn't be instanced because the prefab contains no valid mesh renderer.");
            // The expected warning is announced before this call, since setting the prototypes is
            // what logs it. A test expects one such warning for each MakeData it makes.
            data->GetTreeDatabase().SetTreePrototypes(prototypes);
            return *data;
        }

        MonoObject* Wrap(Object* object) { return Scripting::ScriptingWrapperFor(object); }

        // The manager found at the start; it is only put back, never deleted here.
        ITerrainManager* previous;
        // Owned by the fixture. Tests may uninstall it for a while but must leave it alive for the
        // destructor.
        TerrainManager* manager = nullptr;
        // Instance IDs of the game objects to destroy at the end. An ID may outlive its object.
        std::vector<int> made;
    };
}

SUITE(TerrainBindingsTests)
{
    TEST_FIXTURE(TerrainBindingsFixture, Registration_TheTerrainsCallsInOrder_BeforeTheTerrainDatas)
    {
        // The recording has to exist before the registration below, or there would be no names to
        // compare.
        InternalCallRecording recording;
        RegisterModuleICalls_Terrain();
        const std::vector<std::string>& names = recording.names;
        CHECK_EQUAL(0, recording.nullFunctions);
        // Must stop the test on a mismatch: the code below indexes names up to 62 and walks to
        // begin() + 62. The first 62 entries are the 59 terrain and 3 tree calls, the other 70
        // belong to TerrainData.
        REQUIRE CHECK_EQUAL(62u + 70u, uint32_t(names.size()));
        const auto count = [&](const char* prefix) {
            // rfind with position 0 can match only at the start, which makes it a prefix test. The
            // colons in the prefixes keep "Terrain::" from matching a TerrainData name.
            return std::count_if(names.begin(), names.begin() + 62, [&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
        };
        CHECK_EQUAL(59, int(count("NorvoEngine.Terrain::")));
        CHECK_EQUAL(3, int(count("NorvoEngine.Tree::")));
        struct Row
        {
            size_t index;
            const char* name;
        };
        // Samples from both ends of each class's run and from between. Index 61 is the last tree
        // call and 62 the first of TerrainData, which pins the boundary.
        const Row rows[] = {
            {0, "NorvoEngine.Terrain::get_editorRenderFlags"},
            {15, "NorvoEngine.Terrain::set_detailObjectDensity"},
            {28, "NorvoEngine.Terrain::INTERNAL_get_lightmapScaleOffset"},
            {36, "NorvoEngine.Terrain::GetClosestReflectionProbesInternal"},
            {52, "NorvoEngine.Terrain::SetNeighbors"},
            {58, "NorvoEngine.Terrain::CreateTerrainGameObject"},
            {59, "NorvoEngine.Tree::get_data"},
            {61, "NorvoEngine.Tree::get_hasSpeedTreeWind"},
            {62, "NorvoEngine.TerrainData::Internal_Create"},
        };
        for (const Row& row : rows)
            CHECK_EQUAL(row.name, names[row.index]);
        // A set drops duplicates, so the sizes agree only when no name was registered twice.
        CHECK_EQUAL(names.size(), std::set<std::string>(names.begin(), names.end()).size());
    }

    // Stored as they come, with no range check; the density goes through
    // the terrain, which keeps it within 0..1.
    TEST_FIXTURE(TerrainBindingsFixture, Fields_StoreWhatTheyAreGiven)
    {
        // One terrain serves all rows, so a value stays until a later row writes the same field.
        Terrain& terrain = MakeTerrain("Stored", false);
        struct Case
        {
            const char* which;
            float value;
            const char* expected;
        };
        // The probe gives fractional values in thousandths, so 12.5 reads "12500", while whole
        // numbers and enums come back plain and switches as True or False. For the density, -1 is
        // held at 0 and 2 at 1, which reads "1000"; 0.25 passes unchanged as "250".
        const Case cases[] = {
            {"treeDistance", -5.0f, "-5000"},
            {"treeBillboardDistance", 12.5f, "12500"},
            {"treeCrossFadeLength", -3.0f, "-3000"},
            {"treeMaximumFullLODCount", -2.0f, "-2"},
            {"detailObjectDistance", 7.0f, "7000"},
            {"heightmapPixelError", -1.0f, "-1000"},
            {"heightmapMaximumLOD", -4.0f, "-4"},
            {"basemapDistance", -6.0f, "-6000"},
            {"detailObjectDensity", -1.0f, "0"},
            {"detailObjectDensity", 2.0f, "1000"},
            {"detailObjectDensity", 0.25f, "250"},
            {"legacyShininess", 0.5f, "500"},
            {"reflectionProbeUsage", 3.0f, "3"},
            {"editorRenderFlags", 5.0f, "5"},
            {"castShadows", 0.0f, "False"},
            {"drawHeightmap", 0.0f, "False"},
            {"drawTreesAndFoliage", 0.0f, "False"},
            {"collectDetailPatches", 0.0f, "False"},
            {"drawHeightmap", 1.0f, "True"},
            {"materialType", 2.0f, "2"},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, Probe("Store", Obj(Wrap(&terrain)), Str(test.which), Float(test.value)));
        // Reading the members directly shows that the negative values really were stored, and not
        // merely echoed by the getters.
        CHECK_EQUAL(-5.0f, terrain.m_TreeDistance);
        CHECK_EQUAL(-4, terrain.m_HeightmapMaximumLOD);
        CHECK_EQUAL(5, terrain.m_EditorRenderFlags);
        CHECK_EQUAL(2, terrain.GetMaterialType());
    }

    TEST_FIXTURE(TerrainBindingsFixture, Lightmaps_NoneReadsMinusOne_AndARefusedIndexStoresNone)
    {
        Terrain& terrain = MakeTerrain("Lit", false);
        // 65535 is 0xFFFF, the value that marks no lightmap, so a real index has to stay below it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Lightmap index must be less than 65535");
        CHECK_EQUAL("-1 -1 | 3 -1 | 3 -1 | 2000 3000 500 250 4000 7000", Probe("Lightmaps", Obj(Wrap(&terrain))));
        // Both indices share one word, 16 bits each. The low half keeps the 3 and the high half
        // holds 0xFFFF, which script reads as -1.
        CHECK_EQUAL(3u | (0xFFFFu << 16), terrain.GetLightmapIndices());
    }

    TEST_FIXTURE(TerrainBindingsFixture, LegacySpecular_ClampsAndRoundsEachChannelToAByte)
    {
        Terrain& terrain = MakeTerrain("Shiny", false);
        struct Case
        {
            float r, g, b, a;
            const char* expected;
            ColorRGBA32 stored;
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Channels are clamped to 0..1, scaled by 255 and rounded: 0.5 gives 127.5 and so 128,
        // 0.25 gives 63.75 and so 64. 1.2 ends at 255 and -1 at 0. NaN has no order to clamp by,
        // so its row fixes the outcome at 0.
        const Case cases[] = {
            {1.2f, 0.5f, -1.0f, 1.0f, "255 128 0 255", ColorRGBA32(255, 128, 0, 255)},
            {nan, 0.25f, 1.0f, 0.0f, "0 64 255 0", ColorRGBA32(0, 64, 255, 0)},
        };
        for (const Case& test : cases)
        {
            CHECK_EQUAL(test.expected, Probe("Specular", Obj(Wrap(&terrain)), Float(test.r), Float(test.g), Float(test.b), Float(test.a)));
            CHECK(terrain.m_LegacySpecular == test.stored);
        }
    }

    TEST_FIXTURE(TerrainBindingsFixture, References_RoundTripAndNullClearsThem)
    {
        Terrain& terrain = MakeTerrain("Referring", false);
        TerrainData& data = MakeData();
        Norvo::Material* material = NewTestObject<Norvo::Material>(true);
        // The data and the material are both passed in, yet the terrain must hold neither
        // afterwards, because the probe finishes by storing null.
        CHECK_EQUAL("True True True True", Probe("References", Obj(Wrap(&terrain)), Obj(Wrap(&data)), Obj(Wrap(material))));
        CHECK(terrain.GetTerrainDataPPtr().IsNull());
        CHECK(terrain.GetMaterialTemplate().IsNull());
    }

    // The height one unit into the map from the terrain's corner, half way
    // to the raised sample 2 units in; a tree added and removed again.
    TEST_FIXTURE(TerrainBindingsFixture, Operations_ReachTheTerrainAndItsData)
    {
        Terrain& terrain = MakeTerrain("Working", false);
        terrain.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(10.0f, 3.0f, 20.0f));
        TerrainData& data = MakeData();
        // The position is given as a fraction of the map: 1 unit of 64 is 1/64. Taking the
        // expected height from the heightmap itself ties the script call to the native result
        // instead of a copied number.
        const float expectedHeight = data.GetHeightmap().GetInterpolatedHeight(1.0f / 64.0f, 1.0f / 64.0f);
        const std::string height = std::to_string(int(std::lround(expectedHeight * 1000.0f)));
        // Position and height are in thousandths. The height leaves out the terrain's own y of 3.
        // The last two numbers are the tree counts after adding one and after removing it.
        CHECK_EQUAL("10000 3000 20000 " + height + " 1 0", Probe("Operations", Obj(Wrap(&terrain)), Obj(Wrap(&data))));
        // A flat map would give 0 on both sides and let the comparison pass without proving
        // anything.
        CHECK(expectedHeight > 0.0f);

        ExpectLogMessageTriggeredByTest(LogType_Error, "Terrain has no valid TerrainData!");
        CHECK_EQUAL("0", Probe("SampleWithoutData", Obj(Wrap(&terrain))));
    }

    // A destroyed neighbour is handed on as none.
    TEST_FIXTURE(TerrainBindingsFixture, SetNeighbors_TakesTheArgumentsInOrder)
    {
        Terrain& terrain = MakeTerrain("Centre", false);
        Terrain& left = MakeTerrain("Left", false);
        Terrain& top = MakeTerrain("Top", false);
        Terrain& right = MakeTerrain("Right", false);
        Terrain& doomed = MakeTerrain("Bottom", false);
        // The wrapper is taken while the terrain is alive and used after its destruction, when it
        // no longer leads to a native object.
        MonoObject* gone = Wrap(&doomed);
        DestroyObjectHighLevel(doomed.GetGameObjectPtr());
        // Script passes left, top, right, bottom. Each live neighbour is a different terrain, so
        // two swapped arguments would show up in the checks below.
        CHECK_EQUAL("set", Probe("Neighbors", Obj(Wrap(&terrain)), Obj(Wrap(&left)), Obj(Wrap(&top)), Obj(Wrap(&right)), Obj(gone)));
        CHECK(terrain.GetNeighbor(TerrainRenderer::kLeft) == &left);
        CHECK(terrain.GetNeighbor(TerrainRenderer::kTop) == &top);
        CHECK(terrain.GetNeighbor(TerrainRenderer::kRight) == &right);
        CHECK(terrain.GetNeighbor(TerrainRenderer::kBottom) == nullptr);
    }

    // The terrain's world box picks the probes: one probe at the origin
    // lights a terrain there, not one moved away; off finds none.
    TEST_FIXTURE(TerrainBindingsFixture, ClosestProbes_FollowTheTerrainsBox_AndReuseTheList)
    {
        // The playing state is global, so it is remembered here and put back at the end of the
        // test.
        const bool wasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        std::string error;
        ReflectionProbe* probe = static_cast<ReflectionProbe*>(AddComponent(Make("Probe"), ReflectionProbe::kClassID, nullptr, &error));
        REQUIRE CHECK(probe != nullptr);
        // Centred on the origin, this box reaches 5 units each way and overlaps the corner of the
        // 64 wide terrain there.
        probe->SetBoxSize(Vector3f(10.0f, 10.0f, 10.0f));
        Terrain& terrain = MakeTerrain("Probed", false);
        // The terrain needs data before it has an extent that could meet a probe's box.
        terrain.SetTerrainData(PPtr<TerrainData>(&MakeData()));
        const int blend = 1;
        CHECK_EQUAL("1 8 1 probe", Probe("Probes", Obj(Wrap(&terrain)), Int(blend)));
        // Same terrain and same place: only the usage differs, and with 0 the probe is not listed.
        CHECK_EQUAL("0 8 1", Probe("Probes", Obj(Wrap(&terrain)), Int(0)));
        // At 1000 units the terrain is far outside the probe's 10 unit box, so the probe's name
        // must vanish from the answer although blending is on.
        terrain.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(1000.0f, 0.0f, 1000.0f));
        CHECK(Probe("Probes", Obj(Wrap(&terrain)), Int(blend)).find("probe") == std::string::npos);
        // The first 31 characters are the exception's type with its colon and space; the rest of
        // the message is left open.
        CHECK_EQUAL("System.NullReferenceException: ", Probe("ProbesIntoNull", Obj(Wrap(&terrain))).substr(0, 31));
        SetIsWorldPlaying(wasPlaying);
    }

    TEST_FIXTURE(TerrainBindingsFixture, ActiveTerrains_ListTheManagersTerrainsInOrder)
    {
        CHECK_EQUAL("0 null", Probe("Active"));
        MakeTerrain("First", true);
        MakeTerrain("Second", true);
        MakeTerrain("Hidden", false);
        // Count, names in order of activation, then the active terrain, which is the first one.
        // Hidden was never activated and so is missing.
        CHECK_EQUAL("2 First Second First", Probe("Active"));
        // Without the module's manager there is nothing to list.
        SetITerrainManager(nullptr);
        CHECK_EQUAL("0 null", Probe("Active"));
        CHECK_EQUAL("<no result>", Probe("Create", Obj(nullptr)));
        // Put back before the fixture's destructor runs, which destroys terrains that registered
        // with this manager.
        SetITerrainManager(manager);
    }

    TEST_FIXTURE(TerrainBindingsFixture, CreateTerrainGameObject_WithoutData_HasATerrainAndACollider)
    {
        // The physics module may already be running. The test starts it only if it is absent, and
        // then shuts down only what it started.
        const bool ownPhysics = GetITerrainPhysics() == nullptr;
        if (ownPhysics)
            InitializeModule_TerrainPhysics();
        // Invoked directly and not through Probe, because the test needs the returned object and
        // not a line of text.
        ScriptingInvocation call(scriptmanagertest::GameClass("", "TerrainProbe"), "Create");
        call.arguments.AddObject(nullptr);
        Norvo::GameObject* gameObject = bindings::NativeOf<Norvo::GameObject>(call.Invoke());
        REQUIRE CHECK(gameObject != nullptr);
        // Created by the call and not by MakeTerrain, so it has to be noted for destruction by
        // hand.
        made.push_back(gameObject->GetInstanceID());
        CHECK_EQUAL(std::string("Terrain"), std::string(gameObject->GetName()));
        Terrain* terrain = dynamic_cast<Terrain*>(gameObject->QueryComponentImplementation(ClassIDType(Terrain::kClassID)));
        REQUIRE CHECK(terrain != nullptr);
        CHECK(terrain->GetTerrainData() == nullptr);
        TerrainCollider* collider =
            dynamic_cast<TerrainCollider*>(gameObject->QueryComponentImplementation(ClassIDType(TerrainCollider::kClassID)));
        REQUIRE CHECK(collider != nullptr);
        CHECK(collider->GetTerrainData() == nullptr);
        if (ownPhysics)
            CleanupModule_TerrainPhysics();
    }

    TEST_FIXTURE(TerrainBindingsFixture, Tree_DataStaysNull_AndTheWindAssetMustResolve)
    {
        Norvo::GameObject& gameObject = Make("Tree");
        Tree* tree = NewTestObject<Tree>(false);
        gameObject.AddComponentInternal(tree);
        SpeedTreeWindAsset* asset = NewTestObject<SpeedTreeWindAsset>(true);
        SpeedTreeWindAsset* doomed = NewTestObject<SpeedTreeWindAsset>(false);
        // The ID is read before the destruction, after which the pointer may no longer be used.
        const int doomedID = doomed->GetInstanceID();
        DestroySingleObject(doomed);
        struct Case
        {
            int assetID;
            const char* expected;
        };
        // An empty reference and one whose asset is gone both answer False in the last place: a
        // nonzero ID is not enough, it must resolve to a live asset. The first two answers are the
        // same in all rows.
        const Case cases[] = {
            {0, "True True False"},
            {doomedID, "True True False"},
            {asset->GetInstanceID(), "True True True"},
        };
        for (const Case& test : cases)
        {
            tree->m_SpeedTreeWindAsset = PPtr<SpeedTreeWindAsset>(test.assetID);
            CHECK_EQUAL(test.expected, Probe("Trees", Obj(Wrap(tree))));
        }
    }

    TEST_FIXTURE(TerrainBindingsFixture, DestroyedObjects_RaiseNullReference)
    {
        Terrain& doomed = MakeTerrain("Doomed", false);
        Norvo::GameObject& treeObject = Make("DoomedTree");
        Tree* tree = NewTestObject<Tree>(false);
        treeObject.AddComponentInternal(tree);
        // Both wrappers are made before the objects are destroyed, as Wrap needs a live object to
        // start from.
        MonoObject* goneTerrain = Wrap(&doomed);
        MonoObject* goneTree = Wrap(tree);
        DestroyObjectHighLevel(doomed.GetGameObjectPtr());
        DestroyObjectHighLevel(&treeObject);
        CHECK_EQUAL("System.NullReferenceException:  | System.NullReferenceException:  | System.NullReferenceException: ",
                    Probe("Destroyed", Obj(goneTerrain), Obj(goneTree)));
    }

    TEST_FIXTURE(TerrainBindingsFixture, WorkerThread_StaticCallsGetTheFullMainThreadMessage)
    {
        // Capturing starts before the call, since the message is looked for twice: in the
        // exception and in the log.
        logtest::LogCapture capture;
        const char* expected = "get_activeTerrains can only be called from the main thread.\nConstructors and field initializers will be "
                               "executed from the loading thread when loading a scene.\nDon't use this function in the constructor or "
                               "field initializers, instead move initialization code to the Awake or Start function.";
        CHECK_EQUAL(std::string("System.ArgumentException: ") + expected, Probe("FromWorker"));
        CHECK(capture.Text().find(expected) != std::string::npos);
    }

    // Off the main thread every call raises before it looks at its object,
    // with its own member's name, and logs from its unit.
    TEST_FIXTURE(TerrainBindingsFixture, WorkerThread_EveryCallNamesItsMemberAndLogsFromItsUnit)
    {
        const bindingstest::WorkerThreadSweep sweep = bindingstest::SweepFromWorker("Terrain Tree TerrainData", "");
        // 132 is the 59 terrain, 3 tree and 70 TerrainData calls together, with one logged error
        // for each.
        CHECK_EQUAL("132, 132 errors logged", sweep.answer);
        // Comparing whole sets means that a single error logged from another unit fails the test.
        CHECK(sweep.units == std::set<std::string>{NORVO_BINDINGS_UNIT("Terrain")});
    }
}
