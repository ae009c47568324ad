#pragma once
// The engine node behind a script Playable, kept in its native-pointer field
// (null before it is made and after it is released).
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace bindings
{
    Playable* PlayableNodeOf(MonoObject* playable);
    void SetPlayableNode(MonoObject* playable, Playable* node);

    // A new node of type Node for self, stored in its field; null for a null
    // script object.
    template<class Node>
    Node* AttachNewNode(MonoObject* self)
    {
        if (self == nullptr)
            return nullptr;
        // A second call would lose the first node.
        if (Playable* earlier = PlayableNodeOf(self))
            earlier->ScheduleForDestruction();
        Node* node = NORVO_NEW(Node, kMemDirector)(self);
        SetPlayableNode(self, node);
        return node;
    }

    // The node of self when it is a Node; raises System.NullReferenceException
    // "GetRef" for a null or released script object.
    template<class Node>
    Node& NodeOrRaise(MonoObject* self)
    {
        Node* node = dynamic_cast<Node*>(PlayableNodeOf(self));
        if (node == nullptr)
            Scripting::RaiseNullException("GetRef");
        return *node;
    }
}
