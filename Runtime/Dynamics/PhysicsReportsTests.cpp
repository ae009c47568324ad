/*
 * Runs fixed steps of the physics manager over fake colliders and compares the trigger and contact
 * messages sent with an expected string of letters. A test fills a FakeReportCollider, gives it a
 * receiver and then a shape whose filter words carry the fake's address; the reports get back to
 * the fake through the installed access table. Enter, exit and trigger stay messages go to the
 * message log that Step returns, while contact stays go as side views to a list the tests share
 * and clear. Layer rules sit in the shared manager, so tests that set them put them back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsTestSupport.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <algorithm>
#include <string>
#include <vector>

namespace
{
    // The fixture registers its callbacks under this one ID, so a receiver of any fake collider is
    // served by the same set.
    const ClassIDType kReportReceiverClassID = 33;

    // A receiver that may ask for trigger stays.
    class ReportReceiver : public messagetest::TestComponent<kReportReceiverClassID>
    {
    public:
        ReportReceiver(MemLabelId label, ObjectCreationMode mode) : messagetest::TestComponent<kReportReceiverClassID>(label, mode) {}
        // The answer follows wantsStay at the moment of the call. A test that sets the flag later
        // must have the game object recalculate its supported messages before the reports can
        // notice.
        int CalculateSupportedMessages() override { return wantsStay ? Norvo::kSupportsTriggerStay : 0; }
        bool wantsStay = false;
    };

    // What the reports see of a collider: its component, shape and body.
    struct FakeReportCollider
    {
        // Filled by NewReceiver. The receiver itself stands as the collider's component, which is
        // why instance IDs in a contact view can be compared with receiver IDs.
        Norvo::Component* component = nullptr;
        // Filled by AddShape, and set back to null by a test that detaches the shape.
        physicssdk::Shape* shape = nullptr;
        // Stays null in these tests, so the reports find no rigid body for a collider, even where
        // its actor is dynamic.
        Norvo::Component* body = nullptr;
        // Must be set before AddShape, which picks the shape's flags from it.
        bool trigger = false;
    };

    // Undoes the cast in AddShape: the Collider reference is really the address of a
    // FakeReportCollider. It must never be used as a true Collider, so the fake access table has
    // to be installed whenever the reports handle these pointers.
    FakeReportCollider& FakeOf(const Collider& collider)
    {
        return *reinterpret_cast<FakeReportCollider*>(const_cast<Collider*>(&collider));
    }

    // The entries are matched by position to component, shape, rigidbody and isTrigger, so they
    // must keep the order of the struct's members. Lambdas without captures convert to the plain
    // function pointers it holds.
    const PhysicsReportColliderAccess kFakeReportAccess = {
        [](Collider& c) { return FakeOf(c).component; },
        [](const Collider& c) { return FakeOf(c).shape; },
        [](const Collider& c) { return FakeOf(c).body; },
        [](const Collider& c) { return FakeOf(c).trigger; },
    };

    // What each contact receiver saw of its record, at the moment of delivery.
    struct SeenContact
    {
        int receiverID;
        // A copy made during delivery. The record's deliveredToSecond flag differs between its two
        // sides, so a view built later could not tell which side the receiver was.
        CollisionSideView view;
    };
    // The list outlives a single test because it is a function static. Tests that read it clear it
    // first, and clear it again when done.
    std::vector<SeenContact>& SeenContacts()
    {
        static std::vector<SeenContact> seen;
        return seen;
    }
    // Registered for contact stays only. It writes to SeenContacts and not to the message log, so
    // contact stays never show up as letters in the string from Step.
    void RecordContactView(void* receiver, int, MessageData& data)
    {
        SeenContact seen{static_cast<Object*>(receiver)->GetInstanceID(), CollisionSideView()};
        ViewCollisionFromSide(*data.GetData<Collision*>(), seen.view);
        SeenContacts().push_back(seen);
    }

    // Gives a test a world, a message handler and the fake access table, and keeps the actors it
    // makes so that they can be released at the end.
    struct PhysicsReportsFixture : TestFixtureBase
    {
        PhysicsReportsFixture() : previousAccess(GetPhysicsReportColliderAccess()), manager(GetPhysicsManager())
        {
            SetPhysicsReportColliderAccess(&kFakeReportAccess);
            // Capital letters stand for trigger messages and small ones for contacts: "EESS" is an
            // enter on both sides and then a stay on both, "cc" a contact enter on both sides. The
            // registrations must come before Build.
            handler.Register(kReportReceiverClassID, kEnterTrigger, &messagetest::Record<'E'>, 56);
            handler.Register(kReportReceiverClassID, kExitTrigger, &messagetest::Record<'X'>, 56);
            handler.Register(kReportReceiverClassID, kStayTrigger, &messagetest::Record<'S'>, 56);
            handler.Register(kReportReceiverClassID, kEnterContact, &messagetest::Record<'c'>, kMessageParamCollision);
            handler.Register(kReportReceiverClassID, kExitContact, &messagetest::Record<'x'>, kMessageParamCollision);
            handler.Register(kReportReceiverClassID, kStayContact, &RecordContactView, kMessageParamCollision);
            handler.Build();
        }

        // The closing step and the clearing of the trigger pairs still run with the fake access
        // table; the previous one comes back only after them. Trigger pairs persist across steps,
        // so without the clearing they could reach into the next test.
        ~PhysicsReportsFixture() override
        {
            for (physicssdk::Actor* actor : actors)
                actor->release();
            manager.FixedUpdate();
            manager.GetReports().ClearTriggerStates();
            SetPhysicsReportColliderAccess(previousAccess);
        }

        // Puts a new receiver on an active game object of its own and makes it the collider's
        // component. Call it before the first step in which the collider can touch something,
        // since messages are sent through that component.
        ReportReceiver& NewReceiver(FakeReportCollider& collider)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(true);
            ReportReceiver* receiver = NewTestObject<ReportReceiver>(true);
            gameObject->AddComponentInternal(receiver);
            gameObject->Activate();
            collider.component = receiver;
            return *receiver;
        }

        // A shape of `collider` on a new actor in the world, on `layer`.
        physicssdk::RigidActor& AddShape(FakeReportCollider& collider, bool dynamic, const physicssdk::Geometry& geometry,
                                         const physicssdk::Vec3& position, int layer, uint32_t reports)
        {
            physicssdk::Sdk& sdk = *GetPhysicsSdk();
            const physicssdk::Pose pose(position, physicssdk::Quat());
            // The cast gives both branches of the conditional a common type, as the dynamic and
            // static create calls return different pointer types.
            physicssdk::RigidActor* actor =
                dynamic ? static_cast<physicssdk::RigidActor*>(sdk.createRigidDynamic(pose)) : sdk.createRigidStatic(pose);
            // A shape is either a trigger or solid, never both; scene queries see it in either
            // case.
            uint32_t flags = physicssdk::kShapeSceneQuery | (collider.trigger ? physicssdk::kShapeTrigger : physicssdk::kShapeSimulation);
            collider.shape = actor->createShape(geometry, *PhysicsManager::GetDefaultPxMaterial(), flags);
            // The first word joins the layer with the report bits, so layer 5 without reports
            // gives 5. The actor kind goes into the third. The second and fourth start at 0 and
            // take the collider's address on the next line, which is how a reported shape leads
            // back to its fake.
            physicssdk::FilterData data(uint32_t(layer) | reports, 0, dynamic ? kFilterDynamicActor : kFilterStaticActor, 0);
            ColliderToFilterWords(reinterpret_cast<Collider*>(&collider), data.word1, data.word3);
            collider.shape->setSimulationFilterData(data);
            // Mass comes from the attached shapes at density 1, so this has to follow createShape.
            // Static actors have no mass to set.
            if (dynamic)
                physicssdk::updateMassAndInertia(*static_cast<physicssdk::RigidBody*>(actor), 1.0f);
            GetDynamicsScene()->addActor(*actor);
            actors.push_back(actor);
            return *actor;
        }

        // Returns the letters of the messages logged during these steps, in order of arrival. The
        // log is emptied first and then gathers over all the steps, so an empty result from
        // Step(2) means that neither step sent a logged message.
        std::string Step(int steps = 1)
        {
            messagetest::Log().clear();
            for (int i = 0; i < steps; ++i)
                manager.FixedUpdate();
            std::string seen;
            for (const messagetest::Received& received : messagetest::Log())
                seen += received.callback;
            return seen;
        }

        // Members are built in the order declared here, so the services and the handler exist
        // before the constructor asks for the physics manager, and they are destroyed after the
        // other members.
        physicstest::ScopedPhysicsServices services;
        messagetest::ScopedMessageHandler handler;
        const PhysicsReportColliderAccess* previousAccess;
        PhysicsManager& manager;
        std::vector<physicssdk::Actor*> actors;
    };

    // Sets the pose outright, with no rotation; the body does not travel through the space
    // between.
    void MoveTo(physicssdk::RigidActor& actor, float x, float y, float z)
    {
        actor.setGlobalPose(physicssdk::Pose(physicssdk::Vec3(x, y, z), physicssdk::Quat()));
    }
}

SUITE(PhysicsReportsTests)
{
    TEST_FIXTURE(PhysicsReportsFixture, TriggerWithoutStayReceivers_GetsEnterAndExitOnly_ThenStaysOnceAsked)
    {
        FakeReportCollider trigger, ball;
        trigger.trigger = true;
        ReportReceiver& triggerReceiver = NewReceiver(trigger);
        NewReceiver(ball);
        AddShape(trigger, false, physicssdk::BoxGeometry(2, 2, 2), physicssdk::Vec3(0, -50, 0), 0, 0);
        physicssdk::RigidActor& ballActor = AddShape(ball, true, physicssdk::SphereGeometry(0.5f), physicssdk::Vec3(0, -50, 0), 0, 0);
        // Without gravity the ball stays inside the trigger until the test moves it.
        static_cast<physicssdk::RigidDynamic&>(ballActor).setActorFlag(physicssdk::kActorDisableGravity, true);

        CHECK_EQUAL("EE", Step());
        // One pair gives one entry, although both sides got an enter message. With no stay
        // receiver it waits in the enter cache and sends nothing in the steps that follow.
        CHECK_EQUAL(1u, manager.GetReports().GetEnterCache().size());
        CHECK_EQUAL("", Step(2));

        // A stay receiver added later moves the pair over: stays begin.
        triggerReceiver.wantsStay = true;
        // The recalculation must come before the call to the reports, so that the game object
        // already shows the new wish for stays.
        triggerReceiver.GetGameObjectPtr()->GetSupportedMessagesRecalculate();
        manager.GetReports().AddToTriggerStayStatesIfRequired(triggerReceiver);
        // Both sides hear the stay, though only the trigger's receiver asked for it: one
        // interested side is enough for the pair.
        CHECK_EQUAL("SS", Step());

        // The trigger box reaches from -52 to -48 in height, so at 50 the ball is well outside.
        MoveTo(ballActor, 0, 50, 0);
        CHECK_EQUAL("XX", Step());
        // The exit drops the pair for good; it must not fall back from the stay map into the enter
        // cache.
        CHECK(manager.GetReports().GetStayMap().empty());
        CHECK(manager.GetReports().GetEnterCache().empty());
    }

    TEST_FIXTURE(PhysicsReportsFixture, DisabledCollider_LeavesItsTriggerPairsWithoutExit)
    {
        FakeReportCollider trigger, ball;
        trigger.trigger = true;
        ReportReceiver& triggerReceiver = NewReceiver(trigger);
        triggerReceiver.wantsStay = true;
        triggerReceiver.GetGameObjectPtr()->GetSupportedMessagesRecalculate();
        ReportReceiver& ballReceiver = NewReceiver(ball);
        AddShape(trigger, false, physicssdk::BoxGeometry(2, 2, 2), physicssdk::Vec3(0, -60, 0), 0, 0);
        physicssdk::RigidActor& ballActor = AddShape(ball, true, physicssdk::SphereGeometry(0.5f), physicssdk::Vec3(0, -60, 0), 0, 0);
        static_cast<physicssdk::RigidDynamic&>(ballActor).setActorFlag(physicssdk::kActorDisableGravity, true);
        // Entered pairs get their first stay in the same step.
        CHECK_EQUAL("EESS", Step());

        // Naming either collider of the pair is enough: here it is the ball, while the trigger is
        // the one that wants stays. The pair is forgotten before the shape is detached, so when
        // the overlap ends there is no pair left to send an exit for.
        manager.GetReports().RemoveFromTriggerEnterCacheIfRequired(ballReceiver);
        ballActor.detachShape(*ball.shape);
        // Keeps the access table's rule that a collider without a shape answers null.
        ball.shape = nullptr;
        CHECK_EQUAL("", Step(2));
    }

    // A trigger meets a ball, solid or a trigger itself, the same way: enter
    // on both sides, and exit on both once the ball has gone; layers that
    // ignore each other keep either pair from meeting.
    TEST_FIXTURE(PhysicsReportsFixture, TriggerPairs_MeetSolidsAndTriggersAlike_UnlessTheirLayersIgnoreEachOther)
    {
        const struct
        {
            bool ballTrigger;
            bool ignored;
            const char* entered;
            const char* left;
        } cases[] = {
            {false, false, "EE", "XX"}, {true, false, "EE", "XX"}, {false, true, "", ""}, {true, true, "", ""}};
        // Actors of earlier cases stay in the world until the fixture ends, so each case is set 10
        // lower. Boxes at -80 and -90 reach 2 up and down and do not meet.
        float y = -80;
        for (const auto& c : cases)
        {
            FakeReportCollider trigger, ball;
            trigger.trigger = true;
            ball.trigger = c.ballTrigger;
            NewReceiver(trigger);
            NewReceiver(ball);
            // Set before the shapes are added, so an ignored pair never begins and has no exit to
            // send either.
            manager.IgnoreCollision(5, 6, c.ignored);
            AddShape(trigger, false, physicssdk::BoxGeometry(2, 2, 2), physicssdk::Vec3(0, y, 0), 5, 0);
            physicssdk::RigidActor& ballActor = AddShape(ball, true, physicssdk::SphereGeometry(0.5f),
                                                         physicssdk::Vec3(0, y, 0), 6, 0);
            static_cast<physicssdk::RigidDynamic&>(ballActor).setActorFlag(physicssdk::kActorDisableGravity, true);
            CHECK_EQUAL(c.entered, Step());
            MoveTo(ballActor, 0, y + 50, 0);
            CHECK_EQUAL(c.left, Step());
            manager.IgnoreCollision(5, 6, false);
            y -= 10;
        }
    }

    TEST_FIXTURE(PhysicsReportsFixture, IgnoredLayers_StopCollidingAtTheNextStep)
    {
        FakeReportCollider ground, ball;
        NewReceiver(ground);
        NewReceiver(ball);
        AddShape(ground, false, physicssdk::BoxGeometry(5, 0.5f, 5), physicssdk::Vec3(0, 100, 0), 4, kFilterReportEnterExit);
        physicssdk::RigidActor& ballActor =
            AddShape(ball, true, physicssdk::SphereGeometry(0.5f), physicssdk::Vec3(0, 101.2f, 0), 3, kFilterReportEnterExit);

        // The ball starts 0.2 above its resting height. Exactly one enter per side is expected, so
        // a bounce that broke the contact would fail the check.
        const std::string landed = Step(30);
        CHECK_EQUAL("cc", landed);
        // The ground's centre at 100, its half height of 0.5 and the ball's radius of 0.5 put the
        // resting centre at 101.
        CHECK_CLOSE(101.0f, ballActor.getGlobalPose().p.y, 0.05f);

        // The rule changes while the pair is already touching, so this covers the refiltering of a
        // live pair and not just of a new one.
        manager.IgnoreCollision(3, 4, true);
        // Resting bodies sleep; a script's touch wakes them.
        static_cast<physicssdk::RigidDynamic&>(ballActor).wakeUp();
        const std::string after = Step(30);
        manager.IgnoreCollision(3, 4, false);
        // The pair ends at once and the ball falls through the ground.
        CHECK_EQUAL("xx", after);
        // The ground's underside is at 99.5, so the ball's centre has passed right through it.
        CHECK(ballActor.getGlobalPose().p.y < 99.5f);
    }

    TEST_FIXTURE(PhysicsReportsFixture, ContactRecords_GoToBothSidesEachSeeingTheOther)
    {
        FakeReportCollider ground, ball;
        NewReceiver(ground);
        NewReceiver(ball);
        AddShape(ground, false, physicssdk::BoxGeometry(5, 0.5f, 5), physicssdk::Vec3(0, 200, 0), 0, kFilterReportWithStay);
        physicssdk::RigidActor& ballActor =
            AddShape(ball, true, physicssdk::SphereGeometry(0.5f), physicssdk::Vec3(0, 201.2f, 0), 0, kFilterReportWithStay);
        // A push downwards closes the gap of 0.2 within the ten steps, leaving some for stays.
        static_cast<physicssdk::RigidDynamic&>(ballActor).setLinearVelocity(physicssdk::Vec3(0, -3, 0));
        SeenContacts().clear();
        Step(10);
        // Stops the test before the two elements are read. With a single pair in play, the first
        // two entries are the two sides of one stay.
        REQUIRE CHECK(SeenContacts().size() >= 2);
        // These references hold only while nothing is added to the list, so no step may run before
        // the final clear.
        const SeenContact& first = SeenContacts()[0];
        const SeenContact& second = SeenContacts()[1];
        CHECK(first.receiverID != second.receiverID);
        REQUIRE CHECK(!first.view.contacts.empty() && !second.view.contacts.empty());
        // Each side must find itself as this collider and its partner as the other one.
        CHECK_EQUAL(first.receiverID, first.view.contacts[0].thisColliderInstanceID);
        CHECK_EQUAL(second.receiverID, first.view.contacts[0].otherColliderInstanceID);
        CHECK_EQUAL(second.receiverID, second.view.contacts[0].thisColliderInstanceID);
        CHECK(first.view.collider->GetInstanceID() == second.receiverID);
        // The first side sees the relative velocity and the normals turned round.
        CHECK(first.view.relativeVelocity == -second.view.relativeVelocity);
        CHECK(first.view.contacts[0].normal == -second.view.contacts[0].normal);
        SeenContacts().clear();
    }

    // A box asleep on the ground, its pair with or without a listener: left
    // asleep it hears nothing more and stays touching; a ball dropped on it
    // wakes it and its stays on the ground come back; moved by a script
    // without waking, it leaves the ground at the next step.
    TEST_FIXTURE(PhysicsReportsFixture, SleepingTouchingPair_ReportsAsItsBodiesAndScriptsSay)
    {
        enum class Then
        {
            StayAsleep,
            DropABallOnIt,
            MoveItAwayAsleep,
            SlideItAsleep
        };
        const struct
        {
            const char* name;
            bool listener;
            Then then;
            const char* heard;   // enter and exit messages after the box slept
            bool groundStays;    // the ground hears stays of the box again
            uint32_t pairsAtEnd; // touching solid pairs after the last step
        } cases[] = {
            {"asleep, listened to", true, Then::StayAsleep, "", false, 1},
            {"asleep, nobody listens", false, Then::StayAsleep, "", false, 1},
            {"woken by a ball", true, Then::DropABallOnIt, "cc", true, 2},
            {"woken by a ball, nobody listens", false, Then::DropABallOnIt, "", false, 2},
            {"moved asleep", true, Then::MoveItAwayAsleep, "xx", false, 0},
            {"moved asleep, nobody listens", false, Then::MoveItAwayAsleep, "", false, 0},
            // Still over the ground, but its points went with the pose it left
            // and nothing refreshes a sleeping pair.
            {"slid asleep", true, Then::SlideItAsleep, "xx", false, 0},
            {"slid asleep, nobody listens", false, Then::SlideItAsleep, "", false, 0},
        };
        // Each case gets its own ground, 10 further along; a ground reaches 2 to either side.
        float x = 300;
        for (const auto& c : cases)
        {
            // Without report bits no message is sent, yet the bodies still collide. The silent
            // cases can therefore be checked only through the pair count.
            const uint32_t reports = c.listener ? kFilterReportWithStay : 0;
            FakeReportCollider ground, box, ball;
            ReportReceiver& groundReceiver = NewReceiver(ground);
            NewReceiver(box);
            NewReceiver(ball);
            AddShape(ground, false, physicssdk::BoxGeometry(2, 0.5f, 2), physicssdk::Vec3(x, 0, 0), 0, reports);
            // The ground's top is at 0.5 and the box is 0.5 from centre to base, so at 1.0 it
            // touches from the start and has no fall to recover from.
            auto& boxActor = static_cast<physicssdk::RigidDynamic&>(AddShape(
                box, true, physicssdk::BoxGeometry(0.5f, 0.5f, 0.5f), physicssdk::Vec3(x, 1.0f, 0), 0, reports));
            // Thirty steps settle it and let the wake counter run out.
            CHECK_EQUAL(c.listener ? "cc" : "", Step(30));
            REQUIRE CHECK(boxActor.isSleeping());
            // Drops the stays heard while the box settled, so whatever is found later came from
            // its sleep or from the change.
            SeenContacts().clear();
            // The case name is put on both sides of the comparison so that a failure says which
            // row of the table it was.
            CHECK_EQUAL(c.name + std::string(": "), c.name + std::string(": ") + Step(5));
            CHECK(SeenContacts().empty());

            // The ball's lowest point is at 1.55 and the box's top at 1.5, so it falls 0.05 before
            // it wakes the box.
            if (c.then == Then::DropABallOnIt)
                AddShape(ball, true, physicssdk::SphereGeometry(0.25f), physicssdk::Vec3(x, 1.8f, 0), 0, reports);
            else if (c.then != Then::StayAsleep)
            {
                // At 3.0 the box's base is 2 above the ground. Slid by 0.3 it still rests over the
                // ground, which reaches 2 to either side.
                const physicssdk::Vec3 to = c.then == Then::MoveItAwayAsleep ? physicssdk::Vec3(x, 3.0f, 0)
                                                                             : physicssdk::Vec3(x + 0.3f, 1.0f, 0);
                // The false keeps the body asleep through the move; waking it would let the pair
                // be refreshed and would defeat these cases.
                boxActor.setGlobalPose(physicssdk::Pose(to, physicssdk::Quat()), false);
            }
            // The ball needs several steps to fall and wake the box, whereas a changed pose must
            // show in the very next step.
            const std::string heard = Step(c.then == Then::DropABallOnIt ? 10 : 1);
            CHECK_EQUAL(c.name + std::string(": ") + c.heard, c.name + std::string(": ") + heard);
            bool groundStays = false;
            // The ball touches only the box, so a stay heard by the ground can only be about the
            // box.
            for (const SeenContact& seen : SeenContacts())
                groundStays = groundStays || seen.receiverID == groundReceiver.GetInstanceID();
            CHECK_EQUAL(c.name + std::string(c.groundStays ? ": stays" : ": none"),
                        c.name + std::string(groundStays ? ": stays" : ": none"));
            // Counts touching pairs whether or not anyone listens. After the ball has landed there
            // are two: ground with box, and box with ball.
            physicssdk::SimulationStatistics stats;
            GetDynamicsScene()->getSimulationStatistics(stats);
            CHECK_EQUAL(c.name + std::string(": pairs ") + std::to_string(c.pairsAtEnd),
                        c.name + std::string(": pairs ") + std::to_string(stats.nbContactPairs));

            // The step after the release lets the world drop the actors while this case's fakes
            // still exist. The list is emptied as well, or the fixture's destructor would release
            // the same actors again.
            for (physicssdk::Actor* actor : actors)
                actor->release();
            actors.clear();
            Step();
            SeenContacts().clear();
            x += 10;
        }
    }

    // Two boxes asleep apart on one ground, listened to: what changes in
    // their sleep is seen at the next step: a filtering change ends the
    // first box's pair, the first box removed leaves the second one's pair
    // touching as it was, and a box dropped into the first meets it.
    TEST_FIXTURE(PhysicsReportsFixture, SleepingWorld_SeesWhatChangedInItsSleepAtTheNextStep)
    {
        enum class Change
        {
            Nothing,
            IgnoreItsLayers,
            TakeItOutOfTheSimulation,
            RemoveIt,
            DropABoxOnIt
        };
        const struct
        {
            const char* name;
            Change change;
            const char* heard;   // enter and exit messages at the step after the change
            uint32_t pairsAtEnd; // touching solid pairs after it
        } cases[] = {
            {"nothing changed", Change::Nothing, "", 2},
            {"first box's layers ignored", Change::IgnoreItsLayers, "xx", 1},
            {"first box out of the simulation", Change::TakeItOutOfTheSimulation, "xx", 1},
            {"first box removed", Change::RemoveIt, "", 1},
            // A new body is awake: its touch is met in its first step.
            {"a box dropped into the first", Change::DropABoxOnIt, "cc", 3},
        };
        // A ground here reaches 6 to either side, so the cases lie 20 apart.
        float x = 500;
        for (const auto& c : cases)
        {
            FakeReportCollider ground, first, second, third;
            NewReceiver(ground);
            NewReceiver(first);
            NewReceiver(second);
            NewReceiver(third);
            // The ground is on layer 4, the first box on 3 and the second on 5. Ignoring 3 against
            // 4 therefore ends the first box's pair and leaves the second one's alone.
            AddShape(ground, false, physicssdk::BoxGeometry(6, 0.5f, 2), physicssdk::Vec3(x, 0, 0), 4,
                     kFilterReportWithStay);
            auto& firstActor = static_cast<physicssdk::RigidDynamic&>(
                AddShape(first, true, physicssdk::BoxGeometry(0.5f, 0.5f, 0.5f), physicssdk::Vec3(x - 3, 1.0f, 0), 3,
                         kFilterReportWithStay));
            // The second box's pair is made after the first one's, so the
            // first one's leaving moves it to another place.
            CHECK_EQUAL("cc", Step(30));
            // The first box must sleep before the second is added, and the check further down
            // shows that the newcomer, 6 away, did not wake it.
            REQUIRE CHECK(firstActor.isSleeping());
            auto& secondActor = static_cast<physicssdk::RigidDynamic&>(
                AddShape(second, true, physicssdk::BoxGeometry(0.5f, 0.5f, 0.5f), physicssdk::Vec3(x + 3, 1.0f, 0), 5,
                         kFilterReportWithStay));
            CHECK_EQUAL("cc", Step(30));
            REQUIRE CHECK(secondActor.isSleeping() && firstActor.isSleeping());
            // Confirms that the sleeping world is quiet before the change, so any letter heard
            // afterwards belongs to the change.
            CHECK_EQUAL(c.name + std::string(": "), c.name + std::string(": ") + Step(3));

            if (c.change == Change::IgnoreItsLayers)
                manager.IgnoreCollision(3, 4, true);
            else if (c.change == Change::TakeItOutOfTheSimulation)
                first.shape->setFlag(physicssdk::kShapeSimulation, false);
            else if (c.change == Change::RemoveIt)
            {
                // Removing a body ends its pair without exit messages, unlike the filtering
                // changes, which send "xx".
                firstActor.release();
                // The actor is already released, so it must leave the list before the clean-up
                // loop below goes through it.
                actors.erase(std::find(actors.begin(), actors.end(), &firstActor));
            }
            else if (c.change == Change::DropABoxOnIt)
                AddShape(third, true, physicssdk::BoxGeometry(0.5f, 0.5f, 0.5f), physicssdk::Vec3(x - 3, 1.95f, 0), 3,
                         kFilterReportWithStay);
            // One step has to be enough. The dropped box starts with its base at 1.45, already
            // 0.05 inside the first box's top at 1.5, so it has no fall to wait for.
            const std::string heard = Step(1);
            CHECK_EQUAL(c.name + std::string(": ") + c.heard, c.name + std::string(": ") + heard);
            // Whatever happens to the first box, the second one must sleep on.
            CHECK_EQUAL(c.name + std::string(": asleep"),
                        c.name + std::string(secondActor.isSleeping() ? ": asleep" : ": awake"));
            // Two boxes on the ground make two pairs. Losing the first box's pair leaves one, and
            // the dropped box adds its pair with the first box to make three.
            physicssdk::SimulationStatistics stats;
            GetDynamicsScene()->getSimulationStatistics(stats);
            CHECK_EQUAL(c.name + std::string(": pairs ") + std::to_string(c.pairsAtEnd),
                        c.name + std::string(": pairs ") + std::to_string(stats.nbContactPairs));
            // The second box still lies on the ground, asleep and quiet.
            CHECK_EQUAL(c.name + std::string(": "), c.name + std::string(": ") + Step(3));

            // Resets the rule whichever case ran, so the next case's boxes can land on their
            // ground.
            manager.IgnoreCollision(3, 4, false);
            for (physicssdk::Actor* actor : actors)
                actor->release();
            actors.clear();
            Step();
            x += 20;
        }
    }

    // Needs no world or fixture, as the view is worked out from the record alone.
    TEST(SideView_NegatesTheRelativeVelocityForTheFirstSide)
    {
        Collision collision;
        collision.relativeVelocity = Vector3f(1, -2, 3);
        collision.impulse = Vector3f(0, 5, 0);
        ContactPoint point;
        point.normal = Vector3f(0, 1, 0);
        collision.contacts.push_back(point);
        // The stored velocity is side 0 minus side 1, so (1, -2, 3) is handed to the second side
        // as it is and to the first as (-1, 2, -3). The normal goes the other way: the first side
        // gets it as stored and the second gets it negated.
        const struct
        {
            bool second;
            Vector3f velocity;
            Vector3f normal;
        } kSides[] = {{false, Vector3f(-1, 2, -3), Vector3f(0, 1, 0)}, {true, Vector3f(1, -2, 3), Vector3f(0, -1, 0)}};
        for (const auto& side : kSides)
        {
            // Only this flag changes between the two rounds, so the differences in the view come
            // from it alone.
            collision.deliveredToSecond = side.second;
            CollisionSideView view;
            ViewCollisionFromSide(collision, view);
            CHECK(view.relativeVelocity == side.velocity);
            // The impulse is the same for both sides; it is not turned round.
            CHECK(view.impulse == collision.impulse);
            REQUIRE CHECK(view.contacts.size() == 1);
            CHECK(view.contacts[0].normal == side.normal);
            // Without colliders the instance IDs are 0.
            CHECK_EQUAL(0, view.contacts[0].thisColliderInstanceID);
        }
    }
}
