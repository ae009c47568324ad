/*
 * Implements the graph node: links between neighbours, forwarding of time, state and data to
 * inputs, and calls into script overrides. A link is normally stored twice, as an input of the
 * destination and an output of the source, and the connect, disconnect and detach code keeps the
 * two ends in step. Where only the input end exists, a process-wide list records the pair so that
 * destroying the source can still clear it. Per-frame work is driven from outside through the two
 * static visitors, while time, play state and data travel down the inputs by recursion.
 */
#include "Runtime/Director/Core/Playable.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableScriptMethods.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

// Address 2 is neither null nor aligned for an object with a virtual table, so it cannot equal a
// real node. It must not be dereferenced; test with IsPlayable before following a port.
Playable* const Playable::kPlayerMarker = reinterpret_cast<Playable*>(uintptr_t(2));

namespace
{
    // Inputs whose source refused the output port: the source does not list
    // the destination, so its destruction finds the input through here.
    struct OneSidedLinks
    {
        // Guards the list. The flag is written under this lock but read without it, as a cheap
        // test for an empty list.
        std::mutex mutex;
        std::vector<std::pair<Playable*, Playable*>> links;
        std::atomic<bool> any{false};
    };

    OneSidedLinks& GetOneSidedLinks()
    {
        static OneSidedLinks links;
        return links;
    }

    void RememberOneSidedLink(Playable* source, Playable* destination)
    {
        OneSidedLinks& oneSided = GetOneSidedLinks();
        std::lock_guard<std::mutex> lock(oneSided.mutex);
        oneSided.links.emplace_back(source, destination);
        oneSided.any.store(true);
    }

    DirectorConnectionPool& Pool() { return DirectorManager::GetConnectionPool(); }

    // An index of 0 or below gives null, so a node without a script object falls through to its
    // default behaviour.
    const PlayableScriptMethods* MethodsAt(std::int16_t index)
    {
        return index > 0 ? &GetDirectorManager().GetScriptMethods(index) : nullptr;
    }

    void InvokeWithFrame(MonoObject* target, const ScriptingMethodMono& method, const FrameData& frameData, bool withUserData)
    {
        ScriptFrameData record = ToScriptFrameData(frameData);
        ScriptingInvocation call(target, method);
        call.arguments.AddStruct(&record);
        // Only ProcessFrame takes the user data, as a second argument after the frame record; the
        // order of the Add calls is the order of the script's parameters.
        if (withUserData)
            call.arguments.AddObject(frameData.m_UserData);
        call.Invoke();
    }
}

Playable::Playable(MonoObject* scriptObject)
{
    m_Connections = Pool().Allocate(0);
    // SetOutputConnection refuses missing ports and does not grow the list, so without this empty
    // slot the node could not feed anything.
    m_Connections->m_Outputs.push_back(PlayableConnection{0.0f, nullptr});
    if (scriptObject != nullptr)
        BindScriptObject(scriptObject, scripting_object_get_class(scriptObject));
}

Playable::Playable(FromScriptClass, MonoClass* scriptClass)
{
    m_Connections = Pool().Allocate(0);
    m_Connections->m_Outputs.push_back(PlayableConnection{0.0f, nullptr});
    if (scriptClass != nullptr)
        BindScriptObject(scripting_object_new(scriptClass), scriptClass);
}

void Playable::BindScriptObject(MonoObject* scriptObject, MonoClass* scriptClass)
{
    // Leaves the method index at -1 and the handle at 0, which is the state of a node without
    // script.
    if (scriptObject == nullptr)
        return;
    m_ScriptInstance = scriptObject;
    m_GCHandle = scripting_gchandle_new(scriptObject);
    m_ScriptMethodsIndex = GetDirectorManager().CacheScriptingMethodsForClass(scriptClass);
    // Queued last, when the handle and the method index are already in place.
    GetDirectorManager().ScheduleForInsertion(this);
}

Playable::~Playable()
{
    // Neighbours would otherwise keep this address and walk freed memory.
    DetachFromNeighbours();
    // By now the derived part is gone, so an override would not run from here; a subclass has to
    // release its own resources. An earlier call does no harm because the handle is zeroed after
    // it is freed.
    Playable::DeallocateResources();
    Pool().Free(m_Connections);
    m_Connections = nullptr;
}

bool Playable::IsMultithreadable() const { return m_ScriptMethodsIndex == -1; }

// Handles this node alone: the controller's walk reaches the inputs. Recursing here as SetTime
// does would prepare them repeatedly.
void Playable::PrepareFrame(const FrameData& frameData, Playable*)
{
    const PlayableScriptMethods* methods = MethodsAt(m_ScriptMethodsIndex);
    if (methods != nullptr && !methods->prepareFrame.IsNull())
        InvokeWithFrame(m_ScriptInstance, methods->prepareFrame, frameData, false);
}

// The script receives the user data held in the frame data, not the pointer passed as the last
// parameter, which the base ignores along with the port and the player.
void Playable::Process(int, const FrameData& frameData, DirectorPlayer*, void*)
{
    const PlayableScriptMethods* methods = MethodsAt(m_ScriptMethodsIndex);
    if (methods != nullptr && !methods->processFrame.IsNull())
        InvokeWithFrame(m_ScriptInstance, methods->processFrame, frameData, true);
}

void Playable::SetTime(double time)
{
    const PlayableScriptMethods* methods = MethodsAt(m_ScriptMethodsIndex);
    if (methods != nullptr && !methods->onSetTime.IsNull())
    {
        ScriptingInvocation call(m_ScriptInstance, methods->onSetTime);
        // The script gets the time in single precision; the inputs below still receive the full
        // double.
        call.arguments.AddFloat(float(time));
        call.Invoke();
    }
    ForEachConnectedInput([time](Playable& input) { input.SetTime(time); });
}

void Playable::SetPlayState(PlayState state)
{
    // Stored before the script call, so an override that asks for the state already sees the new
    // one.
    m_PlayState = state;
    const PlayableScriptMethods* methods = MethodsAt(m_ScriptMethodsIndex);
    if (methods != nullptr && !methods->onSetPlayState.IsNull())
    {
        ScriptingInvocation call(m_ScriptInstance, methods->onSetPlayState);
        call.arguments.AddEnum(int(state));
        call.Invoke();
    }
    // Recursion follows links, not nodes: an input shared by two branches is set once per branch.
    ForEachConnectedInput([state](Playable& input) { input.SetPlayState(state); });
}

void Playable::SetData(std::uint64_t key, void* data)
{
    ForEachConnectedInput([key, data](Playable& input) { input.SetData(key, data); });
}

void Playable::DeallocateResources()
{
    if (m_GCHandle != 0)
        scripting_gchandle_free(m_GCHandle);
    m_GCHandle = 0;
}

void Playable::AppendInput(Playable* source)
{
    const size_t count = m_Connections->m_Inputs.size();
    // Grows one element early and so keeps a spare slot: with capacity 4, the append that finds 3
    // inputs already switches. The record may be exchanged here, so references into the old one
    // must not be used afterwards.
    if (count + 1 >= m_Connections->m_Inputs.capacity())
        m_Connections = Pool().SwitchBucket(m_Connections);
    m_Connections->m_Inputs.push_back(PlayableConnection{1.0f, source});
}

bool Playable::SetInputConnection(Playable* source, int port)
{
    if (port == -1)
    {
        AppendInput(source);
        return true;
    }
    // The unsigned cast rejects negative ports too: -2 becomes 4294967294, which is beyond the
    // count. The range test has to come first because InputAt does not check.
    if (uint32_t(port) >= InputCount() || InputAt(size_t(port)).playable == kPlayerMarker)
        return false;
    // The replaced source stops feeding this node, or it would keep a stale link.
    if (Playable* replaced = InputAt(size_t(port)).playable; IsPlayable(replaced) && replaced != source)
        replaced->ForgetOutput(this);
    InputAt(size_t(port)).playable = source;
    return true;
}

bool Playable::SetOutputConnection(Playable* destination, int port)
{
    if (port == -1)
        port = 0;
    dynamic_array<PlayableConnection>& outputs = m_Connections->m_Outputs;
    if (uint32_t(port) >= outputs.size())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    PlayableConnection& output = outputs[size_t(port)];
    // The player marker does not count as occupied, so a root bound to a player can be bound again
    // or connected to a node, which overwrites the marker.
    if (IsPlayable(output.playable))
    {
        ErrorString(Format("Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect it first", port));
        return false;
    }
    output.playable = destination;
    return true;
}

// Searches upstream from the source: if the destination is found among its direct or indirect
// inputs, it already feeds the source and the new link would close a loop. With A feeding B,
// connecting B to A starts at B, finds A and returns true. An explicit stack keeps deep graphs off
// the call stack.
bool Playable::WouldCloseCycle(const Playable* destination) const
{
    if (destination == this)
        return true;
    // Shared inputs are walked once: the graph may be a wide diamond.
    std::vector<const Playable*> pending;
    std::unordered_set<const Playable*> seen;
    auto push = [&](const Playable* node) {
        for (const PlayableConnection& input : node->GetInputs())
        {
            if (IsPlayable(input.playable) && seen.insert(input.playable).second)
                pending.push_back(input.playable);
        }
    };
    push(this);
    while (!pending.empty())
    {
        const Playable* node = pending.back();
        pending.pop_back();
        if (node == destination)
            return true;
        push(node);
    }
    return false;
}

bool Playable::Connect(Playable* source, Playable* destination, int sourceOutputPort, int destinationInputPort)
{
    if (IsPlayable(source) && IsPlayable(destination) && source->WouldCloseCycle(destination))
    {
        ErrorString("Cannot connect the playables: the connection would close a cycle in the graph");
        return false;
    }
    // Skipped for the player marker, which has no inputs; binding a root writes only the output
    // end.
    if (IsPlayable(destination) && !destination->SetInputConnection(source, destinationInputPort))
        return false;
    // Connecting a null source to an existing port just empties that port, so there is no output
    // end to write.
    if (source == nullptr)
        return true;
    // The input is already linked here, so false does not mean that nothing changed. If the
    // source's output 0 feeds X, connecting it to Y with ports 0 and -1 gives Y a new input of
    // weight 1, reports an error, remembers the pair and returns false.
    const bool connected = source->SetOutputConnection(destination, sourceOutputPort);
    if (!connected && IsPlayable(source) && IsPlayable(destination))
        RememberOneSidedLink(source, destination);
    return connected;
}

void Playable::Disconnect(Playable* destination, int port)
{
    if (!IsPlayable(destination))
        return;
    if (uint32_t(port) >= destination->InputCount())
    {
        ErrorString(Format("Attempt to disconnect invalid input (%d)", port));
        return;
    }
    PlayableConnection& input = destination->InputAt(size_t(port));
    // Only a port that feeds this destination is freed: an input whose source
    // feeds another node must not cut that node's link.
    if (IsPlayable(input.playable) && !input.playable->GetOutputs().empty() &&
        input.playable->m_Connections->m_Outputs[0].playable == destination)
        input.playable->m_Connections->m_Outputs[0].playable = nullptr;
    input.playable = nullptr;
}

// The outputs have to be recorded before the old record is freed, since the fresh one no longer
// names those destinations.
void Playable::ClearInputs()
{
    for (size_t port = 0; port < InputCount(); ++port)
        Disconnect(this, int(port));
    // The dropped output's destination still holds this node as an input.
    for (const PlayableConnection& output : m_Connections->m_Outputs)
    {
        if (IsPlayable(output.playable))
            RememberOneSidedLink(this, output.playable);
    }
    Pool().Free(m_Connections);
    m_Connections = Pool().Allocate(0);
}

void Playable::SetInputWeight(int port, float weight)
{
    if (weight < 0.0f || uint32_t(port) >= InputCount())
        return;
    InputAt(size_t(port)).weight = weight;
}

float Playable::GetInputWeight(int port) const
{
    // SetInputWeight refuses negative weights, so -1 cannot be confused with one it stored.
    return uint32_t(port) < InputCount() ? m_Connections->m_Inputs[size_t(port)].weight : -1.0f;
}

Playable* Playable::GetInput(int port) const
{
    if (uint32_t(port) >= InputCount())
        return nullptr;
    Playable* input = m_Connections->m_Inputs[size_t(port)].playable;
    return IsPlayable(input) ? input : nullptr;
}

MonoObject* Playable::GetScriptInstance(const Playable* playable)
{
    return IsPlayable(playable) ? playable->m_ScriptInstance : nullptr;
}

void Playable::ScheduleForDestruction() { GetDirectorManager().ScheduleForDestruction(this); }

void Playable::ForgetOutput(const Playable* destination)
{
    for (PlayableConnection& output : m_Connections->m_Outputs)
    {
        if (output.playable == destination)
            output.playable = nullptr;
    }
}

void Playable::DetachFromNeighbours()
{
    if (m_Connections == nullptr)
        return;
    OneSidedLinks& oneSided = GetOneSidedLinks();
    // Graphs without one-sided links skip the lock entirely.
    if (oneSided.any.load())
    {
        std::lock_guard<std::mutex> lock(oneSided.mutex);
        for (auto link = oneSided.links.begin(); link != oneSided.links.end();)
        {
            if (link->first == this)
            {
                // The destination may have been reconnected since the pair was recorded, so only
                // inputs that still name this node are cleared.
                for (PlayableConnection& theirs : link->second->m_Connections->m_Inputs)
                {
                    if (theirs.playable == this)
                        theirs.playable = nullptr;
                }
            }
            // A pair goes when either end dies. One left behind for a dead destination would be
            // dereferenced when its source is destroyed later.
            if (link->first == this || link->second == this)
                link = oneSided.links.erase(link);
            else
                ++link;
        }
        oneSided.any.store(!oneSided.links.empty());
    }
    for (PlayableConnection& input : m_Connections->m_Inputs)
    {
        if (IsPlayable(input.playable))
        {
            // The far end is matched by address, not by port number, because a link does not store
            // which port it uses on the other side.
            for (PlayableConnection& theirs : input.playable->m_Connections->m_Outputs)
            {
                if (theirs.playable == this)
                    theirs.playable = nullptr;
            }
        }
        input.playable = nullptr;
    }
    for (PlayableConnection& output : m_Connections->m_Outputs)
    {
        if (IsPlayable(output.playable))
        {
            for (PlayableConnection& theirs : output.playable->m_Connections->m_Inputs)
            {
                if (theirs.playable == this)
                    theirs.playable = nullptr;
            }
        }
        output.playable = nullptr;
    }
}

// Static adapters with the signature the graph walker calls; they turn each visit into a virtual
// call on the node.
void Playable::PrepareFrameVisitor(const FrameData& frameData, Playable* playable, Playable* output, DirectorPlayer*, int, void*)
{
    playable->PrepareFrame(frameData, output);
}

void Playable::ProcessVisitor(const FrameData& frameData, Playable* playable, Playable*, DirectorPlayer* player, int port, void* userData)
{
    playable->Process(port, frameData, player, userData);
}
