#pragma once
// Memory that graphics drivers hold outside the engine's heaps (textures and
// buffers the devices create), registered so that the profiler can show it.
#include <cstddef>

// relatedID groups the memory in the profiler (a texture ID, say); 0 uses the
// object's address. A second registration of a live object is reported and
// still counted.
void register_external_gfx_allocation(void* object, size_t size, size_t relatedID, const char* file, int line);
// Objects that were never registered are ignored.
void register_external_gfx_deallocation(void* object, const char* file, int line);
