#pragma once
// The runtime skeleton: a flat node array, parents first, with name hashes
// and optional joint records; its poses (one transform per node) and masks.
// All structures are relocatable: arrays are reached through OffsetPtr.
#include "Runtime/Math/Simd/Axes.h"
#include "Runtime/Math/Simd/Xform.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/kinetra/memory/Allocator.h"

#include <cstdint>

namespace kinetra
{
namespace skeleton
{
struct Node
{
    std::int32_t m_ParentId;
    std::int32_t m_AxesId;
};

struct Skeleton
{
    std::uint32_t m_Count;
    OffsetPtr<Node> m_Node;
    OffsetPtr<std::uint32_t> m_ID;
    std::uint32_t m_AxesCount;
    OffsetPtr<math::Axes> m_AxesArray;

    // Transfers are defined where they are instantiated, beside the avatar formats.
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

template<class T>
struct SkeletonPoseT
{
    std::uint32_t m_Count;
    OffsetPtr<T> m_X;

    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

typedef SkeletonPoseT<math::trsX> SkeletonPose;

struct SkeletonMaskElement
{
    std::uint32_t m_PathHash;
    float m_Weight;
};

struct SkeletonMask
{
    std::uint32_t m_Count;
    OffsetPtr<SkeletonMaskElement> m_Data;

    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

template<class T> T Identity();
template<> inline math::trsX Identity<math::trsX>() { return math::trsIdentity(); }
template<> inline math::affineX Identity<math::affineX>() { return math::affineIdentity(); }

// Counts below zero give empty arrays.
Skeleton* CreateSkeleton(int nodeCount, int axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);

SkeletonMask* CreateSkeletonMask(std::uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator);
void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator);

// Into dst's existing arrays, which must be long enough.
void SkeletonCopy(const Skeleton* src, Skeleton* dst);

int SkeletonFindNode(const Skeleton* skeleton, std::uint32_t id);
int SkeletonFindNodeUp(const Skeleton* skeleton, int index, std::uint32_t id);

// out[i]: index in dst of src's node i (by identifier), -1 when absent; src->m_Count entries.
void SkeletonBuildIndexArray(int* out, const Skeleton* src, const Skeleton* dst);
// Inverts an index array from src to dst into dst->m_Count entries; the highest source wins,
// entries outside dst's nodes are skipped.
void SkeletonBuildReverseIndexArray(int* out, const int* indexArray, const Skeleton* src, const Skeleton* dst);

// ORs mask into the flags of index and its ancestors up to stopIndex (or the root).
void SkeletonPoseSetDirty(const Skeleton* skeleton, std::uint32_t* flags, int index, int stopIndex, std::uint32_t mask);

template<class T> SkeletonPoseT<T>* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator);
template<class T> void DestroySkeletonPose(SkeletonPoseT<T>* pose, memory::Allocator& allocator);

// Whole copy over the smaller count.
template<class TSrc, class TDst> void SkeletonPoseCopy(const SkeletonPoseT<TSrc>* src, SkeletonPoseT<TDst>* dst);
// src entries 0..count-1 into the dst entries named by indices; indices outside dst are skipped.
template<class TSrc, class TDst>
void SkeletonPoseCopy(const SkeletonPoseT<TSrc>* src, SkeletonPoseT<TDst>* dst, std::uint32_t count, const int* indices);
// By node identifier, to the first destination node that carries it.
template<class TSrc, class TDst>
void SkeletonPoseCopy(const Skeleton* srcSkeleton, const SkeletonPoseT<TSrc>* src, const Skeleton* dstSkeleton,
                      SkeletonPoseT<TDst>* dst);

template<class T> void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPoseT<T>* local, SkeletonPoseT<T>* global);
template<class T>
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPoseT<T>* local, SkeletonPoseT<T>* global, int index,
                               int stopIndex);
// Input and output must differ for the whole-pose form.
template<class T> void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPoseT<T>* global, SkeletonPoseT<T>* local);
template<class T>
void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPoseT<T>* global, SkeletonPoseT<T>* local, int index,
                              int stopIndex);

void SkeletonPoseComputeGlobalQ(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global);
void SkeletonPoseComputeGlobalQ(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int index, int stopIndex);
void SkeletonPoseComputeLocalQ(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local);
void SkeletonPoseComputeLocalQ(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int index, int stopIndex);

// The joint record of a node, or null when it has none (or its index is out of range).
inline const math::Axes* SkeletonNodeAxes(const Skeleton* skeleton, int index)
{
    const int axesId = skeleton->m_Node[index].m_AxesId;
    if (axesId < 0 || std::uint32_t(axesId) >= skeleton->m_AxesCount)
        return nullptr;
    return &skeleton->m_AxesArray[axesId];
}
} // namespace skeleton
} // namespace kinetra
