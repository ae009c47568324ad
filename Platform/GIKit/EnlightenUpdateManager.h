#pragma once
// The kit's multithreaded CPU update manager: a command thread that runs
// queued commands in order, and a worker whose parallel stages run on the
// program's thread group. The main thread enqueues; FlushCommands is the
// barrier after which data the kit referenced may be freed.
#include "Platform/GIKit/EnlightenObjects.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace Enlighten
{
    class MultithreadCpuWorkerCommon;

    struct TaskProcessor
    {
        MultithreadCpuWorkerCommon* m_Worker;
        // Asks a worker thread to stop pulling tasks; none in the player.
        void* m_Limiter;
        int m_ThreadIndex;
    };

    // Supplied by the program: the threads a stage runs on.
    class IThreadGroup
    {
    public:
        virtual void Release() = 0;
        virtual ~IThreadGroup() {}
        // On the command thread: when it starts and when it ends.
        virtual void Init() = 0;
        virtual void Shutdown() = 0;
        virtual int GetNumThreads() const = 0;
        // Gives processor i to thread i and returns once every thread is done.
        virtual void Run(TaskProcessor* processors, const wchar_t* stageName) = 0;
    };

    struct UpdateManagerProperties
    {
        // Owned by the update manager from its creation on.
        IThreadGroup* m_ThreadGroup = nullptr;
        // Radiosity updates allowed in flight at once, until worker
        // properties set another limit.
        int m_MaxUpdatesInFlight = 1;
        // Not owned; kept for the manager's lifetime.
        IGpuTextureAllocator* m_TextureAllocator = nullptr;
        int32_t m_Reserved2 = 0;
        // Formats the irradiance and the directional solution spaces are
        // asked for; our solve writes 4-byte texels whatever they say.
        int32_t m_OutputFormats[2] = {kTextureFormatRGBA8, kTextureFormatRGBA8};
        int32_t m_OutputByteOrder = 1;
        int32_t m_SolveType = 1;
        int32_t m_Reserved7 = 4;
        int32_t m_Reserved8 = 0;
        void* m_Profile = nullptr;
        void* m_Limiter = nullptr;
        void* m_Command = nullptr;
        uint64_t m_WorkerArgument = ~uint64_t(0);
        int32_t m_PrecisionHint = 0;
        bool m_Flag = false;
    };

    struct GuidLess
    {
        bool operator()(const Geo::GeoGuid& a, const Geo::GeoGuid& b) const
        {
            if (a.A != b.A)
                return a.A < b.A;
            if (a.B != b.B)
                return a.B < b.B;
            if (a.C != b.C)
                return a.C < b.C;
            return a.D < b.D;
        }
    };

    class MultithreadCpuWorkerCommon
    {
    public:
        explicit MultithreadCpuWorkerCommon(IThreadGroup* group);
        ~MultithreadCpuWorkerCommon();

        // One task of the running stage; false when none is left.
        bool DoNextTask(int threadIndex);
        // On the command thread: runs the tasks on the group's threads.
        void RunStage(std::vector<std::function<void(int)>> tasks, const wchar_t* name);
        IThreadGroup* GetThreadGroup() const { return m_Group; }

    private:
        IThreadGroup* m_Group;
        std::vector<TaskProcessor> m_Processors;
        std::vector<std::function<void(int)>> m_Tasks;
        std::mutex m_TaskMutex;
        size_t m_NextTask = 0;
    };

    class MultithreadCpuUpdateManager
    {
    public:
        explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
        virtual void Release();
        virtual ~MultithreadCpuUpdateManager();
        // Has every system with new output pass it on (UpdateGpuTexture),
        // then hands the worker a new radiosity update unless the limit is
        // reached.
        virtual void Update();

        // Runs command after every command queued before it; false once the
        // manager stopped working.
        bool EnqueueCommand(std::function<void()> command);
        // Returns when every command queued so far has run.
        void FlushCommands();
        // Ends the command thread (the thread group shuts down there).
        void StopWorking();
        bool IsUpdateLimited() const;
        int GetCompletedUpdates() const;
        bool IsWorkerThreadRunning() const;
        // Commands accepted so far.
        int GetEnqueuedCommandCount() const;
        MultithreadCpuWorkerCommon& GetWorker() { return m_Worker; }

        // The caller owns a new object until an add accepted it; an add is
        // refused (false) for null or once the manager stopped working. An
        // accepted object with the GUID of a registered one replaces it.
        // Removal of an unknown GUID does nothing; the mode is not read.
        // A system gets its solution spaces here: the irradiance output,
        // and the directional one too when outputCount is 2 or more.
        BaseSystem* AllocateSystem(const RadSystemCore* core, const InputWorkspace* workspace,
                                   const PrecomputedVisibilityData* visibility, int outputCount);
        BaseProbeSet* AllocateProbeSet(const RadProbeSetCore* core, bool useVisibility, const float* positionsXYZW,
                                       int positionCount, int shOrder, float* output);
        BaseCubeMap* AllocateCubeMap(const RadCubeMapCore* core);
        // The same with its output texture from the manager's allocator; the
        // visibility, output count and matrix are not read by our solve.
        BaseCubeMap* AllocateCubeMap(const RadCubeMapCore* core, const PrecomputedVisibilityData* visibility, int outputCount,
                                     const Geo::Matrix& matrix);
        bool EnqueueAddSystem(BaseSystem* system);
        void EnqueueRemoveSystem(const Geo::GeoGuid& id, int mode);
        bool EnqueueAddProbeSet(BaseProbeSet* probeSet);
        void EnqueueRemoveProbeSet(const Geo::GeoGuid& id, int mode);
        bool EnqueueAddCubeMap(BaseCubeMap* cubeMap);
        void EnqueueRemoveCubeMap(const Geo::GeoGuid& id, int mode);
        // As of the commands executed so far.
        bool HasSystem(const Geo::GeoGuid& id) const;
        bool HasProbeSet(const Geo::GeoGuid& id) const;
        bool HasCubeMap(const Geo::GeoGuid& id) const;

        // Calls setter(value) on the object with that GUID, if registered.
        void EnqueueSetObjectParameter(const Geo::GeoGuid& object, void (BaseSystem::*setter)(const Geo::GeoGuid&),
                                       const Geo::GeoGuid& value);
        void EnqueueSetObjectParameter(const Geo::GeoGuid& object, void (BaseProbeSet::*setter)(const Geo::GeoGuid&),
                                       const Geo::GeoGuid& value);
        void EnqueueSetObjectParameter(const Geo::GeoGuid& object, void (BaseCubeMap::*setter)(const Geo::GeoGuid&),
                                       const Geo::GeoGuid& value);
        // The buffers are copied here, so the caller may change them at once.
        void EnqueueSetObjectParameter(const Geo::GeoGuid& object, void (BaseSystem::*setter)(const SystemAlbedoData&),
                                       const SystemAlbedoData& value);
        void EnqueueSetAllUpdateCounters(int counter);
        // The update limit applies at once, the rest from the next command.
        void EnqueueSetWorkerProperties(const UpdateManagerWorkerProperties& properties);
        void EnqueueUpdateLight(const Geo::GeoGuid& id, const InputLight& light);
        void EnqueueRemoveLight(const Geo::GeoGuid& id);
        // A cube of linear radiance (EmissiveEnvironment); read here, so the
        // caller may rewrite the texels at once. Null texels or a
        // resolution below 1 remove the environment.
        void EnqueueUpdateEmissiveEnvironment(const Geo::GeoGuid& id, int resolution, const Geo::v128* texels);
        void EnqueueRemoveEmissiveEnvironment(const Geo::GeoGuid& id);
        // Every object solves again in the next update.
        void EnqueueSetDoFullSolveNextFrame();
        // Copies the system's input lighting between two solves; the copy is
        // in place once FlushCommands returns.
        void EnqueueCopyInputLightingBuffer(const CopyInputLightingBufferInfo& info);
        // As of the commands executed so far; false without that environment.
        bool GetEnvironment(const Geo::GeoGuid& id, EmissiveEnvironment& out) const;

    protected:
        // Makes the object AllocateSystem hands out; a subclass may make
        // its own kind of system.
        virtual BaseSystem* AllocateSystemInternal(const RadSystemCore* core, const InputWorkspace* workspace,
                                                   const PrecomputedVisibilityData* visibility, int outputCount);

    private:
        void CommandLoop();
        // On the command thread.
        void RunRadiosityUpdate();
        void ReleaseObjects();
        // Under the registry lock, on the command thread.
        void RetireCubeMap(BaseCubeMap* cubeMap);
        // On the main thread: in Update, after FlushCommands and at the end.
        void ReleaseRetiredTextures();
        void MarkInputsChanged();
        // Runs command on the command thread, or here once it ended.
        void EnqueueOrApply(std::function<void()> command);

        MultithreadCpuWorkerCommon m_Worker;
        IGpuTextureAllocator* m_TextureAllocator;
        TextureFormat m_OutputFormats[2];
        int m_MaxUpdatesInFlight;
        mutable std::mutex m_Mutex;
        std::condition_variable m_Wake;
        std::condition_variable m_Drained;
        std::deque<std::function<void()>> m_Commands;
        bool m_Executing = false;
        bool m_Stopping = false;
        bool m_Finished = false;
        int m_UpdatesInFlight = 0;
        int m_CompletedUpdates = 0;
        int m_EnqueuedCommands = 0;

        // Changed on the command thread under the registry lock; read there
        // freely and from the main thread under the lock.
        mutable std::mutex m_RegistryMutex;
        std::map<Geo::GeoGuid, BaseSystem*, GuidLess> m_Systems;
        std::map<Geo::GeoGuid, BaseProbeSet*, GuidLess> m_ProbeSets;
        std::map<Geo::GeoGuid, BaseCubeMap*, GuidLess> m_CubeMaps;
        std::vector<IGpuTexture*> m_RetiredTextures;
        // Command-thread state.
        std::map<Geo::GeoGuid, InputLight, GuidLess> m_Lights;
        // Written on the command thread under the registry lock.
        std::map<Geo::GeoGuid, EmissiveEnvironment, GuidLess> m_Environments;
        UpdateManagerWorkerProperties m_WorkerProperties;
        std::thread m_CommandThread;
    };
}
