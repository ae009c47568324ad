#pragma once
// Test support for avatars: the test humanoid as an avatar constant, the
// avatar's streamed form written field by field (the constant through the
// avatar-constant writer), the avatar's own stored form in either byte order,
// and the type tree of an avatar that holds an older constant.
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/Tests/AvatarConstantTestWriter.h"
#include "Runtime/kinetra/animation/Tests/RecordStreamTestIO.h"
#include "Runtime/kinetra/human/testing/TestHumanoid.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace avatartest
{
// The test humanoid made into an avatar constant with a name ID per node;
// without a human, or with hands, optional bones as asked.
struct TestAvatarConstant
{
    explicit TestAvatarConstant(bool human = true, bool optionalBones = true, bool hands = true) : body(optionalBones, hands)
    {
        constant = kinetra::animation::CreateAvatarConstant(body.skeleton, body.globalPose, body.localPose, human ? body.human : nullptr,
                                                            nullptr, -1, math::trsIdentity(), body.allocator);
        names.resize(body.skeleton->m_Count);
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = body.skeleton->m_ID[i];
        constant->m_SkeletonNameIDArray = names.data();
        constant->m_SkeletonNameIDCount = std::uint32_t(names.size());
    }
    ~TestAvatarConstant() { kinetra::animation::DestroyAvatarConstant(constant, body.allocator); }
    TestAvatarConstant(const TestAvatarConstant&) = delete;
    TestAvatarConstant& operator=(const TestAvatarConstant&) = delete;

    kinetra::testing::TestHumanoid body;
    kinetra::animation::AvatarConstant* constant;
    std::vector<std::uint32_t> names;
};

// The human skeleton node of every one of the 54 bones, -1 where none.
inline std::vector<int> BoneIds(const Avatar& avatar)
{
    std::vector<int> ids;
    for (int bone = 0; bone < HumanTrait::kBoneCount; ++bone)
        ids.push_back(HumanTrait::GetBoneId(avatar, bone));
    return ids;
}

typedef std::vector<std::pair<std::uint32_t, std::string>> TOSEntries;

// The avatar's streamed form as stored: name, blob size, the constant (of the
// writer's version, fixed arrays with surplus words when asked) and the
// table of strings in the order given, duplicates and all.
class AvatarStreamTestWriter
{
public:
    AvatarStreamTestWriter(bool swap, int constantVersion) : m_Swap(swap), m_Version(constantVersion) {}

    std::vector<std::uint8_t> Write(const std::string& name, std::uint32_t blobSize, const kinetra::animation::AvatarConstant& constant,
                                    const TOSEntries& tos, std::uint32_t fixedSurplus = 0)
    {
        kinetratest::AvatarConstantTestWriter out(m_Swap, m_Version);
        String(out, name);
        out.Word(blobSize);
        kinetratest::AvatarConstantTestWriter constantWriter(m_Swap, m_Version);
        constantWriter.m_FixedSurplus = fixedSurplus;
        const std::vector<std::uint8_t> constantBytes = constantWriter.Write(constant);
        out.m_Bytes.insert(out.m_Bytes.end(), constantBytes.begin(), constantBytes.end());
        out.Word(std::uint32_t(tos.size()));
        for (const auto& entry : tos)
        {
            out.Word(entry.first);
            String(out, entry.second);
        }
        return out.m_Bytes;
    }

private:
    static void String(kinetratest::AvatarConstantTestWriter& out, const std::string& text)
    {
        out.Word(std::uint32_t(text.size()));
        out.m_Bytes.insert(out.m_Bytes.end(), text.begin(), text.end());
        while (out.m_Bytes.size() % 4 != 0)
            out.m_Bytes.push_back(0);
    }

    bool m_Swap;
    int m_Version;
};

inline std::vector<std::uint8_t> WriteAvatar(Avatar& avatar, bool swap)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    if (swap)
    {
        StreamedBinaryWrite<true> write;
        write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        avatar.Transfer(write);
        write.GetCachedWriter().CompleteWriting();
    }
    else
    {
        StreamedBinaryWrite<false> write;
        write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        avatar.VirtualRedirectTransfer(write);
        write.GetCachedWriter().CompleteWriting();
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

inline void ReadAvatar(Avatar& avatar, const std::vector<std::uint8_t>& stored, bool swap)
{
    kinetratest::AssetTestStreamRead(avatar, stored, swap);
}

inline void AvatarTypeTree(Avatar& avatar, TypeTree& tree)
{
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &avatar, sizeof(Avatar));
    avatar.VirtualRedirectTransfer(proxy);
}

inline void SafeReadAvatar(Avatar& avatar, const TypeTree& tree, const std::vector<std::uint8_t>& stored, bool swap)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.assign(stored.data(), stored.data() + stored.size());
    MemoryCacheReader source(bytes);
    SafeBinaryRead read;
    read.Init(tree.Root(), 0, bytes.size(), swap ? kInstrSwapBytes : kNoTransferInstructionFlags, kMemTempAlloc)
        .InitRead(source, 0, bytes.size());
    avatar.VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
}

// outer with the subtree of its root's child named field replaced by inner
// (whose root takes the field's name).
inline void GraftTypeTree(const TypeTree& outer, const char* field, const TypeTree& inner, TypeTree& out)
{
    struct Row
    {
        const TypeTree* tree;
        std::size_t position;
        int depth;
    };
    std::vector<Row> rows;
    const dynamic_array<TypeTreeNode>& nodes = outer.GetNodes();
    for (std::size_t i = 0; i < nodes.size(); ++i)
    {
        const bool isField = nodes[i].m_Depth == 1 && std::string(outer.GetString(nodes[i].m_Name)) == field;
        if (!isField)
        {
            rows.push_back(Row{&outer, i, nodes[i].m_Depth});
            continue;
        }
        for (std::size_t j = 0; j < inner.GetNodeCount(); ++j)
            rows.push_back(Row{&inner, j, inner.GetNode(j).m_Depth + 1});
        while (i + 1 < nodes.size() && nodes[i + 1].m_Depth > 1)
            ++i;
    }
    std::vector<std::size_t> open(64, 0);
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        const TypeTreeNode& source = rows[r].tree->GetNode(rows[r].position);
        const std::size_t position = r == 0 ? 0 : out.AddChild(open[std::size_t(rows[r].depth - 1)]);
        open[std::size_t(rows[r].depth)] = position;
        TypeTreeNode& node = out.GetNode(position);
        node.m_Version = source.m_Version;
        node.m_IsArray = source.m_IsArray;
        node.m_ByteSize = source.m_ByteSize;
        node.m_MetaFlag = source.m_MetaFlag;
        const TypeTreeIterator at(&out, position);
        out.AssignTypeString(at, rows[r].tree->GetString(source.m_Type));
        const bool graftedRoot = rows[r].tree == &inner && rows[r].position == 0;
        out.AssignNameString(at, graftedRoot ? field : rows[r].tree->GetString(source.m_Name));
    }
}
} // namespace avatartest
