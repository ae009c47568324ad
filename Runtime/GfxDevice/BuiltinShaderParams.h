/*
 * Numbers the built-in vectors, matrices and texture environments, and stores their current values
 * in arrays indexed by those numbers. The same numbers, with a tag in the top two bits, can stand
 * in for a property name, which is how a lookup tells a built-in from an ordinary property.
 * Readers reach the current BuiltinShaderParamValues through a provider function rather than a
 * fixed global. Per-object matrices are kept apart: BuiltinShaderParamIndices holds no values for
 * them, only the places where a program expects them.
 */
#pragma once
// The built-in shader values the engine feeds by name: their numbering, the
// device's table of current values, and where a program wants the
// per-object matrices.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderImpl/TexEnv.h"
#include <cstdint>

// The numbering is fixed: compiled shaders and the tagged property names
// index by it.
enum ShaderBuiltinInstanceMatrixParam : int32_t
{
    kShaderInstanceMatGLStateMatrixMvp = 0,
    kShaderInstanceMatGLStateMatrixModelview0 = 1,
    kShaderInstanceMatObject2World = 2,
    kShaderInstanceMatWorld2Object = 3,
    kShaderInstanceMatGLStateMatrixTransposeModelview0 = 4,
    kShaderInstanceMatGLStateMatrixInvtransModelview0 = 5,
    // Sizes BuiltinShaderParamIndices::mat and the matching name table, so a new entry goes before
    // it together with its name.
    kShaderInstanceMatCount = 6,
};
// Indexes the vector array of BuiltinShaderParamValues. The vector name table lists its names in
// this same order, so an entry and its name have to be added or moved together.
enum BuiltinShaderVectorParam : int32_t
{
    // The eight entries of each light group must stay consecutive: code reaches a light by adding
    // its number to the first entry, so light 3's colour is 0 + 3 and its position is 8 + 3 = 11.
    kShaderVecNorvoLightColor0 = 0,
    kShaderVecNorvoLightColor1 = 1,
    kShaderVecNorvoLightColor2 = 2,
    kShaderVecNorvoLightColor3 = 3,
    kShaderVecNorvoLightColor4 = 4,
    kShaderVecNorvoLightColor5 = 5,
    kShaderVecNorvoLightColor6 = 6,
    kShaderVecNorvoLightColor7 = 7,
    kShaderVecNorvoLightPosition0 = 8,
    kShaderVecNorvoLightPosition1 = 9,
    kShaderVecNorvoLightPosition2 = 10,
    kShaderVecNorvoLightPosition3 = 11,
    kShaderVecNorvoLightPosition4 = 12,
    kShaderVecNorvoLightPosition5 = 13,
    kShaderVecNorvoLightPosition6 = 14,
    kShaderVecNorvoLightPosition7 = 15,
    kShaderVecNorvoSpotDirection0 = 16,
    kShaderVecNorvoSpotDirection1 = 17,
    kShaderVecNorvoSpotDirection2 = 18,
    kShaderVecNorvoSpotDirection3 = 19,
    kShaderVecNorvoSpotDirection4 = 20,
    kShaderVecNorvoSpotDirection5 = 21,
    kShaderVecNorvoSpotDirection6 = 22,
    kShaderVecNorvoSpotDirection7 = 23,
    kShaderVecNorvoLightAtten0 = 24,
    kShaderVecNorvoLightAtten1 = 25,
    kShaderVecNorvoLightAtten2 = 26,
    kShaderVecNorvoLightAtten3 = 27,
    kShaderVecNorvoLightAtten4 = 28,
    kShaderVecNorvoLightAtten5 = 29,
    kShaderVecNorvoLightAtten6 = 30,
    kShaderVecNorvoLightAtten7 = 31,
    kShaderVecNorvoVertexLightParams = 32,
    kShaderVecGLStateLightmodelAmbient = 33,
    kShaderVecWorldSpaceLightPos0 = 34,
    kShaderVecLightColor0 = 35,
    kShaderVecWorldSpaceCameraPos = 36,
    kShaderVecNorvoWorldTransformParams = 37,
    kShaderVecProjectionParams = 38,
    kShaderVecScreenParams = 39,
    kShaderVecZBufferParams = 40,
    kShaderVecNorvoOrthoParams = 41,
    kShaderVecLightPositionRange = 42,
    kShaderVecNorvoAmbient = 43,
    kShaderVecNorvoLightmapFade = 44,
    kShaderVecShadowOffsets0 = 45,
    kShaderVecShadowOffsets1 = 46,
    kShaderVecShadowOffsets2 = 47,
    kShaderVecShadowOffsets3 = 48,
    kShaderVecLightShadowData = 49,
    kShaderVecNorvoLightShadowBias = 50,
    kShaderVecLightSplitsNear = 51,
    kShaderVecLightSplitsFar = 52,
    kShaderVecNorvoShadowSplitSpheres0 = 53,
    kShaderVecNorvoShadowSplitSpheres1 = 54,
    kShaderVecNorvoShadowSplitSpheres2 = 55,
    kShaderVecNorvoShadowSplitSpheres3 = 56,
    kShaderVecNorvoShadowSplitSqRadii = 57,
    kShaderVecNorvoShadowCascadeScales = 58,
    kShaderVecNorvoShadowFadeCenterAndType = 59,
    kShaderVecNorvoLODFade = 60,
    kShaderVecNorvoLightmapST = 61,
    kShaderVecNorvoDynamicLightmapST = 62,
    kShaderVecNorvoSHAr = 63,
    kShaderVecNorvoSHAg = 64,
    kShaderVecNorvoSHAb = 65,
    kShaderVecNorvoSHBr = 66,
    kShaderVecNorvoSHBg = 67,
    kShaderVecNorvoSHBb = 68,
    kShaderVecNorvoSHC = 69,
    kShaderVecTime = 70,
    kShaderVecSinTime = 71,
    kShaderVecCosTime = 72,
    kShaderVecPiTime = 73,
    kShaderVecNorvoDeltaTime = 74,
    kShaderVecNorvo4LightPosX0 = 75,
    kShaderVecNorvo4LightPosY0 = 76,
    kShaderVecNorvo4LightPosZ0 = 77,
    kShaderVecNorvo4LightAtten0 = 78,
    kShaderVecNorvoFogStart = 79,
    kShaderVecNorvoFogEnd = 80,
    kShaderVecNorvoFogDensity = 81,
    kShaderVecNorvoFogColor = 82,
    kShaderVecNorvoFogParams = 83,
    kShaderVecNorvoColorSpaceGrey = 84,
    kShaderVecNorvoColorSpaceDouble = 85,
    kShaderVecNorvoColorSpaceLuminance = 86,
    kShaderVecNorvoNPOTScale = 87,
    kShaderVecNorvoCameraWorldClipPlanes0 = 88,
    kShaderVecNorvoCameraWorldClipPlanes1 = 89,
    kShaderVecNorvoCameraWorldClipPlanes2 = 90,
    kShaderVecNorvoCameraWorldClipPlanes3 = 91,
    kShaderVecNorvoCameraWorldClipPlanes4 = 92,
    kShaderVecNorvoCameraWorldClipPlanes5 = 93,
    kShaderVecNorvoAmbientSky = 94,
    kShaderVecNorvoAmbientEquator = 95,
    kShaderVecNorvoAmbientGround = 96,
    kShaderVecNorvoColorSpaceDielectricSpec = 97,
    kShaderVecPlanarReflection0 = 98,
    kShaderVecPlanarReflection1 = 99,
    kShaderVecPlanarReflection2 = 100,
    kShaderVecPlanarReflectionTangent0 = 101,
    kShaderVecPlanarReflectionTangent1 = 102,
    kShaderVecPlanarReflectionTangent2 = 103,
    kShaderVecPlanarReflectionBiTangent0 = 104,
    kShaderVecPlanarReflectionBiTangent1 = 105,
    kShaderVecPlanarReflectionBiTangent2 = 106,
    kShaderVecNorvoSpecCube0HDR = 107,
    kShaderVecNorvoSpecCube0BoxMax = 108,
    kShaderVecNorvoSpecCube0BoxMin = 109,
    kShaderVecNorvoSpecCube0ProbePosition = 110,
    kShaderVecNorvoSpecCube1HDR = 111,
    kShaderVecNorvoSpecCube1BoxMax = 112,
    kShaderVecNorvoSpecCube1BoxMin = 113,
    kShaderVecNorvoSpecCube1ProbePosition = 114,
    kShaderVecNorvoBillboardNormal = 115,
    kShaderVecNorvoBillboardTangent = 116,
    kShaderVecNorvoBillboardCameraParams = 117,
    // One past the last vector, used as an array size and a loop bound; it is not itself a
    // parameter.
    kShaderVecCount = 118,
};
// A numbering of its own, starting again at 0: the value 2 means one thing here and another among
// the vectors, so an index is only meaningful together with its kind.
enum BuiltinShaderMatrixParam : int32_t
{
    kShaderMatNorvoMatrixV = 0,
    kShaderMatGLStateMatrixProjection = 1,
    kShaderMatNorvoMatrixVP = 2,
    kShaderMatWorldToCamera = 3,
    kShaderMatCameraToWorld = 4,
    // Also reached by the names norvo_World2Shadow and norvo_World2Shadow0, which the name lookup
    // maps to this entry.
    kShaderMatWorld2Shadow = 5,
    kShaderMatWorld2Shadow1 = 6,
    kShaderMatWorld2Shadow2 = 7,
    kShaderMatWorld2Shadow3 = 8,
    kShaderMatNorvoLightmapMatrix = 9,
    kShaderMatProjector = 10,
    kShaderMatProjectorDistance = 11,
    kShaderMatProjectorClip = 12,
    kShaderMatGUIClipTextureMatrix = 13,
    kShaderMatLightMatrix0 = 14,
    kShaderMatNorvoCameraProjection = 15,
    kShaderMatNorvoCameraInvProjection = 16,
    kShaderMatCount = 17,
};
// Texture environments have their own numbering too, matched by position to their name table.
enum BuiltinShaderTexEnvParam : int32_t
{
    kShaderTexEnvWhite = 0,
    kShaderTexEnvBlack = 1,
    kShaderTexEnvRed = 2,
    // The two spellings, here and for the ramps below, are separate entries with separate slots:
    // setting one does not set the other.
    kShaderTexEnvGray = 3,
    kShaderTexEnvGrey = 4,
    kShaderTexEnvGrayscaleRamp = 5,
    kShaderTexEnvGreyscaleRamp = 6,
    kShaderTexEnvBump = 7,
    kShaderTexEnvBlackCube = 8,
    kShaderTexEnvLightmap = 9,
    kShaderTexEnvNorvoLightmap = 10,
    kShaderTexEnvNorvoLightmapInd = 11,
    kShaderTexEnvNorvoDynamicLightmap = 12,
    kShaderTexEnvNorvoDynamicDirectionality = 13,
    kShaderTexEnvNorvoDynamicNormal = 14,
    kShaderTexEnvDitherMaskLOD = 15,
    kShaderTexEnvDitherMaskLOD2D = 16,
    kShaderTexEnvNorvoRandomRotation16 = 17,
    kShaderTexEnvNorvoNHxRoughness = 18,
    kShaderTexEnvNorvoSpecCube0 = 19,
    kShaderTexEnvNorvoSpecCube1 = 20,
    kShaderTexEnvPlanarReflectionTex0 = 21,
    kShaderTexEnvPlanarReflectionTex1 = 22,
    kShaderTexEnvPlanarReflectionTex2 = 23,
    kShaderTexEnvCount = 24,
};
// Tags that mark a property name as a built-in index.
enum : uint32_t
{
    // The kind sits in the top two bits and leaves 30 bits for the index. Vector 61 becomes
    // 0x4000003D, matrix 2 becomes 0x80000002 and texture environment 7 becomes 0xC0000007.
    kBuiltinVectorTag = 0x40000000u,
    kBuiltinMatrixTag = 0x80000000u,
    kBuiltinTexEnvTag = 0xC0000000u,
    // Same value as the texture environment tag, which contains the bits of both other tags. To
    // tell the kinds apart, mask the index and compare the result for equality; testing a single
    // bit is not enough.
    kBuiltinTagMask = 0xC0000000u,
};

// Any index above 0x3FFFFFFF (unsigned), -1 excepted, names a built-in.
inline bool IsBuiltinPropertyNameIndex(int32_t index)
{
    // The comparison is unsigned because matrix and texture environment tags make the signed value
    // negative. As unsigned, -1 is 0xFFFFFFFF and would pass for a texture environment, hence the
    // separate test. 0x3FFFFFFF is the largest ordinary index and 0x40000000 the first built-in
    // one.
    return index != -1 && (uint32_t)index > 0x3FFFFFFFu;
}

// One full set of built-in values, held by value. Each accessor indexes its array directly, so the
// argument has to be a real parameter and not one of the Count entries.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues();

    // Returns a reference into the table, not a snapshot: a later set of the same parameter shows
    // through it, and it lasts only as long as this object.
    const Vector4f& GetVectorParam(BuiltinShaderVectorParam param) const { return m_VectorParams[param]; }
    const Matrix4x4f& GetMatrixParam(BuiltinShaderMatrixParam param) const { return m_MatrixParams[param]; }
    const Prismal::TexEnv& GetTexEnvParam(BuiltinShaderTexEnvParam param) const { return m_TexEnvParams[param]; }
    // For changing a value in place, such as a single component, without copying the whole value
    // out and back.
    Vector4f& GetWritableVectorParam(BuiltinShaderVectorParam param) { return m_VectorParams[param]; }
    Matrix4x4f& GetWritableMatrixParam(BuiltinShaderMatrixParam param) { return m_MatrixParams[param]; }
    Prismal::TexEnv& GetWritableTexEnvParam(BuiltinShaderTexEnvParam param) { return m_TexEnvParams[param]; }

    void SetVectorParam(BuiltinShaderVectorParam param, const Vector4f& value) { m_VectorParams[param] = value; }
    void SetMatrixParam(BuiltinShaderMatrixParam param, const Matrix4x4f& value) { m_MatrixParams[param] = value; }
    void SetTexEnvParam(BuiltinShaderTexEnvParam param, const Prismal::TexEnv& value) { m_TexEnvParams[param] = value; }

private:
    Vector4f m_VectorParams[kShaderVecCount];
    Matrix4x4f m_MatrixParams[kShaderMatCount];
    Prismal::TexEnv m_TexEnvParams[kShaderTexEnvCount];
};

// The built-in values shader-property lookups read: the current device's,
// installed by the device layer; null while no device exists.
typedef const BuiltinShaderParamValues* (*BuiltinShaderParamValuesFunc)();
// Returns the provider it replaces.
BuiltinShaderParamValuesFunc SetBuiltinShaderParamValuesProvider(BuiltinShaderParamValuesFunc provider);
// Also null when no provider has been installed, so check the result before use. The provider is
// asked on every call, so the answer can change between calls.
const BuiltinShaderParamValues* GetCurrentBuiltinShaderParamValues();

// Where one GPU program wants each per-object matrix.
struct BuiltinShaderParamIndices
{
    // The defaults describe a matrix the program does not use.
    struct MatrixParamData
    {
        // Negative while the program does not take this matrix; HasMatrixParams looks at nothing
        // else.
        int32_t gpuIndex = -1;
        // Stored in 16 bits; CheckMatrixParam narrows the int it is given.
        int16_t rows = 0;
        int16_t cols = 0;
        int32_t cbKey = 0;
    };

    // Indexed by ShaderBuiltinInstanceMatrixParam, so mat[kShaderInstanceMatObject2World] is entry
    // 2.
    MatrixParamData mat[kShaderInstanceMatCount];

    // Fills the entry of an instance-matrix name and answers true; any other
    // name changes nothing.
    bool CheckMatrixParam(const char* name, int gpuIndex, int rows, int cols, int cbKey);
    // Whether at least one entry has been given a location. False for a fresh object, so a caller
    // can skip per-object matrix work for such a program.
    bool HasMatrixParams() const;
};
