// A 20-layer pyramid of 210 unit boxes on a static ground, 1,000 fixed steps
// of 0.02 s: game objects with Rigidbody and BoxCollider components stepped
// through the physics manager's fixed step (poses written back to their
// Transforms each step), against a plain Bullet program building the same
// boxes with the same solver iterations, friction and sleep settings. Angular
// drag is off on both sides: the layer's damping law is its own, and with it
// off both simulate the very same trajectories (the pyramid holds, then gives
// way and settles), so the times compare the same work. Prints:
//   bench physics-pyramid: <plain / ours> (ours <ms> ms, bullet <ms> ms)
#include "Benchmarks/BenchLine.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "Benchmarks/BestTimeComparison.h"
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

    void RunPlainBulletPyramid()
    {
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = kIterations;
        world.setForceUpdateAllAabbs(false);
        // Bullet multiplies the two frictions: each side gives the square root.
        const float friction = std::sqrt(kFriction);
        const float sleep = std::sqrt(2.0f * kSleepThreshold);

        btBoxShape groundShape(btVector3(50, 0.5f, 50));
        btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setFriction(friction);
        world.addRigidBody(&ground);

        btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        std::vector<btRigidBody*> boxes;
        ForEachPyramidBox([&](float x, float y) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            info.m_friction = friction;
            info.m_linearSleepingThreshold = sleep;
            info.m_angularSleepingThreshold = sleep;
            auto* box = new btRigidBody(info);
            box->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x, y, 0)));
            world.addRigidBody(box);
            boxes.push_back(box);
        });
        for (int step = 0; step < kSteps; ++step)
            world.stepSimulation(kDt, 0, kDt);
        g_PlainTop = boxes.back()->getWorldTransform().getOrigin().y();
        for (btRigidBody* box : boxes)
        {
            world.removeRigidBody(box);
            delete box;
        }
        world.removeRigidBody(&ground);
    }
}

// With "<rounds>" that many rounds are run (one, for profiling).
int main(int argc, char** argv)
{
    const int rounds = argc == 2 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 5;
    if (!StartPhysicsForBench("physics-pyramid"))
        return 1;
    BenchCandidate ours{RunComponentPyramid};
    BenchCandidate peer{RunPlainBulletPyramid};
    MeasureBestOf(rounds, ours, peer);
    // The same trajectories on both sides, or the times compare different work.
    if (std::fabs(g_ComponentTop - g_PlainTop) > 1e-3f)
        PrintBenchFailure("physics-pyramid", "the two sides simulated differently: top box at %.4f and %.4f", g_ComponentTop, g_PlainTop);
    ReportBestTimes("physics-pyramid", ours, "bullet", peer);
    return 0;
}
