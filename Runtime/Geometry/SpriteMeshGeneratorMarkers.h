#pragma once
// Profiler markers of the sprite mesh generator's stages.
#include "Runtime/Profiler/ProfilerInformation.h"

extern ProfilerInformation gProfileTraceShape;
extern ProfilerInformation gProfileSimplify;
extern ProfilerInformation gProfileDecompose;
