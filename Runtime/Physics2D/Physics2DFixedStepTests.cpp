#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CollisionReportTestSupport.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/PhysicsUpdateBehaviour2D.h"
#include "Runtime/Physics2D/Rigidbody2DTestFixture.h"
#include <cmath>
#include <limits>
#include <vector>

using physics2dtest::BodyFixture;
using physics2dtest::ReportFixture;

namespace
{
    const float kStepTestRadToDeg = 57.29578f;

    float AngleAboutZ2D(const Quaternionf& q)
    {
        return Rigidbody2D::RotationToAngle2D(q) * kStepTestRadToDeg;
    }

    // Steps through the manager, and moves the frame clock against the
    // fixed one; both clocks come back afterwards.
    struct StepFixture : BodyFixture
    {
        StepFixture() : m_SavedFrameTime(GetTimeManager().GetFrameTime()) {}
        ~StepFixture() override { GetTimeManager().SetTime(m_SavedFrameTime); }

        void FrameAtFixedTimePlus(double seconds) { GetTimeManager().SetTime(GetTimeManager().GetFixedTime() + seconds); }

        double m_SavedFrameTime;
    };

    // A joint that is always over its limits.
    class OverloadedJoint2D : public Joint2D
    {
    public:
        OverloadedJoint2D(MemLabelId label, ObjectCreationMode mode) : Joint2D(label, mode) {}
        bool ExceedsBreakLimits(float inverseStep) const override
        {
            seenInverseStep = inverseStep;
            return true;
        }
        void AddToManager() override {}
        void RemoveFromManager() override {}
        mutable float seenInverseStep = 0.0f;
    };

    // Counts the fixed steps it is given.
    class CountingUpdateBehaviour2D : public PhysicsUpdateBehaviour2D
    {
    public:
        CountingUpdateBehaviour2D(MemLabelId label, ObjectCreationMode mode) : PhysicsUpdateBehaviour2D(label, mode) {}
        void FixedUpdate() override { ++fixedUpdates; }
        int fixedUpdates = 0;
    };

    // An effector with gathered contacts, noting its step callbacks.
    class BusyEffector2D : public Effector2D
    {
    public:
        BusyEffector2D(MemLabelId label, ObjectCreationMode mode) : Effector2D(label, mode) { SetHasContacts(true); }
        void ContactUpdateCallback(float dt) override { steps.push_back(dt); }
        void BeginContactCallback(EffectorContact&) override {}
        void PreSolveContactCallback(EffectorContact&) override {}
        bool UseContactUpdate() const override { return true; }
        bool DesignedForTrigger() const override { return true; }
        bool DesignedForNonTrigger() const override { return true; }
        void AddToManager() override {}
        void RemoveFromManager() override {}
        // A record the step never reads: the callback only counts.
        void SetHasContacts(bool has)
        {
            m_Contacts.clear();
            if (has)
                m_Contacts.push_back(EffectorContact{});
        }
        std::vector<float> steps;
    };
}

SUITE(Physics2DFixedStepTests)
{
    TEST_FIXTURE(StepFixture, UpdateBehaviour_GetsTheScriptsFixedStepWhileEnabled)
    {
        Norvo::GameObject& gameObject = NewObject({});
        CountingUpdateBehaviour2D* behaviour = NewTestObject<CountingUpdateBehaviour2D>(false);
        gameObject.AddComponentInternal(behaviour);
        behaviour->UpdateEnabledState(gameObject.IsActive());
        REQUIRE CHECK(behaviour->IsAddedToManager());
        GetFixedBehaviourManager()->Update();
        CHECK_EQUAL(1, behaviour->fixedUpdates);
        behaviour->SetEnabled(false);
        GetFixedBehaviourManager()->Update();
        CHECK_EQUAL(1, behaviour->fixedUpdates);
        behaviour->SetEnabled(true);
        GetFixedBehaviourManager()->Update();
        CHECK_EQUAL(2, behaviour->fixedUpdates);
    }

    TEST_FIXTURE(ReportFixture, StepHooks_RunEffectorsAndBreakOverloadedJoints)
    {
        Norvo::GameObject& gameObject = NewRecorded({Rigidbody2D::kClassID});
        BusyEffector2D* busy = NewTestObject<BusyEffector2D>(true);
        BusyEffector2D* idle = NewTestObject<BusyEffector2D>(true);
        idle->SetHasContacts(false);
        Manager().AddEffectorUpdates(busy);
        Manager().AddEffectorUpdates(idle);
        OverloadedJoint2D* joint = NewTestObject<OverloadedJoint2D>(false);
        gameObject.AddComponentInternal(joint);
        const int jointID = joint->GetInstanceID();
        Manager().AddJointBreakLimitUpdates(joint);
        bool immediateHeldOff = false;
        physics2dtest::OnNextReport2D() = [&immediateHeldOff] { immediateHeldOff = GetDisableImmediateDestruction(); };

        Manager().FixedUpdate();
        REQUIRE CHECK_EQUAL(1u, busy->steps.size());
        CHECK_EQUAL(0.02f, busy->steps[0]);
        CHECK(idle->steps.empty());
        CHECK_EQUAL("OnJointBreak2D", MessagesOf(gameObject));
        CHECK_EQUAL(jointID, physics2dtest::ReceivedReports2D().back().otherID);
        CHECK(immediateHeldOff);
        CHECK(Object::IDToPointer(jointID) == nullptr);
        CHECK(!GetDisableImmediateDestruction());

        Manager().RemoveEffectorUpdates(busy);
        Manager().FixedUpdate();
        CHECK_EQUAL(1u, busy->steps.size());
    }

    TEST_FIXTURE(StepFixture, DeepBodies_ShareTheLastUpdateListInArrivalOrder)
    {
        Norvo::GameObject* parent = nullptr;
        Rigidbody2D* atDepth63 = nullptr;
        Rigidbody2D* atDepth200 = nullptr;
        for (int depth = 0; depth <= 200; ++depth)
        {
            const bool withBody = depth == 63 || depth == 200;
            Norvo::GameObject& gameObject = withBody ? NewObject({Rigidbody2D::kClassID}, parent) : NewObject({}, parent);
            if (depth == 63)
                atDepth63 = &Get<Rigidbody2D>(gameObject);
            if (depth == 200)
                atDepth200 = &Get<Rigidbody2D>(gameObject);
            parent = &gameObject;
        }
        Physics2DManager::RigidbodyList& last = Manager().GetRigidbodyUpdateList(63);
        REQUIRE CHECK_EQUAL(2u, last.size_slow());
        Physics2DManager::RigidbodyList::iterator it = last.begin();
        CHECK((it++)->GetData() == atDepth63);
        CHECK(it->GetData() == atDepth200);
    }

    TEST_FIXTURE(StepFixture, ParentAndChild_EachEndAtItsSolverPoseWithZKept)
    {
        Norvo::GameObject& parent = NewObject({Rigidbody2D::kClassID});
        TransformOf(parent).SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
        Norvo::GameObject& child = NewObject({Rigidbody2D::kClassID}, &parent);
        TransformOf(child).SetPosition(Vector3f(3.0f, 1.0f, 7.0f));
        Get<Rigidbody2D>(child).SetGravityScale(-2.0f);
        Get<Rigidbody2D>(parent).SetPosition(Vector2f(0.0f, 0.0f));
        Get<Rigidbody2D>(child).SetPosition(Vector2f(3.0f, 1.0f));

        for (int i = 0; i < 3; ++i)
            Manager().FixedUpdate();
        const b2Vec2 parentPose = Get<Rigidbody2D>(parent).GetBody()->GetPosition();
        const b2Vec2 childPose = Get<Rigidbody2D>(child).GetBody()->GetPosition();
        CHECK(parentPose.y < 0.0f);
        CHECK(childPose.y > 1.0f);
        const Vector3f parentAt = TransformOf(parent).GetPosition();
        const Vector3f childAt = TransformOf(child).GetPosition();
        CHECK_CLOSE(parentPose.y, parentAt.y, 1e-5f);
        CHECK_CLOSE(childPose.x, childAt.x, 1e-5f);
        CHECK_CLOSE(childPose.y, childAt.y, 1e-5f);
        CHECK_EQUAL(5.0f, parentAt.z);
        CHECK_CLOSE(7.0f, childAt.z, 1e-5f);
    }

    TEST_FIXTURE(StepFixture, WriteBack_FoldsTheBodyAngleIntoATiltedRotation)
    {
        Norvo::GameObject& gameObject = NewObject({Rigidbody2D::kClassID});
        Rigidbody2D& body = Get<Rigidbody2D>(gameObject);
        body.SetGravityScale(0.0f);
        const Quaternionf tilt = AxisAndAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 30.0f / kStepTestRadToDeg);
        TransformOf(gameObject).SetRotation(tilt);
        body.SetRotation(40.0f);
        Manager().FixedUpdate();
        const Quaternionf expected = AxisAndAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), body.GetBody()->GetAngle()) * tilt;
        const Quaternionf written = TransformOf(gameObject).GetRotation();
        CHECK(CompareApproximately(expected, written, 1e-5f) || CompareApproximately(expected * -1.0f, written, 1e-5f));
        CHECK_CLOSE(40.0f, AngleAboutZ2D(written), 1e-3f);
    }

    TEST_FIXTURE(StepFixture, Interpolation_UsesThePreviousPoseBeforeAndTheCurrentAfter)
    {
        Rigidbody2D& body = NewWith<Rigidbody2D>({Rigidbody2D::kClassID});
        body.SetInterpolation(kInterpolation2DInterpolate);
        for (int i = 0; i < 3; ++i)
            Manager().FixedUpdate();
        const RigidbodyMovementState2D& state = body.GetMovementState();
        REQUIRE CHECK(state.m_InterpolationValid);
        REQUIRE CHECK(state.m_PreviousPosition.y > state.m_CurrentPosition.y);
        Transform& transform = TransformOf(*body.GetGameObjectPtr());

        struct Case
        {
            double frameOffset;
            float expectedY;
        };
        const Case cases[] = {{-0.01, state.m_PreviousPosition.y},
                              {0.5, state.m_CurrentPosition.y},
                              {0.01, 0.5f * (state.m_PreviousPosition.y + state.m_CurrentPosition.y)}};
        for (const Case& c : cases)
        {
            FrameAtFixedTimePlus(c.frameOffset);
            Manager().DynamicUpdate();
            CHECK_CLOSE(c.expectedY, transform.GetPosition().y, 1e-4f);
        }
    }

    TEST_FIXTURE(StepFixture, InterpolationSwitchedOnAndOff_ChangesTheListAtTheNextFixedStep)
    {
        Rigidbody2D& body = NewWith<Rigidbody2D>({Rigidbody2D::kClassID});
        Manager().FixedUpdate();
        CHECK(!Manager().AreUpdateListsDirty());
        body.SetInterpolation(kInterpolation2DInterpolate);
        CHECK(Manager().AreUpdateListsDirty());
        Manager().FixedUpdate();
        CHECK(!Manager().AreUpdateListsDirty());
        REQUIRE CHECK_EQUAL(1u, Manager().GetInterpolationList().size_slow());
        CHECK(Manager().GetInterpolationList().begin()->GetData() == &body.GetMovementState());
        // The same mode again leaves the lists as they are.
        body.SetInterpolation(kInterpolation2DInterpolate);
        CHECK(!Manager().AreUpdateListsDirty());
        body.SetInterpolation(kInterpolation2DNone);
        Manager().FixedUpdate();
        CHECK(Manager().GetInterpolationList().empty());
    }

    // A body switched off leaves the interpolation list at the next fixed
    // step and, switched on again, comes back into it, whether its
    // interpolation was turned on before it was switched off or while it was.
    TEST_FIXTURE(StepFixture, SimulatedSwitchedOffAndOn_TakesTheInterpolatingBodyOutOfTheListAndBackIn)
    {
        for (const bool interpolateWhileOff : {false, true})
        {
            Rigidbody2D& body = NewWith<Rigidbody2D>({Rigidbody2D::kClassID});
            if (!interpolateWhileOff)
                body.SetInterpolation(kInterpolation2DInterpolate);
            Manager().FixedUpdate();
            body.SetSimulated(false);
            CHECK(Manager().AreUpdateListsDirty());
            Manager().FixedUpdate();
            CHECK(Manager().GetInterpolationList().empty());
            if (interpolateWhileOff)
                body.SetInterpolation(kInterpolation2DInterpolate);
            Manager().FixedUpdate();
            body.SetSimulated(true);
            // Switched on again, it is simulated as before: nothing to rebuild
            // when it is switched on twice.
            Manager().FixedUpdate();
            body.SetSimulated(true);
            CHECK(!Manager().AreUpdateListsDirty());
            REQUIRE CHECK_EQUAL(1u, Manager().GetInterpolationList().size_slow());
            CHECK(Manager().GetInterpolationList().begin()->GetData() == &body.GetMovementState());
            body.Deactivate(Norvo::kDeactivateNormal);
            Manager().FixedUpdate();
        }
    }

    // A body that joins the world or leaves it marks the update lists dirty,
    // so that the next fixed step rebuilds them with it or without it.
    TEST_FIXTURE(StepFixture, ABodyJoiningOrLeavingTheWorld_MarksTheUpdateListsDirty)
    {
        Rigidbody2D& first = NewWith<Rigidbody2D>({Rigidbody2D::kClassID});
        first.SetInterpolation(kInterpolation2DInterpolate);
        Manager().FixedUpdate();
        REQUIRE CHECK(!Manager().AreUpdateListsDirty());
        Rigidbody2D& joining = NewWith<Rigidbody2D>({Rigidbody2D::kClassID});
        CHECK(Manager().AreUpdateListsDirty());
        Manager().FixedUpdate();
        CHECK(!Manager().AreUpdateListsDirty());
        CHECK_EQUAL(1u, Manager().GetInterpolationList().size_slow());
        first.Deactivate(Norvo::kDeactivateNormal);
        CHECK(Manager().AreUpdateListsDirty());
        Manager().FixedUpdate();
        CHECK(Manager().GetInterpolationList().empty());
        joining.Deactivate(Norvo::kDeactivateNormal);
        CHECK(Manager().AreUpdateListsDirty());
    }

    TEST_FIXTURE(StepFixture, Extrapolation_TurnsByTheAngularVelocityOverTheElapsedTime)
    {
        Rigidbody2D& body = NewWith<Rigidbody2D>({Rigidbody2D::kClassID});
        body.SetGravityScale(0.0f);
        body.SetAngularDrag(0.0f);
        body.SetInterpolation(kInterpolation2DExtrapolate);
        Transform& transform = TransformOf(*body.GetGameObjectPtr());

        struct Case
        {
            float degreesPerSecond;
            float expectedTurn;
        };
        const Case cases[] = {{90.0f, 0.9f}, {0.0f, 0.0f}, {-90.0f, -0.9f}};
        for (const Case& c : cases)
        {
            body.SetAngularVelocity(c.degreesPerSecond);
            Manager().FixedUpdate();
            Manager().FixedUpdate();
            const float current = AngleAboutZ2D(body.GetMovementState().m_CurrentRotation);
            FrameAtFixedTimePlus(0.01);
            Manager().DynamicUpdate();
            CHECK_CLOSE(c.expectedTurn, AngleAboutZ2D(transform.GetRotation()) - current, 1e-3f);
        }
    }

    TEST_FIXTURE(StepFixture, NonFiniteBody_IsWrittenBackAtTheOriginAtRest)
    {
        Rigidbody2D& body = NewWith<Rigidbody2D>({Rigidbody2D::kClassID});
        body.SetVelocity(Vector2f(3.0f, 4.0f));
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // As a solver step that diverged leaves it.
        b2Body* solverBody = body.GetBody();
        solverBody->m_xf.p.x = solverBody->m_sweep.c.x = solverBody->m_sweep.c0.x = nan;
        Manager().FixedUpdate();
        const Vector3f at = TransformOf(*body.GetGameObjectPtr()).GetPosition();
        CHECK_EQUAL(0.0f, at.x);
        CHECK_EQUAL(0.0f, at.y);
        CHECK_EQUAL(0.0f, body.GetVelocity().x);
        CHECK_EQUAL(0.0f, body.GetVelocity().y);
    }

    TEST_FIXTURE(StepFixture, SleepingBody_IsNeitherWrittenBackNorInterpolated)
    {
        Rigidbody2D& body = NewWith<Rigidbody2D>({Rigidbody2D::kClassID});
        body.SetInterpolation(kInterpolation2DInterpolate);
        Manager().FixedUpdate();
        Manager().FixedUpdate();
        body.SetSleeping(true);
        Transform& transform = TransformOf(*body.GetGameObjectPtr());
        transform.SetPosition(Vector3f(9.0f, 9.0f, 0.0f));
        Manager().FixedUpdate();
        FrameAtFixedTimePlus(0.01);
        Manager().DynamicUpdate();
        CHECK_EQUAL(9.0f, transform.GetPosition().x);
        CHECK_EQUAL(9.0f, transform.GetPosition().y);
    }

    TEST_FIXTURE(StepFixture, WriteBack_SilencesColliderTransformMessagesOnlyWhileItWrites)
    {
        Norvo::GameObject& gameObject = NewObject({Rigidbody2D::kClassID, BoxCollider2D::kClassID});
        Get<Rigidbody2D>(gameObject).SetInterpolation(kInterpolation2DInterpolate);
        const MessageHandler& handler = Norvo::GameObject::GetMessageHandler();
        Manager().FixedUpdate();
        CHECK(Manager().IsTransformMessageEnabled());
        CHECK(handler.HasMessageCallback(BoxCollider2D::kClassID, kTransformChanged.messageID));
        CHECK(handler.HasMessageCallback(Rigidbody2D::kClassID, kTransformChanged.messageID));
        Manager().FixedUpdate();
        REQUIRE CHECK(!Manager().GetInterpolationList().empty());
        FrameAtFixedTimePlus(0.01);
        Manager().DynamicUpdate();
        CHECK(handler.HasMessageCallback(Rigidbody2D::kClassID, kTransformChanged.messageID));
        CHECK(handler.HasMessageCallback(BoxCollider2D::kClassID, kTransformChanged.messageID));
    }
}
