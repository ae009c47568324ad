#pragma once
// The profiler calls every subsystem makes. They do nothing until the
// profiler installs its hook table at start-up; a hook left null stays a no-op.
#include "Runtime/Core/Hook.h"
#include "Runtime/Profiler/ProfilerInformation.h"

class Object;

// Bit set choosing what a frame profiles.
typedef int ProfilerMode;
enum ProfilerModeFlags
{
    kModeEnabled = 1,
    kModePlaying = 2,
    kModeDeepScripts = 4,
    kModeEditing = 8,
    kModeGPU = 16
};

struct ProfilerHooks
{
    void (*beginObject)(ProfilerInformation* information, const Object* object);
    void (*end)();
    void (*initializeThread)(const char* groupName, const char* threadName);
    void (*cleanupThread)();
    void (*setActiveSeparateThread)(bool active);
    void (*beginFrameSeparateThread)(ProfilerMode mode);
    void (*endFrameSeparateThread)(int frameIndex);
};

// The table is used in place and must outlive its installation; null removes it.
extern HookSlot<const ProfilerHooks*> gProfilerHooks;

void profiler_begin_object(ProfilerInformation* information, const Object* object);
void profiler_end();
void profiler_initialize_thread(const char* groupName, const char* threadName);
void profiler_cleanup_thread();
void profiler_set_active_separate_thread(bool active);

// What the profiler asks the render thread to do, through the graphics
// device's profile control, and the parameter each takes.
enum ProfilerRenderThreadCommand
{
    kProfilerRenderBeginFrame = 0,  // the frame mode
    kProfilerRenderEndFrame = 1,  // the record's frame index
    kProfilerRenderSetActive = 2  // 1 or 0
};

void profiler_begin_frame_separate_thread(ProfilerMode mode);
void profiler_end_frame_separate_thread(int frameIndex);

// Opens a sample of the marker for the rest of the enclosing scope.
class ProfilerAutoObject
{
public:
    ProfilerAutoObject(ProfilerInformation* information, const Object* object) { profiler_begin_object(information, object); }
    ~ProfilerAutoObject() { profiler_end(); }
    ProfilerAutoObject(const ProfilerAutoObject&) = delete;
    ProfilerAutoObject& operator=(const ProfilerAutoObject&) = delete;
};

#define NORVO_PROFILER_CONCAT_(a, b) a##b
#define NORVO_PROFILER_CONCAT(a, b) NORVO_PROFILER_CONCAT_(a, b)
// PROFILER_AUTO(gMyMarker): samples the scope under the static marker gMyMarker.
#define PROFILER_AUTO(information) \
    ProfilerAutoObject NORVO_PROFILER_CONCAT(profilerAutoObject, __LINE__)(&(information), nullptr)
#define PROFILER_AUTO_OBJECT(information, object) \
    ProfilerAutoObject NORVO_PROFILER_CONCAT(profilerAutoObject, __LINE__)(&(information), object)
