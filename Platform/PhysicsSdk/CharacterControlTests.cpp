/*
 * Drives capsule controllers through small scenes of static boxes, planes, meshes and ramps, and
 * checks where they end up and which collision flags and hits their moves report. A fixture builds
 * the SDK, material, scene and controller manager, and tears them down again. The walk helpers
 * each build a fixture of their own, run a fixed number of small moves and boil the result down to
 * a word such as "climbed" or "walked", or to the raw position when no expected outcome fits.
 * Tests compare those words, so a failed check shows where the character really stopped.
 */
#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/CharacterControl.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"

using namespace physicssdk;

namespace
{
    // Owns everything a test puts in the world. Actors go into `actors` so that the destructor can
    // release them; controllers need no such list because the manager releases those still left.
    struct CharacterSceneFixture
    {
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Scene* scene = nullptr;
        ControllerManager* manager = nullptr;
        std::vector<Actor*> actors;

        // withGround: the ground below, else no ground at all.
        explicit CharacterSceneFixture(bool withGround = true)
        {
            sdk = Sdk::create(SdkDesc());
            // Throwing here leaves the remaining pointers null, and no destructor runs for a
            // fixture whose constructor threw, so nothing is released by mistake. It also means
            // two fixtures should not be alive at once.
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            material = sdk->createMaterial(0.5f, 0.5f, 0.0f);
            scene = sdk->createScene(SceneDesc());
            manager = ControllerManager::create(*sdk, *scene);
            // The ground: the top face of a large box at y = 0.
            if (withGround)
                StaticBox(Vec3(0, -1, 0), Vec3(50, 1, 50));
        }
        ~CharacterSceneFixture()
        {
            // Teardown runs against the order of creation: the manager first, since its
            // controllers have actors in the scene, then the test's own actors, the scene, the
            // material and last the SDK that made them.
            manager->release();
            for (Actor* a : actors)
                a->release();
            scene->release();
            material->release();
            sdk->release();
        }

        // `at` is the centre and `half` the half extents, so a box standing on the ground needs
        // its centre at half its height. The returned shape belongs to its actor and serves to
        // recognise hits; the caller must not release it.
        Shape* StaticBox(const Vec3& at, const Vec3& half)
        {
            RigidStatic* actor = sdk->createRigidStatic(Pose(at, Quat()));
            Shape* shape = actor->createShape(BoxGeometry(half), *material);
            scene->addActor(*actor);
            actors.push_back(actor);
            return shape;
        }

        // Radius 0.3, total height 2, skin 0.08, standing on the ground at x.
        Controller* Character(float x = 0.0f, float stepOffset = 0.3f, ControllerHitReport* report = nullptr)
        {
            CapsuleControllerDesc desc;
            desc.radius = 0.3f;
            desc.height = 1.4f;
            desc.contactOffset = 0.08f;
            desc.stepOffset = stepOffset;
            desc.slopeLimit = std::cos(45.0f / 180.0f * 3.14159265f);
            desc.material = material;
            desc.reportCallback = report;
            // The centre is half the total height above the foot: 1.4 / 2 + 0.3 = 1.0. Adding the
            // 0.08 skin puts the character where a finished fall would leave it, so a first move
            // needs no settling.
            desc.position = ExtendedVec3(x, 1.0 + 0.08, 0.0);
            return manager->createController(desc);
        }
    };

    // Shape hits are copied because the reference is only a callback argument; controller hits are
    // merely counted.
    struct RecordingHitReport : ControllerHitReport
    {
        std::vector<ControllerShapeHit> shapeHits;
        int controllerHits = 0;
        void onShapeHit(const ControllerShapeHit& hit) override { shapeHits.push_back(hit); }
        void onControllerHit(const ControllersHit&) override { ++controllerHits; }
    };

    struct StepCase
    {
        float height;
        bool climbed;
    };
}

namespace CharacterControlTestsDetail
{
    // Where a character of step offset 0.3 ends up walking at `speed` (moves
    // of one 0.02 s frame, with gravity's drop) towards a box step of
    // `height` whose face is at x = 2, with its slope limit in degrees.
    Controller* CharacterWithSlopeLimit(CharacterSceneFixture& scene, float slopeLimitDegrees)
    {
        CapsuleControllerDesc desc;
        desc.radius = 0.3f;
        desc.height = 1.4f;
        desc.contactOffset = 0.08f;
        desc.stepOffset = 0.3f;
        // The limit is held as a cosine, so a steeper limit is a smaller number: 45 degrees gives
        // about 0.707, 70 degrees about 0.342.
        desc.slopeLimit = std::cos(slopeLimitDegrees / 180.0f * 3.14159265f);
        desc.material = scene.material;
        desc.position = ExtendedVec3(0.0, 1.0 + 0.08, 0.0);
        return scene.manager->createController(desc);
    }

    // Returns "climbed", "stopped" or the final position as text. Anything between the two
    // outcomes, such as a character hanging on the edge, matches neither word and so fails the
    // caller's comparison.
    std::string WalkOntoStep(float height, float speed, float slopeLimitDegrees)
    {
        CharacterSceneFixture local;
        Controller* c = CharacterWithSlopeLimit(local, slopeLimitDegrees);
        if (c == nullptr)
            return "no controller";
        local.StaticBox(Vec3(3.0f, height * 0.5f, 0), Vec3(1.0f, height * 0.5f, 2.0f));
        const float dt = 0.02f;
        // The frame count follows the speed so that every walk asks for at least 3 m: at 9 m/s a
        // frame covers 0.18 m, and 17 frames ask for 3.06 m. From x = 0 that ends on top of the
        // box, which spans x = 2 to 4.
        for (int frame = 0; frame * speed * dt < 3.0f; ++frame)
            c->move(Vec3(speed * dt, -0.2f * dt, 0), 0.001f, dt, ControllerFilters());
        const ExtendedVec3 at = c->getPosition();
        // On top, the centre is 1.08 plus the step height; for a 0.25 step that is 1.33.
        if (at.x > 2.5 && std::fabs(at.y - (1.08 + height)) < 0.01)
            return "climbed";
        // The capsule's side may come up to the face at x = 2 but not into it, so the centre stays
        // below 1.7 plus a 0.01 tolerance, still at ground height.
        if (at.x < 2.0 - 0.3 + 0.01 && std::fabs(at.y - 1.08) < 0.01)
            return "stopped";
        char where[64];
        std::snprintf(where, sizeof(where), "at %.3f %.3f", at.x, at.y);
        return where;
    }

    // Walks at 3 m/s towards a ramp of `degrees` whose foot is at x = 2.
    std::string WalkOntoRamp(float degrees, float slopeLimitDegrees)
    {
        CharacterSceneFixture local;
        Controller* c = CharacterWithSlopeLimit(local, slopeLimitDegrees);
        if (c == nullptr)
            return "no controller";
        const float angle = degrees / 180.0f * 3.14159265f;
        // A 4 m board turned about z, its top face's lower edge on the ground at x = 2.
        const Vec3 centre(2.0f + 2.0f * std::cos(angle) + 0.5f * std::sin(angle),
                          2.0f * std::sin(angle) - 0.5f * std::cos(angle), 0);
        RigidStatic* ramp = local.sdk->createRigidStatic(
            Pose(centre, Quat(0, 0, std::sin(angle * 0.5f), std::cos(angle * 0.5f))));
        ramp->createShape(BoxGeometry(Vec3(2.0f, 0.5f, 2.0f)), *local.material);
        local.scene->addActor(*ramp);
        local.actors.push_back(ramp);
        const float dt = 0.02f;
        // 50 frames of 0.06 m ask for 3 m, enough to pass the foot at x = 2 and gain clear height
        // on a walkable ramp.
        for (int frame = 0; frame < 50; ++frame)
            c->move(Vec3(3.0f * dt, -0.2f * dt, 0), 0.001f, dt, ControllerFilters());
        const ExtendedVec3 at = c->getPosition();
        if (at.x > 2.8 && at.y > 1.08 + 0.4)
            return "walked up";
        // The height bound is the step offset of 0.3 plus 0.01: a character lifted by no more than
        // one step at the foot still counts as refused.
        if (at.x < 2.3 && at.y < 1.08 + 0.31)
            return "refused";
        char where[64];
        std::snprintf(where, sizeof(where), "at %.3f %.3f", at.x, at.y);
        return where;
    }
}

namespace CharacterControlTestsDetail
{
    enum class Ground
    {
        Box,
        Plane,
        Mesh
    };

    const char* GroundName(Ground ground)
    {
        switch (ground)
        {
            case Ground::Box: return "box";
            case Ground::Plane: return "plane";
            case Ground::Mesh: return "mesh";
        }
        // Reached only by a value outside the enumerators; it also gives every path a return
        // value.
        return "?";
    }

    // Collects the cooked mesh in memory. Cooking may write in several pieces, so each call
    // appends, and returning `count` tells the writer that all bytes were taken.
    struct CookedBytes final : OutputStream
    {
        std::vector<unsigned char> bytes;
        uint32_t write(const void* data, uint32_t count) override
        {
            bytes.insert(bytes.end(), (const unsigned char*)data, (const unsigned char*)data + count);
            return count;
        }
    };

    // The scene's only ground, its top at y = 0, of the kind asked for;
    // false where it could not be made.
    bool AddGround(CharacterSceneFixture& scene, Ground kind)
    {
        if (kind == Ground::Box)
        {
            scene.StaticBox(Vec3(0, -0.5f, 0), Vec3(20, 0.5f, 20));
            return true;
        }
        RigidStatic* ground = nullptr;
        if (kind == Ground::Plane)
        {
            // A quarter turn about z, which takes the local x axis to world up.
            ground = scene.sdk->createRigidStatic(Pose(Vec3(), Quat(0, 0, 0.70710678f, 0.70710678f)));
            ground->createShape(PlaneGeometry(), *scene.material);
        }
        else
        {
            const Vec3 corners[4] = {Vec3(-20, 0, -20), Vec3(20, 0, -20), Vec3(20, 0, 20), Vec3(-20, 0, 20)};
            // Both triangles are wound so that their normals point up: for 0, 2, 1 the cross
            // product of the edges from corner 0 is (0, 1600, 0). The shared edge runs along x =
            // z, so a walk starting at (3, 3) begins right on the seam between them.
            const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
            TriangleMeshDesc desc;
            desc.points = corners;
            desc.pointCount = 4;
            desc.triangles = triangles;
            desc.triangleCount = 2;
            CookedBytes cooked;
            TriangleMesh* mesh = cookTriangleMesh(desc, cooked)
                                     ? scene.sdk->createTriangleMesh(cooked.bytes.data(), cooked.bytes.size())
                                     : nullptr;
            // Nothing has been added to the scene yet, so leaving here needs no clean-up.
            if (!mesh)
                return false;
            ground = scene.sdk->createRigidStatic(Pose(Vec3(), Quat()));
            ground->createShape(TriangleMeshGeometry(mesh), *scene.material);
            // Released only after the shape has been made from it; this gives up the test's own
            // reference.
            mesh->release();
        }
        scene.scene->addActor(*ground);
        scene.actors.push_back(ground);
        return true;
    }

    // A character of height 1.8 and radius 0.35 (skin 0.08, step offset
    // 0.3) with its foot `footAbove` over the ground at (3, 3), walked 30
    // frames of 0.02 s at 2.5 m/s along `dir` by moves that carry gravity's
    // fall, the fall's speed kept until the move reports ground below, as
    // the engine's controller does with an animator's root motion.
    std::string WalkWithGravity(Ground kind, float footAbove, const Vec3& dir)
    {
        // Without the fixture's usual ground, whose top is also at y = 0 and would carry the
        // character in place of the kind under test.
        CharacterSceneFixture local(false);
        if (!AddGround(local, kind))
            return "no ground";
        CapsuleControllerDesc desc;
        desc.radius = 0.35f;
        desc.height = 1.1f;
        desc.contactOffset = 0.08f;
        desc.stepOffset = 0.3f;
        desc.slopeLimit = std::cos(45.0f / 180.0f * 3.14159265f);
        desc.material = local.material;
        // Half the total height is 1.1 / 2 + 0.35 = 0.9. With `footAbove` 0 the capsule starts
        // touching the ground, closer than its skin, and the walk has to bring it up to 0.98.
        desc.position = ExtendedVec3(3.0, 0.9 + footAbove, 3.0);
        Controller* c = local.manager->createController(desc);
        if (c == nullptr)
            return "no controller";
        const float dt = 0.02f;
        float fall = 0.0f;
        uint32_t flags = 0;
        for (int frame = 0; frame < 30; ++frame)
        {
            // The speed is updated before it is used, so a grounded frame drops 9.81 * 0.02 *
            // 0.02, about 0.004 m. If the ground were never reported, the drops would add up to
            // about 1.8 m over 30 frames.
            fall -= 9.81f * dt;
            flags = c->move(Vec3(dir.x * 0.05f, fall * dt, dir.z * 0.05f), 0.001f, dt, ControllerFilters());
            if ((flags & kControllerCollisionDown) != 0)
                fall = 0.0f;
        }
        const ExtendedVec3 at = c->getPosition();
        const double along = (at.x - 3.0) * dir.x + (at.z - 3.0) * dir.z;
        // 30 moves of 0.05 m make 1.5 m, measured along `dir` so that one test serves all four
        // directions. The last move's flags must be exactly "down": a side contact on flat ground
        // fails too.
        if (std::fabs(along - 1.5) < 1e-3 && std::fabs(at.y - 0.98) < 1e-3 && flags == kControllerCollisionDown)
            return "walked";
        char where[96];
        std::snprintf(where, sizeof(where), "at %.3f %.3f %.3f flags %u", at.x, at.y, at.z, flags);
        return where;
    }
}

SUITE(CharacterControl)
{
    // Box steps of 0.05 to 0.4 m, walked into at 1.5 to 9 m/s with slope
    // limits of 30 to 89 degrees: climbed exactly when within the step
    // offset of 0.3, whatever the tilt the round foot meets the edge at.
    TEST(StepsWithinTheOffsetAreClimbedAtEverySpeedAndSlopeLimit)
    {
        using namespace CharacterControlTestsDetail;
        // Heights jump from 0.28 to 0.32, keeping clear of the exact limit of 0.3. The four speeds
        // share one string, so a failure shows at a glance which of them differed.
        for (float slope : {30.0f, 45.0f, 60.0f, 89.0f})
            for (float height : {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.28f, 0.32f, 0.35f, 0.4f})
            {
                char label[48];
                std::snprintf(label, sizeof(label), "limit %.0f step %.2f:", slope, height);
                std::string expected = label, walked = label;
                for (float speed : {1.5f, 3.0f, 6.0f, 9.0f})
                {
                    expected += height <= 0.3f ? " climbed" : " stopped";
                    walked += " " + WalkOntoStep(height, speed, slope);
                }
                CHECK_EQUAL(expected, walked);
            }
    }

    // A ramp steeper than the slope limit stays a wall even though its foot
    // lies within the step offset; one within the limit is walked up.
    TEST(RampsSteeperThanTheLimitAreRefusedGentlerOnesWalked)
    {
        using namespace CharacterControlTestsDetail;
        // The pair of 60 degree ramps shows that the limit decides and not the angle itself:
        // refused at 45, walked at 70.
        CHECK_EQUAL("walked up", WalkOntoRamp(30.0f, 45.0f));
        CHECK_EQUAL("refused", WalkOntoRamp(60.0f, 45.0f));
        CHECK_EQUAL("walked up", WalkOntoRamp(60.0f, 70.0f));
    }

    // Characters walked with gravity on a box, a plane and a mesh, each way
    // along the ground, from a foot resting on it (as a scene places one)
    // and from one a skin above: each walks its 1.5 m and ends a skin over
    // the ground with the ground below.
    TEST(WalkingWithGravity_CrossesEveryGroundFromRestingOnItOrASkinAbove)
    {
        using namespace CharacterControlTestsDetail;
        const Vec3 ways[] = {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};
        for (Ground ground : {Ground::Box, Ground::Plane, Ground::Mesh})
            for (float footAbove : {0.0f, 0.08f})
                for (const Vec3& way : ways)
                {
                    char label[96];
                    std::snprintf(label, sizeof(label), "%s, foot %.2f above, towards (%g, %g): ", GroundName(ground),
                                  footAbove, way.x, way.z);
                    // The label stands on both sides, so it never affects the comparison but names
                    // the failing case.
                    CHECK_EQUAL(std::string(label) + "walked",
                                std::string(label) + WalkWithGravity(ground, footAbove, way));
                }
    }

    TEST(DescriptionValidation)
    {
        CapsuleControllerDesc desc;
        desc.radius = 0.3f;
        desc.height = 1.4f;
        CHECK(!desc.isValid());  // no material
        // Any non-null address will do as long as validation only tests the pointer; reading
        // through it would crash this test.
        desc.material = reinterpret_cast<Material*>(16);
        CHECK(desc.isValid());
        desc.contactOffset = 0.0f;
        CHECK(!desc.isValid());
        desc.contactOffset = 0.08f;
        desc.stepOffset = 2.1f;  // above height + 2 * radius
        CHECK(!desc.isValid());
        // The bound is inclusive: 1.4 + 2 * 0.3 = 2.0 is still accepted.
        desc.stepOffset = 2.0f;
        CHECK(desc.isValid());
        // NaN makes every ordered comparison false, so a check written only as "reject if radius
        // <= 0" would let it through.
        desc.radius = std::numeric_limits<float>::quiet_NaN();
        CHECK(!desc.isValid());
    }

    TEST_FIXTURE(CharacterSceneFixture, FallingOntoGroundReportsBelowAndStopsAtContactOffset)
    {
        Controller* c = Character();
        // REQUIRE ends the test when the check fails, so the lines below can use the pointer.
        REQUIRE CHECK(c != nullptr);
        c->setPosition(ExtendedVec3(0, 3, 0));
        // The drop asked for is 5 m, but only 1.92 m is free, from 3 down to 1.08. The elapsed
        // time is zero, so the expected result rests on the displacement alone.
        uint32_t flags = c->move(Vec3(0, -5, 0), 0.001f, 0.0f, ControllerFilters());
        CHECK_EQUAL(uint32_t(kControllerCollisionDown), flags);
        CHECK_CLOSE(1.08, c->getPosition().y, 1e-3);
        // Walking on the plane keeps it grounded and on the same height.
        flags = c->move(Vec3(1, -0.01f, 0), 0.001f, 0.0f, ControllerFilters());
        CHECK_EQUAL(uint32_t(kControllerCollisionDown), flags);
        CHECK_CLOSE(1.0, c->getPosition().x, 1e-3);
        CHECK_CLOSE(1.08, c->getPosition().y, 1e-3);
    }

    TEST_FIXTURE(CharacterSceneFixture, SidewaysMovesWithoutStepStillFindTheGround)
    {
        CapsuleControllerDesc desc;
        desc.radius = 0.3f;
        desc.height = 1.4f;
        desc.contactOffset = 0.08f;
        desc.stepOffset = 0.0f;
        desc.material = material;
        desc.position = ExtendedVec3(0, 1.08, 0);
        Controller* c = manager->createController(desc);
        REQUIRE CHECK(c != nullptr);
        // The move has no downward part at all, yet the ground one skin below must still be
        // reported.
        CHECK_EQUAL(uint32_t(kControllerCollisionDown), c->move(Vec3(0.5f, 0, 0), 0.001f, 0.0f, ControllerFilters()));
        // A jump leaves the ground behind.
        CHECK_EQUAL(0u, c->move(Vec3(0, 0.5f, 0), 0.001f, 0.0f, ControllerFilters()));
        CHECK_CLOSE(1.58, c->getPosition().y, 1e-3);
    }

    TEST_FIXTURE(CharacterSceneFixture, ShortOrNonFiniteMovesDoNothing)
    {
        Controller* c = Character();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // In order: shorter than the minimum distance, NaN, infinite, and zero. The infinite one
        // also carries a finite y of 1, which must be dropped with the rest, as the height check
        // shows.
        const Vec3 moves[] = {Vec3(0.0005f, 0, 0), Vec3(nan, 0, 0), Vec3(std::numeric_limits<float>::infinity(), 1, 0), Vec3()};
        for (const Vec3& m : moves)
        {
            CHECK_EQUAL(0u, c->move(m, 0.001f, 0.0f, ControllerFilters()));
            CHECK_EQUAL(0.0, c->getPosition().x);
            CHECK_CLOSE(1.08, c->getPosition().y, 1e-6);
        }
    }

    TEST(StepsBelowTheStepOffsetAreClimbedHigherOnesBlock)
    {
        const StepCase cases[] = {{0.25f, true}, {0.35f, false}, {0.6f, false}};
        for (const StepCase& s : cases)
        {
            // Built inside the loop so that each case's fixture is gone before the next one starts
            // the SDK again.
            CharacterSceneFixture local;
            Controller* c = local.Character();
            local.StaticBox(Vec3(2.0f, s.height * 0.5f, 0), Vec3(1.0f, s.height * 0.5f, 2.0f));
            uint32_t flags = 0;
            // The box's near face is at x = 1 and the moves ask for 3 m in all. Only the last
            // move's flags are kept, so they describe the settled state: still pushing at the
            // face, or standing on top.
            for (int i = 0; i < 30; ++i)
                flags = c->move(Vec3(0.1f, -0.05f, 0), 0.001f, 0.0f, ControllerFilters());
            if (s.climbed)
            {
                CHECK(c->getPosition().x > 1.5);
                CHECK_CLOSE(1.08 + s.height, c->getPosition().y, 0.01);
                CHECK_EQUAL(uint32_t(kControllerCollisionDown), flags);
            }
            else
            {
                CHECK(c->getPosition().x < 1.0 - 0.3 + 0.01);
                CHECK_CLOSE(1.08, c->getPosition().y, 0.01);
                CHECK_EQUAL(uint32_t(kControllerCollisionDown | kControllerCollisionSides), flags);
            }
        }
    }

    TEST_FIXTURE(CharacterSceneFixture, WallsSlideTheCharacterAndAreReported)
    {
        RecordingHitReport report;
        Controller* c = Character(0.0f, 0.3f, &report);
        Shape* wall = StaticBox(Vec3(1.5f, 2, 0), Vec3(0.5f, 2, 5));
        uint32_t flags = c->move(Vec3(2, 0, 1), 0.001f, 0.0f, ControllerFilters());
        CHECK(flags & kControllerCollisionSides);
        CHECK_CLOSE(1.0 - 0.3 - 0.08, c->getPosition().x, 0.01);
        CHECK(c->getPosition().z > 0.9);  // slid along the wall
        bool sawWall = false;
        // Other shapes, such as the ground, may be in the list too, so only hits on the wall are
        // examined. Its normal points from the wall towards the character, along -x.
        for (const ControllerShapeHit& h : report.shapeHits)
            if (h.shape == wall)
            {
                sawWall = true;
                CHECK_CLOSE(-1.0f, h.worldNormal.x, 1e-3f);
                CHECK(h.controller == c);
            }
        CHECK(sawWall);
    }

    TEST_FIXTURE(CharacterSceneFixture, CeilingsReportAboveAndOtherControllersAreFiltered)
    {
        StaticBox(Vec3(0, 3, 0), Vec3(2, 0.5f, 2));
        Controller* c = Character();
        CHECK_EQUAL(uint32_t(kControllerCollisionUp), c->move(Vec3(0, 2, 0), 0.001f, 0.0f, ControllerFilters()));
        // The ceiling's underside is at 3 - 0.5 = 2.5, so the centre stops at 1.42, one skin short
        // of touching.
        CHECK_CLOSE(2.5 - 1.0 - 0.08, c->getPosition().y, 0.01);

        struct PassThrough : ControllerFilterCallback
        {
            bool filter(const Controller&, const Controller&) override { return false; }
        } passThrough;
        // Both stand beyond the ceiling box, which ends at x = 2. Two radii of 0.3 keep the
        // centres at least 0.6 apart, so a blocked `a` cannot pass 5.4.
        Controller* a = Character(5.0f);
        Controller* b = Character(6.0f);
        CHECK_EQUAL(2u, manager->getNbControllers() - 1);
        CHECK(manager->findController(b->getActor()) == b);
        ControllerFilters blocking;
        a->move(Vec3(2, 0, 0), 0.001f, 0.0f, blocking);
        CHECK(a->getPosition().x < 5.5);
        ControllerFilters through;
        through.cctFilterCallback = &passThrough;
        // The same move again, now with a filter that answers false: `a` passes through `b` at x =
        // 6.
        a->move(Vec3(2, 0, 0), 0.001f, 0.0f, through);
        CHECK(a->getPosition().x > 6.5);
        b->release();
        CHECK_EQUAL(2u, manager->getNbControllers());
    }
}
