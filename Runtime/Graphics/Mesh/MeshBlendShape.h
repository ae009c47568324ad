#pragma once
// Operations on a mesh's blend-shape block and the CPU application of
// weighted frames to vertices.
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Math/Vector3.h"

struct SkinMeshInfo;

// Appends one frame's records from dense per-vertex deltas; only vertices
// with a delta longer than 0.00001 are stored. Normals and tangents may be null.
void SetBlendShapeVertices(const Vector3f* deltaVertices, const Vector3f* deltaNormals, const Vector3f* deltaTangents,
                           dynamic_array<BlendShapeVertex>& vertices, BlendShape& frame, int vertexCount);
// Expands one frame into dense arrays of vertexCount entries (records past
// them are left out). Normals and tangents may be null.
void GetBlendShapeVertices(Vector3f* deltaVertices, Vector3f* deltaNormals, Vector3f* deltaTangents,
                           const dynamic_array<BlendShapeVertex>& vertices, const BlendShape& frame, int vertexCount);
void InitializeChannel(const core::string& name, int frameIndex, int frameCount, BlendShapeChannel& channel);
// "" for an index outside the channels.
const char* GetChannelName(const BlendShapeData& data, int index);
// The first channel with that name (byte for byte) or hash; -1 for none.
int GetChannelIndex(const BlendShapeData& data, const char* name);
int GetChannelIndex(const BlendShapeData& data, uint32_t nameHash);
void ClearBlendShapes(BlendShapeData& data);
uint32_t CalculateBlendShapeNameHash(const char* name, size_t length);

// Adds the description's weighted channels to buffer, which already holds
// the source vertices. Channels that name frames outside the block are skipped.
void ApplyBlendShapes(const SkinMeshInfo& info, uint8_t* buffer);
// Adds one frame at weight (taken as at most 1; nothing at 0.0001 or below).
// Records naming a vertex past the description's vertex count are skipped.
void ApplyBlendShape(const BlendShape& frame, const dynamic_array<BlendShapeVertex>& vertices, float weight,
                     const SkinMeshInfo& info, uint8_t* buffer);
