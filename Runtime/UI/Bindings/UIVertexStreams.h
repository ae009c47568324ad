#pragma once
// Conversions between a script list of UI vertices and per-channel script
// lists. Every list and index is checked before anything is written, so a
// bad argument raises and changes no list.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

namespace UI
{
    struct UIVertexStreamLists
    {
        MonoObject* positions;
        MonoObject* colors;
        MonoObject* uv0S;
        MonoObject* uv1S;
        MonoObject* normals;
        MonoObject* tangents;
    };

    void SplitUIVertexStreams(MonoObject* vertices, const UIVertexStreamLists& streams);
    void SplitIndicesStreams(MonoObject* vertices, MonoObject* indices);
    void CreateUIVertexStream(MonoObject* vertices, const UIVertexStreamLists& streams, MonoObject* indices);
}
