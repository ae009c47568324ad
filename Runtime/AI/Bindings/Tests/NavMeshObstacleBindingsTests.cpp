/*
 * Drives the script calls of NavMeshObstacle through probe methods written in script and compares
 * the text each probe returns with a fixed string. The fixture exports the calls and names the
 * probe class; a test then makes an obstacle, passes its script wrapper to Probe and in places
 * reads the native component as a second witness. Lengths in the expected texts are thousandths,
 * so 2000 stands for 2 units.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/AI/Bindings/NavMeshBindings.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/AI/Bindings/Tests/NavBindingsTestFixture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>

using namespace runtimebindingstest;

namespace
{
    // Obstacles outside any game object: shape changes fit the defaults.
    struct ObstacleBindingsFixture : navbindingstest::BindingsFixture
    {
        ObstacleBindingsFixture() : BindingsFixture(&ExportNavMeshObstacleBindings, "NavMeshObstacleProbe") {}

        MonoObject* NewObstacle() { return Scripting::ScriptingWrapperFor(NewTestObject<NavMeshObstacle>(true)); }
    };
}

SUITE(NavMeshObstacleBindingsTests)
{
    TEST_FIXTURE(ObstacleBindingsFixture, EveryDeclaredCallResolves)
    {
        std::string unresolved;
        int resolved = 0;
        // The census returns how many calls the script class declares and also fills both out
        // values. The count is fixed, so a call added to or dropped from the script class needs
        // both 21s changed.
        CHECK_EQUAL(21, bindingstest::CountInternalCalls("NorvoEngine", "NavMeshObstacle", &unresolved, &resolved));
        CHECK_EQUAL(21, resolved);
        CHECK_EQUAL("", unresolved);
    }

    TEST_FIXTURE(ObstacleBindingsFixture, Sizes_AreFullSizesOverHalfExtents)
    {
        struct Case
        {
            float height, radius;
            const char* expected;
        };
        // Height 3 and radius 0.4 give the size 0.8, 3, 0.8: twice the radius across, the height
        // taken whole. In the part before the bar the size 1, 2, 3 goes with height 2 and radius
        // 0.5, which is half the x size and not half the z size.
        const Case cases[] = {
            {3.0F, 0.4F, "1000,2000,3000 2000 500 | 3000 400 800,3000,800"},
            // At or below the smallest extent the members keep their minimum.
            {-2.0F, -1.0F, "1000,2000,3000 2000 500 | 0 0 0,0,0"},
        };
        for (const Case& c : cases)
        {
            // A new obstacle for each case, so no size is carried over from the case before.
            MonoObject* obstacle = NewObstacle();
            CHECK_EQUAL(c.expected, Probe("Sizes", Obj(obstacle), Float(c.height), Float(c.radius)));
        }
    }

    TEST_FIXTURE(ObstacleBindingsFixture, Settings_ReachTheComponent)
    {
        NavMeshObstacle* obstacle = NewTestObject<NavMeshObstacle>(true);
        CHECK_EQUAL("0,1500,-2000 3000,0,4000 True False 250 2000", Probe("Settings", Obj(Scripting::ScriptingWrapperFor(obstacle))));
        // Read from the native object, because a script setter and getter that agreed only with
        // each other would still give the right text.
        CHECK(obstacle->GetCarving());
        CHECK(!obstacle->GetCarveOnlyStationary());
        CHECK(obstacle->GetVelocity() == Vector3f(3.0F, 0.0F, 4.0F));
    }

    TEST_FIXTURE(ObstacleBindingsFixture, Shape_RefitsOnlyWhenItChanges)
    {
        // Each step first sets the size to 4 in every direction.
        struct Step
        {
            int shape;
            const char* expected;
        };
        // The steps share one obstacle, so their order counts. It starts as a box: shape 1 changes
        // nothing and the size stays 4, shape 0 refits it to 1, 2, 1, and going back to shape 1
        // refits it to 1, 1, 1.
        const Step steps[] = {
            {1, "Box 4000,4000,4000"},
            {0, "Capsule 1000,2000,1000"},
            {1, "Box 1000,1000,1000"},
        };
        MonoObject* obstacle = NewObstacle();
        for (const Step& step : steps)
            CHECK_EQUAL(step.expected, Probe("Shape", Obj(obstacle), Int(step.shape)));
    }

    TEST_FIXTURE(ObstacleBindingsFixture, DestroyedOrOffTheMainThread_Raises)
    {
        NavMeshObstacle* doomed = NewTestObject<NavMeshObstacle>(false);
        // The wrapper has to be fetched while the native object still exists; the probe then uses
        // a wrapper whose object is gone.
        MonoObject* destroyed = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        CHECK_EQUAL("System.NullReferenceException: ", Probe("Destroyed", Obj(destroyed)));

        // The capture must be in place before the probe runs, since the same text is expected in
        // the exception and in the log.
        logtest::LogCapture log;
        const std::string text = "get_carving can only be called from the main thread.\nConstructors and field initializers will be "
                                 "executed from the loading thread when loading a scene.\nDon't use this function in the "
                                 "constructor or field initializers, instead move initialization code to the Awake or Start "
                                 "function.";
        CHECK_EQUAL("ArgumentException: " + text, Probe("CarvingOffMainThread", Obj(NewObstacle())));
        CHECK(log.Text().find(text) != std::string::npos);
    }
}
