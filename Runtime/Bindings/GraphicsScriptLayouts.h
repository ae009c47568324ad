#pragma once
// The engine assembly's records that the Graphics calls read by layout:
// InternalDrawTextureArguments and RenderBuffer. They are checked against the
// native records after every assembly load; a call whose record differs
// reads nothing from it.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

#include <cstdint>

// Two object references, 8 bytes each on this host.
struct GraphicsDrawTextureArguments
{
    Rectf screenRect;
    MonoObject* texture;
    Rectf sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    ColorRGBA32 color;
    MonoObject* material;
};

// Registers the check with the assembly loads; once is enough.
void RegisterGraphicsScriptLayoutCheck();
// Checks the given managed types (null: missing) and logs each difference.
void CheckGraphicsScriptLayouts(MonoClass* drawTextureArguments, MonoClass* renderBuffer);
// Checked against the loaded engine assembly on first use after a load.
bool GraphicsDrawTextureLayoutMatches();
bool GraphicsRenderBufferLayoutMatches();
