#pragma once
// Turns a camera's visible renderers into the opaque and transparent draw
// records of its render loop, one per material slot.
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include <cstdint>

struct ShaderReplaceData;

// Render queues come from files as ints; the records keep 16 bits.
int16_t SaturateRenderQueue(int queue);

// Appends to both lists of the loop, in node order. Uses the context's
// camera matrix, position and sort mode (PrepareFrame sets them).
void BuildRenderObjectLists(RenderLoop& loop, dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& replaceData);
