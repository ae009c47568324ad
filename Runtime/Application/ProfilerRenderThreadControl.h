#pragma once
// Sends the profiler's render-thread commands through the graphics device,
// which sits above the profiler; the player core installs it at start-up.
void InstallProfilerRenderThreadControl();
