#pragma once
// Reading one shader property for a draw: a built-in name takes the current
// device's built-in value; any other name is looked up in the local sheet,
// then the global one. Each lookup reports where the value came from.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/TexEnv.h"

class BuiltinShaderParamValues;
class ShaderPropertySheet;

namespace shaderprops
{
    enum PropertySource
    {
        kSourceLocalSheet = 0,
        kSourceGlobalSheet = 1,
        kSourceBuiltin = 2,
        kSourceNoName = 3,
        kSourceNotFound = 4,
    };

    // index: the value offset in its sheet or the built-in index; -1 for
    // no name and not found.
    struct PropertyLocation
    {
        PropertySource source = kSourceNotFound;
        int index = -1;
    };

    // The values built-in names read: the current device's, or the defaults
    // of a new device while none exists.
    const BuiltinShaderParamValues& CurrentBuiltinValues();

    // Missing values read as zeros, the identity matrix or the default
    // texture environment of the asked dimension. builtins, when given, are
    // what CurrentBuiltinValues answers, fetched once by a caller that reads
    // many values.
    float GetFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global, Prismal::FastPropertyName name,
                   PropertyLocation& location, const BuiltinShaderParamValues* builtins = nullptr);
    Vector4f GetVector(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                       Prismal::FastPropertyName name, PropertyLocation& location,
                       const BuiltinShaderParamValues* builtins = nullptr);
    Matrix4x4f GetMatrix(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                         Prismal::FastPropertyName name, PropertyLocation& location,
                         const BuiltinShaderParamValues* builtins = nullptr);
    // dimension 5 (any) accepts a texture of every dimension.
    Prismal::TexEnv GetTexEnv(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                              Prismal::FastPropertyName name, TextureDimension dimension,
                              PropertyLocation& location);
    ComputeBufferID GetComputeBuffer(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                                     Prismal::FastPropertyName name, PropertyLocation& location);
}
