#pragma once
// The OpenGL core device's part of the capability record; only that back end
// fills it.
#include <cstdint>

enum GfxDeviceLevelGL
{
    kGfxLevelUninitialized = 0,
    kGfxLevelES2 = 1,
    kGfxLevelES3 = 2,
    kGfxLevelES31 = 3,
    kGfxLevelES31AEP = 4,
    kGfxLevelCore21 = 5,
    kGfxLevelCore32 = 6,
    kGfxLevelCore45 = 13,
};

struct GraphicsCapsGLES
{
    enum { kMaxShaderPlatforms = 10 };

    GfxDeviceLevelGL featureLevel;
    // As the API reports them.
    int majorVersion;
    int minorVersion;
    // The shader platform names the running device accepts.
    const char* shaderPlatformNames[kMaxShaderPlatforms];
    int shaderPlatformCount;
    // Compatibility the context offers beyond its level: it can then run
    // OpenGL ES 2.0, ES 3.0 or ES 3.1 programs whatever its level.
    bool hasES2Compatibility;
    bool hasES3Compatibility;
    bool hasES31Compatibility;
};
