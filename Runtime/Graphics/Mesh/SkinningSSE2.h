#pragma once
// Hand-written SSE2 skinning kernels for three fixed layouts (Pos 12 bytes,
// PosNormal 24, PosNormalTan 40): a cross-check of the general families.
// Each deforms count >= 1 consecutive vertices; only xyz of every channel (and
// the tangent's w) are stored. Runs of whole vertices that fill aligned 16-byte
// blocks are written with streaming stores, so the destination is never read
// into the cache first; any destination address works.
#include <cstdint>

struct SkinMeshInfo;

// Runs the kernel for the record's fixed layout and bones per vertex; false,
// with nothing touched, when no kernel fits.
bool SkinMeshOptimizedSSE2(SkinMeshInfo& info);

extern "C" {
typedef void (*SkinSSE2Kernel)(const void* source, void* dest, const float* matrices, const void* influences,
                               uint32_t count);

void SkinSSE2_1Bone_Pos(const void* source, void* dest, const float* matrices, const void* influences, uint32_t count);
void SkinSSE2_2Bones_Pos(const void* source, void* dest, const float* matrices, const void* influences, uint32_t count);
void SkinSSE2_4Bones_Pos(const void* source, void* dest, const float* matrices, const void* influences, uint32_t count);
void SkinSSE2_1Bone_PosNormal(const void* source, void* dest, const float* matrices, const void* influences, uint32_t count);
void SkinSSE2_2Bones_PosNormal(const void* source, void* dest, const float* matrices, const void* influences, uint32_t count);
void SkinSSE2_4Bones_PosNormal(const void* source, void* dest, const float* matrices, const void* influences, uint32_t count);
void SkinSSE2_1Bone_PosNormalTan(const void* source, void* dest, const float* matrices, const void* influences, uint32_t count);
void SkinSSE2_2Bones_PosNormalTan(const void* source, void* dest, const float* matrices, const void* influences, uint32_t count);
void SkinSSE2_4Bones_PosNormalTan(const void* source, void* dest, const float* matrices, const void* influences, uint32_t count);
}
