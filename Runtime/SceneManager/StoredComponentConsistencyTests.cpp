/*
 * Drives one scene load from a table and compares what comes out with the table's expected values.
 * Each row pairs a function that spoils a value with one that reads it back, and the rows of a
 * family share a single component. The fixture applies all the spoiling functions before writing
 * the level, so one file carries them together and one load corrects them together. The test then
 * finds the three loaded objects again and walks the same table, reading this time. Because rows
 * share components, a row may depend on what another row stored.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Serialize/testing/StoredFieldInPlace.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>
#include <vector>

// Components stored with values out of range, loaded by the scene manager as
// a game's scene is: the checks the load runs bring each value back into its
// range. The particle system's module checks run as its stored form is read;
// the navigation agent's and the scene's render settings' when they are
// awoken after the load.
namespace StoredComponentConsistencyTestsDetail
{
    // Writes a field by its stored name, for values that the rows do not set through a member or
    // setter. T is deduced from the row's literal, so 250 is stored as an int and -7.0F as a
    // float.
    template<class T>
    void StoreField(Object& object, const char* path, T value)
    {
        // A path that cannot be stored fails the test here; otherwise the row would go on to judge
        // a value it never spoiled.
        CHECK(StoreFieldInPlace(object, path, value));
    }

    // Says which object a row works on. The values are also array indices, into the object names,
    // the class IDs and the written and loaded components, so those arrays have to keep this
    // order.
    enum Family
    {
        kParticles,
        kAgent,
        // Has to stay the last real family: WriteLevel makes a game object for each family below
        // it and adds the render settings separately.
        kRender,
        // Not a family, but the size of the arrays that hold one object per family.
        kFamilyCount
    };

    // One check on one value. Both functions are captureless lambdas held as plain function
    // pointers, so they can work only on the object passed in, which is the live component when
    // storing and the loaded one when reading.
    struct Row
    {
        // Names the module and the rule. It is put in front of both values when a row fails, since
        // the rows share one comparison and its line number would not tell them apart.
        const char* check;
        // Must agree with the casts inside the row's two functions, as it alone picks the object
        // they receive.
        Family family;
        // Stores the out-of-range value on the live component before it is written.
        void (*store)(Object&);
        // The value as loaded.
        float (*loaded)(Object&);
        // Compared exactly, without a tolerance. Integer and enumeration values are converted to
        // float on both sides, and limits with a margin are spelled as the sum or difference, such
        // as 2.0F - 0.001F, instead of a rounded decimal.
        float expected;
    };

    // The three helpers below cast without a runtime check, so a row listed under the wrong family
    // would treat its object as an unrelated class.
    ParticleSystem& Particles(Object& object)
    {
        return static_cast<ParticleSystem&>(object);
    }
    NavMeshAgent& Agent(Object& object)
    {
        return static_cast<NavMeshAgent&>(object);
    }
    RenderSettings& Render(Object& object)
    {
        return static_cast<RenderSettings&>(object);
    }

    // Rows are stored in this order, all before the level is written, so two rows must not store
    // the same field: the later value would replace the earlier. Some rows build on others. The UV
    // row index 5 is judged against tilesY, stored as 0 and corrected to 1, which leaves 0 as the
    // only row. For the speed ranges, each end is expected to be measured against the other end as
    // stored: from (5, 2), x becomes 2 - 0.001 and y becomes 5 + 0.001.
    const Row kRows[] = {
        {"ParticleSystem: duration into 0.1 .. 100000", kParticles,
         [](Object& o) { Particles(o).GetReadOnlyState().lengthInSec = 0.0F; },
         [](Object& o) { return Particles(o).GetLengthInSec(); }, 0.1F},
        {"ParticleSystem: start delay at least 0", kParticles, [](Object& o) { Particles(o).SetStartDelay(-5.0F); },
         [](Object& o) { return Particles(o).GetStartDelay(); }, 0.0F},
        {"ParticleSystem: playback speed at least 0", kParticles,
         [](Object& o) { Particles(o).SetPlaybackSpeed(-2.0F); },
         [](Object& o) { return Particles(o).GetPlaybackSpeed(); }, 0.0F},
        {"InitialModule: start lifetime into 0.05 .. 100000", kParticles,
         [](Object& o) { Particles(o).GetInitialModule().startLifetime.SetScalar(-3.0F); },
         [](Object& o) { return Particles(o).GetInitialModule().startLifetime.scalar; }, 0.05F},
        {"InitialModule: start size at least 0", kParticles,
         [](Object& o) { Particles(o).GetInitialModule().startSize.SetScalar(-2.0F); },
         [](Object& o) { return Particles(o).GetInitialModule().startSize.scalar; }, 0.0F},
        {"InitialModule: particle count at least 0", kParticles,
         [](Object& o) { Particles(o).GetInitialModule().maxNumParticles = -40; },
         [](Object& o) { return float(Particles(o).GetInitialModule().maxNumParticles); }, 0.0F},
        {"InitialModule: rotation direction into 0 .. 1", kParticles,
         [](Object& o) { Particles(o).GetInitialModule().randomizeRotationDirection = 4.0F; },
         [](Object& o) { return Particles(o).GetInitialModule().randomizeRotationDirection; }, 1.0F},
        {"ShapeModule: shape type into the kinds", kParticles,
         [](Object& o) { Particles(o).GetShapeModule().type = 99; },
         [](Object& o) { return float(Particles(o).GetShapeModule().type); }, float(ShapeModule::kMaxShapeType)},
        {"ShapeModule: placement into 0 .. 2", kParticles,
         [](Object& o) { Particles(o).GetShapeModule().placementMode = -5; },
         [](Object& o) { return float(Particles(o).GetShapeModule().placementMode); }, 0.0F},
        {"ShapeModule: cone angle into 0 .. 90", kParticles,
         [](Object& o) { Particles(o).GetShapeModule().angle = 170.0F; },
         [](Object& o) { return Particles(o).GetShapeModule().angle; }, 90.0F},
        {"ShapeModule: arc into 0 .. 360", kParticles, [](Object& o) { Particles(o).GetShapeModule().arc = 400.0F; },
         [](Object& o) { return Particles(o).GetShapeModule().arc; }, 360.0F},
        {"ShapeModule: radius at least 0.01", kParticles,
         [](Object& o) { Particles(o).GetShapeModule().radius = -1.0F; },
         [](Object& o) { return Particles(o).GetShapeModule().radius; }, 0.01F},
        {"ShapeModule: length at least 0", kParticles, [](Object& o) { Particles(o).GetShapeModule().length = -6.0F; },
         [](Object& o) { return Particles(o).GetShapeModule().length; }, 0.0F},
        {"ShapeModule: box at least 0", kParticles, [](Object& o) { Particles(o).GetShapeModule().boxY = -2.0F; },
         [](Object& o) { return Particles(o).GetShapeModule().boxY; }, 0.0F},
        {"EmissionModule: rate at least 0", kParticles,
         [](Object& o) { Particles(o).GetEmissionModule().GetEmissionData().rate.SetScalar(-10.0F); },
         [](Object& o) { return Particles(o).GetEmissionModule().GetEmissionData().rate.scalar; }, 0.0F},
        {"EmissionModule: burst time at least 0", kParticles,
         [](Object& o) {
             ParticleSystemEmissionData& data = Particles(o).GetEmissionModule().GetEmissionData();
             // Makes entry 0 a burst in use, which this row and the next one both read back.
             data.burstCount = 1;
             data.burstTime[0] = -2.0F;
             // The minimum of 30 lies above the maximum of 10 on purpose. The next row stores
             // nothing itself and expects this maximum to be raised to 30, so changing either
             // number here changes that row too.
             data.burstParticleCount[0] = 30;
             data.burstParticleMaxCount[0] = 10;
         },
         [](Object& o) { return Particles(o).GetEmissionModule().GetEmissionData().burstTime[0]; }, 0.0F},
        {"EmissionModule: burst maximum at least its minimum", kParticles, [](Object&) {},
         [](Object& o) { return float(Particles(o).GetEmissionModule().GetEmissionData().burstParticleMaxCount[0]); },
         30.0F},
        {"UVModule: animation type into 0 .. 1", kParticles,
         [](Object& o) { Particles(o).GetUVModule().animationType = 7; },
         [](Object& o) { return float(Particles(o).GetUVModule().animationType); }, 1.0F},
        {"UVModule: tiles at least 1", kParticles, [](Object& o) { Particles(o).GetUVModule().tilesY = 0; },
         [](Object& o) { return float(Particles(o).GetUVModule().tilesY); }, 1.0F},
        {"UVModule: row inside the (corrected) tiles", kParticles,
         [](Object& o) { Particles(o).GetUVModule().rowIndex = 5; },
         [](Object& o) { return float(Particles(o).GetUVModule().rowIndex); }, 0.0F},
        {"UVModule: cycles whole and at least 1", kParticles,
         [](Object& o) { Particles(o).GetUVModule().cycles = 2.7F; },
         [](Object& o) { return Particles(o).GetUVModule().cycles; }, 2.0F},
        {"UVModule: frame over time into 0 .. 1", kParticles,
         [](Object& o) { Particles(o).GetUVModule().frameOverTime.SetScalar(3.0F); },
         [](Object& o) { return Particles(o).GetUVModule().frameOverTime.scalar; }, 1.0F},
        {"ClampVelocityModule: dampen into 0 .. 1", kParticles,
         [](Object& o) { Particles(o).GetClampVelocityModule().dampen = 2.5F; },
         [](Object& o) { return Particles(o).GetClampVelocityModule().dampen; }, 1.0F},
        {"ClampVelocityModule: limit at least 0", kParticles,
         [](Object& o) { Particles(o).GetClampVelocityModule().magnitude.SetScalar(-4.0F); },
         [](Object& o) { return Particles(o).GetClampVelocityModule().magnitude.scalar; }, 0.0F},
        {"SizeBySpeedModule: speed range never collapses", kParticles,
         [](Object& o) { Particles(o).GetSizeBySpeedModule().range = Vector2f(5.0F, 2.0F); },
         [](Object& o) { return Particles(o).GetSizeBySpeedModule().range.x; }, 2.0F - 0.001F},
        {"RotationBySpeedModule: speed range never collapses", kParticles,
         [](Object& o) { Particles(o).GetRotationBySpeedModule().range = Vector2f(5.0F, 2.0F); },
         [](Object& o) { return Particles(o).GetRotationBySpeedModule().range.y; }, 5.0F + 0.001F},
        {"ColorBySpeedModule: speed range never collapses", kParticles,
         [](Object& o) { Particles(o).GetColorBySpeedModule().range = Vector2f(3.0F, 3.0F); },
         [](Object& o) { return Particles(o).GetColorBySpeedModule().range.x; }, 3.0F - 0.001F},
        {"CollisionModule: dampen into 0 .. 1", kParticles,
         [](Object& o) { Particles(o).GetCollisionModule().m_Dampen.SetScalar(-1.0F); },
         [](Object& o) { return Particles(o).GetCollisionModule().m_Dampen.scalar; }, 0.0F},
        {"CollisionModule: bounce into 0 .. 2", kParticles,
         [](Object& o) { Particles(o).GetCollisionModule().m_Bounce.SetScalar(9.0F); },
         [](Object& o) { return Particles(o).GetCollisionModule().m_Bounce.scalar; }, 2.0F},
        {"CollisionModule: energy loss into 0 .. 1", kParticles,
         [](Object& o) { Particles(o).GetCollisionModule().m_EnergyLossOnCollision.SetScalar(1.5F); },
         [](Object& o) { return Particles(o).GetCollisionModule().m_EnergyLossOnCollision.scalar; }, 1.0F},
        {"CollisionModule: radius scale at least 0.01", kParticles,
         [](Object& o) { Particles(o).GetCollisionModule().radiusScale = -3.0F; },
         [](Object& o) { return Particles(o).GetCollisionModule().radiusScale; }, 0.01F},
        {"NavMeshAgent: avoidance priority into 0 .. 99", kAgent,
         [](Object& o) { StoreField(o, "avoidancePriority", 250); },
         [](Object& o) { return float(Agent(o).GetAvoidancePriority()); }, 99.0F},
        {"NavMeshAgent: speed at least 0", kAgent, [](Object& o) { StoreField(o, "m_Speed", -7.0F); },
         [](Object& o) { return Agent(o).GetSpeed(); }, 0.0F},
        {"NavMeshAgent: stopping distance at least 0", kAgent,
         [](Object& o) { StoreField(o, "m_StoppingDistance", -1.0F); },
         [](Object& o) { return Agent(o).GetStoppingDistance(); }, 0.0F},
        {"NavMeshAgent: acceleration at least 0", kAgent, [](Object& o) { StoreField(o, "m_Acceleration", -8.0F); },
         [](Object& o) { return Agent(o).GetAcceleration(); }, 0.0F},
        {"NavMeshAgent: angular speed at least 0", kAgent, [](Object& o) { StoreField(o, "m_AngularSpeed", -120.0F); },
         [](Object& o) { return Agent(o).GetAngularSpeed(); }, 0.0F},
        {"NavMeshAgent: height above 0", kAgent, [](Object& o) { StoreField(o, "m_Height", -2.0F); },
         [](Object& o) { return Agent(o).GetHeight(); }, 0.00001F},
        {"NavMeshAgent: radius above 0", kAgent, [](Object& o) { StoreField(o, "m_Radius", 0.0F); },
         [](Object& o) { return Agent(o).GetRadius(); }, 0.00001F},
        {"RenderSettings: fog density into 0 .. 1", kRender, [](Object& o) { StoreField(o, "m_FogDensity", 3.0F); },
         [](Object& o) { return Render(o).GetFogDensity(); }, 1.0F},
        {"RenderSettings: linear fog ends after it starts", kRender,
         [](Object& o) {
             // Both ends are stored, so the outcome does not hang on a default: with a start of 50
             // and an end of 10, the end is expected just past the start, at 50.01.
             StoreField(o, "m_LinearFogStart", 50.0F);
             StoreField(o, "m_LinearFogEnd", 10.0F);
         },
         [](Object& o) { return Render(o).GetLinearFogEnd(); }, 50.01F},
        {"RenderSettings: halo strength into 0 .. 1", kRender,
         [](Object& o) { StoreField(o, "m_HaloStrength", -1.0F); },
         [](Object& o) { return Render(o).GetHaloStrength(); }, 0.0F},
        {"RenderSettings: reflection resolution at least 2", kRender,
         [](Object& o) { StoreField(o, "m_DefaultReflectionResolution", 0); },
         [](Object& o) { return float(Render(o).GetDefaultReflectionResolution()); }, 2.0F},
        {"RenderSettings: reflection bounces into 1 .. 5", kRender,
         [](Object& o) { StoreField(o, "m_ReflectionBounces", 40); },
         [](Object& o) { return float(Render(o).GetReflectionBounces()); }, 5.0F},
    };

    // Indexed by Family. The names are how the loaded game objects are found again; the render
    // settings sit on no game object, hence the null.
    const char* const kObjectNames[] = {"StoredParticles", "StoredAgent", nullptr};
    const ClassIDType kClassIDs[] = {ParticleSystem::kClassID, NavMeshAgent::kClassID, RenderSettings::kClassID};

    // Writes the spoiled level and finds its objects again after the load. Both halves go by the
    // same names and class IDs, so an object is looked up exactly as it was written.
    struct StoredConsistencyFixture : loadtest::LoadingFixture
    {
        // One game object per family, its component holding every row's
        // out-of-range value.
        void WriteLevel(const char* file)
        {
            loadtest::FileContents level;
            Object* components[kFamilyCount];
            // Covers the particle system and the agent only. The render settings entry is filled
            // after the loop, and all three must be set before the rows run.
            for (int family = 0; family < kRender; ++family)
            {
                Transform* owner = level.AddGameObject(kObjectNames[family]);
                components[family] = level.AddComponent<Norvo::Component>(*owner, kClassIDs[family]);
            }
            // The scene's own render settings, a level manager.
            components[kRender] = level.Add(RenderSettings::kClassID);
            // Spoils the live objects through the table, several rows to one object.
            for (const Row& row : kRows)
                row.store(*components[row.family]);
            // Comes after the last row has stored its value, since the file is to hold all of
            // them.
            Write(file, level);
        }

        // Returns null when the game object or its component did not come through the load, which
        // the test checks before reading any row. The scene matters only for the render settings,
        // which are taken from that scene itself; the other two are found by name.
        Object* LoadedComponent(Family family, const NorvoScene& scene)
        {
            if (family == kRender)
                return scene.GetLevelGameManager(ManagerContext::kRenderSettings);
            Norvo::GameObject* gameObject = static_cast<Norvo::GameObject*>(FindNamed(kObjectNames[family]));
            return gameObject != nullptr ? gameObject->QueryComponentImplementation(kClassIDs[family]) : nullptr;
        }
    };
}

// A single test covers the whole table, so the level is written and loaded once for all the rows.
SUITE(StoredComponentConsistencyTests)
{
    using namespace StoredComponentConsistencyTestsDetail;

    TEST_FIXTURE(StoredConsistencyFixture, OutOfRangeStoredValues_ComeOutOfTheSceneLoadAsTheirChecksCorrectThem)
    {
        // Starts before the level is written, because the agent's first message comes from the
        // writing. Started later, the capture would miss one of the two lines counted at the end.
        logtest::LogCapture log;
        WriteLevel("levelOutOfRange");
        NorvoScene* scene = nullptr;
        // Only starts the load. The scene pointer is filled in through the last argument, and the
        // objects are looked up once the operation has finished.
        PreloadManagerOperation* operation = scenes.LoadSceneAsync(
            NorvoStr("Assets/levelOutOfRange.scene"), "levelOutOfRange", "", NorvoGUID(), -1,
            RuntimeSceneManager::kLoadSceneAdditive, false, scene);
        CHECK(RunUntilDone(*operation));
        // Gives the operation back after it has run to its end; it is not used past this point.
        operation->Release();

        // REQUIRE ends the test on failure, as the lookups below dereference the scene.
        REQUIRE CHECK(scene != nullptr);
        Object* loaded[kFamilyCount] = {LoadedComponent(kParticles, *scene), LoadedComponent(kAgent, *scene),
                                        LoadedComponent(kRender, *scene)};
        // Each row dereferences one of these three pointers, so a missing object stops the test
        // here.
        REQUIRE CHECK(loaded[kParticles] != nullptr && loaded[kAgent] != nullptr && loaded[kRender] != nullptr);
        for (const Row& row : kRows)
        {
            // Reads through the same family index that chose the object when the value was stored.
            const float value = row.loaded(*loaded[row.family]);
            // The texts are built only for a row that differs. A mismatch does not stop the loop,
            // so one run reports the other failing rows too.
            if (value != row.expected)
                CHECK_EQUAL(std::string(row.check) + ": " + std::to_string(row.expected),
                            std::string(row.check) + ": " + std::to_string(value));
        }
        // These checks correct silently, as the setters do; the agent only
        // says, once written and once loaded, that there is no navigation
        // mesh to place it on.
        const std::vector<logtest::CapturedLine> lines = log.Lines();
        // An exact count, so a warning from any of the corrections would fail the test, as would a
        // missing agent message.
        CHECK_EQUAL(2u, lines.size());
        // Comparing find with 0 asks for the text at the very start of the line; whatever follows
        // it is left open.
        for (const logtest::CapturedLine& line : lines)
            CHECK(line.text.find("Failed to create agent because there is no valid NavMesh") == 0);
    }
}
