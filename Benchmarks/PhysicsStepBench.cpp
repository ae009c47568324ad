// A 20-layer pyramid of 210 unit boxes on a static ground, stepped 1,000 times
// at 0.02 s: game objects with rigid bodies and box colliders stepped through
// the physics manager's fixed step (pose write-back, filter shader, dispatcher,
// report processing) against a plain Bullet world built with the same boxes
// and solver; and the manager's step against the layer's world stepped bare.
// Prints
//   bench physics-pyramid-step: <bullet / ours> (ours <ms> ms, bullet <ms> ms)
//   bench physics-pyramid-manager-step: <layer / ours> (ours <ms> ms, layer <ms> ms)
#include "Benchmarks/BestTimeComparison.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    const int kPyramidLayers = 20;
    const int kSteps = 1000;
    const float kStep = 0.02f;

    // Box centres of the pyramid: layer l has kPyramidLayers - l boxes in a row.
    std::vector<btVector3> PyramidCentres()
    {
        std::vector<btVector3> centres;
        for (int layer = 0; layer < kPyramidLayers; ++layer)
        {
            const int count = kPyramidLayers - layer;
            for (int i = 0; i < count; ++i)
                centres.emplace_back(btScalar(i - count * 0.5f + 0.5f), btScalar(0.5f + layer), 0);
        }
        return centres;
    }

    // Through the manager's fixed step, or the layer's world stepped bare.
    float StepPyramid(PhysicsManager& manager, bool throughManager)
    {
        physicssdk::Sdk& sdk = *GetPhysicsSdk();
        physicssdk::Scene& scene = *GetDynamicsScene();
        physicssdk::Material& material = *PhysicsManager::GetDefaultPxMaterial();
        std::vector<physicssdk::Actor*> actors;
        physicssdk::RigidStatic* ground = sdk.createRigidStatic(physicssdk::Pose(physicssdk::Vec3(0, -0.5f, 0), physicssdk::Quat()));
        ground->createShape(physicssdk::BoxGeometry(50, 0.5f, 50), material)
            ->setSimulationFilterData(physicssdk::FilterData(0, 0, kFilterStaticActor, 0));
        scene.addActor(*ground);
        actors.push_back(ground);
        physicssdk::RigidDynamic* top = nullptr;
        for (const btVector3& centre : PyramidCentres())
        {
            top = sdk.createRigidDynamic(physicssdk::Pose(physicssdk::Vec3(centre.x(), centre.y(), centre.z()), physicssdk::Quat()));
            top->createShape(physicssdk::BoxGeometry(0.5f, 0.5f, 0.5f), material)
                ->setSimulationFilterData(physicssdk::FilterData(0, 0, kFilterDynamicActor, 0));
            physicssdk::setMassAndUpdateInertia(*top, 1.0f);
            // What a rigid body takes from the manager's settings.
            top->setSolverIterationCounts(uint32_t(manager.GetSolverIterationCount()));
            top->setSleepThreshold(manager.GetSleepThreshold());
            scene.addActor(*top);
            actors.push_back(top);
        }
        for (int i = 0; i < kSteps; ++i)
        {
            if (throughManager)
                manager.FixedUpdate();
            else
            {
                scene.simulate(kStep);
                scene.fetchResults(true);
            }
        }
        const float height = top->getGlobalPose().p.y;
        for (physicssdk::Actor* actor : actors)
            actor->release();
        return height;
    }

    // Game objects with a rigid body and a box collider each, on a ground box.
    float StepPyramidOfComponents(PhysicsManager& manager)
    {
        Norvo::GameObject& ground = CreateGameObject("Ground", "Transform", "BoxCollider", nullptr);
        ground.GetTransformPtr()->SetPosition(Vector3f(0, -0.5f, 0));
        ground.GetTransformPtr()->SetLocalScale(Vector3f(100, 1, 100));
        std::vector<Norvo::GameObject*> boxes;
        for (const btVector3& centre : PyramidCentres())
        {
            Norvo::GameObject& box = CreateGameObject("Box", "Transform", nullptr);
            box.GetTransformPtr()->SetPosition(Vector3f(centre.x(), centre.y(), centre.z()));
            AddComponents(box, "Rigidbody", "BoxCollider", nullptr);
            boxes.push_back(&box);
        }
        for (int i = 0; i < kSteps; ++i)
            manager.FixedUpdate();
        const float height = boxes.back()->GetTransformPtr()->GetPosition().y;
        for (Norvo::GameObject* box : boxes)
            DestroyGameObjectHierarchy(*box);
        DestroyGameObjectHierarchy(ground);
        return height;
    }

    float StepPlainBullet()
    {
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        btBoxShape groundShape(btVector3(50, 0.5f, 50));
        btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
        std::vector<std::unique_ptr<btDefaultMotionState>> states;
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        const auto add = [&](btCollisionShape& shape, float mass, const btVector3& centre) {
            btVector3 inertia(0, 0, 0);
            if (mass > 0)
                shape.calculateLocalInertia(mass, inertia);
            states.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), centre)));
            bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, states.back().get(), &shape, inertia)));
            world.addRigidBody(bodies.back().get());
        };
        add(groundShape, 0.0f, btVector3(0, -0.5f, 0));
        for (const btVector3& centre : PyramidCentres())
            add(boxShape, 1.0f, centre);
        for (int i = 0; i < kSteps; ++i)
            world.stepSimulation(kStep, 0, kStep);
        const float height = float(bodies.back()->getWorldTransform().getOrigin().y());
        for (std::unique_ptr<btRigidBody>& body : bodies)
            world.removeRigidBody(body.get());
        return height;
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    CreatePhysicsServices();
    CreateGameManagerInContext(ManagerContext::kTimeManager);
    PhysicsManager* manager = static_cast<PhysicsManager*>(CreateGameManagerInContext(ManagerContext::kPhysicsManager));
    if (manager == nullptr || GetDynamicsScene() == nullptr)
    {
        std::printf("bench physics-pyramid-step: FAILED (no physics world)\n");
        return 1;
    }

    float oursTop = 0, peerTop = 0;
    BenchCandidate ours{[&] { oursTop = StepPyramidOfComponents(*manager); }};
    BenchCandidate managerStep{[&] { StepPyramid(*manager, true); }};
    BenchCandidate layer{[&] { StepPyramid(*manager, false); }};
    BenchCandidate peer{[&] { peerTop = StepPlainBullet(); }};
    MeasureBestOf(3, {&ours, &managerStep, &layer, &peer});
    ReportBestTimes("physics-pyramid-step", ours, "bullet", peer);
    // What the manager's step adds over the layer's bare step.
    ReportBestTimes("physics-pyramid-manager-step", managerStep, "layer", layer);
    // Both pyramids stand: the top box rests near where it was built.
    if (oursTop < 18.5f || peerTop < 18.5f)
        std::printf("bench physics-pyramid-step: WARNING (top box at %.2f and %.2f)\n", oursTop, peerTop);

    DestroyPhysicsServices();
    CleanupObjectModel();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return 0;
}
