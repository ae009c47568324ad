/*
 * Keeps the links between playables and hands time, play state and data down to the inputs. A link
 * is stored twice, in the target's inputs and in the source's outputs, and Connect, Disconnect and
 * DetachFromNeighbours work on both ends. A node with a script object holds a handle to it and
 * queues itself for the manager's list; destruction is queued there too, and the manager detaches
 * the node before freeing it.
 */
#include "Runtime/Director/Playable.h"

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

// Address 1 is no real node and must never be followed; IsNode filters it out together with null.
Playable* const Playable::kPlayerMarker = reinterpret_cast<Playable*>(uintptr_t(1));

namespace
{
    bool IsNode(const Playable* playable) { return playable != nullptr && playable != Playable::kPlayerMarker; }
}

Playable::Playable(MonoObject* scriptObject) : m_Outputs(1, nullptr)
{
    if (scriptObject == nullptr)
        return;
    m_ScriptHandle = scripting_gchandle_new(scriptObject);
    GetDirectorManager().ScheduleForInsertion(this);
}

Playable::~Playable() { DeallocateResources(); }

void Playable::SetTime(double time)
{
    for (const Connection& input : m_Inputs)
    {
        if (IsNode(input.playable))
            input.playable->SetTime(time);
    }
}

void Playable::SetPlayState(int state)
{
    // The recursion ends at nodes without connected inputs, so the graph must be free of cycles. A
    // node reached by two paths is set twice, to the same value.
    m_PlayState = state;
    for (const Connection& input : m_Inputs)
    {
        if (IsNode(input.playable))
            input.playable->SetPlayState(state);
    }
}

void Playable::SetData(uint64_t key, void* data)
{
    for (const Connection& input : m_Inputs)
    {
        if (IsNode(input.playable))
            input.playable->SetData(key, data);
    }
}

void Playable::DeallocateResources()
{
    if (m_ScriptHandle != 0)
        scripting_gchandle_free(m_ScriptHandle);
    // Zero means no handle, which makes a second call harmless.
    m_ScriptHandle = 0;
}

bool Playable::SetInputConnection(Playable* source, int port)
{
    if (port == -1)
    {
        m_Inputs.push_back(Connection{source, 1.0f});
        return true;
    }
    // Replacing changes the source alone and keeps the port's weight. With two inputs, ports 0 and
    // 1 pass and 2 fails.
    if (port < 0 || size_t(port) >= m_Inputs.size() || m_Inputs[size_t(port)].playable == kPlayerMarker)
        return false;
    m_Inputs[size_t(port)].playable = source;
    return true;
}

bool Playable::SetOutputConnection(Playable* target, int port)
{
    // Unlike on the input side, -1 does not append: it means output 0.
    if (port == -1)
        port = 0;
    if (port < 0 || size_t(port) >= m_Outputs.size())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    Playable*& output = m_Outputs[size_t(port)];
    if (output != nullptr && output != kPlayerMarker)
    {
        ErrorString(Format("Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect it first", port));
        return false;
    }
    output = target;
    return true;
}

bool Playable::Connect(Playable* source, Playable* target, int sourceOutputPort, int targetInputPort)
{
    // The input side goes first, so a bad input port leaves the source untouched. A refusal by the
    // source comes after the target's input has been written.
    if (target != nullptr && !target->SetInputConnection(source, targetInputPort))
        return false;
    if (source != nullptr)
        return source->SetOutputConnection(target, sourceOutputPort);
    return true;
}

void Playable::Disconnect(Playable* target, int port)
{
    if (target == nullptr)
        return;
    // The cast turns -1 into 4294967295, so one comparison rejects negative ports too.
    if (uint32_t(port) >= target->m_Inputs.size())
    {
        ErrorString(Format("Attempt to disconnect invalid input (%d)", port));
        return;
    }
    Connection& input = target->m_Inputs[size_t(port)];
    if (IsNode(input.playable) && !input.playable->m_Outputs.empty())
        input.playable->m_Outputs[0] = nullptr;
    input.playable = nullptr;
}

void Playable::ClearInputs()
{
    // Disconnect empties ports without removing them, so the size holds still during the loop.
    for (size_t port = 0; port < m_Inputs.size(); ++port)
        Disconnect(this, int(port));
    m_Inputs.clear();
    m_Outputs.clear();
}

void Playable::SetInputWeight(int port, float weight)
{
    if (weight < 0.0f || uint32_t(port) >= m_Inputs.size())
        return;
    m_Inputs[size_t(port)].weight = weight;
}

float Playable::GetInputWeight(int port) const
{
    // Negative weights are never stored, so -1 can only mean a missing port.
    return uint32_t(port) < m_Inputs.size() ? m_Inputs[size_t(port)].weight : -1.0f;
}

MonoObject* Playable::GetScriptInstance(const Playable* playable)
{
    if (!IsNode(playable) || playable->m_ScriptHandle == 0)
        return nullptr;
    return scripting_gchandle_get_target(playable->m_ScriptHandle);
}

void Playable::ScheduleForDestruction() { GetDirectorManager().ScheduleForDestruction(this); }

void Playable::DetachFromNeighbours()
{
    for (Connection& input : m_Inputs)
    {
        // Only entries naming this node are emptied, so a neighbour's other links stay, and its
        // ports keep their numbers.
        if (IsNode(input.playable))
            std::replace(input.playable->m_Outputs.begin(), input.playable->m_Outputs.end(), this, static_cast<Playable*>(nullptr));
        input.playable = nullptr;
    }
    for (Playable*& output : m_Outputs)
    {
        if (IsNode(output))
        {
            for (Connection& theirs : output->m_Inputs)
            {
                if (theirs.playable == this)
                    theirs.playable = nullptr;
            }
        }
        output = nullptr;
    }
}
