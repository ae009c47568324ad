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

// The skinning matrix of one vertex: for two and four bones the weighted sum
// written into scratch (bottom row left alone), for one bone the bone's own
// matrix; null for any other count.
const Matrix4x4f* CalculateSkinPose(Matrix4x4f& scratch, int weightsPerVertex, const Matrix4x4f* boneMatrices,
                                    const int* boneIndex, const BoneInfluence2* influence2,
                                    const BoneInfluence* influence4);

// True when every bone index of the record is below its bone count.
bool SkinMeshInfoBoneIndicesValid(const SkinMeshInfo& info);
