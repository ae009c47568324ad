/*
 * Checks the calls through which scripts drive a particle system: emitting by count or from a
 * record, replacing the particles, play-on-awake across a hierarchy, settings and state queries.
 * The fixture builds systems and parents them; the tests set module and state fields directly,
 * make the call and read back the particle store, the staging buffer or the state. Two values
 * recur: invalidateProcedural, which tells that a call has left the closed-form path, and the
 * manager index, which is negative while a system is out of the manager.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystemEmitParams.h"
#include "Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
    // Adds parent and child building to the base fixture. m_GameObjects lists the objects that the
    // fixture destroys itself, so an object that gets a parent must leave the list; otherwise it
    // would be destroyed once with its parent and once more from the list.
    class ScriptOperationsFixture : public ParticleSystemFixture
    {
    public:
        ParticleSystem& ChildSystem(ParticleSystem& parent, const char* name)
        {
            ParticleSystem& child = MakeSystem(name);
            Parent(*child.GetGameObjectPtr(), *parent.GetGameObjectPtr());
            return child;
        }

        // An object with a transform but no particle system, used to break a chain of systems. It
        // is listed like other fixture objects first, and Parent takes it off again.
        Norvo::GameObject& PlainChild(ParticleSystem& parent)
        {
            Norvo::GameObject& child = CreateGameObject("Plain", "Transform", nullptr);
            m_GameObjects.push_back(&child);
            Parent(child, *parent.GetGameObjectPtr());
            return child;
        }

        // The child goes with its parent at tear-down.
        void Parent(Norvo::GameObject& child, Norvo::GameObject& parent)
        {
            child.GetTransformPtr()->SetParent(parent.GetTransformPtr());
            // std::remove only moves the kept pointers forward, so erase is needed to shorten the
            // list. A child that is not listed leaves the list as it was.
            m_GameObjects.erase(std::remove(m_GameObjects.begin(), m_GameObjects.end(), &child), m_GameObjects.end());
        }

        // Active, stopped and out of the manager.
        ParticleSystem& StoppedSystem()
        {
            ParticleSystem& system = MakeSystem();
            system.Stop();
            // With no particle left over, the counts a test reads later come from its own calls
            // alone.
            system.Clear();
            return system;
        }

        // Value initialisation clears the flags, so nothing in the record counts as given until a
        // test raises its flag. The record itself has a start lifetime of 2.
        static ParticleSystemEmitParams Template()
        {
            ParticleSystemEmitParams params = {};
            params.particle = ParticleRecord(2.0F);
            return params;
        }
    };
}

SUITE(ParticleSystemScriptOperationsTests)
{
    // A count of zero or below must have no effect at all, not even starting the system. Both
    // counts run on one system, so the second pass also shows that the first left nothing behind.
    TEST_FIXTURE(ScriptOperationsFixture, Emit_OfNoParticles_ChangesNothing)
    {
        ParticleSystem& system = StoppedSystem();
        for (int count : {0, -3})
        {
            system.Emit(count);
            CHECK_EQUAL(0u, system.GetParticleCount());
            CHECK(!system.GetState().playing);
            CHECK_EQUAL(-1, system.GetManagerIndex());
        }
    }

    // An emit by count has to start the system so that its particles are simulated, yet keep
    // stopEmitting set so that the emission module adds none of its own. The result is the ten
    // particles asked for.
    TEST_FIXTURE(ScriptOperationsFixture, Emit_OnAStoppedSystem_PlaysWithoutEmittingAndRestoresTheTransformState)
    {
        ParticleSystem& system = StoppedSystem();
        REQUIRE CHECK(!system.GetState().playing && system.GetManagerIndex() < 0);
        // Without the shape no offset is added to the birth position, so x can be compared with 3
        // exactly.
        system.GetShapeModule().enabled = false;
        system.GetReadOnlyState().moveWithTransform = false;
        system.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(3.0F, 0.0F, 0.0F));
        // Copied after the move and before the emit. Whatever matrix the emit works with, the
        // state must hold this one again at the end.
        const Matrix4x4f before = system.GetState().localToWorld;
        system.Emit(10);
        CHECK_EQUAL(10u, system.GetParticleCount());
        CHECK(system.GetState().playing);
        CHECK(system.GetState().stopEmitting);
        CHECK(system.GetManagerIndex() >= 0);
        // An emit by count stays on the closed-form path, unlike the emits from a record further
        // down, which raise this flag.
        CHECK(!system.GetState().invalidateProcedural);
        // World space: born at the transform's position, at age 0.
        CHECK_EQUAL(3.0F, system.GetParticles().position[9].x);
        CHECK_EQUAL(0.0F, system.GetParticles().agePercent[9]);
        CHECK_ARRAY_EQUAL(before.GetPtr(), system.GetState().localToWorld.GetPtr(), 16);
    }

    // Ten particles are asked for in each case. With 95 live and a limit of 100 only five fit;
    // with 120 live the surplus is cut to 100; a limit of -5 counts as 0 and clears even the three
    // already there. AddNewParticles follows the same rules.
    TEST_FIXTURE(ScriptOperationsFixture, Emit_StopsAtTheLimit_AndANegativeLimitAllowsNone)
    {
        struct Case
        {
            int limit;
            size_t live;
            size_t expected;
        };
        const Case cases[] = {{100, 95, 100}, {100, 120, 100}, {-5, 0, 0}, {-5, 3, 0}};
        for (const Case& test : cases)
        {
            ParticleSystem& system = MakeSystem();
            AddParticles(system, test.live);
            // Set after the particles are placed, so that a case can begin with more live
            // particles than its limit allows.
            system.SetMaxNumParticles(test.limit);
            system.Emit(10);
            CHECK_EQUAL(test.expected, system.GetParticleCount());
            // The setter stores what it is given.
            CHECK_EQUAL(test.limit, system.GetMaxNumParticles());
        }
    }

    // A count no store could hold is refused with an error instead of an
    // allocation that cannot succeed.
    TEST_FIXTURE(ScriptOperationsFixture, Emit_OfMoreThanAStoreCouldHold_IsRefusedWithAnError)
    {
        ParticleSystem& system = MakeSystem();
        // With the highest possible limit the particle limit cannot cut the count first, so the
        // refusal by size is what gets tested.
        system.SetMaxNumParticles(INT_MAX);
        {
            // Each call has a capture in its own scope. With a shared one, the message of the
            // first call would also satisfy the check for the second.
            logtest::LogCapture log;
            system.Emit(INT_MAX);
            CHECK(log.Text().find("too many particles") != std::string::npos);
        }
        {
            logtest::LogCapture log;
            system.EmitParticlesExternal(Template(), INT_MAX);
            CHECK(log.Text().find("too many particles") != std::string::npos);
        }
        CHECK_EQUAL(0u, system.GetParticleCount());
    }

    // The remaining lifetime is capped at the start lifetime, so 3 becomes 2. A record with no
    // life left adds no particle, but it still leaves the closed-form path and its size still
    // raises maxSize to 4.
    TEST_FIXTURE(ScriptOperationsFixture, EmitParticleExternal_ShortensTheLifeAndAddsNothingWithoutOne)
    {
        ParticleSystem& system = MakeSystem();
        ParticleSystemParticle record = ParticleRecord(2.0F);
        record.lifetime = 3.0F;
        system.EmitParticleExternal(record);
        // REQUIRE ends the test here on a wrong count, as the record read next would mean nothing.
        REQUIRE CHECK_EQUAL(1u, system.GetParticleCount());
        ParticleSystemParticle out = {};
        system.GetParticlesExternal(&out, 1);
        CHECK_CLOSE(2.0F, out.lifetime, 1e-5F);

        ParticleSystem& other = MakeSystem();
        ParticleSystemParticle dead = ParticleRecord(2.0F);
        dead.lifetime = 0.0F;
        dead.size = 4.0F;
        other.EmitParticleExternal(dead);
        CHECK_EQUAL(0u, other.GetParticleCount());
        CHECK(other.GetState().invalidateProcedural);
        CHECK_EQUAL(4.0F, other.GetState().maxSize);
    }

    // Channels are switched on by need: a turn about x asks for 3D rotation, a rotational speed
    // asks for the speed channel, and a turn about z alone asks for neither. SimulateParticles
    // reads these flags to decide which rotation arrays it advances.
    TEST_FIXTURE(ScriptOperationsFixture, EmitParticleExternal_SwitchesOnTheRotationChannelsItsRecordNeeds)
    {
        struct Case
        {
            Vector3f rotation;
            Vector3f rotationalSpeed;
            bool speed;
            bool threeD;
        };
        const Case cases[] = {
            {Vector3f(0.5F, 0, 0), Vector3f(0, 0, 0), false, true},
            {Vector3f(0, 0, 0), Vector3f(0, 0, 1), true, false},
            {Vector3f(0, 0, 2), Vector3f(0, 0, 0), false, false},
        };
        for (const Case& test : cases)
        {
            ParticleSystem& system = MakeSystem();
            ParticleSystemParticle record = ParticleRecord(1.0F);
            record.rotation = test.rotation;
            record.rotationalSpeed = test.rotationalSpeed;
            system.EmitParticleExternal(record);
            // Both stores are checked because AddStagingBuffer later merges staged particles into
            // the main store, so the two need the same channels.
            for (ParticleSystemParticles* store : {&system.GetParticles(), &system.GetStagingBuffer()})
            {
                CHECK_EQUAL(test.speed, store->usesRotationalSpeed);
                CHECK_EQUAL(test.threeD, store->uses3DRotation);
            }
        }
    }

    // Position and size are flagged and come from the record. Lifetime and velocity are not, so
    // the record's lifetime of 2 gives way to the module's 7.
    TEST_FIXTURE(ScriptOperationsFixture, EmitParticlesExternal_KeepsWhatItsFlagsSayAndTheModulesFillTheRest)
    {
        ParticleSystem& system = MakeSystem();
        system.GetReadOnlyState().moveWithTransform = true;
        system.GetShapeModule().enabled = false;
        system.GetInitialModule().startSpeed.SetScalar(4.0F);
        system.GetInitialModule().startSize.SetScalar(0.5F);
        system.GetInitialModule().startLifetime.SetScalar(7.0F);

        ParticleSystemEmitParams params = Template();
        params.particle.position = Vector3f(1, 2, 3);
        // Differs from the module's 0.5, so the check can tell which source was used.
        params.particle.size = 9.0F;
        // A flag of 2 has to count as set just as a 1 does.
        params.positionSet = 2;
        params.startSizeSet = 1;
        system.EmitParticlesExternal(params, 3);
        REQUIRE CHECK_EQUAL(3u, system.GetParticleCount());
        CHECK(system.GetState().invalidateProcedural);
        ParticleSystemParticle out[3] = {};
        system.GetParticlesExternal(out, 3);
        for (const ParticleSystemParticle& p : out)
        {
            CHECK(p.position == Vector3f(1, 2, 3));
            CHECK_EQUAL(9.0F, p.size);
            CHECK_CLOSE(7.0F, p.startLifetime, 1e-4F);
            // The emitter's forward times the start speed.
            CHECK_CLOSE(4.0F, p.velocity.z, 1e-5F);
        }

        // With the velocity given the start speed is not applied.
        ParticleSystem& given = MakeSystem();
        ParticleSystemEmitParams keep = Template();
        // Had the start speed of 4 been applied as well, the velocity would read (0, 4, 0) in
        // place of (0, 1, 0).
        keep.particle.velocity = Vector3f(0, 1, 0);
        keep.velocitySet = 1;
        keep.startLifetimeSet = 1;
        keep.particle.startLifetime = 2.5F;
        given.GetInitialModule().startSpeed.SetScalar(4.0F);
        given.GetShapeModule().enabled = false;
        given.EmitParticlesExternal(keep, 1);
        ParticleSystemParticle one = {};
        given.GetParticlesExternal(&one, 1);
        CHECK(one.velocity == Vector3f(0, 1, 0));
        CHECK_CLOSE(2.5F, one.lifetime, 1e-5F);
    }

    // The position flag stays clear in both cases, so the sphere places the particles within its
    // radius of 2 and sets their direction. Only the speed depends on velocitySet.
    TEST_FIXTURE(ScriptOperationsFixture, EmitParticlesExternal_TheShapePlacesAndAimsUnlessThePositionIsGiven)
    {
        struct Case
        {
            bool velocitySet;
            float expectedSpeed;
        };
        // The start speed 3 applies only to a velocity the script left open;
        // a given one keeps its speed of 5 but takes the shape's direction.
        const Case cases[] = {{false, 3.0F}, {true, 5.0F}};
        for (const Case& test : cases)
        {
            ParticleSystem& system = MakeSystem();
            system.GetReadOnlyState().moveWithTransform = true;
            ShapeModule& shape = system.GetShapeModule();
            shape.enabled = true;
            shape.type = ShapeModule::kSphere;
            shape.radius = 2.0F;
            system.GetInitialModule().startSpeed.SetScalar(3.0F);
            ParticleSystemEmitParams params = Template();
            params.particle.velocity = Vector3f(0, 0, 5);
            params.velocitySet = test.velocitySet;
            system.EmitParticlesExternal(params, 20);
            REQUIRE CHECK_EQUAL(20u, system.GetParticleCount());
            const ParticleSystemParticles& particles = system.GetParticles();
            // Turns true once one of the twenty particles has a z velocity other than the full
            // speed. Velocities still pointing along z, as in the template, would pass the
            // magnitude check but leave this false.
            bool aimedElsewhere = false;
            for (size_t i = 0; i < 20; ++i)
            {
                CHECK(Magnitude(particles.position[i]) <= 2.0F + 1e-4F);
                CHECK_CLOSE(test.expectedSpeed, Magnitude(particles.velocity[i]), 1e-3F);
                aimedElsewhere |= std::fabs(particles.velocity[i].z - test.expectedSpeed) > 1e-3F;
            }
            CHECK(aimedElsewhere);
        }
    }

    // With a start lifetime of 1, a remaining lifetime of 0 means an age of 100 percent and -1
    // means 200 percent. SimulateParticles draws the line in the same place: only an age above 100
    // removes a particle.
    TEST_FIXTURE(ScriptOperationsFixture, SetParticlesExternal_KeepsExactlyFullAgeAndDropsOlder)
    {
        ParticleSystem& system = MakeSystem();
        ParticleSystemParticle records[3] = {ParticleRecord(1.0F), ParticleRecord(1.0F), ParticleRecord(1.0F)};
        records[0].lifetime = 0.0F;   // 100 % of its life: lives until the next step
        records[1].lifetime = -1.0F;  // above 100 %: removed at once
        records[2].lifetime = 4.0F;   // longer than its start lifetime: shortened
        records[2].size = 3.0F;
        system.SetParticlesExternal(records, 3);
        REQUIRE CHECK_EQUAL(2u, system.GetParticleCount());
        CHECK(system.GetState().invalidateProcedural);
        CHECK_EQUAL(3.0F, system.GetState().maxSize);
        ParticleSystemParticle out[2] = {};
        system.GetParticlesExternal(out, 2);
        CHECK_CLOSE(0.0F, out[0].lifetime, 1e-6F);
        // The record with -1 is gone, so the third record now sits in slot 1, with its lifetime
        // cut from 4 to 1.
        CHECK_CLOSE(1.0F, out[1].lifetime, 1e-6F);
        CHECK(system.GetParticles().usesAxisOfRotation && system.GetStagingBuffer().usesAxisOfRotation);
        CHECK_EQUAL(2, system.GetStagingBuffer().numEmitAccumulators);
    }

    // The chain of systems is Root, Child, Grandchild. "Below plain" hangs under an object without
    // a system, which breaks the chain, so it is its own root and keeps its value. Setting the
    // flag on the middle system must work upwards as well as downwards.
    TEST_FIXTURE(ScriptOperationsFixture, SetPlayOnAwake_OnAChild_ReachesTheWholeConnectedTreeOnly)
    {
        ParticleSystem& root = MakeSystem("Root");
        ParticleSystem& child = ChildSystem(root, "Child");
        ParticleSystem& grandchild = ChildSystem(child, "Grandchild");
        Norvo::GameObject& plain = PlainChild(root);
        ParticleSystem& cutOff = MakeSystem("Below plain");
        Parent(*cutOff.GetGameObjectPtr(), plain);
        // Written straight into the state, past the setter, so that all four start as true without
        // any propagation having run.
        for (ParticleSystem* system : {&root, &child, &grandchild, &cutOff})
            system->GetReadOnlyState().playOnAwake = true;

        CHECK_EQUAL(&root, child.GetRootSystem());
        CHECK_EQUAL(&cutOff, cutOff.GetRootSystem());
        child.SetPlayOnAwake(false);
        CHECK(!root.GetPlayOnAwake());
        CHECK(!child.GetPlayOnAwake());
        CHECK(!grandchild.GetPlayOnAwake());
        CHECK(cutOff.GetPlayOnAwake());
    }

    // A system moved under another takes its new root's play-on-awake, and
    // so do the systems below it.
    TEST_FIXTURE(ScriptOperationsFixture, SystemMovedUnderAnother_TheMovedChainTakesTheRootsPlayOnAwake)
    {
        ParticleSystem& root = MakeSystem("Root");
        ParticleSystem& moved = MakeSystem("Moved");
        ParticleSystem& below = ChildSystem(moved, "Below");
        // The flags are written after Below has been parented, since parenting itself hands on the
        // root's value. The later Parent call is then what changes them.
        root.GetReadOnlyState().playOnAwake = false;
        moved.GetReadOnlyState().playOnAwake = true;
        below.GetReadOnlyState().playOnAwake = true;
        Parent(*moved.GetGameObjectPtr(), *root.GetGameObjectPtr());
        CHECK(!root.GetPlayOnAwake());
        CHECK(!moved.GetPlayOnAwake());
        CHECK(!below.GetPlayOnAwake());
    }

    // Size and lifetime are stored unclamped, here -2 and -1. Colours go through bytes: 1.5 is
    // clamped to 255, -0.2 to 0, and 0.5 gives 127.5, which rounds to 128, so reading it back
    // yields 128/255 and not 0.5.
    TEST_FIXTURE(ScriptOperationsFixture, Settings_StoreAsGivenAndOnlyEmissionChangesLeaveTheProceduralPath)
    {
        ParticleSystem& system = MakeSystem();
        system.SetStartColor(ColorRGBAf(1.5F, -0.2F, 0.5F, 1.0F));
        const ColorRGBA32 bytes = system.GetInitialModule().startColor.maxColor;
        CHECK_EQUAL(255, bytes.r);
        CHECK_EQUAL(0, bytes.g);
        CHECK_EQUAL(128, bytes.b);
        CHECK_EQUAL(255, bytes.a);
        CHECK_CLOSE(128.0F / 255.0F, system.GetStartColor().b, 1e-6F);

        system.SetStartRotation3D(Vector3f(0.1F, 0.2F, 0.3F));
        CHECK(system.GetStartRotation3D() == Vector3f(0.1F, 0.2F, 0.3F));
        system.SetSimulationSpace(1);
        CHECK_EQUAL(1, system.GetSimulationSpace());
        CHECK(!system.GetReadOnlyState().moveWithTransform);

        struct Case
        {
            const char* what;
            void (*set)(ParticleSystem&);
            bool invalidates;
        };
        const Case cases[] = {
            {"start size", [](ParticleSystem& s) { s.SetStartSize(-2.0F); }, false},
            {"start delay", [](ParticleSystem& s) { s.SetStartDelay(1.0F); }, false},
            {"start speed", [](ParticleSystem& s) { s.SetStartSpeed(3.0F); }, true},
            {"rate", [](ParticleSystem& s) { s.SetEmissionRate(3.0F); }, true},
            {"lifetime", [](ParticleSystem& s) { s.SetStartLifeTime(-1.0F); }, true},
            {"gravity", [](ParticleSystem& s) { s.SetGravityModifier(1.0F); }, true},
            {"emission", [](ParticleSystem& s) { s.SetEnableEmission(false); }, true},
        };
        for (const Case& test : cases)
        {
            // Cleared before each case, as a setter that raises the flag would otherwise leave it
            // true for the next one.
            system.GetState().invalidateProcedural = false;
            test.set(system);
            CHECK_EQUAL(test.invalidates, system.GetState().invalidateProcedural);
        }
        CHECK_EQUAL(-2.0F, system.GetStartSize());
        CHECK_EQUAL(-1.0F, system.GetStartLifeTime());
    }

    // While the sheet module is disabled the grid is 1 by 1, whatever counts are stored. Once
    // enabled, each count is held between 1 and 0x7FFF, so a caller can divide by it.
    TEST_FIXTURE(ScriptOperationsFixture, StateQueriesAndTiles_FollowTheFlagsAndTheSheetModule)
    {
        ParticleSystem& system = StoppedSystem();
        system.GetUVModule().tilesX = 4;
        system.GetUVModule().tilesY = 2;
        int x = 0, y = 0;
        system.GetNumTiles(x, y);
        CHECK_EQUAL(1, x);
        CHECK_EQUAL(1, y);
        system.GetUVModule().enabled = true;
        system.GetNumTiles(x, y);
        CHECK_EQUAL(4, x);
        CHECK_EQUAL(2, y);
        // Stored counts out of range, as a damaged file holds them.
        system.GetUVModule().tilesX = 0;
        system.GetUVModule().tilesY = 0x10000;
        system.GetNumTiles(x, y);
        CHECK_EQUAL(1, x);
        CHECK_EQUAL(0x7FFF, y);

        CHECK(system.IsStopped());
        CHECK(!system.IsAlive());
        AddParticles(system, 1);
        // One live particle is enough to make the system alive; no call to play it comes in
        // between.
        CHECK(system.IsAlive());
        system.Pause();
        CHECK(system.IsPaused());
        CHECK(!system.IsStopped());
    }
}
