// Stand-in for the SH packing until the lighting caches land; the caches'
// own unit replaces this file.
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/LightingStateCaches.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

void SetSHConstants(ApplyBuiltinInstanceProperty& properties, const SphericalHarmonicsL2& sh)
{
    const float* s = sh.sh;
    Vector4f vectors[7];
    for (int c = 0; c < 3; ++c)
    {
        // Each channel holds nine consecutive coefficients, so green starts at index 9 and blue at
        // 18.
        const float* k = s + c * 9;
        vectors[c] = Vector4f(k[3], k[1], k[2], k[0] - k[6]);
        vectors[3 + c] = Vector4f(k[4], k[5], 3.0F * k[6], k[7]);
    }
    // Index 8 within each channel: 8, 9 + 8 and 18 + 8.
    vectors[6] = Vector4f(s[8], s[17], s[26], 1.0F);
    properties.ReservePropertyCount(7);
    for (int i = 0; i < 7; ++i)
    {
        // Relies on the seven SH parameters being consecutive in the enum, in the order in which
        // vectors was filled: three linear, three quadratic, then the shared one.
        const BuiltinShaderVectorParam param = BuiltinShaderVectorParam(kShaderVecNorvoSHAr + i);
        properties.GetBuiltinParamValues().SetVectorParam(param, vectors[i]);
        Prismal::FastPropertyName name;
        name.index = int32_t(0x40000000u + uint32_t(param));
        properties.SetVector(name, vectors[i]);
    }
}
