/*
 * Holds one process-wide generator and hands out a reference, so callers share its state.
 */
#include "Runtime/Math/Random/Random.h"

#include <ctime>

static Rand gScriptingRand((uint32_t)time(nullptr));

Rand& GetScriptingRand()
{
    return gScriptingRand;
}
