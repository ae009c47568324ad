#pragma once
// What a director player plays: the bound root node, the custom data the
// script passed, the graph's clock and its time-update mode.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Playable;

class PlayableController
{
public:
    PlayableController(int timeUpdateMode) : m_TimeUpdateMode(timeUpdateMode) {}
    ~PlayableController();
    PlayableController(const PlayableController&) = delete;
    PlayableController& operator=(const PlayableController&) = delete;

    // Marks the root's output as taken by the player and keeps the data alive.
    void Bind(Playable* root, MonoObject* customData);
    void Play() { m_Playing = true; }

    double GetTime() const { return m_Time; }
    void SetTime(double time) { m_Time = time; }
    int GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    bool IsPlaying() const { return m_Playing; }

private:
    int m_TimeUpdateMode;
    double m_Time = 0.0;
    bool m_Playing = false;
    ScriptingGCHandle m_CustomData = 0;
};
