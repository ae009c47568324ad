/*
 * Checks how an obstacle keeps its size, reads older stored layouts, decides whether it is moving,
 * and reaches the crowd through the manager. Sizes are held as extents, and shape, scale and
 * stored version decide how these are derived. The movement test drives UpdateState by hand, while
 * the last test goes through the manager's post-script frame, which makes the crowd obstacle that
 * deactivation takes away again. Registration comes with adding the component to an object, so
 * tests of bare data can work on an obstacle that belongs to none.
 */
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/Components/Tests/NavComponentTestFixture.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    using navtest::ComponentFixture;

    // Searched for as a substring, so it has to equal the logged text letter for letter.
    const char kBoth[] =
        "NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to errorneous behavior.";

    bool Near(const Vector3f& a, const Vector3f& b)
    {
        // The limit applies to the squared distance, so two points match when they are less than
        // 1e-5 apart.
        return SqrMagnitude(a - b) < 1e-10F;
    }

    // Obstacle data of the first two layouts: a radius and height, then a
    // full size.
    struct StoredOldObstacle
    {
        // The table in the test overwrites version, shape and size; radius and height keep these
        // values, and the version 1 case expects its results from them.
        int version = 1;
        int shape = 1;
        float radius = 0.4F;
        float height = 3.0F;
        Vector3f size = Vector3f::zero;

        // Writes only the fields of the chosen layout. The early return keeps shape and size out
        // of version 1 data, so the reader has to settle the shape itself.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            if (version == 1)
            {
                transfer.Transfer(radius, "m_Radius");
                transfer.Transfer(height, "m_Height");
                return;
            }
            transfer.Transfer(shape, "m_Shape");
            transfer.Transfer(size, "m_Size");
        }
    };
}

SUITE(NavMeshObstacleTests)
{
    TEST_FIXTURE(ComponentFixture, NewObstacle_IsATallBox_AddedOneIsFitted_AndSizeSettersClamp)
    {
        // This one is not added to an object, so its values are the component's own defaults,
        // untouched by any fitting. Extents are half sizes: (0.5, 1, 0.5) is a box 1 wide and 2
        // high.
        NavMeshObstacle& made = *NewTestObject<NavMeshObstacle>(true);
        CHECK_EQUAL((int)kNavMeshObstacleBox, made.GetShape());
        CHECK(made.GetExtents() == Vector3f(0.5F, 1.0F, 0.5F));
        CHECK_EQUAL(NavMeshObstacle::kSettingsChanged, made.GetChangeFlags());

        // Adding it fits it to the (missing) renderer: the box default.
        NavMeshObstacle& obstacle = New<NavMeshObstacle>();
        CHECK(obstacle.GetExtents() == NavMeshObstacle::s_DefaultBoxExtents);
        obstacle.SetHeight(3.0F);
        CHECK_EQUAL(1.5F, obstacle.GetExtents().y);
        obstacle.SetHeight(0.0F);
        // The height is raised to its floor of 0.00001 first and then halved, which gives
        // 0.000005.
        CHECK_EQUAL(0.000005F, obstacle.GetExtents().y);
        obstacle.SetRadius(-1.0F);
        // The radius goes into x and z without halving, so its floor shows up whole.
        CHECK_EQUAL(0.00001F, obstacle.GetExtents().x);
        CHECK_EQUAL(0.00001F, obstacle.GetExtents().z);
    }

    TEST_FIXTURE(ComponentFixture, OldData_BecomesExtentsAndCentre_AndCarvesWhileMovingToo)
    {
        struct Case
        {
            int version;
            int shape;
            Vector3f size;
            int expectedShape;
            Vector3f extents;
            float centreY;
        } cases[] = {
            {1, 1, Vector3f::zero, kNavMeshObstacleCapsule, Vector3f(0.4F, 1.5F, 0.4F), 1.5F},
            {2, 1, Vector3f(2.0F, 4.0F, 6.0F), kNavMeshObstacleBox, Vector3f(1.0F, 2.0F, 3.0F), 0.0F},
            {2, 0, Vector3f(0.5F, 4.0F, 0.5F), kNavMeshObstacleCapsule, Vector3f(0.5F, 2.0F, 0.5F), 2.0F},
        };
        for (const Case& c : cases)
        {
            StoredOldObstacle stored;
            stored.version = c.version;
            stored.shape = c.shape;
            stored.size = c.size;
            NavMeshObstacle& obstacle = *NewTestObject<NavMeshObstacle>(true);
            ReadStoredFormSafely(stored, "NavMeshObstacle", obstacle);
            CHECK_EQUAL(c.expectedShape, obstacle.GetShape());
            CHECK(Near(c.extents, obstacle.GetExtents()));
            CHECK_EQUAL(c.centreY, obstacle.GetCenter().y);
            CHECK(!obstacle.GetCarveOnlyStationary());
        }
    }

    TEST_FIXTURE(ComponentFixture, WorldExtents_ByShapeAndScale)
    {
        NavMeshObstacle& obstacle = New<NavMeshObstacle>();
        TransformOf(obstacle).SetLocalScale(Vector3f(2.0F, 1.0F, -3.0F));
        obstacle.SetExtents(Vector3f(0.5F, 1.0F, 0.25F));
        // A box scales axis by axis with absolute values: 0.5 * 2 = 1, 1 * 1 = 1 and 0.25 * 3 =
        // 0.75.
        CHECK(Near(Vector3f(1.0F, 1.0F, 0.75F), obstacle.GetWorldExtents()));
        obstacle.SetShape(kNavMeshObstacleCapsule);
        // The extents are given again because SetShape replaces them with a size for the new
        // shape.
        obstacle.SetExtents(Vector3f(0.5F, 1.0F, 0.25F));
        // A capsule must stay round, so one radius serves both x and z: 0.5 times the larger
        // horizontal scale, 3, gives 1.5.
        CHECK(Near(Vector3f(1.5F, 1.0F, 1.5F), obstacle.GetWorldExtents()));
    }

    TEST_FIXTURE(ComponentFixture, SmallMoves_AddUpFromTheSnapshot_AndRestTurnsStationary)
    {
        NavMeshObstacle& obstacle = New<NavMeshObstacle>();
        Transform& transform = TransformOf(obstacle);
        const float dt = 0.1F;
        // The first update settles the new obstacle, so the version read next is a steady
        // baseline.
        obstacle.UpdateState(dt);
        const int settled = obstacle.GetCarveVersion();
        CHECK(!obstacle.IsMoving());
        for (int frame = 1; frame <= 3; ++frame)
        {
            // Each step is 0.04, too little to count alone. Measured from the snapshot the offsets
            // are 0.04, 0.08 and 0.12, and only the third counts as movement; comparing with the
            // previous frame would miss a slow drift.
            transform.SetPosition(Vector3f(0.04F * (float)frame, 0.0F, 0.0F));
            obstacle.UpdateState(dt);
            CHECK_EQUAL(frame == 3, obstacle.IsMoving());
        }
        // Starting to move raises the carve version once; the two smaller steps before it add
        // nothing.
        CHECK_EQUAL(settled + 1, obstacle.GetCarveVersion());
        // Resting: stationary once the rest exceeds 0.5 s (the sixth frame).
        for (int frame = 1; frame <= 6; ++frame)
        {
            obstacle.UpdateState(dt);
            CHECK_EQUAL(frame < 6, obstacle.IsMoving());
        }
        // Coming to rest raises the version a second time, so a carve made for the moving state is
        // not mistaken for the resting one.
        CHECK_EQUAL(settled + 2, obstacle.GetCarveVersion());
    }

    TEST_FIXTURE(ComponentFixture, UnknownShape_IsReportedAndLeavesTheSize)
    {
        NavMeshObstacle& obstacle = New<NavMeshObstacle>();
        obstacle.SetExtents(Vector3f(2.0F, 2.0F, 2.0F));
        logtest::LogCapture log;
        obstacle.SetShape(5);
        CHECK(log.Text().find("Unknown NavMeshObstacle shape") != std::string::npos);
        // An unknown shape has no size to fit, so the old extents stay. The known shape set next
        // does replace them with its default.
        CHECK(obstacle.GetExtents() == Vector3f(2.0F, 2.0F, 2.0F));
        obstacle.SetShape(kNavMeshObstacleBox);
        CHECK(obstacle.GetExtents() == NavMeshObstacle::s_DefaultBoxExtents);
    }

    TEST_FIXTURE(ComponentFixture, AgentAndObstacleOnOneObject_WarnEitherWay_AndBothRegister)
    {
        for (int order = 0; order < 2; ++order)
        {
            logtest::LogCapture log;
            // The classes are added in the order listed, so each component is once the first and
            // once the second.
            const std::vector<int> classes = order == 0 ? std::vector<int>{NavMeshAgent::kClassID, NavMeshObstacle::kClassID}
                                                        : std::vector<int>{NavMeshObstacle::kClassID, NavMeshAgent::kClassID};
            Norvo::GameObject& both = NewObject(classes);
            CHECK(log.Text().find(kBoth) != std::string::npos);
            // The warning is only advice: neither component gives up its registration because of
            // the other.
            CHECK(Get<NavMeshAgent>(both).GetManagerIndex() != -1);
            CHECK(Get<NavMeshObstacle>(both).GetManagerIndex() != -1);
        }
    }

    TEST_FIXTURE(ComponentFixture, PostScriptUpdate_MakesACrowdObstacleAtTheWorldCentre_UntilUnregistered)
    {
        LoadGrid();
        Norvo::GameObject& object = NewObject({NavMeshObstacle::kClassID}, Vector3f(4.0F, 0.0F, 6.0F));
        NavMeshObstacle& obstacle = Get<NavMeshObstacle>(object);
        obstacle.SetCenter(Vector3f(0.0F, 1.0F, 0.0F));
        // The crowd obstacle is expected after this frame, so the centre is set before it.
        manager.UpdatePostScriptFrame(0.1F);
        REQUIRE CHECK_EQUAL(1u, manager.GetObstacles().size());
        // Copied by value, so the record stays readable whatever later happens to the manager's
        // list.
        const NavMeshManager::ObstacleRecord record = manager.GetObstacles()[0];
        REQUIRE CHECK(record.crowdHandle != -1);
        const dtCrowdObstacle* crowdObstacle = manager.GetCrowd()->GetObstacle(dtCrowdHandle(record.crowdHandle));
        REQUIRE CHECK(crowdObstacle != nullptr);
        // The object's position (4, 0, 6) plus the local centre (0, 1, 0) gives (4, 1, 6).
        CHECK(Near(Vector3f(4.0F, 1.0F, 6.0F), Vector3f(crowdObstacle->position)));
        CHECK_EQUAL((int)kObstacleShapeBox, crowdObstacle->shape);
        // The active list is rebuilt by this call, so it has to run before each count is read.
        manager.GetCrowd()->UpdateActiveObstacleIDs();
        CHECK_EQUAL(1, manager.GetCrowd()->getActiveObstacleCount());

        object.Deactivate(Norvo::kDeactivateNormal);
        CHECK(manager.GetObstacles().empty());
        manager.GetCrowd()->UpdateActiveObstacleIDs();
        CHECK_EQUAL(0, manager.GetCrowd()->getActiveObstacleCount());
    }
}
