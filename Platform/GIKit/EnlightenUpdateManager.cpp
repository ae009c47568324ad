/*
 * Runs realtime lighting updates on one command thread, which spreads each solve over a thread
 * group. Callers queue closures that run one at a time in order, so changes to registries, lights
 * and environments never overlap a solve. m_Mutex guards the queue and its counters,
 * m_RegistryMutex the registries, environments and retired textures; no method here takes one
 * while holding the other. Update is the per-frame entry: it frees retired textures, uploads
 * finished outputs and queues the next solve. Once stopped, adds are refused, while other changes
 * are applied on the calling thread.
 */
#include "Platform/GIKit/EnlightenUpdateManager.h"

#include "Platform/GIKit/EnlightenMaterialBuffers.h"

#include <memory>

namespace Enlighten
{
// One processor is made per thread, each carrying its index and a pointer back to this worker. A
// null group or a thread count below 1 leaves the list empty, which makes RunStage work on its own
// thread.
MultithreadCpuWorkerCommon::MultithreadCpuWorkerCommon(IThreadGroup* group) : m_Group(group)
{
    const int count = group != nullptr && group->GetNumThreads() > 0 ? group->GetNumThreads() : 0;
    for (int i = 0; i < count; ++i)
        m_Processors.push_back(TaskProcessor{this, nullptr, i});
}

// The worker gives up the group it was handed at construction. The manager joins its command
// thread before its members are destroyed, so CommandLoop has finished with the group by then.
MultithreadCpuWorkerCommon::~MultithreadCpuWorkerCommon()
{
    if (m_Group != nullptr)
        m_Group->Release();
}

// Hands out tasks by index under the lock and runs them outside it, so threads can work side by
// side. The pointer into m_Tasks stays valid only because RunStage leaves the vector alone while
// tasks run.
bool MultithreadCpuWorkerCommon::DoNextTask(int threadIndex)
{
    std::function<void(int)>* task = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_TaskMutex);
        if (m_NextTask < m_Tasks.size())
            task = &m_Tasks[m_NextTask++];
    }
    if (task == nullptr)
        return false;
    (*task)(threadIndex);
    return true;
}

// Publishes a batch, has it worked through and then drops it. The tasks may refer to the caller's
// locals, so this relies on Run returning only after the processors are done.
void MultithreadCpuWorkerCommon::RunStage(std::vector<std::function<void(int)>> tasks, const wchar_t* name)
{
    {
        std::lock_guard<std::mutex> lock(m_TaskMutex);
        m_Tasks = std::move(tasks);
        m_NextTask = 0;
    }
    if (m_Processors.empty())
    {
        // No thread to run on: the command thread does the work itself.
        while (DoNextTask(0))
        {
        }
    }
    else
        m_Group->Run(m_Processors.data(), name);
    // Clearing destroys the closures, so nothing captured for this stage outlives the call.
    std::lock_guard<std::mutex> lock(m_TaskMutex);
    m_Tasks.clear();
}

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
    : m_Worker(properties.m_ThreadGroup), m_TextureAllocator(properties.m_TextureAllocator),
      m_OutputFormats{TextureFormat(properties.m_OutputFormats[0]), TextureFormat(properties.m_OutputFormats[1])},
      m_MaxUpdatesInFlight(properties.m_MaxUpdatesInFlight < 1 ? 1 : properties.m_MaxUpdatesInFlight)
{
    // Started in the body, after the members are initialised, because CommandLoop uses the queue,
    // the mutex and the worker at once.
    m_CommandThread = std::thread([this] { CommandLoop(); });
}

void MultithreadCpuUpdateManager::Release()
{
    delete this;
}

// The order matters. Joining first lets queued commands finish, and these can still add objects or
// retire textures; only then are the registries emptied and the retired textures freed.
MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    StopWorking();
    ReleaseObjects();
    ReleaseRetiredTextures();
}

void MultithreadCpuUpdateManager::ReleaseObjects()
{
    std::lock_guard<std::mutex> lock(m_RegistryMutex);
    for (auto& entry : m_Systems)
        entry.second->Release();
    for (auto& entry : m_ProbeSets)
        entry.second->Release();
    for (auto& entry : m_CubeMaps)
        entry.second->Release();
    m_Systems.clear();
    m_ProbeSets.clear();
    m_CubeMaps.clear();
}

// Body of the command thread. It brackets its work with Init and Shutdown of the thread group,
// both called on this thread, and leaves only when a stop was requested and the queue is empty.
void MultithreadCpuUpdateManager::CommandLoop()
{
    if (m_Worker.GetThreadGroup() != nullptr)
        m_Worker.GetThreadGroup()->Init();
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Commands.empty(); });
        // The wait ends with an empty queue only when stopping, so commands queued before the stop
        // are all run before the loop breaks.
        if (m_Commands.empty())
            break;
        std::function<void()> command = std::move(m_Commands.front());
        m_Commands.pop_front();
        // Set under the same lock as the pop. Otherwise FlushCommands could see an empty queue and
        // return while the last command is still running.
        m_Executing = true;
        // The command runs unlocked so that other threads can keep queueing, and because the
        // update command locks m_Mutex itself to adjust its counters.
        lock.unlock();
        command();
        lock.lock();
        m_Executing = false;
        if (m_Commands.empty())
            m_Drained.notify_all();
    }
    // Lets waiters in FlushCommands go even though no further command will signal them.
    m_Finished = true;
    m_Drained.notify_all();
    lock.unlock();
    if (m_Worker.GetThreadGroup() != nullptr)
        m_Worker.GetThreadGroup()->Shutdown();
}

// False once stopping has begun, and then the command is dropped without being run.
// m_EnqueuedCommands counts accepted commands over the manager's lifetime and does not go down
// when they finish.
bool MultithreadCpuUpdateManager::EnqueueCommand(std::function<void()> command)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Stopping)
        return false;
    m_Commands.push_back(std::move(command));
    ++m_EnqueuedCommands;
    m_Wake.notify_one();
    return true;
}

// Waits until the queue is empty and nothing is executing, which includes commands that others add
// meanwhile. It must not be called from within a command, as it would wait for that command to
// end. It also releases retired textures, so it belongs on the thread that may do so.
void MultithreadCpuUpdateManager::FlushCommands()
{
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Drained.wait(lock, [this] { return (m_Commands.empty() && !m_Executing) || m_Finished; });
    }
    ReleaseRetiredTextures();
}

// Can be called again, as the destructor does: after the first join the thread is no longer
// joinable.
void MultithreadCpuUpdateManager::StopWorking()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        m_Wake.notify_one();
    }
    // Commands queued before the stop still run.
    if (m_CommandThread.joinable())
        m_CommandThread.join();
}

bool MultithreadCpuUpdateManager::IsUpdateLimited() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_UpdatesInFlight >= m_MaxUpdatesInFlight;
}

int MultithreadCpuUpdateManager::GetCompletedUpdates() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_CompletedUpdates;
}

int MultithreadCpuUpdateManager::GetEnqueuedCommandCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_EnqueuedCommands;
}

bool MultithreadCpuUpdateManager::IsWorkerThreadRunning() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return !m_Stopping && !m_Finished;
}

// Does the main-thread share of a frame and then queues at most one solve. With a limit of 2, a
// third call made before either solve has finished still uploads textures but queues nothing.
void MultithreadCpuUpdateManager::Update()
{
    ReleaseRetiredTextures();
    {
        std::lock_guard<std::mutex> lock(m_RegistryMutex);
        for (auto& entry : m_Systems)
            if (entry.second->HasUpdatePending())
                entry.second->UpdateGpuTexture();
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stopping || m_UpdatesInFlight >= m_MaxUpdatesInFlight)
            return;
        // Counted before queueing, so the command cannot decrement the count before it was raised.
        // The lock is dropped first because EnqueueCommand takes the same non-recursive mutex.
        ++m_UpdatesInFlight;
    }
    const bool queued = EnqueueCommand([this] {
        RunRadiosityUpdate();
        std::lock_guard<std::mutex> lock(m_Mutex);
        --m_UpdatesInFlight;
        ++m_CompletedUpdates;
    });
    // A stop can slip in between the check above and the queueing. The command will then not run,
    // so its place is given back here.
    if (!queued)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        --m_UpdatesInFlight;
    }
}

namespace
{
    // The registry owns its objects. A different object under the same id releases the old one,
    // while adding the same object again changes nothing, since releasing it would leave a
    // dangling entry. The caller holds the registry mutex.
    template<class Map, class Object>
    void ReplaceInRegistry(Map& registry, Object* object)
    {
        auto found = registry.find(object->GetId());
        if (found != registry.end())
        {
            if (found->second != object)
                found->second->Release();
            found->second = object;
        }
        else
            registry.emplace(object->GetId(), object);
    }

    template<class Map>
    void EraseFromRegistry(Map& registry, const Geo::GeoGuid& id)
    {
        auto found = registry.find(id);
        if (found == registry.end())
            return;
        found->second->Release();
        registry.erase(found);
    }

    // The closure refers to the manager's mutex and registry, which outlive it because the
    // destructor joins the command thread before members go. The id is looked up when the command
    // runs, not when it is queued.
    template<class Map, class Object>
    std::function<void()> AddCommand(std::mutex& mutex, Map& registry, Object* object)
    {
        return [&mutex, &registry, object] {
            std::lock_guard<std::mutex> lock(mutex);
            ReplaceInRegistry(registry, object);
        };
    }

    template<class Map>
    std::function<void()> RemoveCommand(std::mutex& mutex, Map& registry, const Geo::GeoGuid& id)
    {
        return [&mutex, &registry, id] {
            std::lock_guard<std::mutex> lock(mutex);
            EraseFromRegistry(registry, id);
        };
    }

    // A system solves again once what it is pointed at changed.
    void InputsChanged(BaseSystem& system) { system.MarkInputsChanged(); }
    // Probe sets and cube maps have nothing to mark; these empty overloads let SetParameterCommand
    // serve all three registries.
    void InputsChanged(BaseProbeSet&) {}
    void InputsChanged(BaseCubeMap&) {}

    // The id and value are captured by copy, as the caller's references may be gone when the
    // command runs. An id not registered at that moment is ignored, so an object's add must be
    // queued before its parameters.
    template<class Map, class Object>
    std::function<void()> SetParameterCommand(std::mutex& mutex, Map& registry, const Geo::GeoGuid& id,
                                              void (Object::*setter)(const Geo::GeoGuid&), const Geo::GeoGuid& value)
    {
        return [&mutex, &registry, id, setter, value] {
            std::lock_guard<std::mutex> lock(mutex);
            auto found = registry.find(id);
            if (found == registry.end())
                return;
            (found->second->*setter)(value);
            InputsChanged(*found->second);
        };
    }

    // Together with CountDown this gives the counter three meanings: 0 is never solved, a positive
    // n is solved in the next n updates, and a negative value is solved in every update because it
    // is not counted down.
    template<class Object>
    bool IsDue(const Object& object)
    {
        return object.GetUpdateCounter() != 0;
    }

    template<class Object>
    void CountDown(Object& object)
    {
        const int counter = object.GetUpdateCounter();
        if (counter > 0)
            object.SetUpdateCounter(counter - 1);
    }
}

// Runs as a command and reads the maps without m_RegistryMutex. They change only in commands,
// which cannot overlap this one; the writers lock for the sake of readers on other threads, such
// as GetEnvironment.
void MultithreadCpuUpdateManager::RunRadiosityUpdate()
{
    std::vector<InputLight> lights;
    for (const auto& entry : m_Lights)
        lights.push_back(entry.second);
    // Lights and properties are local copies shared by reference with all tasks. That holds only
    // because RunStage does not return before the stage is over.
    const UpdateManagerWorkerProperties properties = m_WorkerProperties;
    // Called from several worker threads at once, so it uses find, which does not insert. An
    // unknown id gives a default-constructed environment.
    auto environmentOf = [this](const Geo::GeoGuid& id, EmissiveEnvironment& out) {
        auto found = m_Environments.find(id);
        out = found != m_Environments.end() ? found->second : EmissiveEnvironment();
    };
    std::vector<BaseSystem*> systems;
    std::vector<BaseProbeSet*> probeSets;
    for (auto& entry : m_Systems)
        if (IsDue(*entry.second))
            systems.push_back(entry.second);
    for (auto& entry : m_ProbeSets)
        if (IsDue(*entry.second))
            probeSets.push_back(entry.second);

    // Each due system and probe set becomes one task, so a single object is solved by a single
    // thread. The tasks are unordered and must not depend on each other's results.
    std::vector<std::function<void(int)>> tasks;
    for (BaseSystem* system : systems)
    {
        tasks.push_back([system, &lights, &properties, environmentOf](int) {
            EmissiveEnvironment environment;
            environmentOf(system->GetEmissiveEnvironment(), environment);
            system->Solve(lights, environment, properties);
        });
    }
    for (BaseProbeSet* probeSet : probeSets)
    {
        tasks.push_back([probeSet, &lights, &properties, environmentOf](int) {
            EmissiveEnvironment environment;
            environmentOf(probeSet->GetEmissiveEnvironment(), environment);
            probeSet->Solve(lights, environment, properties);
        });
    }
    // Counters go down after the stage, and only for the objects collected above, so each solve
    // uses up exactly one count.
    m_Worker.RunStage(std::move(tasks), L"RadiosityUpdate");
    for (BaseSystem* system : systems)
        CountDown(*system);
    for (BaseProbeSet* probeSet : probeSets)
        CountDown(*probeSet);
}

BaseSystem* MultithreadCpuUpdateManager::AllocateSystemInternal(const RadSystemCore* core, const InputWorkspace* workspace,
                                                                const PrecomputedVisibilityData* visibility, int outputCount)
{
    return BaseSystem::Create(core, workspace, visibility, outputCount);
}

// Creates the system and points its outputs at the CPU-accessible memory of its textures, so that
// solving writes there directly. The system is not registered yet; that takes EnqueueAddSystem.
BaseSystem* MultithreadCpuUpdateManager::AllocateSystem(const RadSystemCore* core, const InputWorkspace* workspace,
                                                        const PrecomputedVisibilityData* visibility, int outputCount)
{
    BaseSystem* system = AllocateSystemInternal(core, workspace, visibility, outputCount);
    if (system == nullptr)
        return nullptr;
    // Any outputCount of 2 or more gives two textures and anything lower gives one, in line with
    // the two entries of m_OutputFormats.
    const int outputs = outputCount >= 2 ? 2 : 1;
    for (int type = 0; type < outputs; ++type)
    {
        IGpuTexture* texture = system->AllocateSolutionSpace(m_TextureAllocator, OutputTextureType(type), m_OutputFormats[type]);
        IGpuTextureUpdater* updater = texture != nullptr ? texture->GetUpdater() : nullptr;
        // A missing texture or updater leaves this output unset, yet the system is still returned.
        if (updater == nullptr)
            continue;
        uint8_t* texels = static_cast<uint8_t*>(updater->GetCpuAccessiblePointer(0));
        if (type == kIrradianceOutput)
            system->SetOutput(texels, updater->GetRowPitch());
        else
            system->SetDirectionalOutput(texels, updater->GetRowPitch());
    }
    return system;
}

BaseProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, bool useVisibility,
                                                            const float* positionsXYZW, int positionCount, int shOrder,
                                                            float* output)
{
    return BaseProbeSet::Create(core, useVisibility, positionsXYZW, positionCount, shOrder, output);
}

BaseCubeMap* MultithreadCpuUpdateManager::AllocateCubeMap(const RadCubeMapCore* core)
{
    return BaseCubeMap::Create(core);
}

// Differs from the overload above by passing on the texture allocator. The visibility, count and
// matrix arguments are ignored.
BaseCubeMap* MultithreadCpuUpdateManager::AllocateCubeMap(const RadCubeMapCore* core, const PrecomputedVisibilityData*, int,
                                                          const Geo::Matrix&)
{
    return BaseCubeMap::Create(core, m_TextureAllocator);
}

// On false, for a null system or a stopped manager, the system has not entered the registry and
// nothing here releases it. On true the registry takes it over once the command has run.
bool MultithreadCpuUpdateManager::EnqueueAddSystem(BaseSystem* system)
{
    return system != nullptr && EnqueueCommand(AddCommand(m_RegistryMutex, m_Systems, system));
}

// Goes through EnqueueOrApply, so a removal takes effect even after the stop. The int argument is
// ignored.
void MultithreadCpuUpdateManager::EnqueueRemoveSystem(const Geo::GeoGuid& id, int)
{
    EnqueueOrApply(RemoveCommand(m_RegistryMutex, m_Systems, id));
}

bool MultithreadCpuUpdateManager::EnqueueAddProbeSet(BaseProbeSet* probeSet)
{
    return probeSet != nullptr && EnqueueCommand(AddCommand(m_RegistryMutex, m_ProbeSets, probeSet));
}

void MultithreadCpuUpdateManager::EnqueueRemoveProbeSet(const Geo::GeoGuid& id, int)
{
    EnqueueOrApply(RemoveCommand(m_RegistryMutex, m_ProbeSets, id));
}

// A cube map's texture is the program's and goes on the main thread: a
// cube map leaving on the command thread leaves its texture behind.
void MultithreadCpuUpdateManager::RetireCubeMap(BaseCubeMap* cubeMap)
{
    // The texture is taken out before the cube map is released. The caller holds m_RegistryMutex,
    // which also guards m_RetiredTextures.
    if (IGpuTexture* texture = cubeMap->TakeGpuTexture())
        m_RetiredTextures.push_back(texture);
    cubeMap->Release();
}

// Swaps the list out under the lock and releases the textures after it, so the command thread is
// not held up meanwhile. Call it on the main thread.
void MultithreadCpuUpdateManager::ReleaseRetiredTextures()
{
    std::vector<IGpuTexture*> retired;
    {
        std::lock_guard<std::mutex> lock(m_RegistryMutex);
        retired.swap(m_RetiredTextures);
    }
    for (IGpuTexture* texture : retired)
        texture->Release();
}

// Does the work of ReplaceInRegistry, except that a replaced cube map goes through RetireCubeMap,
// because this runs on the command thread.
bool MultithreadCpuUpdateManager::EnqueueAddCubeMap(BaseCubeMap* cubeMap)
{
    return cubeMap != nullptr && EnqueueCommand([this, cubeMap] {
        std::lock_guard<std::mutex> lock(m_RegistryMutex);
        auto found = m_CubeMaps.find(cubeMap->GetId());
        if (found == m_CubeMaps.end())
            m_CubeMaps.emplace(cubeMap->GetId(), cubeMap);
        else if (found->second != cubeMap)
        {
            RetireCubeMap(found->second);
            found->second = cubeMap;
        }
    });
}

void MultithreadCpuUpdateManager::EnqueueRemoveCubeMap(const Geo::GeoGuid& id, int)
{
    EnqueueOrApply([this, id] {
        std::lock_guard<std::mutex> lock(m_RegistryMutex);
        auto found = m_CubeMaps.find(id);
        if (found == m_CubeMaps.end())
            return;
        RetireCubeMap(found->second);
        m_CubeMaps.erase(found);
    });
}

// Tells what the executed commands have produced: a system just queued for adding may not show
// until FlushCommands has returned. The same goes for the two queries below.
bool MultithreadCpuUpdateManager::HasSystem(const Geo::GeoGuid& id) const
{
    std::lock_guard<std::mutex> lock(m_RegistryMutex);
    return m_Systems.count(id) != 0;
}

bool MultithreadCpuUpdateManager::HasProbeSet(const Geo::GeoGuid& id) const
{
    std::lock_guard<std::mutex> lock(m_RegistryMutex);
    return m_ProbeSets.count(id) != 0;
}

bool MultithreadCpuUpdateManager::HasCubeMap(const Geo::GeoGuid& id) const
{
    std::lock_guard<std::mutex> lock(m_RegistryMutex);
    return m_CubeMaps.count(id) != 0;
}

// The result is written through info.buffer when the command runs, so the pointer must stay valid
// until then and can be read after FlushCommands. An unknown system gives null.
void MultithreadCpuUpdateManager::EnqueueCopyInputLightingBuffer(const CopyInputLightingBufferInfo& info)
{
    EnqueueOrApply([this, info] {
        std::lock_guard<std::mutex> lock(m_RegistryMutex);
        auto found = m_Systems.find(info.systemId);
        *info.buffer = found != m_Systems.end() ? found->second->CopyInputLightingBuffer() : nullptr;
    });
}

void MultithreadCpuUpdateManager::EnqueueOrApply(std::function<void()> command)
{
    // Passes a copy, so the original is still there to be called if the queue refuses it.
    if (!EnqueueCommand(command))
    {
        // The command thread has ended (or is ending): wait for it, then
        // apply here.
        FlushCommands();
        command();
    }
}

void MultithreadCpuUpdateManager::EnqueueSetObjectParameter(const Geo::GeoGuid& object,
                                                            void (BaseSystem::*setter)(const Geo::GeoGuid&),
                                                            const Geo::GeoGuid& value)
{
    EnqueueOrApply(SetParameterCommand(m_RegistryMutex, m_Systems, object, setter, value));
}

void MultithreadCpuUpdateManager::EnqueueSetObjectParameter(const Geo::GeoGuid& object,
                                                            void (BaseProbeSet::*setter)(const Geo::GeoGuid&),
                                                            const Geo::GeoGuid& value)
{
    EnqueueOrApply(SetParameterCommand(m_RegistryMutex, m_ProbeSets, object, setter, value));
}

void MultithreadCpuUpdateManager::EnqueueSetObjectParameter(const Geo::GeoGuid& object,
                                                            void (BaseCubeMap::*setter)(const Geo::GeoGuid&),
                                                            const Geo::GeoGuid& value)
{
    EnqueueOrApply(SetParameterCommand(m_RegistryMutex, m_CubeMaps, object, setter, value));
}

void MultithreadCpuUpdateManager::EnqueueSetObjectParameter(const Geo::GeoGuid& object,
                                                            void (BaseSystem::*setter)(const SystemAlbedoData&),
                                                            const SystemAlbedoData& value)
{
    // The buffers are copied on the calling thread, so the caller may reuse them right after the
    // call. The size is 16 header bytes plus 16 per colour: a count of 3 copies 64 bytes.
    auto copyOf = [](const void* buffer) {
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
        return buffer == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(bytes, bytes + 16 + size_t(GetColourCount(buffer)) * 16);
    };
    // Held by shared_ptr because a std::function copies its captures, and EnqueueOrApply copies
    // the command; this way the bytes are not duplicated.
    auto albedo = std::make_shared<std::vector<uint8_t>>(copyOf(value.m_AlbedoBuffer));
    auto emissive = std::make_shared<std::vector<uint8_t>>(copyOf(value.m_EmissiveBuffer));
    const bool flag = value.m_Flag;
    EnqueueOrApply([this, object, setter, albedo, emissive, flag] {
        std::lock_guard<std::mutex> lock(m_RegistryMutex);
        auto found = m_Systems.find(object);
        if (found == m_Systems.end())
            return;
        SystemAlbedoData data;
        // These pointers lead into the command's own vectors and are valid no longer than the
        // command. An empty vector stands for a null buffer.
        data.m_AlbedoBuffer = albedo->empty() ? nullptr : reinterpret_cast<const AlbedoBuffer*>(albedo->data());
        data.m_EmissiveBuffer = emissive->empty() ? nullptr : reinterpret_cast<const EmissiveBuffer*>(emissive->data());
        data.m_Flag = flag;
        (found->second->*setter)(data);
        found->second->MarkInputsChanged();
    });
}

// Reaches the objects registered when the command runs; those added later keep their own counter.
void MultithreadCpuUpdateManager::EnqueueSetAllUpdateCounters(int counter)
{
    EnqueueOrApply([this, counter] {
        std::lock_guard<std::mutex> lock(m_RegistryMutex);
        for (auto& entry : m_Systems)
            entry.second->SetUpdateCounter(counter);
        for (auto& entry : m_ProbeSets)
            entry.second->SetUpdateCounter(counter);
        for (auto& entry : m_CubeMaps)
            entry.second->SetUpdateCounter(counter);
    });
}

void MultithreadCpuUpdateManager::EnqueueSetWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative gains. A
    // refused call changes nothing, not even the update limit.
    if (!(properties.m_OutputGain > 0.0f))
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Applied at once under m_Mutex, since Update reads the limit on its own thread. The rest
        // waits for the command, because RunRadiosityUpdate reads m_WorkerProperties without a
        // lock.
        m_MaxUpdatesInFlight = properties.m_MaxUpdatesInFlight < 1 ? 1 : properties.m_MaxUpdatesInFlight;
    }
    EnqueueOrApply([this, properties] {
        m_WorkerProperties = properties;
        MarkInputsChanged();
    });
}

// Adds the light or overwrites the one with this id. m_Lights has no lock of its own: it is
// touched only inside commands.
void MultithreadCpuUpdateManager::EnqueueUpdateLight(const Geo::GeoGuid& id, const InputLight& light)
{
    EnqueueOrApply([this, id, light] {
        m_Lights[id] = light;
        MarkInputsChanged();
    });
}

void MultithreadCpuUpdateManager::EnqueueRemoveLight(const Geo::GeoGuid& id)
{
    EnqueueOrApply([this, id] {
        if (m_Lights.erase(id) != 0)
            MarkInputsChanged();
    });
}

void MultithreadCpuUpdateManager::EnqueueUpdateEmissiveEnvironment(const Geo::GeoGuid& id, int resolution, const Geo::v128* texels)
{
    EmissiveEnvironment environment;
    // A cube that SetFromCube turns down removes whatever was stored under this id, so the old
    // environment does not linger.
    if (!environment.SetFromCube(texels, resolution))
    {
        EnqueueRemoveEmissiveEnvironment(id);
        return;
    }
    EnqueueOrApply([this, id, environment] {
        {
            // The inner scope ends the lock before MarkInputsChanged, which takes the same mutex
            // and would otherwise deadlock. The removal below is built the same way.
            std::lock_guard<std::mutex> lock(m_RegistryMutex);
            m_Environments[id] = environment;
        }
        MarkInputsChanged();
    });
}

void MultithreadCpuUpdateManager::EnqueueRemoveEmissiveEnvironment(const Geo::GeoGuid& id)
{
    EnqueueOrApply([this, id] {
        size_t removed;
        {
            std::lock_guard<std::mutex> lock(m_RegistryMutex);
            removed = m_Environments.erase(id);
        }
        if (removed != 0)
            MarkInputsChanged();
    });
}

// Marks the systems but leaves their counters alone, so a system whose counter is 0 is still
// passed over by the next update.
void MultithreadCpuUpdateManager::EnqueueSetDoFullSolveNextFrame()
{
    EnqueueOrApply([this] { MarkInputsChanged(); });
}

// Copies the environment out under the lock, so the result stays valid if a command replaces the
// entry later. On false, out is unchanged.
bool MultithreadCpuUpdateManager::GetEnvironment(const Geo::GeoGuid& id, EmissiveEnvironment& out) const
{
    std::lock_guard<std::mutex> lock(m_RegistryMutex);
    auto found = m_Environments.find(id);
    if (found == m_Environments.end())
        return false;
    out = found->second;
    return true;
}

// Locks m_RegistryMutex itself, so callers must not hold it. Only systems are marked.
void MultithreadCpuUpdateManager::MarkInputsChanged()
{
    std::lock_guard<std::mutex> lock(m_RegistryMutex);
    for (auto& entry : m_Systems)
        entry.second->MarkInputsChanged();
}
}
