#pragma once
// Render targets that scripts name through RenderBuffer values: checks,
// the set-up made active, and the surfaces a script may reach at all.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScriptingRenderBuffer.h"

struct RenderSurfaceBase;

// Raises the script's ArgumentException for buffers that cannot make a set-up.
void CheckRenderBuffersFromScript(unsigned count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth);

// The full set-up: the action arrays hold colourLoadCount and
// colourStoreCount entries; colour buffers past them get action 0.
void SetRenderTargetFromScript(unsigned long count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth,
                               int mipLevel, int cubeFace, const int* colorLoadActions, unsigned long colorLoadCount,
                               const int* colorStoreActions, unsigned long colorStoreCount, int depthLoadAction,
                               int depthStoreAction);

// The simple set-up takes the actions stored on the surfaces and resets them.
void SetRenderTargetFromScript(unsigned long count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth,
                               int mipLevel, int cubeFace);
