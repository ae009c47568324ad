/*
 * Fills the built-in shader vectors that depend on time and colour space.
 * UpdateGlobalShaderProperties gathers the clock values and the active colour space and passes
 * them to WriteGlobalShaderProperties, which computes the vectors from its arguments alone and
 * stores them in the device's built-in parameter values.
 */
#include "Runtime/Shaders/ShaderImpl/GlobalShaderProperties.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    const float kPi = 3.1415927f;

    // A hitch or a stall must not make time-based shader effects jump.
    float LimitDeltaTime(float deltaTime)
    {
        // The lower bound also keeps the reciprocals finite: a delta of 0 becomes 0.005, giving
        // 200, and a one-second stall becomes 0.2, giving 5.
        return std::min(std::max(deltaTime, 0.005f), 0.2f);
    }

    float FloatFromBits(uint32_t bits)
    {
        // Copying the bytes reinterprets the bits without breaking the aliasing rules, so the
        // constant is exact to the last bit.
        float value;
        memcpy(&value, &bits, sizeof(value));
        return value;
    }
}

void WriteGlobalShaderProperties(BuiltinShaderParamValues& values, float t, float deltaTime, float smoothDeltaTime,
                                 ColorSpace colorSpace)
{
    const float dt = LimitDeltaTime(deltaTime);
    const float sdt = LimitDeltaTime(smoothDeltaTime);
    values.SetVectorParam(kShaderVecTime, Vector4f(t * 0.05f, t, t * 2.0f, t * 3.0f));
    values.SetVectorParam(kShaderVecSinTime, Vector4f(sinf(t / 8.0f), sinf(t / 4.0f), sinf(t / 2.0f), sinf(t)));
    values.SetVectorParam(kShaderVecCosTime, Vector4f(cosf(t / 8.0f), cosf(t / 4.0f), cosf(t / 2.0f), cosf(t)));
    // Each multiple is wrapped separately. For t = 2 the result is about 2, 0.858, 2.858 and
    // 1.717.
    values.SetVectorParam(kShaderVecPiTime, Vector4f(fmodf(t, kPi), fmodf(t * 2.0f, kPi), fmodf(t * 3.0f, kPi),
                                                     fmodf(t * 4.0f, kPi)));
    values.SetVectorParam(kShaderVecNorvoDeltaTime, Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt));

    // Any other colour space takes the gamma values.
    const bool linear = colorSpace == kColorSpaceLinear;
    const float grey = linear ? 0.21404114f : 0.5f;
    const float twice = linear ? 4.5947938f : 2.0f;
    // Linear: a little below 0.04, as the value is converted from gamma space.
    const float dielectric = linear ? FloatFromBits(0x3D23D706u) : 0.2209163f;
    values.SetVectorParam(kShaderVecNorvoColorSpaceGrey, Vector4f(grey, grey, grey, 0.5f));
    values.SetVectorParam(kShaderVecNorvoColorSpaceDouble, Vector4f(twice, twice, twice, 2.0f));
    values.SetVectorParam(kShaderVecNorvoColorSpaceDielectricSpec,
                          Vector4f(dielectric, dielectric, dielectric, 1.0f - dielectric));
    // The fourth component differs as well: 1 for linear, 0 for gamma.
    values.SetVectorParam(kShaderVecNorvoColorSpaceLuminance,
                          linear ? Vector4f(0.03968192f, 0.45802179f, 0.0060965396f, 1.0f)
                                 : Vector4f(0.22f, 0.707f, 0.071f, 0.0f));
}

// A negative time asks for the time since the level was loaded; zero or more is used as given.
void UpdateGlobalShaderProperties(float time)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const TimeManager* timeManager = GetTimeManagerPtr();
    float t = time;
    if (t < 0.0f)
        t = timeManager != nullptr ? float(timeManager->GetTimeSinceLevelLoad()) : 0.0f;
    // Without a time manager both deltas are 0, which the limit turns into 0.005.
    const float deltaTime = timeManager != nullptr ? timeManager->GetDeltaTime() : 0.0f;
    const float smoothDeltaTime = timeManager != nullptr ? timeManager->GetSmoothDeltaTime() : 0.0f;
    WriteGlobalShaderProperties(device->GetBuiltinParamValues(), t, deltaTime, smoothDeltaTime, GetActiveColorSpace());
}
