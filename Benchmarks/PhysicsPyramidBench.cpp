// A 20-layer pyramid of 210 unit boxes on a static ground, 1,000 fixed steps
// of 0.02 s: game objects with Rigidbody and BoxCollider components stepped
// through the physics manager's fixed step (poses written back to their
// Transforms each step), against a plain Bullet program building the same
// boxes with the same solver iterations, friction and sleep rule (energy per
// mass below 0.005 for 0.4 s). Angular drag is off on both sides: the layer's
// damping law is its own, and with it off both simulate the very same
// trajectories (the pyramid settles and falls asleep in its 72nd step), so
// the times compare the same work: mostly the steps of a sleeping pyramid.
// Prints:
//   bench physics-pyramid: <plain / ours> (±<spread>; ours <ms> ms, bullet <ms> ms)
// Then how the manager's fixed step grows with the bodies: stacks of two
// boxes on a square grid, 100, 1,000 and 10,000 bodies kept awake, cost per
// body and step, and Bullet's own step of the same stacks beside it, which
// shows how much of the growth is Bullet's:
//   figure physics-step-<n>: <us per body> us
//   bench physics-step-growth: <cost at 100 / cost at 10,000> (...)
//   figure physics-step-bullet-<n>: <us per body> us
//   bench physics-step-10000: <Bullet's step / ours at 10,000 bodies> (...)
// Then how destroying bodies grows: the same stacks, stepped until they
// touch, their game objects destroyed one by one, cost per body, and
// Bullet's own removal of its stacks beside it:
//   figure physics-destroy-<n>: <us per body> us
//   bench physics-destroy-growth: <cost at 100 / cost at 10,000> (...)
//   figure physics-destroy-bullet-<n>: <us per body> us
//   bench physics-destroy-10000: <Bullet's removal / ours at 10,000 bodies> (...)
#include "Benchmarks/BenchGrowth.h"
#include "Benchmarks/BenchLine.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "Benchmarks/RoundComparison.h"
#include "Benchmarks/MedianTiming.h"
#include "Benchmarks/PhysicsBenchStartup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
    constexpr int kLayers = 20;
    constexpr int kSteps = 1000;
    constexpr float kDt = 0.02f;
    constexpr int kIterations = 6;      // the physics manager's default
    constexpr float kFriction = 0.6f;   // the default material's
    constexpr float kSleepThreshold = 0.005f;

    template <class Place>
    void ForEachPyramidBox(Place place)
    {
        for (int layer = 0; layer < kLayers; ++layer)
            for (int i = 0; i < kLayers - layer; ++i)
                place((float)i - (kLayers - 1 - layer) * 0.5f, 0.5f + (float)layer);
    }

    constexpr int kGrowthStackHeight = 2;
    constexpr float kGrowthSpacing = 2.0f;
    constexpr int kGrowthWarmSteps = 5;
    // The best of a few short rounds of steps.
    constexpr int kGrowthRounds = 2;
    constexpr int kGrowthStepsPerRound = 4;
    constexpr int kGrowthPasses = kMinBenchRounds;

    // The stacks of a square grid of that many bodies stand on each side.
    int StackGridSide(int bodies)
    {
        return (int)std::ceil(std::sqrt((float)(bodies / kGrowthStackHeight)));
    }

    // The ground's half width reaches past the outer stacks.
    float StackGroundHalfWidth(int bodies)
    {
        return 0.5f * kGrowthSpacing * (float)StackGridSide(bodies) + 5;
    }

    // Stacks of kGrowthStackHeight boxes on a square grid centred on the origin.
    template<class Place>
    void ForEachStackBox(int bodies, Place place)
    {
        const int stacks = bodies / kGrowthStackHeight;
        const int side = StackGridSide(bodies);
        const float origin = -0.5f * kGrowthSpacing * (float)(side - 1);
        for (int stack = 0; stack < stacks; ++stack)
            for (int level = 0; level < kGrowthStackHeight; ++level)
                place(origin + kGrowthSpacing * (float)(stack % side), 0.5f + (float)level,
                      origin + kGrowthSpacing * (float)(stack / side));
    }

    float g_ComponentTop = 0;
    float g_PlainTop = 0;

    template <class T>
    T& ComponentOf(Norvo::GameObject& gameObject)
    {
        return *static_cast<T*>(gameObject.QueryComponentImplementation(T::kClassID));
    }

    Norvo::GameObject& NewBody(const char* name, const Vector3f& position, const char* first, ...)
    {
        Norvo::GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
        gameObject.GetTransformPtr()->SetPosition(position);
        va_list rest;
        va_start(rest, first);
        AddComponentsFromVAList(gameObject, first, rest);
        va_end(rest);
        return gameObject;
    }

    void RunComponentPyramid()
    {
        Norvo::GameObject& ground = NewBody("Ground", Vector3f(0, -0.5f, 0), "BoxCollider", nullptr);
        ComponentOf<BoxCollider>(ground).SetSize(Vector3f(100, 1, 100));
        std::vector<Norvo::GameObject*> boxes;
        ForEachPyramidBox([&](float x, float y) {
            Norvo::GameObject& box = NewBody("Box", Vector3f(x, y, 0), "Rigidbody", "BoxCollider", nullptr);
            ComponentOf<Rigidbody>(box).SetAngularDrag(0);
            boxes.push_back(&box);
        });
        GetTimeManager().SetFixedDeltaTime(kDt);
        for (int step = 0; step < kSteps; ++step)
            GetPhysicsManager().FixedUpdate();
        g_ComponentTop = boxes.back()->GetTransformPtr()->GetPosition().y;
        for (Norvo::GameObject* box : boxes)
            DestroyGameObjectHierarchy(*box);
        DestroyGameObjectHierarchy(ground);
    }

    // The best time of a few rounds of steps, per body and step, in microseconds.
    template <class Step>
    double BestStepPerBody(Step step, size_t bodies)
    {
        for (int i = 0; i < kGrowthWarmSteps; ++i)
            step();
        BenchCandidate steps{[&] {
            for (int i = 0; i < kGrowthStepsPerRound; ++i)
                step();
        }};
        MeasureRounds(kGrowthRounds, {&steps});
        return steps.bestMs * 1000.0 / kGrowthStepsPerRound / (double)bodies;
    }

    // Our fixed step of the stacks, every body kept awake.
    double StepPerBody(int bodies)
    {
        const float groundHalfWidth = StackGroundHalfWidth(bodies);
        Norvo::GameObject& ground = NewBody("Ground", Vector3f(0, -0.5f, 0), "BoxCollider", nullptr);
        ComponentOf<BoxCollider>(ground).SetSize(Vector3f(2 * groundHalfWidth, 1, 2 * groundHalfWidth));
        std::vector<Norvo::GameObject*> boxes;
        ForEachStackBox(bodies, [&](float x, float y, float z) {
            Norvo::GameObject& box = NewBody("Box", Vector3f(x, y, z), "Rigidbody", "BoxCollider", nullptr);
            ComponentOf<Rigidbody>(box).SetSleepThreshold(0);
            boxes.push_back(&box);
        });
        GetTimeManager().SetFixedDeltaTime(kDt);
        const double perBody = BestStepPerBody([] { GetPhysicsManager().FixedUpdate(); }, boxes.size());
        for (Norvo::GameObject* box : boxes)
            DestroyGameObjectHierarchy(*box);
        DestroyGameObjectHierarchy(ground);
        return perBody;
    }

    constexpr int kDestroySettleSteps = 3;

    // The stacks stepped until they touch, then every body destroyed, per body.
    double DestroyPerBody(int bodies)
    {
        const float groundHalfWidth = StackGroundHalfWidth(bodies);
        Norvo::GameObject& ground = NewBody("Ground", Vector3f(0, -0.5f, 0), "BoxCollider", nullptr);
        ComponentOf<BoxCollider>(ground).SetSize(Vector3f(2 * groundHalfWidth, 1, 2 * groundHalfWidth));
        std::vector<Norvo::GameObject*> boxes;
        ForEachStackBox(bodies, [&](float x, float y, float z) {
            boxes.push_back(&NewBody("Box", Vector3f(x, y, z), "Rigidbody", "BoxCollider", nullptr));
        });
        GetTimeManager().SetFixedDeltaTime(kDt);
        for (int i = 0; i < kDestroySettleSteps; ++i)
            GetPhysicsManager().FixedUpdate();
        const auto start = std::chrono::steady_clock::now();
        for (Norvo::GameObject* box : boxes)
            DestroyGameObjectHierarchy(*box);
        const double perBody = SecondsSince(start) * 1e6 / (double)boxes.size();
        DestroyGameObjectHierarchy(ground);
        return perBody;
    }

    // Bullet's world with the layer's sleep rule: a body sleeps once its
    // kinetic energy per mass has stayed below its threshold for the scene's
    // 0.4 s (Bullet's own rule compares speeds for 2 s).
    class SleepByEnergyWorld final : public btDiscreteDynamicsWorld
    {
    public:
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void updateActivationState(btScalar dt) override
        {
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            {
                btRigidBody& body = *m_nonStaticRigidBodies[i];
                const int state = body.getActivationState();
                if (state == DISABLE_DEACTIVATION || body.isStaticOrKinematicObject())
                    continue;
                if (state == ISLAND_SLEEPING)
                {
                    body.setLinearVelocity(btVector3(0, 0, 0));
                    body.setAngularVelocity(btVector3(0, 0, 0));
                    continue;
                }
                const btVector3 w = body.getWorldTransform().getBasis().transpose() * body.getAngularVelocity();
                const btVector3& invInertia = body.getInvInertiaDiagLocal();
                float energy = body.getLinearVelocity().length2();
                for (int axis = 0; axis < 3; ++axis)
                    if (invInertia[axis] > 0.0f)
                        energy += w[axis] * w[axis] * body.getInvMass() / invInertia[axis];
                const float threshold = body.getUserIndex() == kSleepsNever ? 0.0f : kSleepThreshold;
                if (!(0.5f * energy < threshold))
                {
                    body.setDeactivationTime(0);
                    body.setActivationState(ACTIVE_TAG);
                    continue;
                }
                body.setDeactivationTime(body.getDeactivationTime() + dt);
                if (body.getDeactivationTime() + 1e-3f * dt >= 0.4f)
                {
                    if (state == ACTIVE_TAG)
                        body.setActivationState(WANTS_DEACTIVATION);
                }
                else
                    body.setActivationState(ACTIVE_TAG);
            }
        }
        static constexpr int kSleepsNever = 1;
    };

    // A plain Bullet world with the layer's solver and sleep settings, a
    // static ground box and unit boxes of mass 1.
    struct PlainWorld
    {
        explicit PlainWorld(float groundHalfWidth)
            : groundShape(btVector3(groundHalfWidth, 0.5f, groundHalfWidth)),
              ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape))
        {
            world.setGravity(btVector3(0, -9.81f, 0));
            world.getSolverInfo().m_numIterations = kIterations;
            world.setForceUpdateAllAabbs(false);
            ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
            ground.setFriction(friction);
            world.addRigidBody(&ground);
            boxShape.calculateLocalInertia(1, inertia);
        }

        ~PlainWorld()
        {
            for (btRigidBody* box : boxes)
            {
                world.removeRigidBody(box);
                delete box;
            }
            world.removeRigidBody(&ground);
        }

        // A threshold of 0 keeps the box awake, as on the layer.
        void AddBox(const btVector3& position, float sleepThreshold)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            info.m_friction = friction;
            auto* box = new btRigidBody(info);
            box->setUserIndex(sleepThreshold > 0.0f ? 0 : SleepByEnergyWorld::kSleepsNever);
            box->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
            world.addRigidBody(box);
            boxes.push_back(box);
        }

        void Step() { world.stepSimulation(kDt, 0, kDt); }

        // Bullet multiplies the two frictions: each side gives the square root.
        const float friction = std::sqrt(kFriction);
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher{&configuration};
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        SleepByEnergyWorld world{&dispatcher, &broadphase, &solver, &configuration};
        btBoxShape groundShape;
        btRigidBody ground;
        btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
        btVector3 inertia;
        std::vector<btRigidBody*> boxes;
    };

    void RunPlainBulletPyramid()
    {
        PlainWorld plain(50);
        ForEachPyramidBox([&](float x, float y) { plain.AddBox(btVector3(x, y, 0), kSleepThreshold); });
        for (int step = 0; step < kSteps; ++step)
            plain.Step();
        g_PlainTop = plain.boxes.back()->getWorldTransform().getOrigin().y();
    }

    // Bullet's own step of the same stacks, for the figures beside ours.
    double PlainStepPerBody(int bodies)
    {
        PlainWorld plain(StackGroundHalfWidth(bodies));
        ForEachStackBox(bodies, [&](float x, float y, float z) { plain.AddBox(btVector3(x, y, z), 0); });
        return BestStepPerBody([&] { plain.Step(); }, plain.boxes.size());
    }

    // Bullet's own removal of the same touching stacks, per body.
    double PlainDestroyPerBody(int bodies)
    {
        PlainWorld plain(StackGroundHalfWidth(bodies));
        ForEachStackBox(bodies, [&](float x, float y, float z) { plain.AddBox(btVector3(x, y, z), kSleepThreshold); });
        for (int i = 0; i < kDestroySettleSteps; ++i)
            plain.Step();
        const size_t count = plain.boxes.size();
        const auto start = std::chrono::steady_clock::now();
        for (btRigidBody* box : plain.boxes)
        {
            plain.world.removeRigidBody(box);
            delete box;
        }
        const double perBody = SecondsSince(start) * 1e6 / (double)count;
        plain.boxes.clear();
        return perBody;
    }

    // Our cost per body and Bullet's, taking turns at each size: our growth
    // lines, Bullet's figure at each size as "<name>-bullet-<n>", and the two
    // compared pass by pass at the largest size, where growth tells most:
    //   bench <name>-<largest>: <Bullet's cost / ours> (...; ours <us>, bullet <us>)
    template<class Ours, class Bullet>
    void PrintGrowthBesideBullet(const char* name, const std::vector<int>& bodies, Ours ours, Bullet bullet)
    {
        std::vector<std::vector<double>> plain(bodies.size());
        const BenchPerItem layer = MeasurePerItemBySize(bodies, kGrowthPasses, [&](int count, size_t i) {
            plain[i].push_back(bullet(count));
            return ours(count);
        });
        PrintBenchGrowth(name, bodies, layer, "us", "body");
        for (size_t i = 0; i < bodies.size(); ++i)
            PrintBenchFigure((std::string(name) + "-bullet-" + std::to_string(bodies[i])).c_str(),
                             *std::min_element(plain[i].begin(), plain[i].end()), "us");
        const std::string largest = std::string(name) + "-" + std::to_string(bodies.back());
        PrintBenchRounds(largest.c_str(), BenchSense::kLowerIsBetter, "us",
                         PairRounds(layer.passes.back(), plain.back()), "bullet");
    }
}

// With "<rounds>" at least that many rounds are run. With "ours" or
// "bullet" that side's pyramid runs once and nothing is printed, for a
// profiler's count of one side's work (valgrind --tool=callgrind); with
// "step-ours" or "step-bullet" that side's steps of the 10,000 bodies, with
// its best cost a body and step.
int main(int argc, char** argv)
{
    const std::string only = argc == 2 ? argv[1] : "";
    const int rounds = std::atoi(only.c_str()) > 0 ? std::atoi(only.c_str()) : 5;
    if (!StartPhysicsForBench("physics-pyramid"))
        return 1;
    if (only == "ours" || only == "bullet")
    {
        (only == "ours" ? RunComponentPyramid : RunPlainBulletPyramid)();
        return 0;
    }
    if (only == "step-ours" || only == "step-bullet")
    {
        std::printf("%.3f us a body and step\n", (only == "step-ours" ? StepPerBody : PlainStepPerBody)(10000));
        return 0;
    }
    BenchCandidate ours{RunComponentPyramid};
    BenchCandidate peer{RunPlainBulletPyramid};
    MeasureRounds(rounds, ours, peer);
    // The same trajectories on both sides, or the times compare different work.
    if (std::fabs(g_ComponentTop - g_PlainTop) > 1e-3f)
        PrintBenchFailure("physics-pyramid", "the two sides simulated differently: top box at %.4f and %.4f", g_ComponentTop, g_PlainTop);
    ReportRounds("physics-pyramid", ours, "bullet", peer);

    // Bullet's step and removal of the same stacks take their turns beside ours at each size.
    const std::vector<int> bodies = {100, 1000, 10000};
    PrintGrowthBesideBullet("physics-step", bodies, StepPerBody, PlainStepPerBody);
    PrintGrowthBesideBullet("physics-destroy", bodies, DestroyPerBody, PlainDestroyPerBody);
    return 0;
}
