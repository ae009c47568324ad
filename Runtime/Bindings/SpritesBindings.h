#pragma once
// The sprite-creating call of the Sprites area, reachable from native tests.
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

// The null script object, as binding code spells it.
#ifndef SCRIPTING_NULL
#define SCRIPTING_NULL nullptr
#endif

// A new sprite from code, its script object returned; null without a
// texture. A rectangle outside the texture, or one with a NaN or infinite
// value, raises System.ArgumentException.
MonoObject* Sprite_CUSTOM_INTERNAL_CALL_Create(MonoObject* texture, const Rectf* rect, const Vector2f* pivot, float pixelsPerUnit,
                                               unsigned extrude, int meshType, const Vector4f* border);
