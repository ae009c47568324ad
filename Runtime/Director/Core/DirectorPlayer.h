#pragma once
// A behaviour that plays one playable graph on the director's stages.
// Abstract in the class table: the animator is the player scenes hold; this
// base supplies the playing machinery and one process stage.
#include "Runtime/Director/Core/DirectorTypes.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct FrameData;

class DirectorPlayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(DirectorPlayer, Behaviour, 320)
    DECLARE_OBJECT_SERIALIZE()
public:
    DirectorPlayer(MemLabelId label, ObjectCreationMode mode);
    ~DirectorPlayer() override;

    // Enabling or disabling a plain player neither starts nor stops its graph.
    void AddToManager() override {}
    void RemoveFromManager() override {}
    // The stages the player's graphs are processed in, appended.
    virtual void GetStages(dynamic_array<StageDesc>& stages);
    // A prepare pass found a new graph shape; possibly on a worker thread.
    virtual void PostProcessTopologyChangeMultithreaded(FrameData& frameData, Playable* root, int port);
    // Changes nothing for the base player.
    virtual void SetTimeUpdateMode(DirectorUpdateMode mode) { (void)mode; }
    virtual DirectorUpdateMode GetTimeUpdateMode() const { return kUpdateModeGameTime; }
    // Nothing / 0 without a playing graph.
    virtual void SetTime(double time);
    virtual double GetTime() const;
    // Stops what plays, then binds and plays the root with the user data.
    virtual void Play(Playable* root, MonoObject* userData);
    virtual void Stop();
    virtual void SetPrepareStage();

    void MainThreadCleanup() override;

    // The base stage callback: the process walk of every job's graph.
    static void OnProcessStage(const DirectorJobArray& jobs);

    bool HasController() const { return m_PlayableController != nullptr; }
    PlayableController* GetPlayableController() const { return m_PlayableController; }

protected:
    PlayableController* m_PlayableController = nullptr;
};

void RegisterClass_DirectorPlayer();
