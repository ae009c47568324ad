/*
 * Builds, copies, searches and frees skeletons, masks and poses, and converts poses between local
 * and global space. Nodes are array rows linked by parent index, with the root in row 0. The
 * whole-skeleton conversions to global space make one pass over the rows, so parents must be
 * stored before their children. The variants with index and stopIndex touch a single chain of
 * ancestors instead. Every block comes from the caller's allocator, and the matching destroy
 * function needs that allocator again. Nodes of different skeletons are matched by id.
 */
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <cstring>
#include <new>

namespace kinetra
{
namespace skeleton
{
namespace
{
// Returns null for a count of zero as well as for a failed allocation. The elements are raw memory
// that the caller must fill.
template<class T>
T* SkeletonAllocArray(memory::Allocator& allocator, std::uint32_t count, std::size_t align)
{
    if (count == 0)
        return nullptr;
    return static_cast<T*>(allocator.Allocate(sizeof(T) * std::size_t(count), align));
}

// Negative counts become zero instead of turning into huge unsigned ones.
inline std::uint32_t SkeletonCountFrom(int count)
{
    return count > 0 ? std::uint32_t(count) : 0u;
}

// The destination type picks the overload, so one body of each copy template serves both pose
// types.
inline void SkeletonConvert(const math::trsX& src, math::trsX& dst)
{
    dst = src;
}

inline void SkeletonConvert(const math::trsX& src, math::affineX& dst)
{
    dst = math::affineFromTrs(src);
}
} // namespace

// Returns null only when the record itself can't be allocated. If an array fails, the skeleton
// still comes back with that array's count at zero, so callers must check the counts to notice.
Skeleton* CreateSkeleton(int nodeCount, int axesCount, memory::Allocator& allocator)
{
    Skeleton* skeleton = static_cast<Skeleton*>(allocator.Allocate(sizeof(Skeleton), 4));
    if (skeleton == nullptr)
        return nullptr;
    new (skeleton) Skeleton();
    skeleton->m_Count = SkeletonCountFrom(nodeCount);
    skeleton->m_AxesCount = 0;
    if (skeleton->m_Count != 0)
    {
        Node* nodes = SkeletonAllocArray<Node>(allocator, skeleton->m_Count, 4);
        std::uint32_t* ids = SkeletonAllocArray<std::uint32_t>(allocator, skeleton->m_Count, 4);
        // All bits set reads as -1 in a signed integer, so each node starts without a parent.
        if (nodes != nullptr)
            memset(nodes, 0xFF, sizeof(Node) * skeleton->m_Count);
        if (ids != nullptr)
            memset(ids, 0, sizeof(std::uint32_t) * skeleton->m_Count);
        // Both are stored even if one is null, so DestroySkeleton can still free the one that
        // succeeded.
        skeleton->m_Node = nodes;
        skeleton->m_ID = ids;
        // The loops over nodes are bounded by m_Count, so zero keeps them away from a missing
        // array.
        if (nodes == nullptr || ids == nullptr)
            skeleton->m_Count = 0;
    }
    const std::uint32_t axes = SkeletonCountFrom(axesCount);
    if (axes != 0)
    {
        math::Axes* records = SkeletonAllocArray<math::Axes>(allocator, axes, 16);
        if (records != nullptr)
        {
            for (std::uint32_t i = 0; i < axes; ++i)
                new (&records[i]) math::Axes();
            skeleton->m_AxesArray = records;
            skeleton->m_AxesCount = axes;
        }
    }
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    // The arrays go first because their pointers are read from the record, which is freed last.
    if (!skeleton->m_Node.IsNull())
        allocator.Deallocate(skeleton->m_Node.Get());
    if (!skeleton->m_ID.IsNull())
        allocator.Deallocate(skeleton->m_ID.Get());
    if (!skeleton->m_AxesArray.IsNull())
        allocator.Deallocate(skeleton->m_AxesArray.Get());
    allocator.Deallocate(skeleton);
}

// The mask owns a copy of elements, which must hold count entries. If the array can't be
// allocated, the result is an empty mask, not null.
SkeletonMask* CreateSkeletonMask(std::uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator)
{
    SkeletonMask* mask = static_cast<SkeletonMask*>(allocator.Allocate(sizeof(SkeletonMask), 4));
    if (mask == nullptr)
        return nullptr;
    new (mask) SkeletonMask();
    mask->m_Count = 0;
    SkeletonMaskElement* data = SkeletonAllocArray<SkeletonMaskElement>(allocator, count, 4);
    if (data != nullptr)
    {
        memcpy(data, elements, sizeof(SkeletonMaskElement) * count);
        mask->m_Data = data;
        mask->m_Count = count;
    }
    return mask;
}

void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    if (!mask->m_Data.IsNull())
        allocator.Deallocate(mask->m_Data.Get());
    allocator.Deallocate(mask);
}

// Allocates nothing: dst must already have node, id and axes arrays at least as long as those of
// src, whose counts it takes over.
void SkeletonCopy(const Skeleton* src, Skeleton* dst)
{
    dst->m_Count = src->m_Count;
    for (std::uint32_t i = 0; i < src->m_Count; ++i)
    {
        dst->m_Node[i] = src->m_Node[i];
        dst->m_ID[i] = src->m_ID[i];
    }
    dst->m_AxesCount = src->m_AxesCount;
    for (std::uint32_t i = 0; i < src->m_AxesCount; ++i)
        dst->m_AxesArray[i] = src->m_AxesArray[i];
}

// Linear search; if an id occurs twice, the lowest row wins.
int SkeletonFindNode(const Skeleton* skeleton, std::uint32_t id)
{
    for (std::uint32_t i = 0; i < skeleton->m_Count; ++i)
        if (skeleton->m_ID[i] == id)
            return int(i);
    return -1;
}

// Tests the start node itself, then each ancestor. A root's parent of -1 ends the loop, as does an
// index outside the skeleton.
int SkeletonFindNodeUp(const Skeleton* skeleton, int index, std::uint32_t id)
{
    while (index >= 0 && std::uint32_t(index) < skeleton->m_Count)
    {
        if (skeleton->m_ID[index] == id)
            return index;
        index = skeleton->m_Node[index].m_ParentId;
    }
    return -1;
}

// Fills one entry per src node: the dst row with the same id, or -1. Each entry costs a search
// through dst, so keep the array if the mapping is needed often.
void SkeletonBuildIndexArray(int* out, const Skeleton* src, const Skeleton* dst)
{
    for (std::uint32_t i = 0; i < src->m_Count; ++i)
        out[i] = SkeletonFindNode(dst, src->m_ID[i]);
}

// Inverts an array made by SkeletonBuildIndexArray. With three nodes on each side, {1, 2, -1}
// becomes {-1, 0, 1}. If two source nodes name the same destination, the later one wins.
void SkeletonBuildReverseIndexArray(int* out, const int* indexArray, const Skeleton* src, const Skeleton* dst)
{
    // Preset because the second loop never visits destination nodes that have no source.
    for (std::uint32_t j = 0; j < dst->m_Count; ++j)
        out[j] = -1;
    for (std::uint32_t i = 0; i < src->m_Count; ++i)
    {
        const int j = indexArray[i];
        // Index arrays may come from loaded data: only destination nodes are written.
        if (j >= 0 && std::uint32_t(j) < dst->m_Count)
            out[j] = int(i);
    }
}

// Marks index and its ancestors up to and including stopIndex. If stopIndex isn't on that path,
// for example -1, the marks reach the root. Bits already set in the flags are kept.
void SkeletonPoseSetDirty(const Skeleton* skeleton, std::uint32_t* flags, int index, int stopIndex, std::uint32_t mask)
{
    // Walks up rather than recursing; the same nodes are marked.
    while (index >= 0 && std::uint32_t(index) < skeleton->m_Count)
    {
        flags[index] |= mask;
        if (index == stopIndex)
            break;
        index = skeleton->m_Node[index].m_ParentId;
    }
}

// The pose gets one identity transform per node. An empty skeleton or a failed array gives a pose
// with count zero, while null means that the record itself failed.
template<class T>
SkeletonPoseT<T>* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator)
{
    SkeletonPoseT<T>* pose = static_cast<SkeletonPoseT<T>*>(allocator.Allocate(sizeof(SkeletonPoseT<T>), 4));
    if (pose == nullptr)
        return nullptr;
    new (pose) SkeletonPoseT<T>();
    pose->m_Count = 0;
    T* xs = SkeletonAllocArray<T>(allocator, skeleton->m_Count, 16);
    if (xs != nullptr)
    {
        const T identity = Identity<T>();
        for (std::uint32_t i = 0; i < skeleton->m_Count; ++i)
            xs[i] = identity;
        pose->m_X = xs;
        pose->m_Count = skeleton->m_Count;
    }
    return pose;
}

template<class T>
void DestroySkeletonPose(SkeletonPoseT<T>* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    if (!pose->m_X.IsNull())
        allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

// Copies row to row without looking at ids, so both poses need the same node order. Rows past the
// shorter pose are left alone.
template<class TSrc, class TDst>
void SkeletonPoseCopy(const SkeletonPoseT<TSrc>* src, SkeletonPoseT<TDst>* dst)
{
    const std::uint32_t count = src->m_Count < dst->m_Count ? src->m_Count : dst->m_Count;
    for (std::uint32_t i = 0; i < count; ++i)
        SkeletonConvert(src->m_X[i], dst->m_X[i]);
}

// Source row k goes to destination row indices[k], the layout SkeletonBuildIndexArray writes. The
// count is cut to the source pose, and indices must cover what remains; entries outside the
// destination, such as -1, are skipped.
template<class TSrc, class TDst>
void SkeletonPoseCopy(const SkeletonPoseT<TSrc>* src, SkeletonPoseT<TDst>* dst, std::uint32_t count, const int* indices)
{
    if (count > src->m_Count)
        count = src->m_Count;
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const int j = indices[k];
        if (j >= 0 && std::uint32_t(j) < dst->m_Count)
            SkeletonConvert(src->m_X[k], dst->m_X[j]);
    }
}

// Looks up ids as it goes, so no index array is needed, at the price of one search per source
// node. Destination nodes without a match keep their values.
template<class TSrc, class TDst>
void SkeletonPoseCopy(const Skeleton* srcSkeleton, const SkeletonPoseT<TSrc>* src, const Skeleton* dstSkeleton,
                      SkeletonPoseT<TDst>* dst)
{
    if (srcSkeleton->m_Count == 0 || dstSkeleton->m_Count == 0)
        return;
    for (std::uint32_t i = 0; i < srcSkeleton->m_Count && i < src->m_Count; ++i)
    {
        const int j = SkeletonFindNode(dstSkeleton, srcSkeleton->m_ID[i]);
        if (j >= 0 && std::uint32_t(j) < dst->m_Count)
            SkeletonConvert(src->m_X[i], dst->m_X[j]);
    }
}

// Each global transform is the parent's global times the node's local. With plain x offsets of 1,
// 2 and 3 down a chain, the globals come out at 1, 3 and 6.
template<class T>
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPoseT<T>* local, SkeletonPoseT<T>* global)
{
    if (skeleton->m_Count == 0)
        return;
    global->m_X[0] = local->m_X[0];
    // The parent's global must be finished before it is read here, which holds only if its row
    // number is lower than i.
    for (std::uint32_t i = 1; i < skeleton->m_Count; ++i)
        global->m_X[i] = math::mul(global->m_X[skeleton->m_Node[i].m_ParentId], local->m_X[i]);
}

// Recurses to the ancestors first and multiplies on the way back down. The stop node is recomputed
// too, from its parent's stored global, which must be current: on a chain 0-1-2-3 with index 3 and
// stopIndex 2, rows 2 and 3 are written and row 1 is only read.
template<class T>
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPoseT<T>* local, SkeletonPoseT<T>* global, int index,
                               int stopIndex)
{
    const int parent = skeleton->m_Node[index].m_ParentId;
    if (parent == -1)
    {
        global->m_X[index] = local->m_X[index];
        return;
    }
    if (index != stopIndex)
        SkeletonPoseComputeGlobal(skeleton, local, global, parent, stopIndex);
    global->m_X[index] = math::mul(global->m_X[parent], local->m_X[index]);
}

// Undoes SkeletonPoseComputeGlobal by taking the parent's global out of each node's. The pass runs
// forwards, so global and local must be separate poses; otherwise deeper nodes would read parents
// already turned local.
template<class T>
void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPoseT<T>* global, SkeletonPoseT<T>* local)
{
    if (skeleton->m_Count == 0)
        return;
    for (std::uint32_t i = 1; i < skeleton->m_Count; ++i)
        local->m_X[i] = math::invMul(global->m_X[skeleton->m_Node[i].m_ParentId], global->m_X[i]);
    local->m_X[0] = global->m_X[0];
}

// Reads only globals, so a loop up the chain is enough. Each parent's global is read before that
// parent's own local is written, and the stop node is converted as well.
template<class T>
void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPoseT<T>* global, SkeletonPoseT<T>* local, int index,
                              int stopIndex)
{
    for (;;)
    {
        const int parent = skeleton->m_Node[index].m_ParentId;
        if (parent == -1)
        {
            local->m_X[index] = global->m_X[index];
            return;
        }
        local->m_X[index] = math::invMul(global->m_X[parent], global->m_X[index]);
        if (index == stopIndex)
            return;
        index = parent;
    }
}

// Works on rotations alone; the other parts of the global transforms keep their old values.
void SkeletonPoseComputeGlobalQ(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global)
{
    if (skeleton->m_Count == 0)
        return;
    global->m_X[0].q = local->m_X[0].q;
    // Normalizing each product keeps rounding errors from growing along a deep chain.
    for (std::uint32_t i = 1; i < skeleton->m_Count; ++i)
        global->m_X[i].q = math::normalize(math::quatMul(global->m_X[skeleton->m_Node[i].m_ParentId].q, local->m_X[i].q));
}

// Follows the same chain and stop rules as the full-transform version, and likewise relies on the
// stop node's parent having a current global rotation.
void SkeletonPoseComputeGlobalQ(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int index, int stopIndex)
{
    const int parent = skeleton->m_Node[index].m_ParentId;
    if (parent == -1)
    {
        global->m_X[index].q = local->m_X[index].q;
        return;
    }
    if (index != stopIndex)
        SkeletonPoseComputeGlobalQ(skeleton, local, global, parent, stopIndex);
    global->m_X[index].q = math::normalize(math::quatMul(global->m_X[parent].q, local->m_X[index].q));
}

void SkeletonPoseComputeLocalQ(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local)
{
    if (skeleton->m_Count == 0)
        return;
    // Runs from the last row down, so with parents stored first, children read a parent's global
    // rotation before it is overwritten, and local may be the same pose as global. With a single
    // node, i starts at 0 and the loop is skipped.
    for (std::uint32_t i = skeleton->m_Count - 1; i >= 1; --i)
        local->m_X[i].q = math::normalize(math::quatMul(math::quatConj(global->m_X[skeleton->m_Node[i].m_ParentId].q), global->m_X[i].q));
    local->m_X[0].q = global->m_X[0].q;
}

void SkeletonPoseComputeLocalQ(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int index, int stopIndex)
{
    for (;;)
    {
        const int parent = skeleton->m_Node[index].m_ParentId;
        if (parent == -1)
        {
            local->m_X[index].q = global->m_X[index].q;
            return;
        }
        // The conjugate equals the inverse only for unit quaternions, so the global rotations must
        // be normalized.
        local->m_X[index].q = math::normalize(math::quatMul(math::quatConj(global->m_X[parent].q), global->m_X[index].q));
        if (index == stopIndex)
            return;
        index = parent;
    }
}

// The templates are defined in this source file, so other source files can link only to the
// instances listed here. Copies start from trsX alone, since SkeletonConvert takes no other
// source; a new pairing needs an overload there and an instance here.
#define KINETRA_SKELETON_POSE_INSTANCES(T)                                                                                  \
    template SkeletonPoseT<T>* CreateSkeletonPose<T>(const Skeleton*, memory::Allocator&);                                \
    template void DestroySkeletonPose<T>(SkeletonPoseT<T>*, memory::Allocator&);                                          \
    template void SkeletonPoseCopy<math::trsX, T>(const SkeletonPoseT<math::trsX>*, SkeletonPoseT<T>*);                  \
    template void SkeletonPoseCopy<math::trsX, T>(const SkeletonPoseT<math::trsX>*, SkeletonPoseT<T>*, std::uint32_t,    \
                                                  const int*);                                                            \
    template void SkeletonPoseCopy<math::trsX, T>(const Skeleton*, const SkeletonPoseT<math::trsX>*, const Skeleton*,    \
                                                  SkeletonPoseT<T>*);                                                     \
    template void SkeletonPoseComputeGlobal<T>(const Skeleton*, const SkeletonPoseT<T>*, SkeletonPoseT<T>*);             \
    template void SkeletonPoseComputeGlobal<T>(const Skeleton*, const SkeletonPoseT<T>*, SkeletonPoseT<T>*, int, int);   \
    template void SkeletonPoseComputeLocal<T>(const Skeleton*, const SkeletonPoseT<T>*, SkeletonPoseT<T>*);              \
    template void SkeletonPoseComputeLocal<T>(const Skeleton*, const SkeletonPoseT<T>*, SkeletonPoseT<T>*, int, int);

KINETRA_SKELETON_POSE_INSTANCES(math::trsX)
KINETRA_SKELETON_POSE_INSTANCES(math::affineX)
#undef KINETRA_SKELETON_POSE_INSTANCES
} // namespace skeleton
} // namespace kinetra
