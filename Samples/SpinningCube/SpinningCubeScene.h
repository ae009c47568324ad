#pragma once
// The spinning-cube sample: a camera, a directional light and a lit cube
// that the Spinner script turns. Writes the scene file and its shared
// assets into a data folder.
#include "Runtime/AI/Internal/NavMeshParams.h"
#include "Samples/Shared/SampleSceneWriting.h"
#include "Samples/Shared/SampleShaderSources.h"

#include <string>
#include <vector>

class Mesh;

struct SpinnerSettings
{
    float degreesPerSecond = 45.0f;
    // 0 runs until the window is closed.
    float quitAfterSeconds = 0.0f;
    // Empty takes no screenshot.
    std::string screenshotPath;
    float screenshotAfterSeconds = 1.0f;
    // 0 or more: the quit is System.Environment.Exit with this code.
    int exitCode = -1;
    // Above 0: the script's update never returns from then on.
    float hangAfterSeconds = 0.0f;
    // Above 0: the screen mode the script asks for in its first frame.
    int resolutionWidth = 0;
    int resolutionHeight = 0;
    bool resolutionFullScreen = false;
    // Above 0: the frames a second the script paces the frames to.
    int targetFrameRate = 0;
    // 0 or more: the distance between the camera's eyes in stereo, instead
    // of the camera's default.
    float stereoSeparation = -1.0f;
};

using SpinningCubeSources = SampleShaderSources;

// Baked navigation for the scene: tile blobs and the bake parameters they
// were made for. Without tiles the scene has none.
struct SampleNavigation
{
    std::vector<std::vector<unsigned char>> tiles;
    // Tiles 10 wide for agents of radius 0.5, height 2 and climb 0.5.
    NavMeshParams params{10.0f, 2.0f, 0.5f, 0.5f, 0.2f};
};

// Objects beside the cube that only the camera's built-ins place and shade
// (ViewProbes.shader, ViewProbesVertexLit.shader, ViewProbes.glsl of the
// sample's folder): a caster pushed along its normals, a billboard, a cube
// shaded by its rebuilt eye depth and a vertex-lit cube. Empty texts add none.
struct ViewProbeShaders
{
    std::string shader;
    std::string vertexLitShader;
    std::string glsl;
};

// Writes "level0" and "sharedassets0.assets" into the folder; with
// navigation, the scene's settings name a data asset in the shared assets.
// The shaders shipped: the lit one, "Hidden/BlitCopy" (which the split VR
// device composes the eyes with) and the view probes' when asked.
bool WriteSpinningCubeScene(const std::string& dataFolder, const SpinningCubeSources& sources,
                            const SpinnerSettings& spinner, const SampleNavigation& navigation = SampleNavigation(),
                            const ViewProbeShaders& viewProbes = ViewProbeShaders(),
                            SampleShippedShaders* shipped = nullptr);

// The sample's cube mesh, made by code (the caller destroys it): what the
// benchmark's plain GL loop draws beside the sample.
Mesh* MakeSpinningCubeMesh();
