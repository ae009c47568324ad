// Forty bridges of seven 5 kg planks, each plank fixed to the next and both
// ends to the world, stepped at 50 steps a second and 6 solver iterations:
// through the physics layer's fixed joints, against a plain Bullet world of
// the same planks held by Bullet's own fixed constraints. Prints:
//   bench physics-fixed-bridges: <plain / ours> (±<spread>; ours <ms> ms, bullet <ms> ms)
//   figure physics-fixed-bridge-sag: <mm> mm          the deepest any plank fell below where it was built
//   figure physics-fixed-bridge-sag-bullet: <mm> mm   the same on the plain world
// over the first 200 steps of each, then 50 steps a round, no plank falling
// asleep.
#include <algorithm>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"

namespace
{
    constexpr int kBridges = 40;
    constexpr int kPlanks = 7;
    constexpr float kPlankMass = 5.0f;
    constexpr float kStep = 0.02f;
    constexpr int kIterations = 6;
    constexpr int kStepsPerRound = 50;
    constexpr int kSettlingSteps = 200;
    constexpr float kHeight = 5.0f;

    // Bridges stand 3 m apart along z while a plank is 0.5 m deep, so 2.5 m stays free between
    // neighbours and no bridge touches another.
    float BridgeZ(int bridge)
    {
        return float(bridge) * 3.0f;
    }

    // Holds raw pointers that the constructor creates and the destructor releases, which is why
    // copying is deleted: a copy would release the same objects twice.
    class OurBridges
    {
    public:
        OurBridges()
        {
            m_Sdk = physicssdk::Sdk::create(physicssdk::SdkDesc());
            m_Material = m_Sdk->createMaterial(0.6f, 0.6f, 0.0f);
            physicssdk::SceneDesc scene;
            scene.gravity = physicssdk::Vec3(0.0f, -9.81f, 0.0f);
            m_Scene = m_Sdk->createScene(scene);
            using physicssdk::Pose;
            using physicssdk::Quat;
            using physicssdk::Vec3;
            for (int b = 0; b < kBridges; ++b)
            {
                const float z = BridgeZ(b);
                for (int i = 0; i < kPlanks; ++i)
                {
                    // Plank centres lie 1 m apart at x = 0 to 6. With a half-length of 0.5,
                    // neighbouring planks meet end to end at x = 0.5, 1.5 and so on.
                    physicssdk::RigidDynamic* plank = m_Sdk->createRigidDynamic(
                        Pose(Vec3(float(i), kHeight, z), Quat()));
                    plank->createShape(physicssdk::BoxGeometry(0.5f, 0.05f, 0.25f), *m_Material);
                    physicssdk::setMassAndUpdateInertia(*plank, kPlankMass);
                    plank->setSolverIterationCounts(kIterations, 1);
                    // Every round solves the bridges: none falls asleep.
                    plank->setSleepThreshold(0.0f);
                    m_Scene->addActor(*plank);
                    // Both frames of a joint name the same point, so it starts with no error to
                    // correct. Plank 0 is centred at x = 0 and its local -0.5 is world x = -0.5;
                    // with no second actor, that frame is given in world coordinates. For later
                    // planks m_Planks.back() is still the previous plank, so the new one may be
                    // appended only after its joint is made. At i = 0 it would be the last plank
                    // of the bridge before, or nothing at all.
                    m_Joints.push_back(
                        i == 0 ? physicssdk::createFixedJoint(*m_Sdk, plank, Pose(Vec3(-0.5f, 0, 0), Quat()), nullptr,
                                                              Pose(Vec3(-0.5f, kHeight, z), Quat()))
                               : physicssdk::createFixedJoint(*m_Sdk, m_Planks.back(), Pose(Vec3(0.5f, 0, 0), Quat()),
                                                              plank, Pose(Vec3(-0.5f, 0, 0), Quat())));
                    m_Planks.push_back(plank);
                }
                // The far end: the last plank is centred at x = 6 and its local 0.5 is world 6.5,
                // which is kPlanks - 0.5. This closes the bridge with its eighth joint.
                m_Joints.push_back(physicssdk::createFixedJoint(*m_Sdk, m_Planks.back(), Pose(Vec3(0.5f, 0, 0), Quat()),
                                                                nullptr,
                                                                Pose(Vec3(kPlanks - 0.5f, kHeight, z), Quat())));
            }
        }
        ~OurBridges()
        {
            // Releases run from dependents to owners: joints before the planks they hold, planks
            // before the scene, and the SDK that created everything last.
            for (physicssdk::Joint* joint : m_Joints)
                joint->release();
            for (physicssdk::RigidDynamic* plank : m_Planks)
                plank->release();
            m_Scene->release();
            m_Material->release();
            m_Sdk->release();
        }
        OurBridges(const OurBridges&) = delete;
        OurBridges& operator=(const OurBridges&) = delete;

        void Step()
        {
            m_Scene->simulate(kStep);
            m_Scene->fetchResults(true);
        }
        // The largest drop of a plank's centre below kHeight at this moment, in metres. A plank at
        // y = 4.75 gives 0.25; planks above their built height count as 0, so the result is never
        // negative.
        float Sag() const
        {
            float sag = 0.0f;
            for (const physicssdk::RigidDynamic* plank : m_Planks)
                sag = std::max(sag, kHeight - plank->getGlobalPose().p.y);
            return sag;
        }

    private:
        physicssdk::Sdk* m_Sdk = nullptr;
        physicssdk::Material* m_Material = nullptr;
        physicssdk::Scene* m_Scene = nullptr;
        std::vector<physicssdk::RigidDynamic*> m_Planks;
        std::vector<physicssdk::Joint*> m_Joints;
    };

    // The same planks, anchors, step and iteration count as OurBridges, so a change to the layout
    // or constants on one side must be made on the other too.
    class PlainBridges
    {
    public:
        PlainBridges()
            : m_Dispatcher(&m_Configuration), m_World(&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration),
              m_Shape(btVector3(0.5f, 0.05f, 0.25f))
        {
            m_World.setGravity(btVector3(0, -9.81f, 0));
            m_World.getSolverInfo().m_numIterations = kIterations;
            btVector3 inertia(0, 0, 0);
            // One shape and one mass serve every plank, so the inertia is worked out once and
            // shared.
            m_Shape.calculateLocalInertia(kPlankMass, inertia);
            for (int b = 0; b < kBridges; ++b)
            {
                const float z = BridgeZ(b);
                btRigidBody* previous = nullptr;
                for (int i = 0; i < kPlanks; ++i)
                {
                    // With no motion state, the body takes its start pose from this info, so the
                    // origin must be set before the body is constructed.
                    btRigidBody::btRigidBodyConstructionInfo info(kPlankMass, nullptr, &m_Shape, inertia);
                    info.m_startWorldTransform.setOrigin(btVector3(float(i), kHeight, z));
                    auto plank = std::make_unique<btRigidBody>(info);
                    // The counterpart of the zero sleep threshold on our side.
                    plank->setActivationState(DISABLE_DEACTIVATION);
                    m_World.addRigidBody(plank.get());
                    const btTransform left(btQuaternion::getIdentity(), btVector3(-0.5f, 0, 0));
                    const btTransform right(btQuaternion::getIdentity(), btVector3(0.5f, 0, 0));
                    // Bullet's shared fixed body sits at the origin, so the second frame is in
                    // effect a world pose.
                    if (previous == nullptr)
                        Add(std::make_unique<btFixedConstraint>(
                            *plank, btTypedConstraint::getFixedBody(), left,
                            btTransform(btQuaternion::getIdentity(), btVector3(-0.5f, kHeight, z))));
                    else
                        Add(std::make_unique<btFixedConstraint>(*previous, *plank, right, left));
                    // The raw pointer is taken before the move. Moving the unique_ptr leaves the
                    // body at its address, so it stays valid even when the vector grows.
                    previous = plank.get();
                    m_Planks.push_back(std::move(plank));
                }
                Add(std::make_unique<btFixedConstraint>(
                    *previous, btTypedConstraint::getFixedBody(),
                    btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 0, 0)),
                    btTransform(btQuaternion::getIdentity(), btVector3(kPlanks - 0.5f, kHeight, z))));
            }
        }
        ~PlainBridges()
        {
            // The world keeps plain pointers to constraints and bodies. Members are destroyed in
            // reverse order, so the planks would go before m_World; both are therefore taken out
            // of it first, constraints ahead of the bodies they refer to.
            for (auto& constraint : m_Constraints)
                m_World.removeConstraint(constraint.get());
            for (auto& plank : m_Planks)
                m_World.removeRigidBody(plank.get());
        }
        PlainBridges(const PlainBridges&) = delete;
        PlainBridges& operator=(const PlainBridges&) = delete;

        // Zero substeps makes Bullet advance by exactly the time passed, one step per call, with
        // no accumulating or interpolating.
        void Step() { m_World.stepSimulation(kStep, 0, kStep); }
        float Sag() const
        {
            float sag = 0.0f;
            for (const auto& plank : m_Planks)
                sag = std::max(sag, kHeight - float(plank->getCenterOfMassPosition().y()));
            return sag;
        }

    private:
        void Add(std::unique_ptr<btFixedConstraint> constraint)
        {
            // The true turns off collision between the two linked bodies, whose ends touch as
            // built; otherwise contacts would work against the constraint.
            m_World.addConstraint(constraint.get(), true);
            m_Constraints.push_back(std::move(constraint));
        }

        // Declaration order matters: m_World is constructed from the four members above it and
        // must be destroyed before them.
        btDefaultCollisionConfiguration m_Configuration;
        btCollisionDispatcher m_Dispatcher;
        btDbvtBroadphase m_Broadphase;
        btSequentialImpulseConstraintSolver m_Solver;
        btDiscreteDynamicsWorld m_World;
        btBoxShape m_Shape;
        std::vector<std::unique_ptr<btRigidBody>> m_Planks;
        std::vector<std::unique_ptr<btFixedConstraint>> m_Constraints;
    };

    // Takes either side, as both offer Step and Sag. Sag is read after every step, because bridges
    // may swing back up and the final pose alone would miss the lowest point.
    template<class Bridges>
    float DeepestSagWhileSettling(Bridges& bridges)
    {
        float deepest = 0.0f;
        for (int step = 0; step < kSettlingSteps; ++step)
        {
            bridges.Step();
            deepest = std::max(deepest, bridges.Sag());
        }
        return deepest;
    }
}

int main()
{
    OurBridges ours;
    PlainBridges plain;
    // Both sides settle for the same 200 steps, 4 s of simulated time, outside the timing. The
    // rounds below carry on with these same worlds.
    const float oursSag = DeepestSagWhileSettling(ours);
    const float plainSag = DeepestSagWhileSettling(plain);

    BenchCandidate oursSide{[&] {
        for (int step = 0; step < kStepsPerRound; ++step)
            ours.Step();
    }};
    BenchCandidate plainSide{[&] {
        for (int step = 0; step < kStepsPerRound; ++step)
            plain.Step();
    }};
    MeasureRounds(kMinBenchRounds, oursSide, plainSide);
    ReportRounds("physics-fixed-bridges", oursSide, "bullet", plainSide);
    PrintBenchFigure("physics-fixed-bridge-sag", oursSag * 1000.0, "mm");
    PrintBenchFigure("physics-fixed-bridge-sag-bullet", plainSag * 1000.0, "mm");
    return 0;
}
