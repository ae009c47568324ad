#pragma once
// The soak scene: every frame its director adds what per-frame state feeds
// on, for the soak run to show that a long game stays as small and as fast
// as it started. A world-space canvas whose text changes every frame, meshes
// drawn without a camera, particle bursts, an animator whose controller is
// swapped every 100 frames (its clips tint the material of a row of
// renderers), objects instantiated and destroyed, downloads from the run's
// local server (among them an Ogg clip that plays while it arrives), and
// audio clips made, started and stopped.
#include "Samples/Shared/SampleSceneWriting.h"
#include "Samples/Shared/SampleShaderSources.h"

#include <string>

// The Ogg file the run's server trickles, in the data folder's
// "StreamingAssets".
extern const char* const kSoakStreamFile;

// Writes "level0", "sharedassets0.assets" and the streamed file into the
// folder, and says which shaders it shipped.
bool WriteSoakScene(const std::string& dataFolder, const SampleShaderSources& sources,
                    SampleShippedShaders* shipped = nullptr);
