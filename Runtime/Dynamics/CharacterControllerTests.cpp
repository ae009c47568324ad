/*
 * Tests the native controller against a real scene: a flat ground with its top at y = 0, a hero
 * and a few blocks. Moves are checked through the collision flags, the transform and the velocity,
 * all with a fixed time step. Other tests cover the size under scale, the clamping setters, old
 * stored data, teleports and root motion. Several depend on the flags left by the previous move,
 * so the order of calls inside a test matters.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/PhysicsSdk/CharacterControl.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <string>
#include <vector>

namespace
{
    // Global because the hook takes a plain function pointer, which can't carry a fixture along.
    // The fixture empties it for each test.
    std::vector<CharacterController::ColliderHitRecord> gCharacterTestHits;

    void RecordCharacterTestHit(CharacterController&, const CharacterController::ColliderHitRecord& hit)
    {
        // Stores a copy of the record, but the collider pointer in it is not owned and is valid
        // only as long as the collider.
        gCharacterTestHits.push_back(hit);
    }

    struct CharacterFixture : ColliderTestFixture
    {
        CharacterFixture()
        {
            // Speeds in these tests rest on this step: a move of 0.5 reads as 0.5 / 0.02 = 25
            // units per second.
            GetTimeManager().SetDeltaTimeHack(0.02F);
            Norvo::GameObject& ground = NewObject("Ground", Vector3f(0, -1, 0), nullptr, "BoxCollider", nullptr);
            // The box is centred at y = -1 and 2 high, which puts its top at y = 0.
            ground.GetTransformPtr()->SetLocalScale(Vector3f(100, 2, 100));
            gCharacterTestHits.clear();
        }

        // Initialized before the constructor body and destroyed before the base fixture, so the
        // recorder is in place for everything a test does.
        ScopedHook<CharacterController::SendHitFunction> recordHits{gControllerHitSenderHook, &RecordCharacterTestHit};

        // Radius 0.3, height 2, skin 0.08: the pivot stands 1.08 above the ground.
        CharacterController& NewCharacter(const Vector3f& at = Vector3f(0, 1.08F, 0))
        {
            Norvo::GameObject& object = NewObject("Hero", at, nullptr, "CharacterController", nullptr);
            CharacterController& hero = Get<CharacterController>(object);
            hero.SetRadius(0.3F);
            return hero;
        }
        // Takes the centre and the full size: centre y 0.125 with height 0.25 stands on the ground
        // and reaches 0.25.
        void Block(const Vector3f& center, const Vector3f& size)
        {
            Norvo::GameObject& block = NewObject("Block", center, nullptr, "BoxCollider", nullptr);
            block.GetTransformPtr()->SetLocalScale(size);
        }
        // Reads the transform and not the capsule, so these checks also prove that a move is
        // written back.
        static Vector3f Position(CharacterController& c) { return c.GetComponentTransform().GetPosition(); }
    };

    // The first stored form: slopes were not yet limited to 45 degrees.
    struct StoredVersion1Character
    {
        float m_Height = 2.0F;
        // Above 45, so that the upgrade has something to cut.
        float m_SlopeLimit = 60.0F;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Marks the data as version 1, which sends the reader down its upgrade path.
            transfer.SetVersion(1);
            transfer.Transfer(m_Height, "m_Height");
            transfer.Transfer(m_SlopeLimit, "m_SlopeLimit");
        }
    };

    bool LogHas(logtest::LogCapture& capture, const char* text)
    {
        return capture.Text().find(text) != std::string::npos;
    }
}

SUITE(CharacterControllerTests)
{
    TEST_FIXTURE(CharacterFixture, Move_OnAPlaneIsGroundedAndWritesTransformAndVelocity)
    {
        CharacterController& hero = NewCharacter(Vector3f(0, 3, 0));
        // Ends the test at once on failure, since without a capsule every later check would fail
        // as well.
        REQUIRE CHECK(hero.GetController() != nullptr);
        CHECK_EQUAL(4, hero.Move(Vector3f(0, -5, 0)));
        CHECK(hero.IsGrounded());
        CHECK_CLOSE(1.08F, Position(hero).y, 1e-3F);
        // Velocity comes from the distance really covered, not the one asked for: 1.92 in 0.02
        // seconds is 96 down, where the requested 5 would give 250.
        CHECK_CLOSE(-(3.0F - 1.08F) / 0.02F, hero.GetVelocity().y, 0.1F);
        // The small downward part presses the capsule onto the ground, so the move reports contact
        // below.
        CHECK_EQUAL(4, hero.Move(Vector3f(0.5F, -0.01F, 0)));
        CHECK_CLOSE(0.5F, Position(hero).x, 1e-3F);
        CHECK_CLOSE(25.0F, hero.GetVelocity().x, 0.1F);
    }

    TEST_FIXTURE(CharacterFixture, Move_ShorterThanMinimumDistanceDoesNothing)
    {
        CharacterController& hero = NewCharacter();
        hero.Move(Vector3f(0, -0.1F, 0));
        const float nan = std::nanf("");
        // NaN and infinity must be refused too. A bare "shorter than the minimum" test would let
        // both through, as a comparison with NaN is false and infinity is not short; the position
        // would then be ruined.
        const Vector3f moves[] = {Vector3f(0.0005F, 0, 0), Vector3f(nan, 0, 0), Vector3f(INFINITY, 0, 0)};
        for (const Vector3f& move : moves)
        {
            CHECK_EQUAL(0, hero.Move(move));
            CHECK_EQUAL(0.0F, Position(hero).x);
            CHECK(hero.GetVelocity() == Vector3f::zero);
        }
    }

    TEST_FIXTURE(CharacterFixture, Steps_AreClimbedUpToTheStepOffset)
    {
        // The step offset is left at its default, which lies between the two heights.
        struct Case
        {
            float height;
            bool climbed;
        } cases[] = {{0.25F, true}, {0.35F, false}};
        for (const Case& c : cases)
        {
            CharacterController& hero = NewCharacter(Vector3f(0, 1.08F, 10.0F * c.height));
            // The block spans x from 1 to 3, so its front face is at x = 1. Thirty moves of 0.1
            // bring a climbing hero to x = 3 at most.
            Block(Vector3f(2.0F, c.height * 0.5F, 10.0F * c.height), Vector3f(2.0F, c.height, 2.0F));
            int flags = 0;
            for (int i = 0; i < 30; ++i)
                flags = hero.Move(Vector3f(0.1F, -0.05F, 0));
            if (c.climbed)
            {
                CHECK_CLOSE(1.08F + c.height, Position(hero).y, 0.01F);
                // Only the flags of the last move are kept: standing on top, with nothing at the
                // sides.
                CHECK_EQUAL(4, flags);
            }
            else
            {
                // A blocked hero stops near 1 - 0.3 - 0.08 = 0.62; the bound leaves some slack.
                CHECK(Position(hero).x < 0.71F);
                CHECK_EQUAL(1 | 4, flags);
            }
        }
    }

    TEST_FIXTURE(CharacterFixture, Move_StopsAtWallsButNeverAtItsOwnChildren)
    {
        CharacterController& hero = NewCharacter();
        Block(Vector3f(1.5F, 2, 0), Vector3f(1, 4, 10));
        CHECK_EQUAL(1 | 4, hero.Move(Vector3f(2, -0.01F, 0)));
        // The skin keeps the capsule off the wall, so the pivot stops a radius plus a skin width
        // before x = 1.
        CHECK_CLOSE(1.0F - 0.3F - 0.08F, Position(hero).x, 0.01F);
        // Nothing handles "OnControllerColliderHit" here: no hit is kept.
        CHECK(gCharacterTestHits.empty());
        // The child sits on the side the hero moves to next. If it blocked, the hero would stay
        // near 0.62 instead of reaching 0.62 - 0.5 = 0.12.
        NewObject("Shield", Position(hero) + Vector3f(-0.5F, 0, 0), hero.GetGameObjectPtr(), "BoxCollider", nullptr);
        hero.Move(Vector3f(-0.5F, -0.01F, 0));
        CHECK_CLOSE(0.12F, Position(hero).x, 0.02F);
    }

    TEST_FIXTURE(CharacterFixture, SimpleMove_IgnoresVerticalSpeedAndKeepsGroundSpeedInTheAir)
    {
        CharacterController& hero = NewCharacter();
        // Grounds the hero first, because SimpleMove takes a new speed only when the previous move
        // ended on the ground.
        hero.Move(Vector3f(0, -0.1F, 0));
        CHECK(hero.SimpleMove(Vector3f(1, 5, 0)));
        // The argument is a speed, so 1 unit per second covers 0.02 in one step, and the 5 upwards
        // is dropped.
        CHECK_CLOSE(0.02F, Position(hero).x, 1e-3F);
        CHECK_CLOSE(1.08F, Position(hero).y, 1e-3F);
        // Off a ledge: the speed passed now counts for nothing.
        hero.GetComponentTransform().SetPosition(Vector3f(0, 10, 0));
        CHECK_EQUAL(0.0F, hero.GetVerticalSpeed());
        // The last move was grounded, so this speed is taken and kept.
        CHECK(!hero.SimpleMove(Vector3f(-7, 0, 3)));
        CHECK(!hero.SimpleMove(Vector3f(9, 0, 9)));
        // Both steps used the kept speed: -7 * 0.02 = -0.14 each time. Had the second call's 9
        // counted, x would be 0.04.
        CHECK_CLOSE(-2 * 0.14F, Position(hero).x, 1e-3F);
        CHECK_CLOSE(2 * 0.06F, Position(hero).z, 1e-3F);
        CHECK(hero.GetVerticalSpeed() < 0.0F);
    }

    TEST_FIXTURE(CharacterFixture, Size_FollowsTheWorldScale)
    {
        CharacterController& hero = NewCharacter(Vector3f(0, 5, 0));
        hero.GetComponentTransform().SetLocalScale(Vector3f(2, 1, 3));
        Vector2f extents = hero.GetGlobalExtents();
        // The radius follows the larger horizontal scale: 0.3 * 3 = 0.9. The height follows y, and
        // the cylinder is what remains after both caps: 2 - 2 * 0.9 = 0.2.
        CHECK_CLOSE(0.9F, extents.x, 1e-5F);
        CHECK_CLOSE(2.0F - 1.8F, extents.y, 1e-5F);
        hero.SetHeight(4.0F);
        // Asks the layer's own controller, so the setter must have passed the new size on and not
        // merely stored it.
        CHECK_CLOSE(4.0F - 1.8F, hero.GetController()->getHeight(), 1e-5F);
        CHECK_CLOSE(0.9F, hero.GetController()->getRadius(), 1e-5F);
        AABB bounds = hero.GetBounds();
        // Half the cylinder, 2.2 / 2, plus one cap; the skin is not part of the bounds.
        CHECK_CLOSE(1.1F + 0.9F, bounds.m_Extent.y, 1e-4F);
    }

    TEST_FIXTURE(CharacterFixture, Setters_ClampAndExplain)
    {
        CharacterController& hero = NewCharacter();
        // Leaves the grounded flag set, which the SimpleMove check at the end of this test relies
        // on.
        CHECK_EQUAL(4, hero.Move(Vector3f(0, -0.1F, 0)));
        {
            // Each case has its own capture, so a message from an earlier one can't satisfy the
            // check.
            logtest::LogCapture capture;
            hero.SetStepOffset(-1.0F);
            CHECK(LogHas(capture, "Step offset can't be negative"));
            CHECK_EQUAL(0.0F, hero.GetStepOffset());
        }
        {
            logtest::LogCapture capture;
            hero.SetStepOffset(3.0F);
            CHECK(LogHas(capture, "Step offset can't be greater than the height of the character controller"));
            // Too large a value is cut to the height, 2, and not rejected.
            CHECK_EQUAL(2.0F, hero.GetStepOffset());
        }
        {
            logtest::LogCapture capture;
            hero.SetIsTrigger(true);
            CHECK(LogHas(capture, "A Character Controller cannot be a trigger."));
            CHECK(!hero.GetIsTrigger());
        }
        {
            logtest::LogCapture capture;
            hero.SetSkinWidth(-0.5F);
            CHECK(LogHas(capture, "Skin width can't be negative"));
            CHECK_EQUAL(0.0F, hero.GetSkinWidth());
            hero.SetCenter(Vector3f(0, 0.1F, 0));  // re-creates: the description is now refused
            CHECK(LogHas(capture, "Skin Width must be positive."));
            CHECK(hero.GetController() == nullptr);
            // With no capsule the move answers 0 but leaves the stored flags alone, which is why
            // SimpleMove can still answer true below.
            CHECK_EQUAL(0, hero.Move(Vector3f(1, 0, 0)));
            // SimpleMove still gathers gravity and answers the last real move.
            CHECK(hero.SimpleMove(Vector3f(1, 0, 0)));
            CHECK(hero.GetVerticalSpeed() < 0.0F);
        }
    }

    TEST_FIXTURE(CharacterFixture, StoredVersion1_LimitsTheSlopeTo45)
    {
        CharacterController& hero = NewCharacter(Vector3f(0, 5, 0));
        StoredVersion1Character stored;
        ReadStoredFormSafely(stored, "CharacterController", hero);
        CHECK_EQUAL(45.0F, hero.GetSlopeLimit());
        // A slope already under 45 must survive, so the upgrade is an upper limit and not a fixed
        // value.
        stored.m_SlopeLimit = 30.0F;
        ReadStoredFormSafely(stored, "CharacterController", hero);
        CHECK_EQUAL(30.0F, hero.GetSlopeLimit());
    }

    TEST_FIXTURE(CharacterFixture, Teleport_ResetsTheVerticalSpeedAndMovesTheCapsule)
    {
        CharacterController& hero = NewCharacter(Vector3f(0, 5, 0));
        hero.SimpleMove(Vector3f::zero);
        // SimpleMove has just written the transform itself, yet the speed is still there: the
        // controller's own writes don't count as a teleport.
        CHECK(hero.GetVerticalSpeed() < 0.0F);
        hero.GetComponentTransform().SetPosition(Vector3f(3, 4, 0));
        CHECK_EQUAL(0.0F, hero.GetVerticalSpeed());
        CHECK_CLOSE(3.0, hero.GetController()->getPosition().x, 1e-5);
        // Rotation alone leaves the capsule where it is.
        hero.SimpleMove(Vector3f::zero);
        float speed = hero.GetVerticalSpeed();
        // A unit quaternion (0.36 + 0.64 = 1) turning about y.
        hero.GetComponentTransform().SetRotation(Quaternionf(0, 0.6F, 0, 0.8F));
        CHECK_EQUAL(speed, hero.GetVerticalSpeed());
        // Falling onto the ground with SimpleMove lands it: grounded, speed 0.
        for (int i = 0; i < 200 && !hero.IsGrounded(); ++i)
            hero.SimpleMove(Vector3f::zero);
        // The loop is capped at 200 steps, or 4 seconds of falling, so a hero that never lands
        // fails here instead of hanging the test.
        CHECK_EQUAL(4, hero.GetCollisionFlags());
        CHECK_EQUAL(0.0F, hero.GetVerticalSpeed());
        CHECK_CLOSE(1.08F, Position(hero).y, 1e-3F);
    }

    TEST_FIXTURE(CharacterFixture, RootMotion_MovesRotatesAndIsMarkedApplied)
    {
        CharacterController& hero = NewCharacter();
        RootMotionData motion;
        motion.deltaPosition = Vector3f(0.3F, 0.5F, 0);
        motion.targetRotation = Quaternionf(0, 0.6F, 0, 0.8F);
        motion.gravityWeight = 1.0F;  // the animated height is replaced by gravity
        MessageData data;
        // The message carries the address of the local struct, which is how didApply gets back to
        // the sender.
        data.SetData(&motion, kMessageParamAnimatorMove);
        // Sent as a message and not called directly, so the handler's registration is tested too.
        hero.GetGameObjectPtr()->SendMessageAny(kAnimatorMoveBuiltin, data);
        CHECK(motion.didApply);
        CHECK_CLOSE(0.3F, Position(hero).x, 1e-3F);
        // With full gravity weight the 0.5 upwards is dropped; otherwise the hero would end at
        // 1.58.
        CHECK_CLOSE(1.08F, Position(hero).y, 1e-3F);
        CHECK_CLOSE(0.6F, hero.GetComponentTransform().GetRotation().y, 1e-4F);
    }
}
