#pragma once
// Start and end of script function instrumentation in the player: the
// manager's instance, the script runtime's compilation callbacks and the
// answers to the host's instrumentation messages.
namespace profiler
{
    void InitializeProfilerInstrumentation();
    void CleanupProfilerInstrumentation();
    // Answers the host's instrumentation messages through the instance.
    void InstallInstrumentationConnectionProviders();
}
