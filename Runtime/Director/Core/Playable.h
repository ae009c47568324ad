#pragma once
// One node of a playable graph: numbered input ports (a playable and a
// weight each), output ports (the playables, or the player, it feeds), a play
// state and, optionally, the script object whose overrides it calls. The
// ports live in a pooled connection record. Connections, weights, time and
// state change on the main thread; the pool itself is lock-free.
#include "Runtime/Director/Core/ConnectionList.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

#include <cstdint>

class DirectorPlayer;

enum PlayState : std::int32_t
{
    kPlayStatePaused = 0,
    kPlayStatePlaying = 1
};

class Playable
{
public:
    // Kept for callers that name the states through the class.
    static constexpr PlayState kPlayStatePaused = ::kPlayStatePaused;
    static constexpr PlayState kPlayStatePlaying = ::kPlayStatePlaying;
    typedef PlayableConnection Connection;

    // What a playable controller writes into the output port of the root it
    // binds to a player; never a real node.
    static Playable* const kPlayerMarker;
    static bool IsPlayable(const Playable* playable) { return playable != nullptr && playable != kPlayerMarker; }

    struct FromScriptClass
    {
    };

    // Playing, no inputs, one empty output. With a script object the node
    // pins it, caches its class's overrides and is queued for insertion into
    // the director's list of script playables.
    explicit Playable(MonoObject* scriptObject = nullptr);
    // The same with a new object of the class (no script constructor runs);
    // a null class gives a node without script object.
    Playable(FromScriptClass, MonoClass* scriptClass);
    // Detaches from every neighbour and gives the record back to the pool.
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    // True exactly when no script override is cached.
    virtual bool IsMultithreadable() const;
    // The script's "PrepareFrame" when overridden.
    virtual void PrepareFrame(const FrameData& frameData, Playable* output);
    // The script's "OnSetTime", then every connected input.
    virtual void SetTime(double time);
    virtual double GetTime() const { return 0.0; }
    // Stores the state, the script's "OnSetPlayState", then every input.
    virtual void SetPlayState(PlayState state);
    virtual PlayState GetPlayState() const { return m_PlayState; }
    // Passed on to every connected input; the base stores nothing.
    virtual void SetData(std::uint64_t key, void* data);
    // The script's "ProcessFrame" when overridden.
    virtual void Process(int port, const FrameData& frameData, DirectorPlayer* player, void* userData);
    // Unpins the script object.
    virtual void DeallocateResources();
    // Port -1 appends an input of weight 1; an existing port is replaced
    // (keeping its weight) unless it holds the player marker; other ports
    // fail silently.
    virtual bool SetInputConnection(Playable* source, int port);
    // Port -1 is port 0; an occupied or missing port is refused with an error.
    virtual bool SetOutputConnection(Playable* destination, int port);

    // The destination's input first, then the source's output; no roll-back.
    // A connection that would close a cycle is refused with an error.
    static bool Connect(Playable* source, Playable* destination, int sourceOutputPort, int destinationInputPort);
    // Empties the input (it keeps its port and weight) and the source's output 0.
    static void Disconnect(Playable* destination, int port);
    // Disconnects every input, then starts over with no inputs and no outputs.
    void ClearInputs();

    // A negative weight or a port outside the inputs is ignored.
    void SetInputWeight(int port, float weight);
    // -1 for a port outside the inputs.
    float GetInputWeight(int port) const;

    const dynamic_array<PlayableConnection>& GetInputs() const { return m_Connections->m_Inputs; }
    const dynamic_array<PlayableConnection>& GetOutputs() const { return m_Connections->m_Outputs; }
    const ConnectionList& GetConnections() const { return *m_Connections; }
    // The playable at an input port; null for an empty or missing port.
    Playable* GetInput(int port) const;

    // The node's script object; null for none and for the player marker.
    static MonoObject* GetScriptInstance(const Playable* playable);
    std::int16_t GetScriptMethodsIndex() const { return m_ScriptMethodsIndex; }

    // Hands the node to the director, which destroys it on the main thread.
    void ScheduleForDestruction();

    // Removes every link to this node from the nodes it is connected to.
    void DetachFromNeighbours();

    // The visitors of the prepare and process walks.
    static void PrepareFrameVisitor(const FrameData& frameData, Playable* playable, Playable* output, DirectorPlayer* player, int port,
                                    void* userData);
    static void ProcessVisitor(const FrameData& frameData, Playable* playable, Playable* output, DirectorPlayer* player, int port,
                               void* userData);

protected:
    // Input ports are read through the record every time: an append may
    // exchange it.
    PlayableConnection& InputAt(size_t port) { return m_Connections->m_Inputs[port]; }
    size_t InputCount() const { return m_Connections->m_Inputs.size(); }
    // Every connected input in port order; the count is read once.
    template<class Function>
    void ForEachConnectedInput(Function function)
    {
        const size_t count = InputCount();
        for (size_t port = 0; port < count && port < InputCount(); ++port)
        {
            if (Playable* input = InputAt(port).playable; IsPlayable(input))
                function(*input);
        }
    }

private:
    void BindScriptObject(MonoObject* scriptObject, MonoClass* scriptClass);
    void AppendInput(Playable* source);
    void ForgetOutput(const Playable* destination);
    bool WouldCloseCycle(const Playable* destination) const;

    MonoObject* m_ScriptInstance = nullptr;
    ConnectionList* m_Connections = nullptr;
    PlayState m_PlayState = ::kPlayStatePlaying;
    std::int16_t m_ScriptMethodsIndex = -1;
    ScriptingGCHandle m_GCHandle = 0;
};
