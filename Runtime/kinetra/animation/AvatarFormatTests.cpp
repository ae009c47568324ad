/*
 * Checks that an avatar constant keeps its content on each way in and out of storage: as a blob
 * used in place, as a stream of fields, and through a type tree that may describe an older layout.
 * The main tests build a constant from the test humanoid, write it, read it into memory of a
 * ChainedAllocator and compare the copy with the source, in both byte orders where a stream is
 * involved. Some expected bytes come from a separate writer or from offsets worked out by hand, so
 * the transfer code is not only checked against itself. Other tests store arrays of unusual length
 * or with damaged counts.
 */
#include "Runtime/kinetra/animation/AvatarTransfer.h"
#include "Runtime/kinetra/animation/Tests/AvatarConstantTestTree.h"
#include "Runtime/kinetra/animation/Tests/AvatarConstantTestWriter.h"
#include "Runtime/kinetra/animation/Tests/RecordStreamTestIO.h"
#include "Runtime/kinetra/human/testing/TestHumanoid.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <string>
#include <vector>

using namespace kinetra;
using namespace kinetra::animation;
using kinetratest::AvatarConstantTestWriter;
using kinetratest::RecordTestRead;
using kinetratest::RecordTestSafeRead;
using kinetratest::RecordTestStream;
using kinetratest::RecordTestTypeTree;
using kinetratest::SkeletonTestNear;

namespace
{
// Any target that is not 64-bit gives 4-byte offset pointers.
const BuildTargetPlatform kAvatarTest32BitTarget = BuildTargetPlatform(5);

// Axes as data from before joint limits were stored.
struct AvatarTestAxesWithoutLimit
{
    math::_float4 m_PreQ, m_PostQ, m_Sgn;
    float m_Length;
    std::uint32_t m_Type;

    // Type and field names go into the type tree, and a safe read finds stored fields by them, so
    // they have to equal those of the real axes.
    static const char* GetTypeString() { return "Axes"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order of these calls is the order of the bytes in the stream, so it has to follow
        // the stored layout.
        TRANSFER(m_PreQ);
        TRANSFER(m_PostQ);
        TRANSFER(m_Sgn);
        TRANSFER(m_Length);
        TRANSFER(m_Type);
    }
};

struct AvatarTestSkeletonWithoutLimits
{
    dynamic_array<skeleton::Node> m_Node;
    dynamic_array<std::uint32_t> m_ID;
    dynamic_array<AvatarTestAxesWithoutLimit> m_AxesArray;

    // Named like the real skeleton, because the tree made from this record is used to read into
    // one.
    static const char* GetTypeString() { return "Skeleton"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Node);
        TRANSFER(m_ID);
        TRANSFER(m_AxesArray);
    }
};

// A hand stored with any number of bone indices.
struct AvatarTestStoredHand
{
    // Dynamic, because the real hand has a fixed array of fifteen and could not store ten or
    // twenty.
    dynamic_array<std::int32_t> m_HandBoneIndex;

    static const char* GetTypeString() { return "Hand"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_HandBoneIndex);
    }
};

// The target decides how wide the offset pointers are, and with that the places of the fields and
// the size of the blob.
template<class T>
BlobBytes AvatarTestBlob(T& record, BuildTargetPlatform target)
{
    BlobBytes blob(kMemTempAlloc);
    BlobWrite write(blob, kNoTransferInstructionFlags, target);
    write.Transfer(record, "Base");
    return blob;
}

// Copies the bytes instead of casting, so the place needs no alignment. at + 4 must not go past
// the end of the blob.
std::uint32_t AvatarTestWordAt(const BlobBytes& blob, size_t at)
{
    std::uint32_t v;
    std::memcpy(&v, blob.data() + at, 4);
    return v;
}

// The test humanoid made into an avatar, with a name id per node, handles and a root-motion bone.
struct AvatarFormatTestRig
{
    AvatarFormatTestRig()
    {
        human::Human* h = body.human;
        // The null skeleton and the -1 mean that no root-motion bone is set; the tests expect the
        // -1 back from every kind of read.
        constant = CreateAvatarConstant(body.skeleton, body.globalPose, body.localPose, h, nullptr, -1, math::trsIdentity(),
                                        body.allocator);
        names.resize(body.skeleton->m_Count);
        // Node i gets the name id 0x1000 + i, so a test can write down the value it expects: node
        // 3 has 0x1003.
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = 0x1000u + std::uint32_t(i);
        // The constant points into the vector, which must neither grow nor go away while the
        // constant is in use.
        constant->m_SkeletonNameIDArray = names.data();
        constant->m_SkeletonNameIDCount = std::uint32_t(names.size());
        // Gives these two fields something other than zero, so that a copy which lost them would
        // differ. The human belongs to the body, and the constant sees the change through its
        // pointer.
        h->m_HasTDoF = true;
        h->m_FeetSpacing = 0.25f;
    }
    ~AvatarFormatTestRig() { DestroyAvatarConstant(constant, body.allocator); }

    testing::TestHumanoid body;
    AvatarConstant* constant;
    std::vector<std::uint32_t> names;
};

// Compares the links and ids of all nodes and three fields of each axes record. The tolerance of
// zero is meant: storing must not change a value at all.
void AvatarTestCheckSameSkeleton(const skeleton::Skeleton& a, const skeleton::Skeleton& b)
{
    // Required before the loops, since they index both skeletons by the counts of the first.
    REQUIRE CHECK_EQUAL(a.m_Count, b.m_Count);
    REQUIRE CHECK_EQUAL(a.m_AxesCount, b.m_AxesCount);
    for (std::uint32_t i = 0; i < a.m_Count; ++i)
    {
        CHECK_EQUAL(a.m_Node[i].m_ParentId, b.m_Node[i].m_ParentId);
        CHECK_EQUAL(a.m_Node[i].m_AxesId, b.m_Node[i].m_AxesId);
        CHECK_EQUAL(a.m_ID[i], b.m_ID[i]);
    }
    for (std::uint32_t i = 0; i < a.m_AxesCount; ++i)
    {
        CHECK(SkeletonTestNear(a.m_AxesArray[i].m_PostQ, b.m_AxesArray[i].m_PostQ, 0.0f));
        CHECK(SkeletonTestNear(a.m_AxesArray[i].m_Limit.m_Max, b.m_AxesArray[i].m_Limit.m_Max, 0.0f));
        CHECK_EQUAL(a.m_AxesArray[i].m_Length, b.m_AxesArray[i].m_Length);
    }
}
} // namespace

SUITE(KinetraAvatarFormatTests)
{
TEST(Blob_RecordSizesAndPlacesFor4ByteTargets)
{
    skeleton::Skeleton emptySkeleton{};
    // Two counts and three offset pointers make 2 * 4 + 3 * 4 = 20 bytes for a 4-byte target and 2
    // * 4 + 3 * 8 = 32 for an 8-byte one. A pose has one of each, which makes 8.
    CHECK_EQUAL(20u, BlobSize::CalculateSize(emptySkeleton, false, false));
    CHECK_EQUAL(32u, BlobSize::CalculateSize(emptySkeleton, true, false));
    CHECK_EQUAL(20u, AvatarTestBlob(emptySkeleton, kAvatarTest32BitTarget).size());
    skeleton::SkeletonPose emptyPose{};
    CHECK_EQUAL(8u, BlobSize::CalculateSize(emptyPose, false, false));

    AvatarConstant empty;
    const BlobBytes constantBlob = AvatarTestBlob(empty, kAvatarTest32BitTarget);
    CHECK_EQUAL(112u, constantBlob.size());
    // The bone index of -1 sits at 40, and the word at 44 is padding that brings the transform to
    // 48, a multiple of 16. Its rotation follows 16 bytes of translation, so q.w is at 48 + 16 +
    // 12 = 76.
    CHECK_EQUAL(0xFFFFFFFFu, AvatarTestWordAt(constantBlob, 40));
    CHECK_EQUAL(0u, AvatarTestWordAt(constantBlob, 44));
    CHECK_EQUAL(0x3F800000u, AvatarTestWordAt(constantBlob, 48 + 28)); // q.w of the identity
    // These are the places of the record's ten offset pointers. Null is stored as an offset of
    // zero.
    for (size_t at : {0u, 4u, 8u, 16u, 20u, 28u, 36u, 96u, 100u, 108u})
        CHECK_EQUAL(0u, AvatarTestWordAt(constantBlob, at));

    AvatarMemory memory{};
    memory.m_PivotWeight = 0.5f;
    memory.m_FirstEval = true;
    const BlobBytes memoryBlob = AvatarTestBlob(memory, kAvatarTest32BitTarget);
    // The flag at 164 is the last field, and its end at 165 is rounded up to 176, the next
    // multiple of 16. The padding has to be zero, or equal records could give different blobs.
    REQUIRE CHECK_EQUAL(176u, memoryBlob.size());
    CHECK_EQUAL(1u, unsigned(memoryBlob[164]));
    for (size_t i = 165; i < 176; ++i)
        CHECK_EQUAL(0u, unsigned(memoryBlob[i]));

    human::Human h;
    h.m_HasLeftHand = true;
    h.m_HasTDoF = true;
    CHECK_EQUAL(416u, BlobSize::CalculateSize(h, false, false));
    const BlobBytes humanBlob = AvatarTestBlob(h, kAvatarTest32BitTarget);
    // Three arrays of 24 four-byte bone values start at 80 and take 3 * 24 * 4 = 288 bytes, which
    // puts the scale at 368. Eight floats later, at 400, come the three flags. The middle one, for
    // the right hand, was left false, so a mix-up between them would be seen.
    REQUIRE CHECK_EQUAL(416u, humanBlob.size());
    CHECK_EQUAL(1u, unsigned(humanBlob[400]));
    CHECK_EQUAL(0u, unsigned(humanBlob[401]));
    CHECK_EQUAL(1u, unsigned(humanBlob[402]));
    for (size_t i = 403; i < 416; ++i)
        CHECK_EQUAL(0u, unsigned(humanBlob[i]));
    CHECK_EQUAL(0xFFFFFFFFu, AvatarTestWordAt(humanBlob, 80));  // hips unmapped
    CHECK_EQUAL(0x3F800000u, AvatarTestWordAt(humanBlob, 368)); // scale 1
}

TEST(Blob_OfAWholeAvatar_IsLiveDataForTheNoTargetLayout)
{
    AvatarFormatTestRig rig;
    // Target -2 asks for the layout of the running program, so the bytes can serve as a constant
    // without being read in first. Offset pointers count from their own place, and the blob
    // therefore works wherever it lies.
    const BlobBytes blob = AvatarTestBlob(*rig.constant, BuildTargetPlatform(-2));
    // Nothing is copied here, so this pointer is good only as long as the blob lives.
    const AvatarConstant* copy = reinterpret_cast<const AvatarConstant*>(blob.data());
    REQUIRE CHECK(IsValidAvatarConstant(*copy));
    REQUIRE CHECK(AvatarIsHuman(copy));
    AvatarTestCheckSameSkeleton(*rig.constant->m_AvatarSkeleton, *copy->m_AvatarSkeleton);
    AvatarTestCheckSameSkeleton(*rig.constant->m_Human->m_Skeleton, *copy->m_Human->m_Skeleton);
    CHECK_EQUAL(0x1003u, copy->m_SkeletonNameIDArray[3]);
    CHECK_EQUAL(rig.constant->m_Human->m_HumanBoneIndex[human::kJaw], copy->m_Human->m_HumanBoneIndex[human::kJaw]);
    // Index 14 is the last of the hand's fifteen, so the array must have come along to its end.
    CHECK_EQUAL(rig.body.HandNode(false, 14), copy->m_Human->m_RightHand->m_HandBoneIndex[14]);
    CHECK_EQUAL(rig.constant->m_Human->m_ColliderCount, copy->m_Human->m_ColliderCount);
    // A null pointer stays null in a blob, whereas a stream turns it into an empty record.
    CHECK(copy->m_RootMotionSkeleton.IsNull());
    // The same constant for a 4-byte target is smaller by 4 bytes per pointer.
    CHECK(AvatarTestBlob(*rig.constant, kAvatarTest32BitTarget).size() < blob.size());
}

TEST(Stream_MatchesTheFieldByFieldWriterInBothByteOrders)
{
    AvatarFormatTestRig rig;
    for (int swap = 0; swap < 2; ++swap)
    {
        const std::vector<std::uint8_t> ours = RecordTestStream(*rig.constant, swap != 0);
        // The second argument is the version to write, and 3 is the current one.
        AvatarConstantTestWriter writer(swap != 0, 3);
        CHECK(ours == writer.Write(*rig.constant));
        // A constant without anything still streams every record in full.
        AvatarConstant empty;
        CHECK(RecordTestStream(empty, swap != 0) == writer.Write(empty));
    }
    skeleton::Skeleton emptySkeleton{};
    const std::vector<std::uint8_t> skeletonStream = RecordTestStream(emptySkeleton, false);
    // An empty skeleton is three zero counts, for nodes, ids and axes, of four bytes each.
    CHECK(skeletonStream == std::vector<std::uint8_t>(12, 0));
}

TEST(Stream_RoundTripsInBothByteOrders)
{
    AvatarFormatTestRig rig;
    for (int swap = 0; swap < 2; ++swap)
    {
        const std::vector<std::uint8_t> bytes = RecordTestStream(*rig.constant, swap != 0);
        memory::ChainedAllocator allocator(4096);
        // The constant is built inside the allocator and is not destroyed on its own; its memory
        // goes with the allocator at the end of the round. 16 is the alignment that the transforms
        // in it need.
        AvatarConstant* copy = new (allocator.Allocate(sizeof(AvatarConstant), 16)) AvatarConstant();
        // The read returns how many bytes it used. Any other number than the size of the stream
        // means that a field was passed over or read at the wrong length.
        CHECK_EQUAL(bytes.size(), RecordTestRead(bytes, swap != 0, *copy, allocator));
        REQUIRE CHECK(IsValidAvatarConstant(*copy));
        REQUIRE CHECK(AvatarIsHuman(copy));
        AvatarTestCheckSameSkeleton(*rig.constant->m_AvatarSkeleton, *copy->m_AvatarSkeleton);
        const human::Human& a = *rig.constant->m_Human;
        const human::Human& b = *copy->m_Human;
        CHECK_EQUAL(0, std::memcmp(a.m_HumanBoneIndex, b.m_HumanBoneIndex, sizeof(a.m_HumanBoneIndex)));
        CHECK_EQUAL(0, std::memcmp(a.m_HumanBoneMass, b.m_HumanBoneMass, sizeof(a.m_HumanBoneMass)));
        CHECK_EQUAL(a.m_FeetSpacing, b.m_FeetSpacing);
        CHECK(b.m_HasTDoF && b.m_HasLeftHand && b.m_HasRightHand);
        CHECK(SkeletonTestNear(a.m_ColliderArray[2].m_X, b.m_ColliderArray[2].m_X, 0.0f));
        CHECK(SkeletonTestNear(a.m_SkeletonPose->m_X[5], b.m_SkeletonPose->m_X[5], 0.0f));
        REQUIRE CHECK_EQUAL(rig.constant->m_HumanSkeletonReverseIndexCount, copy->m_HumanSkeletonReverseIndexCount);
        CHECK_EQUAL(rig.constant->m_HumanSkeletonReverseIndexArray[7], copy->m_HumanSkeletonReverseIndexArray[7]);
        CHECK_EQUAL(0x1004u, copy->m_SkeletonNameIDArray[4]);
        // Null pointees come back as empty records: a human-less constant reads with an empty human.
        AvatarConstant empty;
        const std::vector<std::uint8_t> emptyBytes = RecordTestStream(empty, swap != 0);
        AvatarConstant* emptyCopy = new (allocator.Allocate(sizeof(AvatarConstant), 16)) AvatarConstant();
        RecordTestRead(emptyBytes, swap != 0, *emptyCopy, allocator);
        // AvatarIsHuman has to look further than the pointer, which is not null here although the
        // avatar has no human.
        CHECK(!emptyCopy->m_Human.IsNull());
        CHECK(!AvatarIsHuman(emptyCopy));
        CHECK(IsValidAvatarConstant(*emptyCopy));
        CHECK_EQUAL(-1, emptyCopy->m_RootMotionBoneIndex);
    }
}

TEST(SafeRead_OfAWholeAvatar_EqualsTheStreamedReadInBothByteOrders)
{
    AvatarFormatTestRig rig;
    TypeTree tree(kMemTypeTree);
    // The tree describes fields and their types, not the order of bytes within a value, so one
    // tree serves both rounds.
    RecordTestTypeTree(*rig.constant, tree);
    for (int swap = 0; swap < 2; ++swap)
    {
        const std::vector<std::uint8_t> bytes = RecordTestStream(*rig.constant, swap != 0);
        memory::ChainedAllocator allocator(4096);
        AvatarConstant* streamed = new (allocator.Allocate(sizeof(AvatarConstant), 16)) AvatarConstant();
        // The streamed read is the yardstick here; the test before this one compares it with the
        // source.
        RecordTestRead(bytes, swap != 0, *streamed, allocator);
        AvatarConstant* copy = new (allocator.Allocate(sizeof(AvatarConstant), 16)) AvatarConstant();
        RecordTestSafeRead(tree, bytes, swap != 0, *copy, allocator);
        REQUIRE CHECK(IsValidAvatarConstant(*copy));
        REQUIRE CHECK(AvatarIsHuman(copy));
        AvatarTestCheckSameSkeleton(*streamed->m_AvatarSkeleton, *copy->m_AvatarSkeleton);
        AvatarTestCheckSameSkeleton(*streamed->m_Human->m_Skeleton, *copy->m_Human->m_Skeleton);
        const human::Human& a = *streamed->m_Human;
        const human::Human& b = *copy->m_Human;
        CHECK_EQUAL(0, std::memcmp(a.m_HumanBoneIndex, b.m_HumanBoneIndex, sizeof(a.m_HumanBoneIndex)));
        CHECK_EQUAL(0, std::memcmp(a.m_HumanBoneMass, b.m_HumanBoneMass, sizeof(a.m_HumanBoneMass)));
        CHECK_EQUAL(0, std::memcmp(a.m_ColliderIndex, b.m_ColliderIndex, sizeof(a.m_ColliderIndex)));
        CHECK_EQUAL(0, std::memcmp(a.m_LeftHand->m_HandBoneIndex, b.m_LeftHand->m_HandBoneIndex, sizeof(a.m_LeftHand->m_HandBoneIndex)));
        CHECK_EQUAL(a.m_FeetSpacing, b.m_FeetSpacing);
        CHECK(b.m_HasTDoF && b.m_HasLeftHand && b.m_HasRightHand);
        REQUIRE CHECK_EQUAL(a.m_ColliderCount, b.m_ColliderCount);
        CHECK(SkeletonTestNear(a.m_ColliderArray[2].m_X, b.m_ColliderArray[2].m_X, 0.0f));
        REQUIRE CHECK_EQUAL(a.m_HandlesCount, b.m_HandlesCount);
        REQUIRE CHECK_EQUAL(streamed->m_HumanSkeletonReverseIndexCount, copy->m_HumanSkeletonReverseIndexCount);
        // Four bytes per index. The counts were required to be equal first, so the comparison
        // stays inside both arrays.
        CHECK_EQUAL(0, std::memcmp(streamed->m_HumanSkeletonReverseIndexArray.Get(), copy->m_HumanSkeletonReverseIndexArray.Get(),
                                   4 * copy->m_HumanSkeletonReverseIndexCount));
        REQUIRE CHECK_EQUAL(streamed->m_SkeletonNameIDCount, copy->m_SkeletonNameIDCount);
        CHECK_EQUAL(0x1004u, copy->m_SkeletonNameIDArray[4]);
        CHECK(SkeletonTestNear(streamed->m_DefaultPose->m_X[5], copy->m_DefaultPose->m_X[5], 0.0f));
        CHECK_EQUAL(-1, copy->m_RootMotionBoneIndex);
        // An array stored without elements leaves a null pointer, unlike a null record, which
        // comes back as an empty one.
        CHECK(copy->m_RootMotionSkeletonIndexArray.IsNull());
    }
}

TEST(SafeRead_OlderConstantsGetWhatTheirVersionLacked)
{
    AvatarConstant::InitializeClass();
    AvatarFormatTestRig rig;
    const AvatarConstant& source = *rig.constant;
    const std::uint32_t nodes = source.m_AvatarSkeleton->m_Count;
    const std::uint32_t humanNodes = source.m_Human->m_Skeleton->m_Count;
    // Human node 0 on avatar node 3, every other human node unmapped.
    std::vector<std::int32_t> sparseMap(humanNodes, -1);
    sparseMap[0] = 3;
    const struct
    {
        int version;
        int rootMotionBone;
        // Version 1 with a bone must be given a root-motion skeleton, and version 1 without a bone
        // must not. Version 2 gets no such skeleton map even with a bone. The last case stores a
        // map with a single human node in it, which the rebuilt reverse map has to follow.
        bool sparse;
    } cases[] = {{1, 2, false}, {1, -1, false}, {2, 2, false}, {2, -1, true}};
    for (const auto& c : cases)
    {
        // A changed copy is written, and the source stays as it was for the comparisons below.
        AvatarConstant stored = source;
        stored.m_RootMotionBoneIndex = c.rootMotionBone;
        if (c.sparse)
        {
            stored.m_HumanSkeletonIndexArray = sparseMap.data();
            stored.m_HumanSkeletonIndexCount = humanNodes;
        }
        TypeTree tree(kMemTypeTree);
        // The tree and the writer must be given the same version, or the tree would describe other
        // bytes than the stream holds.
        kinetratest::AvatarConstantOlderTypeTree(c.version, tree);
        // Declared outside the loop over byte orders, because both constants are still needed when
        // it has ended.
        memory::ChainedAllocator allocator(4096);
        AvatarConstant* read[2] = {};
        for (int swap = 0; swap < 2; ++swap)
        {
            const std::vector<std::uint8_t> bytes = AvatarConstantTestWriter(swap != 0, c.version).Write(stored);
            read[swap] = new (allocator.Allocate(sizeof(AvatarConstant), 16)) AvatarConstant();
            RecordTestSafeRead(tree, bytes, swap != 0, *read[swap], allocator);
            const AvatarConstant& copy = *read[swap];
            REQUIRE CHECK(copy.m_AvatarSkeleton.Get() != nullptr);
            AvatarTestCheckSameSkeleton(*source.m_AvatarSkeleton, *copy.m_AvatarSkeleton);
            CHECK_EQUAL(c.rootMotionBone, copy.m_RootMotionBoneIndex);
            if (c.version == 1 && c.rootMotionBone != -1)
            {
                // The root-motion skeleton is the avatar's own, each node mapped to itself.
                REQUIRE CHECK(copy.m_RootMotionSkeleton.Get() != nullptr && copy.m_RootMotionSkeletonPose.Get() != nullptr);
                AvatarTestCheckSameSkeleton(*copy.m_AvatarSkeleton, *copy.m_RootMotionSkeleton);
                REQUIRE CHECK_EQUAL(nodes, copy.m_RootMotionSkeletonIndexCount);
                for (std::uint32_t i = 0; i < nodes; ++i)
                    CHECK_EQUAL(std::int32_t(i), copy.m_RootMotionSkeletonIndexArray[i]);
                CHECK(SkeletonTestNear(copy.m_AvatarSkeletonPose->m_X[4], copy.m_RootMotionSkeletonPose->m_X[4], 0.0f));
            }
            else
                CHECK_EQUAL(0u, copy.m_RootMotionSkeletonIndexCount);
            if (c.version == 1 && c.rootMotionBone == -1)
                CHECK(copy.m_RootMotionSkeleton.IsNull() && copy.m_RootMotionSkeletonPose.IsNull());
            // The reverse map is rebuilt over the avatar's nodes.
            REQUIRE CHECK_EQUAL(nodes, copy.m_HumanSkeletonReverseIndexCount);
            for (std::uint32_t j = 0; j < nodes; ++j)
            {
                // The reverse map goes from avatar node to human node. With human node 0 on avatar
                // node 3, entry 3 is 0 and the others are -1. In the other cases the rebuilt map
                // has to equal the one the source was created with.
                const std::int32_t expected = c.sparse ? (j == 3 ? 0 : -1) : source.m_HumanSkeletonReverseIndexArray[j];
                CHECK_EQUAL(expected, copy.m_HumanSkeletonReverseIndexArray[j]);
            }
            CHECK(IsValidAvatarConstant(copy));
        }
        // Both byte orders read the same constant.
        const BlobBytes a = AvatarTestBlob(*read[0], BuildTargetPlatform(-2));
        // A blob takes in what the pointers lead to, so one comparison of bytes covers the whole
        // constant. That works because padding is zero and offsets do not depend on where a record
        // was allocated.
        const BlobBytes b = AvatarTestBlob(*read[1], BuildTargetPlatform(-2));
        CHECK(a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0);
    }
}

TEST(SafeRead_AxesStoredWithoutLimitsKeepTheOpenLimit)
{
    AvatarTestSkeletonWithoutLimits stored;
    // Each pair is a parent and an axes index, which makes a root and its child with one axes
    // record each.
    const skeleton::Node nodes[] = {{-1, 0}, {0, 1}};
    for (const skeleton::Node& n : nodes)
    {
        stored.m_Node.push_back(n);
        // The size is taken before the push, which gives the ids 0x70 and 0x71.
        stored.m_ID.push_back(0x70u + std::uint32_t(stored.m_ID.size()));
    }
    for (int i = 0; i < 2; ++i)
    {
        AvatarTestAxesWithoutLimit axes;
        axes.m_PreQ = math::_float4(0.0f, 0.6f, 0.0f, 0.8f);
        axes.m_PostQ = math::_float4(0.0f, 0.0f, 0.0f, 1.0f);
        axes.m_Sgn = math::_float4(-1.0f, 1.0f, -1.0f, 1.0f);
        // The lengths 0.5 and 1.5 differ, so swapped or repeated axes would be noticed.
        axes.m_Length = 0.5f + float(i);
        axes.m_Type = 1;
        stored.m_AxesArray.push_back(axes);
    }
    TypeTree tree(kMemTypeTree);
    RecordTestTypeTree(stored, tree);
    skeleton::Skeleton* read[2] = {};
    memory::ChainedAllocator allocator(4096);
    for (int swap = 0; swap < 2; ++swap)
    {
        read[swap] = new (allocator.Allocate(sizeof(skeleton::Skeleton), 4)) skeleton::Skeleton();
        RecordTestSafeRead(tree, RecordTestStream(stored, swap != 0), swap != 0, *read[swap], allocator);
        const skeleton::Skeleton& s = *read[swap];
        REQUIRE CHECK_EQUAL(2u, s.m_Count);
        REQUIRE CHECK_EQUAL(2u, s.m_AxesCount);
        CHECK_EQUAL(0, s.m_Node[1].m_ParentId);
        CHECK_EQUAL(0x71u, s.m_ID[1]);
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            const math::Axes& axes = s.m_AxesArray[i];
            // A minimum of 1 above a maximum of -1 is the open limit. The stored axes have no
            // limit to read, so the values that the new record started with have to survive.
            CHECK(SkeletonTestNear(axes.m_Limit.m_Min, math::_float4(1.0f), 0.0f));
            CHECK(SkeletonTestNear(axes.m_Limit.m_Max, math::_float4(-1.0f), 0.0f));
            CHECK(SkeletonTestNear(axes.m_PreQ, stored.m_AxesArray[i].m_PreQ, 0.0f));
            CHECK(SkeletonTestNear(axes.m_Sgn, stored.m_AxesArray[i].m_Sgn, 0.0f));
            CHECK_EQUAL(stored.m_AxesArray[i].m_Length, axes.m_Length);
            CHECK_EQUAL(1u, axes.m_Type);
        }
    }
    AvatarTestCheckSameSkeleton(*read[0], *read[1]);
}

TEST(Stream_FixedArraysTakeTheirLengthAndPassOverTheSurplus)
{
    // Stored sizes around the fixed length, in both byte orders; the field after the array must still read right.
    const int stored[] = {10, 24, 30};
    for (int swap = 0; swap < 2; ++swap)
        for (int n : stored)
        {
            AvatarConstantTestWriter w(swap != 0, 3);
            human::Human h;
            // The human is written by hand, field by field in stored order. Null skeletons, poses
            // and hands go out as empty records, and the two zero words are the counts of the
            // empty handle and collider arrays.
            w.Xform(h.m_RootX);
            w.Skeleton(nullptr);
            w.Pose(nullptr);
            w.Hand(nullptr);
            w.Hand(nullptr);
            w.Word(0);
            w.Word(0);
            // The stored count is n and not the fixed length of 24. With 10 the remaining bones
            // must keep their -1; with 30 the last six values have to be consumed and dropped.
            w.Word(std::uint32_t(n));
            for (int i = 0; i < n; ++i)
                w.Int(100 + i);
            w.Fixed(h.m_HumanBoneMass);
            w.Fixed(h.m_ColliderIndex);
            // The first of these floats is the scale. 2 differs from its default of 1, so the
            // check below fails when the scale is not read at all.
            for (int i = 0; i < 8; ++i)
                w.Float(2.0f);
            // Three bytes for the flags and one that fills the stream up to a multiple of four.
            for (int i = 0; i < 4; ++i)
                w.m_Bytes.push_back(0);
            memory::ChainedAllocator allocator(4096);
            human::Human* read = new (allocator.Allocate(sizeof(human::Human), 16)) human::Human();
            CHECK_EQUAL(w.m_Bytes.size(), RecordTestRead(w.m_Bytes, swap != 0, *read, allocator));
            // Values start at 100, so none can be taken for a plain index. With ten stored, bone 9
            // holds 109 and bone 10 is still -1.
            for (int b = 0; b < human::kLastBone; ++b)
                CHECK_EQUAL(b < n ? 100 + b : -1, read->m_HumanBoneIndex[b]);
            CHECK_EQUAL(2.0f, read->m_Scale);
        }
}

TEST(Stream_StoredHandShorterOrLongerThanFifteen)
{
    const int stored[] = {10, 20};
    for (int swap = 0; swap < 2; ++swap)
        for (int n : stored)
        {
            AvatarConstantTestWriter w(swap != 0, 3);
            w.Word(std::uint32_t(n));
            for (int i = 0; i < n; ++i)
                w.Int(i);
            memory::ChainedAllocator allocator(4096);
            hand::Hand* read = new (allocator.Allocate(sizeof(hand::Hand), 4)) hand::Hand();
            // With 20 stored, five values lie beyond the hand's fifteen. They must count as used
            // too, or the next record in a stream would start among them.
            CHECK_EQUAL(w.m_Bytes.size(), RecordTestRead(w.m_Bytes, swap != 0, *read, allocator));
            for (int b = 0; b < hand::kLastBone; ++b)
                CHECK_EQUAL(b < n ? b : -1, read->m_HandBoneIndex[b]);
        }
}

TEST(SafeRead_StoredHandShorterOrLongerThanFifteen)
{
    const int stored[] = {10, 20};
    for (int swap = 0; swap < 2; ++swap)
        for (int n : stored)
        {
            AvatarTestStoredHand hand;
            for (int i = 0; i < n; ++i)
                hand.m_HandBoneIndex.push_back(i);
            TypeTree tree(kMemTypeTree);
            RecordTestTypeTree(hand, tree);
            // A dynamic_array enters the tree as a vector, while a fixed array is described as a
            // staticvector. Renaming the node makes the tree look like the one of a real hand.
            tree.AssignTypeString(tree.Root().Children(), "staticvector");
            memory::ChainedAllocator allocator(4096);
            hand::Hand* read = new (allocator.Allocate(sizeof(hand::Hand), 4)) hand::Hand();
            RecordTestSafeRead(tree, RecordTestStream(hand, swap != 0), swap != 0, *read, allocator);
            for (int b = 0; b < hand::kLastBone; ++b)
                CHECK_EQUAL(b < n ? b : -1, read->m_HandBoneIndex[b]);
        }
}

TEST(Stream_DamagedCountsStayInsideTheirArrays)
{
    // A skeleton whose id count differs from its node count keeps the smaller one.
    const struct
    {
        // Nodes and ids share a single count in the skeleton, so only the part that both arrays
        // have may be indexed: 3 nodes and 2 ids leave 2.
        std::uint32_t nodes, ids, expected;
    } cases[] = {{3, 2, 2}, {2, 3, 2}, {3, 3, 3}};
    for (const auto& c : cases)
    {
        AvatarConstantTestWriter w(false, 3);
        w.Word(c.nodes);
        for (std::uint32_t i = 0; i < c.nodes; ++i)
        {
            // The nodes form a chain: the first has parent -1 and each later one follows the node
            // before it. None of them has axes.
            w.Int(int(i) - 1);
            w.Int(-1);
        }
        w.Word(c.ids);
        for (std::uint32_t i = 0; i < c.ids; ++i)
            w.Word(0x50u + i);
        w.Word(0);
        memory::ChainedAllocator allocator(4096);
        skeleton::Skeleton* read = new (allocator.Allocate(sizeof(skeleton::Skeleton), 4)) skeleton::Skeleton();
        RecordTestRead(w.m_Bytes, false, *read, allocator);
        CHECK_EQUAL(c.expected, read->m_Count);
        // Checking the last id that is kept shows that the ids were read from the right place:
        // with two kept it is 0x50 + 2 - 1 = 0x51.
        CHECK_EQUAL(0x50u + c.expected - 1, read->m_ID[c.expected - 1]);
    }
    // A node count far beyond the data: nothing is allocated or read past the end.
    AvatarConstantTestWriter w(false, 3);
    // At 8 bytes per node this count asks for 2 to the power of 33 bytes, a size that becomes zero
    // when cut to 32 bits. The stream holds a single node.
    w.Word(0x40000000u);
    w.Int(-1);
    w.Int(-1);
    memory::ChainedAllocator allocator(4096);
    skeleton::Skeleton* read = new (allocator.Allocate(sizeof(skeleton::Skeleton), 4)) skeleton::Skeleton();
    // The error is part of the expected result and has to be announced before the read that logs
    // it.
    ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
    RecordTestRead(w.m_Bytes, false, *read, allocator);
    CHECK_EQUAL(0u, read->m_Count);
    CHECK(read->m_Node.IsNull());
}

TEST(ProxyTransfer_NamesTheStoredFields)
{
    AvatarConstant constant;
    TypeTree tree(kMemTypeTree);
    // Builds the tree from the record's Transfer code; no stored data takes part.
    ProxyTransfer transfer(tree, kNoTransferInstructionFlags, nullptr, 0);
    transfer.Transfer(constant, "m_Avatar");
    const TypeTreeIterator root = tree.Root();
    CHECK_EQUAL(3, int(root->m_Version));
    CHECK(root.Type() == "AvatarConstant");
    // Names and types in stored order. Counts are not listed, since each vector carries its own
    // length. A safe read looks for these names, so renaming a field would cut it off from data
    // stored before.
    const char* const fields[][2] = {
        {"m_AvatarSkeleton", "OffsetPtr"}, {"m_AvatarSkeletonPose", "OffsetPtr"}, {"m_DefaultPose", "OffsetPtr"},
        {"m_SkeletonNameIDArray", "vector"}, {"m_Human", "OffsetPtr"}, {"m_HumanSkeletonIndexArray", "vector"},
        {"m_HumanSkeletonReverseIndexArray", "vector"}, {"m_RootMotionBoneIndex", "int"}, {"m_RootMotionBoneX", "xform"},
        {"m_RootMotionSkeleton", "OffsetPtr"}, {"m_RootMotionSkeletonPose", "OffsetPtr"}, {"m_RootMotionSkeletonIndexArray", "vector"}};
    TypeTreeIterator child = root.Children();
    for (const auto& field : fields)
    {
        REQUIRE CHECK(!child.IsNull());
        CHECK_EQUAL(std::string(field[0]), std::string(child.Name().c_str()));
        CHECK_EQUAL(std::string(field[1]), std::string(child.Type().c_str()));
        if (child.Name() == "m_Human")
        {
            // The child of an OffsetPtr is the record it points to, and the fields are one level
            // below that.
            const TypeTreeIterator h = child.Children();
            CHECK(h.Type() == "Human");
            TypeTreeIterator f = h.Children();
            while (!f.IsNull() && !(f.Name() == "m_HumanBoneIndex"))
                f = f.Next();
            REQUIRE CHECK(!f.IsNull());
            CHECK(f.Type() == "staticvector");
            CHECK(f.Children().Children().Type() == "int"); // "Array" -> "size"
        }
        child = child.Next();
    }
    // Nothing may follow the twelve fields, so a field added to the constant has to be added to
    // the list above as well.
    CHECK(child.IsNull());
}
}
