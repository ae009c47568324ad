#pragma once
// The playground sample: boxes and a ball falling on a floor, a particle
// burst and a sound where the ball lands, a character whose animator changes
// state, a navigation agent that walks round an obstacle and a terrain
// patch with a tree under a wind zone, a weight lifted by a legacy
// Animation clip, driven and logged by its scripts.
// Writes the scene file and its shared assets into a data folder.
#include "Samples/Shared/SampleSceneWriting.h"
#include "Samples/Shared/SampleShaderSources.h"

#include <string>
#include <vector>

struct SampleListedShader;

// The game objects the scripts find by name.
extern const char* const kPlaygroundBallName;
extern const char* const kPlaygroundFloorName;
extern const char* const kPlaygroundBurstName;
extern const char* const kPlaygroundCharacterName;
extern const char* const kPlaygroundAgentName;
// The block whose animator tints its renderer, and its child block that no
// curve tints (tests find them by name).
extern const char* const kPlaygroundTintedName;
extern const char* const kPlaygroundTintedPlainName;

// Where the ball starts; it falls straight down on the floor, whose top is
// at height 0.
struct PlaygroundLayout
{
    float ballStartX = 1.5f;
    float ballStartY = 6.0f;
    float ballStartZ = -1.5f;
    float ballRadius = 0.5f;
    // At most ten.
    int boxCount = 3;
    // With a path, the director steps every frame by a fixed 1/30 s and
    // takes a screenshot there after that many frames.
    std::string screenshotPath;
    int screenshotAfterFrames = 90;
    // Off: the camera and the canvas are disabled, so the scene is stepped
    // (physics, animation, particles, scripts) but nothing is drawn.
    bool drawn = true;
};

// The sample's own texts of the shaders the terrain engine draws with: the
// terrain's first pass, the pass that adds further layers and the base
// map's, which the terrain looks up by name; the tree's shader and the
// billboard shader it names as its dependency. All are drawn by the lit
// shader's program. The billboard shader of far trees and the detail
// shaders, also looked up by name, are the built-in resource writer's.
struct PlaygroundTerrainShaders
{
    std::string firstPass;
    std::string addPass;
    std::string baseMap;
    std::string tree;
    std::string treeBillboard;
};

// Writes "level0" and "sharedassets0.assets" into the folder, and says which
// shaders it shipped.
bool WritePlaygroundScene(const std::string& dataFolder, const SampleShaderSources& sources,
                          const PlaygroundTerrainShaders& terrainShaders, const PlaygroundLayout& layout = PlaygroundLayout(),
                          SampleShippedShaders* shipped = nullptr);
