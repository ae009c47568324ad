#pragma once
// While a recorder is set, scripting_add_internal_call hands each name and
// function to it instead of the runtime, so a test can see what a
// registration function registers without touching the runtime's table.

typedef void (*InternalCallRecorderFunc)(const char* name, const void* function, void* userData);

// A null recorder restores normal registration.
void scripting_set_internal_call_recorder(InternalCallRecorderFunc recorder, void* userData);
