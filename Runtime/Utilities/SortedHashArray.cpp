/*
 * Defines the one profiler marker shared by sorts of all element types.
 */
#include "Runtime/Utilities/SortedHashArray.h"

ProfilerInformation gSortedHashArraySortMarker("SortedHashArray.sort", kGroupLighting, false);
