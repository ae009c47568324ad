#pragma once
// A behaviour that plays one playable graph. Abstract in the class table:
// the animator is the player scenes hold; this base keeps the playing part.
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Playable;
class PlayableController;

enum DirectorUpdateMode
{
    kDirectorUpdateModeDSPClock = 0,
    kDirectorUpdateModeGameTime = 1,
    kDirectorUpdateModeUnscaledGameTime = 2,
    kDirectorUpdateModeManual = 3
};

class DirectorPlayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(DirectorPlayer, Behaviour, 320)
    DECLARE_OBJECT_SERIALIZE()
public:
    DirectorPlayer(MemLabelId label, ObjectCreationMode mode);
    ~DirectorPlayer() override;

    // Changes nothing for the players of this engine.
    virtual void SetTimeUpdateMode(int mode) { (void)mode; }
    virtual int GetTimeUpdateMode() const { return kDirectorUpdateModeGameTime; }
    // Nothing / 0 without a playing graph.
    virtual void SetTime(double time);
    virtual double GetTime() const;
    // Stops what plays, then plays the node (or nothing) with the data.
    virtual void Play(Playable* root, MonoObject* customData);
    virtual void Stop();

    bool HasController() const { return m_Controller != nullptr; }

    void AddToManager() override {}
    void RemoveFromManager() override {}

private:
    PlayableController* m_Controller = nullptr;
};

void RegisterClass_DirectorPlayer();
