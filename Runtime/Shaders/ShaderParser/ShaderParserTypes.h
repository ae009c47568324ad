#pragma once
// Small enums of the graphics device layer and of shader programs that the
// parse tree records. The device layer will own the channel, component and
// parameter types; until it provides them they live here, in one header, so
// they can be swapped for the device's own in one place.
#include <cstdint>
#include <string>

enum ShaderChannel : int32_t
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
    kShaderChannelCount = 8,
};

enum VertexComponent : int32_t
{
    kVertexCompNone = -1,
    kVertexCompVertex = 0,
    kVertexCompColor = 1,
    kVertexCompNormal = 2,
    kVertexCompTexCoord = 3,
    kVertexCompTexCoord0 = 4,
    kVertexCompTexCoord7 = 11,
    kVertexCompAttrib0 = 12,
    kVertexCompAttrib15 = 27,
    kVertexCompCount = 28,
};

enum ShaderParamType : int32_t
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamHalf = 3,
    kShaderParamShort = 4,
};

// Stage of a program; slot 0 holds nothing.
enum ShaderType : int32_t
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
    kShaderTypeCount = 6,
};

// The text form never sets a program type; serialized programs do.
enum ShaderGpuProgramType : int32_t
{
    kShaderGpuProgramUnknown = 0,
};

// "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1" to "TEXCOORD3",
// "TANGENT", compared after upper-casing a to z; anything else is none.
ShaderChannel GetShaderChannelFromName(const std::string& name);
