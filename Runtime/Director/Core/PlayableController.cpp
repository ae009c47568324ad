/*
 * Binds graph roots to players, keeps the frame clock they share, and moves the controller in and
 * out of the director manager. Binding runs a first prepare walk to obtain each root's topology
 * hash; after that, Tick advances the clock and PrepareFrame walks one root with it. Play and Stop
 * register and unregister the controller, and Destroy frees it directly only when it is neither
 * playing nor queued for removal.
 */
#include "Runtime/Director/Core/PlayableController.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableTraverser.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The walker is returned by value because its results, the topology hash and the
    // multithreading flag, are gathered in its members during the walk.
    RecursivePlayableTraverser PrepareWalk(FrameData& frameData, Playable* root)
    {
        RecursivePlayableTraverser walk;
        walk.m_Visitor = &Playable::PrepareFrameVisitor;
        walk.m_FollowPlayingInputs = true;
        walk.Traverse(frameData, root, nullptr, nullptr, 0, nullptr, 1.0f);
        return walk;
    }
}

PlayableController::PlayableController()
    : m_Players(kMemDirector), m_Playables(kMemDirector), m_TopologyHashes(kMemDirector), m_OutputPorts(kMemDirector)
{
}

PlayableController::~PlayableController()
{
    if (m_UserDataGCHandle != 0)
        scripting_gchandle_free(m_UserDataGCHandle);
}

void PlayableController::Bind(Playable* root, DirectorPlayer* player, int port, MonoObject* userData)
{
    if (root == nullptr)
    {
        ErrorString("The playable you are trying to bind is null.");
        return;
    }
    if (player == nullptr)
    {
        ErrorString("The player you are trying to bind is null.");
        return;
    }
    // Marks the root's output 0 as feeding a player. The marker is not a node, so no input is
    // linked.
    Playable::Connect(root, Playable::kPlayerMarker, -1, -1);
    // Players, ports, roots and hashes are parallel arrays: entry i of each describes the same
    // binding, so every successful bind must push to all four.
    m_Players.push_back(player);
    // A negative port selects the last output: with a single output, 1 - 1 gives port 0.
    if (port < 0)
        port = int(root->GetOutputs().size()) - 1;
    m_OutputPorts.push_back(port);
    m_Playables.push_back(root);
    m_FrameData.m_UpdateId = 0;
    // One handle serves the whole controller, so the latest bind replaces the user data of earlier
    // ones, even with null.
    if (m_UserDataGCHandle != 0)
        scripting_gchandle_free(m_UserDataGCHandle);
    m_UserDataGCHandle = userData != nullptr ? scripting_gchandle_new(userData) : 0;
    // This walk really calls PrepareFrame on the nodes it visits, with update id 0.
    const RecursivePlayableTraverser walk = PrepareWalk(m_FrameData, root);
    m_FrameData.m_Multithreadable = walk.m_AllMultithreadable ? 1 : 0;
    m_TopologyHashes.push_back(walk.m_TopologyHash);
}

void PlayableController::Play()
{
    if (m_IsPlaying)
        return;
    m_FrameData.m_UserData = m_UserDataGCHandle != 0 ? scripting_gchandle_get_target(m_UserDataGCHandle) : nullptr;
    // A manual controller still counts as playing, but is not registered.
    if (m_TimeUpdateMode != kUpdateModeManual)
        GetDirectorManager().AddToManager(this);
    m_IsPlaying = true;
}

void PlayableController::Stop()
{
    if (!m_IsPlaying)
        return;
    // Lets Destroy see that a stopped controller is still in the manager's queue: after Stop and
    // then Destroy, it is not deleted on the spot.
    m_IsQueuedForRemoval = true;
    GetDirectorManager().ScheduleForRemoval(this);
    m_IsPlaying = false;
}

void PlayableController::Destroy()
{
    m_IsDestroyed = true;
    if (m_UserDataGCHandle != 0)
        scripting_gchandle_free(m_UserDataGCHandle);
    m_UserDataGCHandle = 0;
    m_FrameData.m_UserData = nullptr;
    if (!m_IsPlaying && !m_IsQueuedForRemoval)
    {
        // Never queued, so nobody else would free it.
        PlayableController* self = this;
        // The object is gone after this; no member may be touched.
        NORVO_DELETE(self, kMemDirector);
        return;
    }
    Stop();
}

void PlayableController::SetTimeUpdateMode(DirectorUpdateMode mode)
{
    if (mode == kUpdateModeManual)
        GetDirectorManager().RemoveFromManager(this);
    m_TimeUpdateMode = mode;
}

void PlayableController::SetPrepareStage(DirectorStage stage)
{
    if (!m_IsPlaying)
        m_PrepareStage = stage;
}

void PlayableController::Tick(float deltaTime)
{
    m_FrameData.m_TopologyChanged = 0;
    const TimeManager* time = GetTimeManagerPtr();
    m_FrameData.m_TimeScale = time != nullptr ? time->GetTimeScale() : 1.0f;
    // Must be copied before the time advances. From time 1.0 with a delta of 0.5, the last time
    // becomes 1.0 and the time 1.5.
    m_FrameData.m_LastTime = m_FrameData.m_Time;
    m_FrameData.m_UpdateId += 1;
    m_FrameData.m_Time += double(deltaTime);
}

// Uses the clock as the last Tick left it, and hands the new hash back without comparing it to the
// old one.
void PlayableController::PrepareFrame(Playable* root, std::uint64_t& topologyHash)
{
    topologyHash = PrepareWalk(m_FrameData, root).m_TopologyHash;
}

// Replaces whatever the three arrays held; equal indices belong to the same binding.
void PlayableController::GetBindingInfo(dynamic_array<DirectorPlayer*>& players, dynamic_array<Playable*>& playables,
                                        dynamic_array<std::int32_t>& ports) const
{
    players.assign(m_Players.begin(), m_Players.end());
    playables.assign(m_Playables.begin(), m_Playables.end());
    ports.assign(m_OutputPorts.begin(), m_OutputPorts.end());
}
