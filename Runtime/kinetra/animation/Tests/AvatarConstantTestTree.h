#pragma once
// The stored type tree of an avatar constant as older versions wrote it: the
// current tree without the fields that version lacks, with the first two
// fields under their old names before version 2.
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/kinetra/animation/AvatarTransfer.h"

namespace kinetratest
{
inline void AvatarConstantOlderTypeTree(int version, TypeTree& older)
{
    kinetra::animation::AvatarConstant current;
    TypeTree tree(kMemTypeTree);
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.Transfer(current, "Base");
    // Fields 0-5 run up to the human map; 6 is the reverse map, 7-8 the root-motion bone, 9-11 its skeleton.
    older.AppendChildrenRange(tree.Root(), 0, 6, true);
    older.AppendChildrenRange(tree.Root(), 7, version >= 2 ? 12 : 9, false);
    older.GetNode(0).m_Version = std::uint16_t(version);
    if (version < 2)
    {
        const TypeTreeIterator first = older.Root().Children();
        older.AssignNameString(first, "m_Skeleton");
        older.AssignNameString(first.Next(), "m_SkeletonPose");
    }
}
} // namespace kinetratest
