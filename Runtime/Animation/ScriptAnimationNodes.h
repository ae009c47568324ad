#pragma once
// The engine node behind a script animation playable, made for the script
// object and kept in its pointer field like any script playable's.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Bindings/PlayableNode.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace scriptanimationnodes
{
// A new node of type Node for self, stored in its field; null for a null
// script object.
template<class Node>
Node* AttachNewNode(MonoObject* self)
{
    if (self == nullptr)
        return nullptr;
    // A second call would lose the first node.
    if (Playable* earlier = bindings::PlayableNodeOf(self))
        earlier->ScheduleForDestruction();
    Node* node = NORVO_NEW(Node, kMemDirector)(self);
    bindings::SetPlayableNode(self, node);
    return node;
}

// The node of self when it is a Node; raises System.NullReferenceException
// "GetRef" for a null or released script object.
template<class Node>
Node& NodeOrRaise(MonoObject* self)
{
    Node* node = dynamic_cast<Node*>(bindings::PlayableNodeOf(self));
    if (node == nullptr)
        Scripting::RaiseNullException("GetRef");
    return *node;
}
} // namespace scriptanimationnodes
