/*
 * Checks how scripts reach the native 2D physics objects: first the table of registered calls,
 * then the values, errors and events a script sees when it uses them. The table test needs no
 * world; the others run in a fixture that builds a world and a settings object, registers the
 * calls and reloads the scripts. Such a test sets up native components, hands their script
 * wrappers to a named probe scenario and compares the text that comes back, often with a look at
 * the native state afterwards. An exception comes back as text too, and many decimals come back in
 * thousandths, so -9.81 reads as -9810.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2RevoluteJoint.h"
#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DBindings.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Physics2D/Physics2DTestFixture.h"
#include "Runtime/Physics2D/PlatformEffector2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <map>
#include <string>

using namespace runtimebindingstest;

namespace
{
    // Follows the name of the refused member, so "INTERNAL_set_gravity" plus this tail is the
    // whole text. Both the logged error and the exception are compared with it, so it has to match
    // the engine's wording to the letter, line breaks included.
    const char* const kPhysics2DThreadTail =
        " can only be called from the main thread.\nConstructors and field initializers will be executed from the loading "
        "thread when loading a scene.\nDon't use this function in the constructor or field initializers, instead move "
        "initialization code to the Awake or Start function.";

    // The world scope comes first, so the scripts' objects go while the world exists.
    struct Physics2DBindingsFixture : Physics2DWorldScope, scriptframetest::ScriptFrameFixture
    {
        // The settings object takes its manager slot before the calls are exported and the scripts
        // reload, so script code that runs from then on finds this object when it asks for the 2D
        // settings.
        Physics2DBindingsFixture() : settings(NewTestObject<Physics2DSettings>(true))
        {
            SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, settings);
            ExportPhysics2DBindings();
            scope.Reload();
        }

        // Runs one scenario of the script class Physics2DProbe and returns its text. The adders
        // supply the scenario's arguments in order, such as Obj(...) and then Int(...), and must
        // fit what the scenario takes.
        template<class... Adders>
        std::string P2D(const char* scenario, Adders... adders)
        {
            return ProbeOf("Physics2DProbe", scenario, adders...);
        }

        // Makes a game object with one component and returns that component. The class name and T
        // must stand for the same class, because the lookup goes by T's class ID and its result is
        // dereferenced without a check.
        template<class T>
        T& With(const char* name, const char* className, float x = 0.0F, float y = 0.0F)
        {
            // The position is set before the component is added, so a body or collider starts out
            // at (x, y) and needs no later move to get there.
            Norvo::GameObject& gameObject = Make(name);
            static_cast<Transform*>(gameObject.QueryComponentTransform())->SetPosition(Vector3f(x, y, 0.0F));
            AddComponents(gameObject, className, nullptr);
            return *static_cast<T*>(gameObject.QueryComponentImplementation(T::kClassID));
        }

        // Gives the script-side wrapper of a native object, the form in which Obj(...) passes it
        // to a probe.
        template<class T>
        static MonoObject* Script(T& object) { return Scripting::ScriptingWrapperFor(&object); }

        // The same object that sits in the manager slot: a value set here natively is what a
        // script reads, and a script's write can be checked through it.
        Physics2DSettings* settings;
    };

    // What the naming rule makes of a registered name.
    std::string EngineFunctionFor2D(const std::string& name)
    {
        // The name must start with "NorvoEngine." and hold a "::". For
        // "NorvoEngine.AreaEffector2D::get_forceAngle" the class is "AreaEffector2D" and the
        // member "get_forceAngle", which gives "AreaEffector2D_Get_Custom_PropForceAngle".
        const size_t split = name.find("::");
        const std::string cls = name.substr(std::string("NorvoEngine.").size(), split - std::string("NorvoEngine.").size());
        const std::string member = name.substr(split + 2);
        // Searching backwards from position 0 can match only at the very start, which makes rfind
        // a prefix test.
        auto starts = [&member](const char* prefix) { return member.rfind(prefix, 0) == 0; };
        auto upperFirst = [](std::string text) { text[0] = char(std::toupper(text[0])); return text; };
        // An INTERNAL_ accessor keeps its whole member name behind "_CUSTOM_", just as a plain
        // method does in the last return; only bare get_ and set_ names turn into the Prop form.
        if (starts("INTERNAL_get_") || starts("INTERNAL_set_") || starts("INTERNAL_CALL_"))
            return cls + "_CUSTOM_" + member;
        // Dropping the four characters of "get_" leaves the property name, whose first letter is
        // then raised: "drag" becomes "Drag".
        if (starts("get_"))
            return cls + "_Get_Custom_Prop" + upperFirst(member.substr(4));
        if (starts("set_"))
            return cls + "_Set_Custom_Prop" + upperFirst(member.substr(4));
        return cls + "_CUSTOM_" + member;
    }
}

SUITE(Physics2DBindingsTests)
{
    TEST(Table_FollowsTheNamingRule_PerClassCounts_AndThePhysics2DOrder)
    {
        size_t count = 0;
        const Physics2DBindingEntry* entries = GetPhysics2DBindings(count);
        std::map<std::string, int> perClass;
        std::vector<std::string> classOrder;
        for (size_t i = 0; i < count; ++i)
        {
            const std::string name = entries[i].call.name;
            CHECK_EQUAL(EngineFunctionFor2D(name), entries[i].functionName);
            CHECK(entries[i].call.function != nullptr);
            // Twelve is the length of "NorvoEngine.", so this cuts out the class name up to the
            // "::".
            const std::string cls = name.substr(12, name.find("::") - 12);
            // A class is noted only when it differs from the one before. If a class's rows were
            // split into two runs, it would be listed twice and the size check below would fail.
            if (classOrder.empty() || classOrder.back() != cls)
                classOrder.push_back(cls);
            ++perClass[cls];
        }
        // A literal pair pins down the helper itself, so the loop above does more than compare the
        // table with whatever the helper happens to return.
        CHECK_EQUAL(std::string("Physics2D_CUSTOM_INTERNAL_get_gravity"), EngineFunctionFor2D("NorvoEngine.Physics2D::INTERNAL_get_gravity"));
        // Classes in table order with their number of rows. The 26 counts add up to the 344
        // checked below; a new call changes its class's count and that total. A property that can
        // be read and written counts twice, so AreaEffector2D's seven properties make 14.
        const std::pair<const char*, int> expected[] = {{"Physics2D", 64},      {"Rigidbody2D", 57},      {"Collider2D", 17},
                                                        {"CircleCollider2D", 2}, {"BoxCollider2D", 2},     {"EdgeCollider2D", 5},
                                                        {"PolygonCollider2D", 8}, {"Joint2D", 10},        {"AnchoredJoint2D", 6},
                                                        {"SpringJoint2D", 8},     {"DistanceJoint2D", 6}, {"FrictionJoint2D", 4},
                                                        {"HingeJoint2D", 13},     {"RelativeJoint2D", 13}, {"SliderJoint2D", 17},
                                                        {"TargetJoint2D", 12},    {"FixedJoint2D", 5},    {"WheelJoint2D", 9},
                                                        {"PhysicsMaterial2D", 5}, {"ConstantForce2D", 6}, {"Effector2D", 7},
                                                        {"AreaEffector2D", 14},   {"BuoyancyEffector2D", 14},
                                                        {"PointEffector2D", 16},  {"PlatformEffector2D", 12},
                                                        {"SurfaceEffector2D", 12}};
        CHECK_EQUAL(344u, count);
        // A failed size check must end the test here, because the loop below uses classOrder's
        // indices on the expected array.
        REQUIRE CHECK_EQUAL(sizeof(expected) / sizeof(expected[0]), classOrder.size());
        for (size_t i = 0; i < classOrder.size(); ++i)
        {
            CHECK_EQUAL(expected[i].first, classOrder[i]);
            CHECK_EQUAL(expected[i].second, perClass[expected[i].first]);
        }
        // Settings and pairs first, the queries from entry 40 on.
        const std::pair<int, const char*> landmarks[] = {{0, "get_velocityIterations"},  {5, "INTERNAL_set_gravity"},
                                                         {33, "set_angularSleepTolerance"}, {34, "IgnoreCollision"},
                                                         {39, "IsTouchingLayers"},          {40, "INTERNAL_CALL_Internal_Linecast"},
                                                         {63, "INTERNAL_CALL_OverlapAreaNonAlloc"}};
        // Physics2D is the first class in the table, so its landmark positions serve directly as
        // table indices; 63 is the last of its 64 rows.
        for (const auto& landmark : landmarks)
            CHECK_EQUAL(std::string("NorvoEngine.Physics2D::") + landmark.second, entries[landmark.first].call.name);
    }

    TEST_FIXTURE(Physics2DBindingsFixture, WorkerThreads_SetGravityIsRefused_VelocityIterationsIsRead)
    {
        // Gives gravity a known value, so that the "0 -9810" at the end of the probe's text shows
        // that the refused write left it alone.
        settings->SetGravity(Vector2f(0.0F, -9.81F));
        const std::string message = std::string("INTERNAL_set_gravity") + kPhysics2DThreadTail;
        // The refusal is logged as well as thrown, so the error is announced before the call that
        // causes it.
        ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
        CHECK_EQUAL("System.ArgumentException: " + message + " | 0 -9810", P2D("SetGravityOnWorker"));
        // Reading the iteration count has no thread check: the worker gets the 7 set here and no
        // error is expected.
        settings->SetVelocityIterations(7);
        CHECK_EQUAL("7", P2D("VelocityIterationsOnWorker"));
        // Back on the main thread the script's write goes through. The -5000 it reports is -5 in
        // thousandths, and the native getter confirms it.
        CHECK_EQUAL("1 False -5000", P2D("Settings"));
        CHECK_EQUAL(-5.0F, settings->GetGravity().y);
    }

    TEST_FIXTURE(Physics2DBindingsFixture, DestroyedBody_RaisesNullReference_ALiveOneWithoutABodyReadsItsFields)
    {
        Rigidbody2D& body = With<Rigidbody2D>("Body", "Rigidbody2D");
        // The mass of 2.5 comes back as 2500.
        body.SetMass(2.5F);
        CHECK_EQUAL("2500 True", P2D("Mass", Obj(Script(body))));
        // The wrapper has to be fetched while the body still exists. After the destruction it is a
        // script object without a native side, and using it raises the exception, here with an
        // empty message.
        MonoObject* stale = Script(body);
        DestroyObjectHighLevel(&body);
        CHECK_EQUAL("System.NullReferenceException: ", P2D("Mass", Obj(stale)));
    }

    TEST_FIXTURE(Physics2DBindingsFixture, PolygonAndEdgeCalls_RefuseBadIndicesCountsAndPrimitives)
    {
        PolygonCollider2D& polygon = With<PolygonCollider2D>("Poly", "PolygonCollider2D");
        // Three paths make 0 to 2 the valid indices, so -1 and 3 lie just outside on either side.
        // The two cases have different messages.
        polygon.GetPoly().SetPathCount(3);
        for (int i = 0; i < 3; ++i)
            polygon.GetPoly().GetPath(i).assign(polygon.GetPoly().GetPath(0).begin(), polygon.GetPoly().GetPath(0).end());
        CHECK_EQUAL("System.ArgumentException: Path -1 does not exist; negative path index is invalid.", P2D("GetPath", Obj(Script(polygon)), Int(-1)));
        CHECK_EQUAL("System.ArgumentException: Path 3 does not exist.", P2D("GetPath", Obj(Script(polygon)), Int(3)));
        CHECK_EQUAL("System.ArgumentException: Path -2 does not exist; negative path index is invalid.", P2D("SetPathCount", Obj(Script(polygon)), Int(-2)));
        // The refused count of -2 left the three paths in place.
        CHECK_EQUAL(3, polygon.GetPoly().GetPathCount());
        CHECK_EQUAL("2", P2D("SetPathCount", Obj(Script(polygon)), Int(2)));
        // Taken after the count went down to two paths. The refused calls that follow must report
        // this same total.
        const std::string total = std::to_string(polygon.GetPoly().GetTotalPointCount());
        // Writing to an index past the end logs an error and returns, while a negative index
        // throws. With two paths left, index 5 changes neither the path count nor the total.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed setting path. Index is out of bounds.");
        CHECK_EQUAL("2 " + total, P2D("SetPath", Obj(Script(polygon)), Int(5)));
        CHECK_EQUAL("System.ArgumentException: Path -1 does not exist; negative path index is invalid.", P2D("SetPath", Obj(Script(polygon)), Int(-1)));

        // Two refusals, each leaving the old points: two sides with a valid scale, then five sides
        // with a y scale of 0. The accepted call with five sides replaces the points, so the total
        // becomes 5.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot create a 2D polygon primitive collider with less than two sides.");
        CHECK_EQUAL(total, P2D("Primitive", Obj(Script(polygon)), Int(2), Float(1.0F), Float(1.0F)));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.");
        CHECK_EQUAL(total, P2D("Primitive", Obj(Script(polygon)), Int(5), Float(1.0F), Float(0.0F)));
        CHECK_EQUAL("5", P2D("Primitive", Obj(Script(polygon)), Int(5), Float(1.0F), Float(1.0F)));

        EdgeCollider2D& edge = With<EdgeCollider2D>("Edge", "EdgeCollider2D");
        // One point is no edge, so the collider keeps the two points it had; four points are taken
        // over.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid points assigned to 2D edge collider.");
        CHECK_EQUAL("2 2", P2D("EdgePoints", Obj(Script(edge)), Int(1)));
        CHECK_EQUAL("4 4", P2D("EdgePoints", Obj(Script(edge)), Int(4)));
    }

    TEST_FIXTURE(Physics2DBindingsFixture, ScriptQueries_NonAllocKeepsToTheArray_AllGivesEmptyArrays_HitsCarryScriptColliders)
    {
        // The boxes are made out of order along x, so results in the order B2, B5, B7, B9 must
        // come from sorting by distance and not from creation order.
        const char* names[] = {"B7", "B2", "B5", "B9"};
        const float xs[] = {7.5F, 2.5F, 5.5F, 9.5F};
        for (int i = 0; i < 4; ++i)
            With<BoxCollider2D>(names[i], "BoxCollider2D", xs[i], 0.0F);
        // The array's length caps the result: two slots take the two nearest of four hits. In each
        // hit the middle number is the distance in thousandths: B2 is centred at 2.5 and its near
        // side lies at 2, hence 2000. The -1000 is a normal facing back along x.
        CHECK_EQUAL("2 B2@20,2000,-1000 B5@50,5000,-1000", P2D("RaycastNonAlloc", Int(2)));
        // With five slots the four hits fill the first four, and the probe confirms that the fifth
        // was not written.
        CHECK_EQUAL("4 B2@20,2000,-1000 B5@50,5000,-1000 B7@70,7000,-1000 B9@90,9000,-1000 rest:untouched",
                    P2D("RaycastNonAlloc", Int(5)));
        // An empty array and the -1 case both report no hits, and neither raises an exception.
        CHECK_EQUAL("0", P2D("RaycastNonAlloc", Int(0)));
        CHECK_EQUAL("0", P2D("RaycastNonAlloc", Int(-1)));
        // At 10 the ray passes the boxes and the result is an empty array; at 0 it meets the four
        // of them.
        CHECK_EQUAL("0", P2D("RaycastAll", Float(10.0F)));
        CHECK_EQUAL("4 B2@2000,2000,-1000 B5@5000,5000,-1000 B7@7000,7000,-1000 B9@9000,9000,-1000", P2D("RaycastAll", Float(0.0F)));
        CHECK_EQUAL("B2@2000,2000,-1000", P2D("Raycast", Float(0.0F)));
        CHECK_EQUAL("miss", P2D("Raycast", Float(10.0F)));
        // The point at 5.5 is the centre of B5 and fills one slot, the other two showing as "-".
        // At 0 there is no box, as the leftmost begins at 2.
        CHECK_EQUAL("1 B5 - - all:1", P2D("OverlapPointNonAlloc", Float(5.5F)));
        CHECK_EQUAL("0 - - - all:0", P2D("OverlapPointNonAlloc", Float(0.0F)));
    }

    TEST_FIXTURE(Physics2DBindingsFixture, CollisionEnter2D_EachSideSeesTheOtherAndANormalTowardsItself)
    {
        Norvo::GameObject& ground = Make("Ground");
        AddComponents(ground, "Rigidbody2D", "BoxCollider2D", nullptr);
        // A kinematic ground is not pushed by the hit, so its velocity stays zero and the relative
        // velocity comes from the ball alone.
        static_cast<Rigidbody2D*>(ground.QueryComponentImplementation(Rigidbody2D::kClassID))->SetIsKinematic(true);
        Norvo::GameObject& ball = Make("Ball");
        // Unit boxes at heights 0 and 1.2 leave a gap of 0.2. At speed 2 and 0.02 seconds a step
        // the ball covers 0.04 a step, so it arrives after about five of the ten steps allowed.
        static_cast<Transform*>(ball.QueryComponentTransform())->SetPosition(Vector3f(0.0F, 1.2F, 0.0F));
        AddComponents(ball, "Rigidbody2D", "BoxCollider2D", nullptr);
        Rigidbody2D& ballBody = *static_cast<Rigidbody2D*>(ball.QueryComponentImplementation(Rigidbody2D::kClassID));
        // Without gravity the ball keeps its speed of exactly 2, which the expected text relies
        // on.
        ballBody.SetGravityScale(0.0F);
        ballBody.SetVelocity(Vector2f(0.0F, -2.0F));
        AddScript(ground, "Collision2DReporter");
        AddScript(ball, "Collision2DReporter");
        // Drops whatever the scripts recorded during set-up, so the loop sees only what the steps
        // cause.
        Calls();
        std::string seen;
        // Stops at the first step that records something, so both Enter messages must come from
        // that step. Each rv is the receiver's velocity minus the other's: for the ground 0 - (-2)
        // = 2, printed as 2000, and for the ball -2000. The flat sides meet in two points.
        for (int step = 0; step < 10 && seen.empty(); ++step)
        {
            GetPhysicsManager2D()->FixedUpdate();
            seen = Calls();
        }
        // The points name the other side's collider first, as the record's collider does.
        CHECK_EQUAL("Enter2D:Ground body=Ball collider=Ball points=2 rv=2000 n=0,-1000 pc=Ball po=Ground "
                    "Enter2D:Ball body=Ground collider=Ground points=2 rv=-2000 n=0,1000 pc=Ground po=Ball",
                    seen);
    }

    // A falling body whose script turns interpolation on: the frames between
    // the next fixed steps show it between the last two poses.
    TEST_FIXTURE(Physics2DBindingsFixture, InterpolationSetByAScript_TakesEffectAtTheNextFixedStep)
    {
        Rigidbody2D& body = With<Rigidbody2D>("Falling", "Rigidbody2D");
        Physics2DManager& manager = *GetPhysicsManager2D();
        // One step without interpolation first, so the script changes the mode of a body that is
        // already being simulated.
        manager.FixedUpdate();
        CHECK_EQUAL("Interpolate", P2D("Interpolate", Obj(Script(body))));
        // Two steps are needed: FixedUpdate rebuilds its interpolation list after the world's
        // step, so the earlier pose can be recorded only at the start of the next one.
        manager.FixedUpdate();
        manager.FixedUpdate();
        TimeManager& time = GetTimeManager();
        // The time manager is shared beyond this test, so its frame time is put back before the
        // final check.
        const double savedFrameTime = time.GetFrameTime();
        const RigidbodyMovementState2D& state = body.GetMovementState();
        // A falling body must have moved down between the two poses. If they were equal, the
        // comparison at the end would prove nothing.
        REQUIRE CHECK(state.m_PreviousPosition.y > state.m_CurrentPosition.y);
        // Half of a 0.02 second step, so the expected height is the plain mean of the two poses.
        // DynamicUpdate leaves both recorded poses as they are, so they can still be read
        // afterwards.
        time.SetTime(time.GetFixedTime() + 0.01);
        manager.DynamicUpdate();
        const float shown =
            static_cast<Transform*>(body.GetGameObjectPtr()->QueryComponentTransform())->GetPosition().y;
        time.SetTime(savedFrameTime);
        CHECK_CLOSE(0.5F * (state.m_PreviousPosition.y + state.m_CurrentPosition.y), shown, 1e-4F);
    }

    TEST_FIXTURE(Physics2DBindingsFixture, EffectorScripts_ClampAndReachTheNativeEffectors)
    {
        AreaEffector2D& area = With<AreaEffector2D>("Wind", "AreaEffector2D");
        PlatformEffector2D& platform = With<PlatformEffector2D>("Ledge", "PlatformEffector2D");
        PointEffector2D& point = With<PointEffector2D>("Magnet", "PointEffector2D");
        CHECK_EQUAL("360000 -1000000000 Collider 512 False 360000 True InverseSquared 1000",
                    P2D("Effectors", Obj(Script(area)), Obj(Script(platform)), Obj(Script(point))));
        // The angle stops just below a full turn; 359.9999 times 1000 rounds to the 360000 in the
        // text. The platform's arc may reach exactly 360.
        CHECK_EQUAL(359.9999F, area.GetForceAngle());
        CHECK_EQUAL(kEffectorSelectionCollider, area.GetForceTarget());
        CHECK_EQUAL(512, area.GetColliderMask());
        CHECK(!area.GetUseColliderMask());
        CHECK_EQUAL(360.0F, platform.GetSurfaceArc());
        CHECK_EQUAL(kEffectorForceModeInverseSquared, point.GetForceMode());
        // Only the area effector is destroyed; the other two wrappers stay valid, so the exception
        // comes from the stale one.
        MonoObject* stale = Script(area);
        DestroyObjectHighLevel(&area);
        CHECK_EQUAL("System.NullReferenceException: ", P2D("Effectors", Obj(stale), Obj(Script(platform)), Obj(Script(point))));
    }

    TEST_FIXTURE(Physics2DBindingsFixture, InfiniteValuesFromScripts_TakeTheirLimits_NaNChangesNothing)
    {
        Rigidbody2D& body = With<Rigidbody2D>("Crate", "Rigidbody2D");
        CircleCollider2D& circle = With<CircleCollider2D>("Ball", "CircleCollider2D");
        HingeJoint2D& hinge = With<HingeJoint2D>("Door", "HingeJoint2D");
        PointEffector2D& point = With<PointEffector2D>("Magnet", "PointEffector2D");
        // These numbers are not in thousandths: the script's 1000000 is the native 1000000 checked
        // below.
        CHECK_EQUAL("1000000 0 -1000000 1000000 1000000 -1000000 1000000 1000000 100000",
                    P2D("Infinities", Obj(Script(body)), Obj(Script(circle)), Obj(Script(hinge)), Obj(Script(point))));
        // The damping and mass are read from the Box2D body itself, which shows that the limits
        // reach the simulation and not just the component's fields.
        REQUIRE CHECK(body.GetBody() != nullptr);
        CHECK_EQUAL(1000000.0F, body.GetBody()->GetLinearDamping());
        CHECK_EQUAL(1000000.0F, body.GetBody()->GetMass());
        CHECK_EQUAL(1000000.0F, circle.GetRadius());
    }

    TEST_FIXTURE(Physics2DBindingsFixture, MaterialScripts_CreateNamedMaterialsWithTheDefaultSurface)
    {
        // The probe gets no arguments: the script creates and names the material itself.
        CHECK_EQUAL("Ice 0 100000000 400 0", P2D("Material"));
    }

    TEST_FIXTURE(Physics2DBindingsFixture, JointScripts_ClampThroughTheirStructs_AndReachTheLiveJoint)
    {
        HingeJoint2D& hinge = With<HingeJoint2D>("Door", "HingeJoint2D");
        Rigidbody2D& frame = With<Rigidbody2D>("Frame", "Rigidbody2D", 3.0F, 0.0F);
        // The limits of 90 and -90 degrees and the motor speed of 1000000 degrees per second are
        // printed in thousandths.
        CHECK_EQUAL("90000 -90000 True 1000000000 0 True 0 0 0", P2D("Hinge", Obj(Script(hinge)), Obj(Script(frame))));
        // The cast relies on a hinge being built as a revolute joint in Box2D. The connected frame
        // is its body B.
        b2RevoluteJoint* live = static_cast<b2RevoluteJoint*>(hinge.GetJoint());
        REQUIRE CHECK(live != nullptr);
        CHECK(live->GetBodyB() == frame.GetBody());
        // Box2D works in radians: -90 degrees is -1.5707963, and 1000000 degrees per second times
        // pi / 180 is about 17453.292.
        CHECK_CLOSE(-1.5707963F, live->GetLowerLimit(), 1e-6F);
        CHECK_CLOSE(17453.292F, live->GetMotorSpeed(), 0.01F);

        DistanceJoint2D& rope = With<DistanceJoint2D>("Rope", "DistanceJoint2D", 0.0F, 2.0F);
        CHECK_EQUAL("5 True 500 False", P2D("Distance", Obj(Script(rope))));
        REQUIRE CHECK(rope.GetJoint() != nullptr);
        // The live joint must be Box2D's rope type, which limits only the greatest distance. The
        // casts to int let the two values be compared and printed as numbers.
        CHECK_EQUAL(int(e_ropeJoint), int(rope.GetJoint()->GetType()));
    }
}
