#pragma once
// The per-frame built-in time and colour-space shader values.
#include "Runtime/Math/ColorSpace.h"

class BuiltinShaderParamValues;

// time 0 or more is the shader time to use; a negative time takes the time
// since the last scene load. Writes the current device's built-in values;
// nothing happens without a device.
void UpdateGlobalShaderProperties(float time);

// The same values from explicit inputs: the shader time, the delta and
// smoothed delta times (each kept within 0.005 .. 0.2), the colour space
// (linear, or anything else for gamma).
void WriteGlobalShaderProperties(BuiltinShaderParamValues& values, float time, float deltaTime,
                                 float smoothDeltaTime, ColorSpace colorSpace);
