#pragma once
// Exact-class lookups by instance ID that never load, the meta pass of a
// material, and two debug colour makers.
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/dynamic_array.h"

class Object;
class MeshRenderer;
class Terrain;
class Light;
class LightProbeGroup;
class Mesh;
class Rand;
namespace Norvo { class Material; }
namespace Prismal { class Pass; }

Object* GetObjectFromInstanceId(int instanceID);
// The object only when its class is exactly the one named, else null.
MeshRenderer* GetRendererFromInstanceId(int instanceID);
Terrain* GetTerrainFromInstanceId(int instanceID);
Light* GetLightFromInstanceId(int instanceID);
LightProbeGroup* GetLightProbeGroupFromInstanceId(int instanceID);
MeshRenderer* GetRendererFromObject(Object* object);
Mesh* GetMeshFromObject(const Object* object);

// The highest-indexed "META" pass of the shader's active sub-shader, or
// null and -1.
void GetMetaShaderPass(const Norvo::Material& material, const Prismal::Pass*& pass, int& passIndex);
int GetMetaShaderPassIndex(const Norvo::Material& material);

// Channels from the low 23 bits of three draws; opaque; mixed half and half
// with mixWith when given.
ColorRGBAf GenerateRandomColor(Rand& rand, const ColorRGBAf* mixWith);
ColorRGBAf GenerateMixedColor(const ColorRGBA32& a, const ColorRGBAf& b);

namespace gi
{
    // The scene's light-probe groups in list order whose game object exists
    // and is active; out is emptied first.
    void ExtractLightProbeGroupsRuntime(dynamic_array<LightProbeGroup*>& groups);
}
