#pragma once
// One node of a playable graph: its input and output connections (each a
// playable and a weight), its play state and the script object it was made
// for. Connections, weights, time and state change on the main thread.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

#include <cstdint>
#include <vector>

class Playable
{
public:
    enum PlayState
    {
        kPlayStatePaused = 0,
        kPlayStatePlaying = 1
    };

    struct Connection
    {
        Playable* playable;
        float weight;
    };

    // What a playable controller writes into the output port of the root it
    // binds to a player; never a real node.
    static Playable* const kPlayerMarker;

    // Play state 1, no inputs, one empty output. With a script object the
    // node pins it and is queued for insertion into the director.
    explicit Playable(MonoObject* scriptObject);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool IsMultithreadable() const { return m_ScriptHandle == 0; }
    virtual void PrepareFrame() {}
    // Passed on to every connected input.
    virtual void SetTime(double time);
    virtual double GetTime() const { return 0.0; }
    virtual void SetPlayState(int state);
    virtual int GetPlayState() const { return m_PlayState; }
    virtual void SetData(uint64_t key, void* data);
    virtual void Process() {}
    // Unpins the script object.
    virtual void DeallocateResources();
    // Port -1 appends an input of weight 1; an existing port is replaced
    // (keeping its weight) unless it holds the player marker.
    virtual bool SetInputConnection(Playable* source, int port);
    // Port -1 is port 0; an occupied or missing port is refused with an error.
    virtual bool SetOutputConnection(Playable* target, int port);

    // The target's input first, then the source's output; no roll-back.
    static bool Connect(Playable* source, Playable* target, int sourceOutputPort, int targetInputPort);
    // Empties the input (it keeps its weight) and the source's output link.
    static void Disconnect(Playable* target, int port);
    // Disconnects every input and starts over with no inputs and no outputs.
    void ClearInputs();

    // A negative weight or a port outside the inputs is ignored.
    void SetInputWeight(int port, float weight);
    // -1 for a port outside the inputs.
    float GetInputWeight(int port) const;

    const std::vector<Connection>& GetInputs() const { return m_Inputs; }
    const std::vector<Playable*>& GetOutputs() const { return m_Outputs; }

    // The node's script object; null for none and for the player marker.
    static MonoObject* GetScriptInstance(const Playable* playable);

    // Hands the node to the director, which destroys it on the main thread.
    void ScheduleForDestruction();

    // Removes every link to this node from the nodes it is connected to.
    void DetachFromNeighbours();

private:
    std::vector<Connection> m_Inputs;
    std::vector<Playable*> m_Outputs;
    int m_PlayState = kPlayStatePlaying;
    ScriptingGCHandle m_ScriptHandle = 0;
};
