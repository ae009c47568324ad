#include "Runtime/Profiler/MonoProfilerSamples.h"

int mono_profiler_begin(MonoMethod*, MonoClass*, MonoObject*)
{
    return -1;
}

void mono_profiler_end(int)
{
}
