/*
 * Compares the stored form of an avatar, byte for byte, with what a separate test writer produces,
 * and reads good, damaged, shortened and older streams back. The usual path is Hero, then
 * WriteAvatar or the test writer, then a read into a fresh avatar whose bones, table and size are
 * checked. Many cases run in both byte orders, chosen by swap. Where damage or repair is involved,
 * a log capture counts the messages, so that damage is reported once and a repair stays silent.
 */
#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/Tests/AvatarTestSupport.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/Tests/AvatarConstantTestTree.h"
#include "Runtime/kinetra/human/Human.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct AvatarStreamFixture : TestFixtureBase
{
    AvatarStreamFixture() { kinetra::animation::AvatarConstant::InitializeClass(); }

    Avatar* NewAvatar() { return NewTestObject<Avatar>(true); }

    // "Hero", made from the test humanoid, with two table entries.
    Avatar* Hero()
    {
        Avatar* avatar = NewAvatar();
        avatar->SetName("Hero");
        avatar->SetAsset(source.constant, {{5u, "Rig"}, {2u, "Rig/Hips"}});
        return avatar;
    }

    avatartest::TestAvatarConstant source;
};

// Overwrites four bytes in place; at + 4 must not pass the end. With swap, 0x11223344 becomes
// 0x44332211. memcpy is used because the position need not be aligned.
void StoreWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t word, bool swap)
{
    if (swap)
        word = (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
    std::memcpy(bytes.data() + at, &word, 4);
}

// The blob size follows the name "Hero" (length word and four bytes).
const std::size_t kHeroSizeAt = 8;
} // namespace

SUITE(AvatarTransferTests)
{
TEST_FIXTURE(AvatarStreamFixture, Stream_IsNameSizeConstantAndTableInKeyOrder)
{
    Avatar& avatar = *Hero();
    for (int swap = 0; swap < 2; ++swap)
    {
        // The table is listed here in rising key order, though Hero supplied it the other way
        // round.
        const std::vector<std::uint8_t> expected = avatartest::AvatarStreamTestWriter(swap != 0, 3).Write(
            "Hero", avatar.GetAvatarSize(), *avatar.GetAsset(), {{2u, "Rig/Hips"}, {5u, "Rig"}});
        CHECK(avatartest::WriteAvatar(avatar, swap != 0) == expected);
    }
}

TEST_FIXTURE(AvatarStreamFixture, Stream_RoundTripsInBothByteOrders)
{
    Avatar& avatar = *Hero();
    for (int swap = 0; swap < 2; ++swap)
    {
        const std::vector<std::uint8_t> bytes = avatartest::WriteAvatar(avatar, swap != 0);
        Avatar& copy = *NewAvatar();
        // A read replaces whatever the avatar held.
        copy.SetAsset(nullptr, {{9u, "Old"}});
        // Taken after the SetAsset call above, which may itself change the number, so a difference
        // later comes from the read.
        const std::uint32_t generation = copy.GetConstantGeneration();
        avatartest::ReadAvatar(copy, bytes, swap != 0);
        CHECK_EQUAL("Hero", std::string(copy.GetName()));
        CHECK(copy.IsHuman());
        CHECK_EQUAL(avatar.GetAvatarSize(), copy.GetAvatarSize());
        CHECK(copy.GetTOS() == avatar.GetTOS());
        CHECK(avatartest::BoneIds(copy) == avatartest::BoneIds(avatar));
        // Only a change is demanded, not a step of one, because a read drops the old constant
        // before it builds the next.
        CHECK(copy.GetConstantGeneration() != generation);
        // Written again, the copy gives the same bytes.
        CHECK(avatartest::WriteAvatar(copy, swap != 0) == bytes);
    }
}

TEST_FIXTURE(AvatarStreamFixture, EmptyAvatar_IsWrittenWithADefaultConstantAndStaysEmpty)
{
    Avatar& empty = *NewAvatar();
    // Transfer writes a default-constructed constant for an empty avatar, so this one must give
    // the same bytes.
    const kinetra::animation::AvatarConstant defaults;
    for (int swap = 0; swap < 2; ++swap)
    {
        const std::vector<std::uint8_t> bytes = avatartest::WriteAvatar(empty, swap != 0);
        CHECK(bytes == avatartest::AvatarStreamTestWriter(swap != 0, 3).Write("", 0, defaults, {}));
        CHECK(!empty.IsValid());
        // The constant written is a local of Transfer, so the avatar's own allocator stays
        // untouched.
        CHECK_EQUAL(0u, empty.GetAvatarAllocator().GetChunkCount());

        // Read back, it is a whole constant without a usable human.
        Avatar& copy = *NewAvatar();
        avatartest::ReadAvatar(copy, bytes, swap != 0);
        // Reading does build a constant, so the copy is valid although the stream came from an
        // empty avatar.
        CHECK(copy.IsValid());
        CHECK(!copy.IsHuman());
        CHECK(!copy.HasRootMotion());
        CHECK_EQUAL(-1, HumanTrait::GetBoneId(copy, 0));
    }
}

TEST_FIXTURE(AvatarStreamFixture, RepeatedTableKey_KeepsItsFirstString)
{
    // The first case stores key 4 twice and key 1 last: "first" wins over "second", and the result
    // holds keys 1 and 4 once each.
    const struct
    {
        avatartest::TOSEntries stored;
        Avatar::TOSMap expected;
    } cases[] = {
        {{{4u, "first"}, {4u, "second"}, {1u, "x"}}, {{1u, "x"}, {4u, "first"}}},
        {{{7u, "a"}, {3u, "b"}, {7u, "c"}, {3u, "d"}}, {{3u, "b"}, {7u, "a"}}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        for (int swap = 0; swap < 2; ++swap)
        {
            // A stored size of 0 goes with a complete constant here; the size merely guides the
            // reservation, so the human is still read.
            const std::vector<std::uint8_t> bytes =
                avatartest::AvatarStreamTestWriter(swap != 0, 3).Write("Hero", 0, *source.constant, c.stored);
            Avatar& copy = *NewAvatar();
            // Key 4 is in the first case too: were the table merged into the old one, the first
            // string would win and keep "stale". The empty case checks that the old entry goes.
            copy.SetAsset(nullptr, {{4u, "stale"}});
            avatartest::ReadAvatar(copy, bytes, swap != 0);
            CHECK(copy.GetTOS() == c.expected);
            CHECK(copy.IsHuman());
        }
    }
}

TEST_FIXTURE(AvatarStreamFixture, DamagedBlobSize_ReservesNoMoreThanTheDataCouldFill)
{
    Avatar& avatar = *Hero();
    for (int swap = 0; swap < 2; ++swap)
    {
        // Two sizes far above the data, one of zero and one too small for the constant.
        const struct
        {
            std::uint32_t size;
        } cases[] = {{0xFFFFFFFFu}, {0x80000000u}, {0u}, {16u}};
        for (const auto& c : cases)
        {
            std::vector<std::uint8_t> bytes = avatartest::WriteAvatar(avatar, swap != 0);
            StoreWord(bytes, kHeroSizeAt, c.size, swap != 0);
            Avatar& copy = *NewAvatar();
            avatartest::ReadAvatar(copy, bytes, swap != 0);
            // Reserving 0xFFFFFFFF bytes as stored would ask for almost 4 GiB, so the reservation
            // has to be bounded by the bytes that are there.
            CHECK(copy.GetAvatarAllocator().GetTailCapacity() <= 8 * bytes.size() + 4096);
            CHECK(copy.IsHuman());
            CHECK(avatartest::BoneIds(copy) == avatartest::BoneIds(avatar));
            // The size is a hint and is kept as stored.
            CHECK_EQUAL(c.size, copy.GetAvatarSize());
        }
    }
}

TEST_FIXTURE(AvatarStreamFixture, DamagedConstant_IsDroppedWithAnErrorNamingTheAvatar)
{
    const struct
    {
        const char* what;
        void (*damage)(kinetra::animation::AvatarConstant&);
    } cases[] = {
        {"root motion bone past the skeleton", [](kinetra::animation::AvatarConstant& c) { c.m_RootMotionBoneIndex = 5000; }},
        {"human bone past the human skeleton", [](kinetra::animation::AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[3] = 5000; }},
        {"human map entry past the avatar skeleton",
         [](kinetra::animation::AvatarConstant& c) { c.m_HumanSkeletonIndexArray[1] = 5000; }},
    };
    for (const auto& c : cases)
    {
        Avatar& avatar = *Hero();
        // Damages the avatar's own constant before writing, so the stream is complete and
        // readable; what fails is the check in IsValidAvatarConstant, after reading has succeeded.
        c.damage(*avatar.GetAsset());
        const std::vector<std::uint8_t> bytes = avatartest::WriteAvatar(avatar, false);
        Avatar& copy = *NewAvatar();
        copy.SetName("Hero");
        logtest::LogCapture capture;
        avatartest::ReadAvatar(copy, bytes, false);
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find("avatar 'Hero' is damaged") != std::string::npos);
        CHECK(!copy.IsValid());
        // ReadConstant stores the size last, after its checks, so a dropped constant leaves 0.
        CHECK_EQUAL(0u, copy.GetAvatarSize());
        CHECK_EQUAL(0u, copy.GetAvatarAllocator().GetChunkCount());
        // The table after the constant is still read.
        CHECK_EQUAL(2u, copy.GetTOS().size());
    }
}

TEST_FIXTURE(AvatarStreamFixture, TruncatedStream_IsReportedOnceAndLeavesTheAvatarEmpty)
{
    Avatar& avatar = *Hero();
    const std::vector<std::uint8_t> whole = avatartest::WriteAvatar(avatar, false);
    // 16 bytes hold the name and the size and just 4 bytes of the constant.
    for (std::size_t keep : {whole.size() / 2, std::size_t(16)})
    {
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + std::ptrdiff_t(keep));
        Avatar& copy = *NewAvatar();
        logtest::LogCapture capture;
        avatartest::ReadAvatar(copy, bytes, false);
        // The reader reports the damage itself, and ReadConstant then returns before its own
        // validity message could add a second one.
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find("is corrupted!") != std::string::npos);
        CHECK(!copy.IsValid());
    }
}

TEST_FIXTURE(AvatarStreamFixture, ShortHumanIndexArray_IsRebuiltWhenRead)
{
    Avatar& avatar = *Hero();
    const std::vector<std::uint8_t> expectedMap(
        reinterpret_cast<const std::uint8_t*>(avatar.GetAsset()->m_HumanSkeletonIndexArray.Get()),
        reinterpret_cast<const std::uint8_t*>(avatar.GetAsset()->m_HumanSkeletonIndexArray.Get() +
                                              avatar.GetAsset()->m_HumanSkeletonIndexCount));
    for (std::uint32_t shortCount : {0u, 5u})
    {
        // The count is changed in a copy, so Hero's own map stays whole for the next pass.
        kinetra::animation::AvatarConstant stored = *avatar.GetAsset();
        stored.m_HumanSkeletonIndexCount = shortCount;
        if (shortCount == 0)
            stored.m_HumanSkeletonIndexArray.Reset();
        const std::vector<std::uint8_t> bytes =
            avatartest::AvatarStreamTestWriter(false, 3).Write("Hero", avatar.GetAvatarSize(), stored, {});
        Avatar& copy = *NewAvatar();
        logtest::LogCapture capture;
        avatartest::ReadAvatar(copy, bytes, false);
        // The index array is repaired before the constant is validated, so a short one is mended
        // without a damage message.
        CHECK_EQUAL(0u, capture.Count());
        REQUIRE CHECK(copy.IsHuman());
        const kinetra::animation::AvatarConstant& read = *copy.GetAsset();
        REQUIRE CHECK_EQUAL(read.m_Human->m_Skeleton->m_Count, read.m_HumanSkeletonIndexCount);
        const std::vector<std::uint8_t> map(reinterpret_cast<const std::uint8_t*>(read.m_HumanSkeletonIndexArray.Get()),
                                            reinterpret_cast<const std::uint8_t*>(read.m_HumanSkeletonIndexArray.Get() +
                                                                                  read.m_HumanSkeletonIndexCount));
        CHECK(map == expectedMap);
    }
}

TEST_FIXTURE(AvatarStreamFixture, OverLongFixedArrays_ArePassedOverAndTheTableStillRead)
{
    Avatar& avatar = *Hero();
    for (int swap = 0; swap < 2; ++swap)
    {
        const std::vector<std::uint8_t> bytes = avatartest::AvatarStreamTestWriter(swap != 0, 3).Write(
            "Hero", avatar.GetAvatarSize(), *avatar.GetAsset(), {{2u, "Rig/Hips"}, {5u, "Rig"}}, 3);
        Avatar& copy = *NewAvatar();
        avatartest::ReadAvatar(copy, bytes, swap != 0);
        CHECK(copy.IsHuman());
        // Both are written unswapped, so the comparison covers the constant and the table whatever
        // the order of the stream read. Surplus elements left unread would shift all that follows
        // them.
        CHECK(avatartest::WriteAvatar(copy, false) == avatartest::WriteAvatar(avatar, false));
    }
}

TEST_FIXTURE(AvatarStreamFixture, TypeTree_NamesTheStoredFieldsInOrder)
{
    Avatar& avatar = *NewAvatar();
    TypeTree tree(kMemTypeTree);
    avatartest::AvatarTypeTree(avatar, tree);
    const TypeTreeIterator root = tree.Root();
    CHECK_EQUAL("Avatar", std::string(root.Type().c_str()));
    const struct
    {
        const char* name;
        const char* type;
    } fields[] = {{"m_Name", "string"}, {"m_AvatarSize", "unsigned int"}, {"m_Avatar", "AvatarConstant"}, {"m_TOS", "map"}};
    TypeTreeIterator child = root.Children();
    for (const auto& field : fields)
    {
        // Stops the test before a null iterator is used.
        REQUIRE CHECK(!child.IsNull());
        CHECK_EQUAL(field.name, std::string(child.Name().c_str()));
        CHECK_EQUAL(field.type, std::string(child.Type().c_str()));
        child = child.Next();
    }
    CHECK(child.IsNull());
    // Describing the avatar leaves it empty.
    CHECK(!avatar.IsValid());
}

TEST_FIXTURE(AvatarStreamFixture, TypeTreeRead_OfCurrentAndOlderConstantsGivesAWholeAvatar)
{
    Avatar& avatar = *Hero();
    TypeTree current(kMemTypeTree);
    avatartest::AvatarTypeTree(avatar, current);
    for (int version = 1; version <= 3; ++version)
    {
        // Declared outside the if because tree may refer to it for the rest of the pass.
        TypeTree grafted(kMemTypeTree);
        if (version < 3)
        {
            TypeTree older(kMemTypeTree);
            kinetratest::AvatarConstantOlderTypeTree(version, older);
            // Versions 1 and 2 keep the current outer fields and replace just the m_Avatar branch
            // by its older layout.
            avatartest::GraftTypeTree(current, "m_Avatar", older, grafted);
        }
        const TypeTree& tree = version < 3 ? grafted : current;
        for (int swap = 0; swap < 2; ++swap)
        {
            // Writer version and tree must agree, as the tree is what tells the reader how the
            // bytes are laid out.
            const std::vector<std::uint8_t> bytes = avatartest::AvatarStreamTestWriter(swap != 0, version).Write(
                "Hero", avatar.GetAvatarSize(), *avatar.GetAsset(), {{2u, "Rig/Hips"}, {5u, "Rig"}});
            Avatar& copy = *NewAvatar();
            logtest::LogCapture capture;
            avatartest::SafeReadAvatar(copy, tree, bytes, swap != 0);
            CHECK_EQUAL(0u, capture.Count());
            CHECK_EQUAL("Hero", std::string(copy.GetName()));
            REQUIRE CHECK(copy.IsHuman());
            CHECK(avatartest::BoneIds(copy) == avatartest::BoneIds(avatar));
            CHECK_EQUAL(avatar.GetHumanScale(), copy.GetHumanScale());
            CHECK(copy.GetTOS() == avatar.GetTOS());
            // Exact bytes are asked of the current version alone; older ones are judged by bones,
            // scale and table.
            if (version == 3)
                CHECK(avatartest::WriteAvatar(copy, false) == avatartest::WriteAvatar(avatar, false));
        }
    }
}
}
