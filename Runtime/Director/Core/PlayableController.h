#pragma once
// Plays one graph for a director player: binds the root to the player, owns
// the graph's clock, advances it by its update mode's delta each frame,
// prepares the graph in its prepare stage and registers the player's stages
// with the director manager.
#include "Runtime/Director/Core/DirectorTypes.h"
#include "Runtime/Director/Core/FrameData.h"

class PlayableController
{
public:
    PlayableController();
    ~PlayableController();
    PlayableController(const PlayableController&) = delete;
    PlayableController& operator=(const PlayableController&) = delete;

    // Marks the root's output as the player's, keeps the user data alive and
    // walks the graph once (its first prepare, update id 0). A negative port
    // is the root's last output. Null root or player: logged, nothing bound.
    void Bind(Playable* root, DirectorPlayer* player, int port, MonoObject* userData);
    // Registers with the manager unless manual; nothing when already playing.
    void Play();
    // Queues the removal from the manager when playing.
    void Stop();
    // Stops; the manager frees the controller when it applies the removal,
    // and a controller that is not playing is freed at once.
    void Destroy();

    // Manual leaves the manager at once; leaving manual does not register again.
    void SetTimeUpdateMode(DirectorUpdateMode mode);
    DirectorUpdateMode GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    // Ignored while playing.
    void SetPrepareStage(DirectorStage stage);
    DirectorStage GetPrepareStage() const { return m_PrepareStage; }

    // The clock only; no playable is told.
    void SetTime(double time) { m_FrameData.m_Time = time; }
    double GetTime() const { return m_FrameData.m_Time; }
    // One frame's advance; touches only the frame data (worker threads).
    void Tick(float deltaTime);
    // The prepare walk of the root; writes the graph's topology hash.
    void PrepareFrame(Playable* root, std::uint64_t& topologyHash);

    void GetBindingInfo(dynamic_array<DirectorPlayer*>& players, dynamic_array<Playable*>& playables,
                        dynamic_array<std::int32_t>& ports) const;
    const dynamic_array<DirectorPlayer*>& GetPlayers() const { return m_Players; }
    const dynamic_array<Playable*>& GetPlayables() const { return m_Playables; }
    std::uint64_t GetTopologyHash(size_t binding) const { return m_TopologyHashes[binding]; }
    size_t GetBindingCount() const { return m_Playables.size(); }

    FrameData& GetFrameData() { return m_FrameData; }
    const FrameData& GetFrameData() const { return m_FrameData; }
    bool IsPlaying() const { return m_IsPlaying; }
    bool IsDestroyed() const { return m_IsDestroyed; }
    // The manager applied the queued removal.
    void OnRemovalApplied() { m_IsQueuedForRemoval = false; }

private:
    DirectorUpdateMode m_TimeUpdateMode = kUpdateModeDspTime;
    dynamic_array<DirectorPlayer*> m_Players;
    dynamic_array<Playable*> m_Playables;
    dynamic_array<std::uint64_t> m_TopologyHashes;
    dynamic_array<std::int32_t> m_OutputPorts;
    FrameData m_FrameData;
    DirectorStage m_PrepareStage = kStageUpdate;
    bool m_IsPlaying = false;
    bool m_IsDestroyed = false;
    bool m_IsQueuedForRemoval = false;
    ScriptingGCHandle m_UserDataGCHandle = 0;
};
