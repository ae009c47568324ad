#pragma once
// The profiler marker a physics task runs under: the physics kit's prefix
// and at most 127 characters of the task's name, in the physics group. One
// marker per name, kept for the life of the process.
struct ProfilerInformation;

// Null when the name is null or the table of names is full.
ProfilerInformation* PhysicsTaskMarker(const char* taskName);
