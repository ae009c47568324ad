#pragma once
// The two kernel families of CPU skinning. SkinMesh is the scalar reference and
// writes exactly the deformed channels; SkinMeshMathLib is four floats wide and
// writes 16 bytes per channel (the fourth float taken from the source).
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"

template<int bones, bool normals, bool tangents>
void SkinGeneric(SkinMeshInfo& info);
template<int bones, bool normals, bool tangents>
void SkinGenericMathLib(SkinMeshInfo& info);

void SkinMesh(SkinMeshInfo& info);
void SkinMeshMathLib(SkinMeshInfo& info);

// True when every bone index of the record is below its bone count.
bool SkinMeshInfoBoneIndicesValid(const SkinMeshInfo& info);
