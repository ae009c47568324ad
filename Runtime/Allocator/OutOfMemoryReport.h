#pragma once
// The report written when an allocator fails. OutOfMemoryError itself is
// declared with the memory manager.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/String.h"

// Appends "Memory overview" and one usage line per allocator of the list.
void PrintShortMemoryStats(core::string& report, const MemLabelId& label);
