/*
 * Starts and stops the physics layer and connects it to the engine: memory, error messages and
 * tasks pass through small adapters that the Sdk and the world reach by pointer.
 * CreatePhysicsServices makes the Sdk first, then the world with its two built-in materials, then
 * binds the manager and wakes the loaded materials; DestroyPhysicsServices releases what depends
 * on the Sdk before the Sdk itself. GetPhysicsSdk and GetDynamicsScene may start the services,
 * while the IfStarted functions just report the current pointers.
 */
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsTaskMarkers.h"
#include "Runtime/Dynamics/Vehicles.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
    physicssdk::Sdk* gPhysicsSdk = nullptr;
    physicssdk::Scene* gDynamicsScene = nullptr;
    // Set before the attempt to create the Sdk and cleared when running services are destroyed.
    // After a failed start the on-demand getters therefore return null at once instead of trying
    // again on every call.
    bool gPhysicsServicesTried = false;
    // Services started on demand keep the layer's banner to themselves.
    bool gPhysicsServicesQuiet = false;

    class PhysicsLayerAllocator : public physicssdk::AllocatorCallback
    {
    public:
        void* allocate(size_t size) override
        {
            return malloc_internal(size, 16, kMemPhysics, 0, __FILE__, __LINE__);
        }
        void deallocate(void* block) override { free_alloc_internal(block, kMemPhysics); }
    };

    // Debug information is a plain message; debug and performance warnings
    // are not asked for; everything else is an error at the layer's place.
    class PhysicsLayerErrorStream : public physicssdk::ErrorCallback
    {
    public:
        void reportError(physicssdk::ErrorCode code, const char* message, const char* file, int line) override
        {
            if (code == physicssdk::kErrorDebugWarning || code == physicssdk::kErrorPerfWarning)
                return;
            if (code == physicssdk::kErrorDebugInfo)
            {
                if (!gPhysicsServicesQuiet)
                    LogString(message);
                return;
            }
            DebugStringToFile(message, 0, file, line, kLogModeError);
        }
    };

    // Each task is one high-priority job, and the waiter helps run jobs
    // until the layer's done flag is set. The world's step is one task: the
    // main thread would only wait for it, so it runs it itself, and the world
    // stays in its cache between the step and the pose write-back. The cloth
    // step is a task per cloth, which the workers share, and a step's share
    // of work among threads (its island groups) is one job for each.
    class PhysicsJobDispatcher : public physicssdk::CpuDispatcher
    {
    public:
        explicit PhysicsJobDispatcher(bool mainThreadRunsTasks) : m_MainThreadRunsTasks(mainThreadRunsTasks) {}

        void submitTask(physicssdk::Task& task) override
        {
            // Running inline happens before submitTask returns, so a task that submits another
            // from the main thread nests it inside its own run. From any other thread the same
            // dispatcher still schedules a job.
            if (m_MainThreadRunsTasks && CurrentThread::IsMainThread())
            {
                RunPhysicsTask(&task);
                return;
            }
            JobFence fence;
            ScheduleJobInternal(fence, &RunPhysicsTask, &task, kHighJobPriority);
            // Nothing waits on this fence, because the waiter goes by the layer's done flag, so
            // the handle is just dropped. The task object has to stay alive until its job has run.
            ClearFenceWithoutSync(fence);
        }
        uint32_t getWorkerCount() const override { return uint32_t(GetJobQueueThreadCount()); }
        // The waiter runs its share of the calls too.
        void runEach(const char* name, uint32_t count, void (*run)(void* user, uint32_t index), void* user) override
        {
            // The jobs hold the address of this local, so the SyncFence below must finish before
            // the method returns. Looking the marker up once here spares each call the search
            // under the table's lock.
            EachCall each{PhysicsTaskMarker(name), run, user};
            JobFence fence;
            ScheduleJobForEachInternal(fence, &RunEachCall, &each, int(count), nullptr, kHighJobPriority);
            SyncFence(fence);
        }

    private:
        // A sample of the work under its marker, when there is one.
        class MarkedWork
        {
        public:
            explicit MarkedWork(ProfilerInformation* marker) : m_Marker(marker)
            {
                if (m_Marker != nullptr)
                    profiler_begin_object(m_Marker, nullptr);
            }
            ~MarkedWork()
            {
                if (m_Marker != nullptr)
                    profiler_end();
            }
            // A copy would end the same profiler sample twice.
            MarkedWork(const MarkedWork&) = delete;
            MarkedWork& operator=(const MarkedWork&) = delete;

        private:
            ProfilerInformation* m_Marker;
        };

        static void RunPhysicsTask(void* userData)
        {
            physicssdk::Task& task = *static_cast<physicssdk::Task*>(userData);
            // The marker is fetched before the task runs. After release() the task must not be
            // touched, and the sample's destructor needs nothing but the marker.
            MarkedWork sample(PhysicsTaskMarker(task.getName()));
            task.run();
            task.release();
        }

        struct EachCall
        {
            ProfilerInformation* marker;
            void (*run)(void* user, uint32_t index);
            void* user;
        };
        static void RunEachCall(void* userData, unsigned index)
        {
            const EachCall& each = *static_cast<const EachCall*>(userData);
            MarkedWork sample(each.marker);
            each.run(each.user, index);
        }

        bool m_MainThreadRunsTasks;
    };

    // The Sdk and the world use these objects through the pointers in their descriptors, so they
    // are file-scope objects and not locals of the functions that fill the descriptors in.
    PhysicsLayerAllocator gPhysicsLayerAllocator;
    PhysicsLayerErrorStream gPhysicsLayerErrorStream;
    PhysicsJobDispatcher gPhysicsJobDispatcher(true);
    PhysicsJobDispatcher gClothJobDispatcher(false);

    const physicssdk::Vec3 kDefaultSceneGravity(0.0f, -9.81f, 0.0f);

    physicssdk::Material* MakeOrResetPhysicsMaterial(physicssdk::Material* material, float staticFriction,
                                                     float dynamicFriction, float restitution)
    {
        if (material == nullptr)
            return gPhysicsSdk->createMaterial(staticFriction, dynamicFriction, restitution);
        // A reset keeps the same object, so whoever holds the pointer sees the values restored and
        // not a second material.
        material->setStaticFriction(staticFriction);
        material->setDynamicFriction(dynamicFriction);
        material->setRestitution(restitution);
        return material;
    }
}

void ForEachPhysicMaterial(void (*visit)(PhysicMaterial& material))
{
    // The list is filled before the first visit, so visit may change a material but must not
    // destroy one that is still to come.
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(PhysicMaterial::kClassID, materials);
    for (Object* material : materials)
        visit(*static_cast<PhysicMaterial*>(material));
}

physicssdk::CpuDispatcher& GetClothJobDispatcher()
{
    return gClothJobDispatcher;
}

physicssdk::Sdk* PhysicsSdkIfStarted()
{
    return gPhysicsSdk;
}

physicssdk::Scene* DynamicsSceneIfStarted()
{
    return gDynamicsScene;
}

// The player starts the services with the module; a host that did not (the
// test host) starts them when a component first needs them, and tries once.
static void StartPhysicsServicesOnDemand()
{
    if (gPhysicsSdk != nullptr || gPhysicsServicesTried)
        return;
    // Silences just the layer's debug information during this start; a failure to load is still
    // logged as an error.
    gPhysicsServicesQuiet = true;
    CreatePhysicsServices();
    gPhysicsServicesQuiet = false;
}

physicssdk::Sdk* GetPhysicsSdk()
{
    StartPhysicsServicesOnDemand();
    return gPhysicsSdk;
}

physicssdk::Scene* GetDynamicsScene()
{
    StartPhysicsServicesOnDemand();
    return gDynamicsScene;
}

bool CreatePhysicsServices()
{
    if (gPhysicsSdk != nullptr)
        return true;
    gPhysicsServicesTried = true;
    physicssdk::SdkDesc desc;
    desc.allocator = &gPhysicsLayerAllocator;
    desc.errorCallback = &gPhysicsLayerErrorStream;
    gPhysicsSdk = physicssdk::Sdk::create(desc);
    if (gPhysicsSdk == nullptr)
    {
        ErrorString("Couldn't load physics");
        return false;
    }
    gPhysicsSdk->setErrorLevel(physicssdk::kErrorMaskAll & ~uint32_t(physicssdk::kErrorDebugWarning | physicssdk::kErrorPerfWarning));
    // The manager binds to the world, so the world is made first. The manager may not exist yet,
    // and then the binding is skipped.
    CreateDynamicsScene(false);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->BindToDynamicsScene();
    // Materials that were loaded while there was no Sdk run their awake step again now that one
    // exists.
    ForEachPhysicMaterial([](PhysicMaterial& material) { material.AwakeFromLoad(kAwakeDefault); });
    return true;
}

void DestroyPhysicsServices()
{
    if (gPhysicsSdk == nullptr)
        return;
    // Whatever the Sdk made goes before the Sdk: the loaded materials' layer objects, then the
    // world, then the two built-in materials.
    ForEachPhysicMaterial([](PhysicMaterial& material) { material.ReleasePxMaterial(); });
    CleanupDynamicsScene();
    if (PhysicsManager::s_HoleMaterial != nullptr)
        PhysicsManager::s_HoleMaterial->release();
    if (PhysicsManager::s_WheelMaterial != nullptr)
        PhysicsManager::s_WheelMaterial->release();
    // Cleared so that the next start creates new materials; MakeOrResetPhysicsMaterial would
    // otherwise write to released ones.
    PhysicsManager::s_HoleMaterial = nullptr;
    PhysicsManager::s_WheelMaterial = nullptr;
    gPhysicsSdk->release();
    gPhysicsSdk = nullptr;
    gPhysicsServicesTried = false;
}

uint32_t PhysicsSceneFlags(bool adaptiveForce)
{
    return physicssdk::kSceneEnableCcd | (adaptiveForce ? uint32_t(physicssdk::kSceneAdaptiveForce) : 0u);
}

physicssdk::Scene* CreateDynamicsScene(bool adaptiveForce)
{
    if (gPhysicsSdk == nullptr)
        return nullptr;
    physicssdk::SceneDesc desc;
    desc.gravity = kDefaultSceneGravity;
    desc.filterShader = &PhysicsFilterShader;
    desc.cpuDispatcher = &gPhysicsJobDispatcher;
    desc.flags = PhysicsSceneFlags(adaptiveForce);
    gDynamicsScene = gPhysicsSdk->createScene(desc);
    if (gDynamicsScene != nullptr)
    {
        gDynamicsScene->setGravity(kDefaultSceneGravity);
        CreateVehicleList(*gDynamicsScene);
    }

    // The numbers are static friction, dynamic friction and restitution: the hole material gets 1,
    // 1 and 0.01, the wheel material 0, 0 and 1. They are applied again with each new world, so
    // changes made during the last one do not carry over.
    PhysicsManager::s_HoleMaterial = MakeOrResetPhysicsMaterial(PhysicsManager::s_HoleMaterial, 1.0f, 1.0f, 0.01f);
    PhysicsManager::s_WheelMaterial = MakeOrResetPhysicsMaterial(PhysicsManager::s_WheelMaterial, 0.0f, 0.0f, 1.0f);
    if (PhysicsManager::s_WheelMaterial != nullptr)
        PhysicsManager::s_WheelMaterial->setFlag(physicssdk::kMaterialDisableFriction, true);
    return gDynamicsScene;
}

void CleanupDynamicsScene()
{
    if (gDynamicsScene == nullptr)
        return;
    // Waits for a step still in flight, since the world must not be taken apart while it is
    // simulating.
    if (gDynamicsScene->isSimulating())
        gDynamicsScene->fetchResults(true);
    // The characters' manager queries this scene: it goes first.
    CharacterController::CleanupControllerManager();
    // The vehicle list was made for this world in CreateDynamicsScene, so it goes while the world
    // still exists.
    DestroyVehicleList();
    CleanupClothingScene();
    gDynamicsScene->release();
    gDynamicsScene = nullptr;
}
