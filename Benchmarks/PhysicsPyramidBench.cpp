// A 20-layer pyramid of 210 unit boxes on a static ground, 1,000 steps of
// 0.02 s, through the physics layer against a plain Bullet program building
// the same boxes with the same solver, friction and sleep settings. Damping is
// off on both sides: the layer's damping law is its own, and with it off both
// simulate the very same trajectories (the pyramid holds, then gives way and
// settles), so the times compare the same work.
// Prints:
//   bench physics-pyramid: <plain / ours> (ours <ms> ms, bullet <ms> ms)
#include <cmath>
#include <cstdio>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "Benchmarks/BestTimeComparison.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"

namespace
{
    constexpr int kLayers = 20;
    constexpr int kSteps = 1000;
    constexpr float kDt = 0.02f;
    constexpr int kIterations = 6;
    constexpr float kFriction = 0.6f;
    constexpr float kSleepThreshold = 0.005f;

    template <class Place>
    void ForEachPyramidBox(Place place)
    {
        for (int layer = 0; layer < kLayers; ++layer)
            for (int i = 0; i < kLayers - layer; ++i)
                place((float)i - (kLayers - 1 - layer) * 0.5f, 0.5f + (float)layer);
    }

    float g_PyramidTop = 0;
    float g_PlainPyramidTop = 0;

    void RunLayerPyramid()
    {
        using namespace physicssdk;
        SdkDesc desc;
        Sdk* sdk = Sdk::create(desc);
        SceneDesc sceneDesc;
        sceneDesc.gravity = Vec3(0, -9.81f, 0);
        Scene* scene = sdk->createScene(sceneDesc);
        Material* material = sdk->createMaterial(kFriction, kFriction, 0);
        RigidStatic* ground = sdk->createRigidStatic(Pose(Vec3(0, -0.5f, 0), Quat()));
        ground->createShape(BoxGeometry(50, 0.5f, 50), *material);
        scene->addActor(*ground);
        std::vector<RigidDynamic*> boxes;
        ForEachPyramidBox([&](float x, float y) {
            RigidDynamic* box = sdk->createRigidDynamic(Pose(Vec3(x, y, 0), Quat()));
            box->createShape(BoxGeometry(0.5f, 0.5f, 0.5f), *material);
            setMassAndUpdateInertia(*box, 1);
            box->setSolverIterationCounts(kIterations, 1);
            box->setSleepThreshold(kSleepThreshold);
            box->setAngularDamping(0);
            scene->addActor(*box);
            boxes.push_back(box);
        });
        for (int step = 0; step < kSteps; ++step)
        {
            scene->simulate(kDt);
            scene->fetchResults(true);
        }
        g_PyramidTop = boxes.back()->getGlobalPose().p.y;
        for (RigidDynamic* box : boxes)
            box->release();
        ground->release();
        scene->release();
        material->release();
        sdk->release();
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
        g_PlainPyramidTop = boxes.back()->getWorldTransform().getOrigin().y();
        for (btRigidBody* box : boxes)
        {
            world.removeRigidBody(box);
            delete box;
        }
        world.removeRigidBody(&ground);
    }
}

int main()
{
    BenchCandidate ours{RunLayerPyramid};
    BenchCandidate peer{RunPlainBulletPyramid};
    MeasureBestOf(5, ours, peer);
    ReportBestTimes("physics-pyramid", ours, "bullet", peer);
    // The same trajectories on both sides, or the times compare different work.
    std::fprintf(stderr, "physics-pyramid: top box at y = %.4f (bullet %.4f) after %d steps\n", g_PyramidTop, g_PlainPyramidTop, kSteps);
    return 0;
}
