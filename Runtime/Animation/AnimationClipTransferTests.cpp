/*
 * Builds animation clips in memory, writes them to byte arrays and reads them back, then checks
 * the bytes, the restored fields and the logged messages. The fixture's Write and Read wrap the
 * streamed transfers, while the type-tree tests first describe a clip with ProxyTransfer and then
 * read its streamed bytes through that tree. Several tests patch the bytes between writing and
 * reading to imitate damaged or unusual data. Most expected ids, counts and offsets come from the
 * one clip that FilledClip builds, so a change there has to be carried into the tests.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/ClipMuscleTransfer.h"
#include "Runtime/kinetra/generic/KeywordTable.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
typedef dynamic_array<std::uint8_t> ClipBytes;

// Bytes made by Write can be read by Read just when both get the same flags and the same swap,
// since the stream itself records neither.
struct ClipStreamFixture : TestFixtureBase
{
    ClipBytes Write(AnimationClip& clip, TransferInstructionFlags flags = kNoTransferInstructionFlags, bool swap = false)
    {
        ClipBytes bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        if (swap)
        {
            StreamedBinaryWrite<true> write;
            write.Init(flags, BuildTargetSelection::NoTarget()).InitWrite(sink);
            // The swapped writer calls the template directly, which relies on the explicit
            // StreamedBinaryWrite<true> instantiation beside the transfer code; the other
            // transfers go through the virtual redirect.
            clip.Transfer(write);
            // The writer caches its output, so it has to be completed before bytes is returned, or
            // the end of the stream could be missing.
            write.GetCachedWriter().CompleteWriting();
        }
        else
        {
            StreamedBinaryWrite<false> write;
            write.Init(flags, BuildTargetSelection::NoTarget()).InitWrite(sink);
            clip.VirtualRedirectTransfer(write);
            write.GetCachedWriter().CompleteWriting();
        }
        return bytes;
    }

    // The read position reached.
    unsigned long Read(AnimationClip& clip, ClipBytes& bytes, TransferInstructionFlags flags = kNoTransferInstructionFlags,
                       bool swap = false)
    {
        MemoryCacheReader source(bytes);
        if (swap)
        {
            StreamedBinaryRead<true> read;
            read.Init(flags, kMemBaseObject).InitRead(source, 0, bytes.size());
            clip.VirtualRedirectTransfer(read);
            // Tests compare this position with the stream size: a reader that skipped a field or
            // read one too many ends somewhere else.
            return read.GetCachedReader().End();
        }
        StreamedBinaryRead<false> read;
        read.Init(flags, kMemBaseObject).InitRead(source, 0, bytes.size());
        clip.VirtualRedirectTransfer(read);
        return read.GetCachedReader().End();
    }

    AnimationClip* NewClip() { return NewTestObject<AnimationClip>(true); }

    // A clip with something in every field.
    AnimationClip* FilledClip(bool compressed)
    {
        AnimationClip* clip = NewClip();
        clip->SetName("Run");
        clip->SetLegacy(true);
        clip->SetCompressed(compressed);
        clip->SetSampleRate(30.0f);
        clip->SetWrapMode(2);
        clip->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
        // Three curves on two paths: "Hips" once and "Hips/Spine" twice, so a repeated path has to
        // survive storage too. Both key values have unit length, as 0.6 * 0.6 + 0.8 * 0.8 = 1.
        for (int r = 0; r < 3; ++r)
        {
            AnimationCurveTpl<Quaternionf> rotation;
            rotation.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
            rotation.GetKeys().push_back(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0.6f, 0, 0.8f)));
            clip->AddQuaternionCurve(rotation, r == 0 ? "Hips" : "Hips/Spine");
        }
        AnimationCurveTpl<Vector3f> vector;
        // The same two keys serve the position, Euler and scale curves, so their key bytes occur
        // several times in a written clip.
        vector.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 2, 3)));
        vector.GetKeys().push_back(KeyframeTpl<Vector3f>(0.5f, Vector3f(4, 5, 6)));
        clip->AddPositionCurve(vector, "Hips");
        clip->AddEulerCurve(vector, "Arm");
        clip->AddScaleCurve(vector, "Arm/Hand");
        AnimationCurveTpl<float> scalar;
        scalar.GetKeys().push_back(KeyframeTpl<float>(0.25f, 3.0f));
        clip->AddFloatCurve(scalar, "Light", 108, "m_Intensity");
        // AddFloatCurve is given no script, so the reference is set on the curve just added. The
        // id is distinct from the others here to make it recognisable when references are visited.
        clip->GetFloatCurves().back().script = PPtr<MonoScript>(4242);
        AnimationClip::PPtrCurve references;
        references.path = "Body";
        references.attribute = "m_Sprite";
        references.classID = 212;
        // Gives the references 100, 101 and 102 at times 0, 0.1 and 0.2; curve[2] is therefore the
        // key with id 102 that later checks look for.
        for (int k = 0; k < 3; ++k)
            references.curve.push_back(PPtrKeyframe(0.1f * k, PPtr<Object>(100 + k)));
        references.script = PPtr<MonoScript>(4343);
        clip->GetPPtrCurves().push_back(references);
        AnimationEvent step;
        step.time = 0.5f;
        step.functionName = "OnRun";
        step.data = "left";
        step.objectReferenceParameter = PPtr<Object>(500);
        step.floatParameter = 1.5f;
        step.intParameter = -3;
        step.messageOptions = 1;
        clip->AddRuntimeEvent(step);
        GenericBinding binding;
        binding.path = 0x12345678u;
        binding.attribute = 2;
        binding.script = PPtr<Object>(600);
        binding.classID = 4;
        binding.customType = 0;
        binding.isPPtrCurve = 0;
        clip->GetBindingConstant().genericBindings.push_back(binding);
        // The second binding reuses the first one's path, attribute and script and differs in
        // class and in isPPtrCurve. Script 600 is therefore referenced twice, and the remap test
        // expects two visits for it.
        binding.classID = 212;
        binding.isPPtrCurve = 1;
        clip->GetBindingConstant().genericBindings.push_back(binding);
        clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(700));
        kinetra::animation::ClipMuscleConstant& constant = clip->EnsureMuscleClip();
        constant.m_StopTime = 2.5f;
        constant.m_LoopTime = true;
        constant.m_IndexArray[7] = -1;
        // A size that is set by hand is written as it stands; the writer fills one in just when
        // there is no muscle clip and the size is 0.
        clip->SetMuscleClipSize(1876);
        return clip;
    }
};

// The sizes are compared first, so memcmp never runs past the end of the shorter array.
bool SameClipBytes(const ClipBytes& a, const ClipBytes& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// Notes each visited id with its flags, in order, and answers with the id plus one. A pass that
// writes back thus shows in the clip, as 102 becomes 103.
struct RecordingRemapFunctor : ReferenceRemapFunctor
{
    std::vector<std::pair<int, std::uint32_t>> visits;
    int GenerateInstanceID(int instanceID, TransferMetaFlags flags) override
    {
        visits.push_back(std::make_pair(instanceID, std::uint32_t(flags)));
        return instanceID + 1;
    }
};

// The byte offset of the first run equal to pattern.
size_t FindClipBytes(const ClipBytes& bytes, const void* pattern, size_t size)
{
    // The bound is a sum rather than bytes.size() - size, which would wrap round for a pattern
    // longer than the data. Offsets advance by single bytes, so a match need not be aligned.
    for (size_t at = 0; at + size <= bytes.size(); ++at)
        if (std::memcmp(bytes.data() + at, pattern, size) == 0)
            return at;
    // No valid offset has this value; callers test for it before they patch anything at the
    // result.
    return size_t(-1);
}
} // namespace

SUITE(AnimationClipTransferTests)
{
    // Writes a clip, reads it into a new one and writes that again. Equal bytes show that what was
    // stored survives, and the field checks after that catch values lost on both sides alike.
    TEST_FIXTURE(ClipStreamFixture, StreamedForms_RoundTripByteForByte)
    {
        struct Case
        {
            bool compressed;
            TransferInstructionFlags flags;
            bool swap;
        };
        // Seven of the eight combinations of compression, skip flag and byte order; the plain clip
        // with the skip flag is run in the native order alone.
        const Case cases[] = {
            {false, kNoTransferInstructionFlags, false}, {true, kNoTransferInstructionFlags, false},
            {true, kInstrSkipCompressedRotationCurves, false}, {false, kInstrSkipCompressedRotationCurves, false},
            {false, kNoTransferInstructionFlags, true}, {true, kNoTransferInstructionFlags, true},
            {true, kInstrSkipCompressedRotationCurves, true},
        };
        for (const Case& test : cases)
        {
            AnimationClip* original = FilledClip(test.compressed);
            ClipBytes first = Write(*original, test.flags, test.swap);
            // The stream ends on a 4-byte boundary in each case, whatever the lengths of the
            // strings inside.
            CHECK_EQUAL(0u, first.size() % 4);
            AnimationClip* copy = NewClip();
            CHECK_EQUAL(first.size(), Read(*copy, first, test.flags, test.swap));
            ClipBytes second = Write(*copy, test.flags, test.swap);
            CHECK(SameClipBytes(first, second));

            CHECK_EQUAL(std::string("Run"), copy->GetName());
            CHECK(copy->IsLegacy());
            CHECK_EQUAL(30.0f, copy->GetSampleRate());
            CHECK_EQUAL(2, copy->GetWrapMode());
            CHECK(copy->GetBounds().GetExtent() == Vector3f(4, 5, 6));
            // Rotations go missing just when the clip is compressed and the skip flag is set. A
            // plain clip returns from TransferRotationCurves before the flag is looked at, so its
            // three curves are stored either way.
            const bool rotationsStored = !test.compressed || (test.flags & kInstrSkipCompressedRotationCurves) == 0;
            CHECK_EQUAL(rotationsStored ? 3u : 0u, copy->GetRotationCurves().size());
            // REQUIRE ends the test on a wrong count, so the indexing below can't go out of range.
            REQUIRE CHECK_EQUAL(1u, copy->GetPPtrCurves().size());
            CHECK_EQUAL(3u, copy->GetPPtrCurves()[0].curve.size());
            CHECK_EQUAL(102, copy->GetPPtrCurves()[0].curve[2].value.GetInstanceID());
            REQUIRE CHECK_EQUAL(1u, copy->GetEvents().size());
            CHECK_EQUAL("left", copy->GetEvents()[0].data.c_str());
            CHECK_EQUAL(-3, copy->GetEvents()[0].intParameter);
            REQUIRE CHECK_EQUAL(2u, copy->GetBindingConstant().genericBindings.size());
            CHECK_EQUAL(1, int(copy->GetBindingConstant().genericBindings[1].isPPtrCurve));
            CHECK_EQUAL(212, int(copy->GetBindingConstant().genericBindings[1].classID));
            REQUIRE CHECK(copy->GetRuntimeAsset() != nullptr);
            CHECK_EQUAL(2.5f, copy->GetRuntimeAsset()->m_StopTime);
            CHECK(copy->IsLooping());
        }
    }

    TEST_FIXTURE(ClipStreamFixture, RotationStorage_FollowsTheCompressedFlagAndBit25)
    {
        // Field 4 of a plain clip is one count 0; with bit 25 a compressed clip
        // writes no field 4, so its rotations add nothing to the stream.
        AnimationClip* compressed = FilledClip(true);
        const ClipBytes withBit = Write(*compressed, kInstrSkipCompressedRotationCurves);
        // The clip still has its other fields, so equal bytes after this can only mean that the
        // rotations were not in the stream before.
        compressed->GetRotationCurves().clear();
        CHECK(SameClipBytes(withBit, Write(*compressed, kInstrSkipCompressedRotationCurves)));
        const ClipBytes noRotations = Write(*compressed);
        // The 4 extra bytes are the count 0 of the empty packed list, which is written when the
        // bit is not set.
        CHECK_EQUAL(withBit.size() + 4, noRotations.size());
        AnimationClip* plain = FilledClip(false);
        plain->GetRotationCurves().clear();
        // The flag is switched on inside the lambda because it is a stored byte itself: the two
        // streams can match just when both clips say they are compressed. Neither has rotation
        // curves left at this point.
        CHECK(SameClipBytes(noRotations, [&] { plain->SetCompressed(true); ClipBytes b = Write(*plain); return b; }()));

        // A compressed clip ignores its stored plain rotation curves: three
        // stored plain curves and an empty packed list read as no rotations.
        AnimationClip* source = FilledClip(false);
        ClipBytes bytes = Write(*source);
        const std::uint8_t trueByte = 1;
        // m_Compressed is the byte after the name ("Run", 8 bytes) and the legacy flag.
        std::memcpy(bytes.data() + 8 + 1, &trueByte, 1);
        AnimationClip* reader = NewClip();
        // The whole stream is consumed although the three plain curves are dropped: they are read
        // into a list that is thrown away, not jumped over.
        CHECK_EQUAL(bytes.size(), Read(*reader, bytes));
        CHECK(reader->GetCompressed());
        CHECK(reader->GetRotationCurves().empty());
        // Events are stored last, so finding the one event shows that the fields before it stayed
        // in step.
        CHECK_EQUAL(1u, reader->GetEvents().size());

        // With bit 25 the packed list is neither read nor unpacked.
        AnimationClip* kept = NewClip();
        // The curve is there before the read. m_Compressed arrives as true, the transfer returns
        // at the skip flag and DecompressCurves isn't called, so nothing replaces the curve.
        kept->AddQuaternionCurve(AnimationCurveTpl<Quaternionf>(), "Kept");
        ClipBytes skipped = Write(*FilledClip(true), kInstrSkipCompressedRotationCurves);
        CHECK_EQUAL(skipped.size(), Read(*kept, skipped, kInstrSkipCompressedRotationCurves));
        REQUIRE CHECK_EQUAL(1u, kept->GetRotationCurves().size());
        CHECK_EQUAL("Kept", kept->GetRotationCurves()[0].path.c_str());
    }

    TEST_FIXTURE(ClipStreamFixture, DefaultMuscleClip_StreamsItsCountedArrays)
    {
        AnimationClip* clip = NewClip();
        // Without this the writer would store sizeof(ClipMuscleConstant), which is the size in
        // memory and need not be the 1876 bytes checked below.
        clip->SetMuscleClipSize(1876);
        const ClipBytes bytes = Write(*clip);
        // Size, 1876 bytes of constant, then the two empty binding lists and no events.
        const size_t sizeAt = bytes.size() - 12 - 1876 - 4;
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + sizeAt, 4);
        CHECK_EQUAL(1876u, size);
        std::uint32_t indexCount = 0;
        // The index array's count lies 1232 bytes into the constant, past the 4-byte size. Its 155
        // entries take 620 bytes and end at 1232 + 4 + 620 = 1856, within the 1876.
        std::memcpy(&indexCount, bytes.data() + sizeAt + 4 + 1232, 4);
        CHECK_EQUAL(155u, indexCount);
    }

    // Writing a clip that has no muscle clip writes a default one and keeps
    // it as the clip's run-time asset; read back, the copy has one too.
    TEST_FIXTURE(ClipStreamFixture, WritingWithoutMuscleClip_KeepsTheDefaultOneAsTheRuntimeAsset)
    {
        AnimationClip* clip = NewClip();
        // Makes sure the asset found after writing was made by the write and not by creating the
        // clip.
        REQUIRE CHECK(clip->GetRuntimeAsset() == nullptr);
        ClipBytes bytes = Write(*clip);
        CHECK(clip->GetRuntimeAsset() != nullptr);
        CHECK(clip->GetRuntimeAsset() == clip->GetMuscleClip());
        AnimationClip* copy = NewClip();
        logtest::LogCapture capture;
        CHECK_EQUAL(bytes.size(), Read(*copy, bytes));
        // An empty log means that the default muscle clip passes the validity check when it is
        // read; a dropped one would have been reported.
        CHECK_EQUAL("", capture.Text());
        CHECK(copy->GetRuntimeAsset() != nullptr);
        // A second write stores the same bytes.
        const ClipBytes again = Write(*clip);
        CHECK(again.size() == bytes.size() && std::memcmp(again.data(), bytes.data(), bytes.size()) == 0);
    }

    TEST_FIXTURE(ClipStreamFixture, StoredIndexArrayAboveItsCapacity_KeepsTheFirstAndReadsOn)
    {
        AnimationClip* clip = FilledClip(false);
        // The search below needs an unbroken run of -1 in all 155 entries, so no entry may hold
        // anything else.
        clip->GetMuscleClip()->m_IndexArray[0] = -1;
        ClipBytes bytes = Write(*clip);
        // The index array: its count 155 and 155 entries of -1.
        std::vector<std::int32_t> pattern(156, -1);
        pattern[0] = 155;
        const size_t at = FindClipBytes(bytes, pattern.data(), pattern.size() * 4);
        REQUIRE CHECK(at != size_t(-1));
        // The raised count has to be matched by real data: 160 - 155 = 5 more entries are inserted
        // below. Changing the count alone would make the reader take the following fields for
        // entries.
        const std::uint32_t stored = 160;
        std::memcpy(bytes.data() + at, &stored, 4);
        const std::int32_t surplus[5] = {3, 3, 3, 3, 3};
        ClipBytes longer(kMemTempAlloc);
        // The first part ends after the count and its 155 entries, 156 * 4 = 624 bytes from the
        // match. The surplus goes in there and the untouched rest follows.
        longer.insert(longer.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(at + 156 * 4));
        longer.insert(longer.end(), reinterpret_cast<const std::uint8_t*>(surplus),
                      reinterpret_cast<const std::uint8_t*>(surplus) + sizeof(surplus));
        longer.insert(longer.end(), bytes.begin() + std::ptrdiff_t(at + 156 * 4), bytes.end());

        AnimationClip* copy = NewClip();
        logtest::LogCapture capture;
        // The reader must also consume the 20 surplus bytes; otherwise it would end early and the
        // fields after the array would be out of step.
        CHECK_EQUAL(longer.size(), Read(*copy, longer));
        CHECK_EQUAL(0u, capture.Count());
        REQUIRE CHECK(copy->GetRuntimeAsset() != nullptr);
        // The surplus entries are 3, so any of them that found its way into the array would show
        // up here.
        for (std::int32_t index : copy->GetRuntimeAsset()->m_IndexArray)
            CHECK_EQUAL(-1, index);
        CHECK(copy->GetRuntimeAsset()->m_LoopTime);
        // The events come after the blob, which makes them a check that reading went on from the
        // right place.
        REQUIRE CHECK_EQUAL(1u, copy->GetEvents().size());
        CHECK_EQUAL("OnRun", copy->GetEvents()[0].functionName.c_str());
    }

    TEST_FIXTURE(ClipStreamFixture, DamagedCountsAndSizes_AreBoundedByTheData)
    {
        AnimationClip* clip = FilledClip(false);
        ClipBytes bytes = Write(*clip);

        // The position curve's key count (2) before its first key at time 0 with value (1, 2, 3).
        const float keyStart[] = {0.0f, 1.0f, 2.0f, 3.0f};
        // 4 bytes for the count of 2, then 16 for the first key's time and its three components.
        std::uint8_t pattern[20];
        const std::uint32_t two = 2;
        std::memcpy(pattern, &two, 4);
        std::memcpy(pattern + 4, keyStart, 16);
        // The Euler, position and scale curves hold the same keys; the search stops at the first
        // place where they match.
        const size_t keysAt = FindClipBytes(bytes, pattern, sizeof(pattern));
        REQUIRE CHECK(keysAt != size_t(-1));
        {
            ClipBytes damaged = bytes;
            // More than two thousand million keys, far beyond what the remaining bytes could hold,
            // so the reader has to refuse the count before it makes room for them.
            const std::uint32_t huge = 0x80000000u;
            std::memcpy(damaged.data() + keysAt, &huge, 4);
            AnimationClip* copy = NewClip();
            logtest::LogCapture capture;
            Read(*copy, damaged);
            // One message in all: the muscle clip is dropped as well after such damage, but
            // TransferMuscleClip adds no report of its own in that case.
            CHECK_EQUAL(1u, capture.Count());
            CHECK(capture.Text().find("is corrupted!") != std::string::npos);
            CHECK(copy->GetRuntimeAsset() == nullptr);
        }
        {
            // A damaged blob size reserves no more than the data could fill.
            ClipBytes damaged = bytes;
            const std::uint32_t size = 1876;
            // Takes the first four bytes in the stream that equal 1876, which the fixture set as
            // the muscle clip size.
            const size_t sizeAt = FindClipBytes(damaged, &size, 4);
            REQUIRE CHECK(sizeAt != size_t(-1));
            const std::uint32_t huge = 0xFFFFFFFFu;
            std::memcpy(damaged.data() + sizeAt, &huge, 4);
            AnimationClip* copy = NewClip();
            Read(*copy, damaged);
            // The stored size asks for almost 4 GB, while the memory set aside stays within eight
            // times the length of the stream.
            CHECK(copy->GetClipAllocator().GetTailCapacity() <= 8 * damaged.size());
            // The size field serves for the reservation and isn't used to find the blob's end, so
            // an undamaged blob is still read and kept.
            CHECK(copy->GetMuscleClip() != nullptr);
        }
    }

    TEST_FIXTURE(ClipStreamFixture, InvalidMuscleClip_IsDroppedWithTheClipsName)
    {
        AnimationClip* clip = FilledClip(false);
        // An index of 40 points past the clip's values, which the check after reading must refuse.
        // The stream itself is well formed, so the reader has nothing to report before that.
        clip->GetMuscleClip()->m_IndexArray[3] = 40; // the clip has no curves
        ClipBytes bytes = Write(*clip);
        AnimationClip* copy = NewClip();
        logtest::LogCapture capture;
        Read(*copy, bytes);
        // The message can name the clip because the name is stored ahead of the muscle clip and
        // has been read by then.
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find("'Run'") != std::string::npos);
        CHECK(copy->GetMuscleClip() == nullptr);
        CHECK_EQUAL(0u, copy->GetMuscleClipSize());
        // Dropping the muscle clip doesn't stop the read; the event stored after it still arrives.
        CHECK_EQUAL(1u, copy->GetEvents().size());
    }

    TEST_FIXTURE(ClipStreamFixture, ProxyTransfer_DescribesVersionSixInFieldOrder)
    {
        // This clip has no muscle clip, so the tree is described from the local constant that the
        // proxy branch puts in its place.
        AnimationClip* clip = NewClip();
        TypeTree tree(kMemTypeTree);
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, clip, sizeof(AnimationClip));
        clip->VirtualRedirectTransfer(proxy);
        const TypeTreeIterator root = tree.Root();
        CHECK(root.Type() == "AnimationClip");
        CHECK_EQUAL(6, int(root->m_Version));
        struct Field
        {
            const char* name;
            const char* type;
            std::uint32_t flags;
        };
        // Eighteen fields in stored order, the first coming from the base class. Flag 1 marks
        // those passed kMetaHidden and 0x10 the two settings with kClipStoredSettingMetaFlag.
        // m_AnimationType is missing because version 6 doesn't transfer it.
        const Field fields[] = {
            {"m_Name", "string", 1},
            {"m_Legacy", "bool", 0},
            {"m_Compressed", "bool", 0x10},
            {"m_UseHighQualityCurve", "bool", 0x10},
            {"m_RotationCurves", "vector", 1},
            {"m_CompressedRotationCurves", "vector", 1},
            {"m_EulerCurves", "vector", 1},
            {"m_PositionCurves", "vector", 1},
            {"m_ScaleCurves", "vector", 1},
            {"m_FloatCurves", "vector", 1},
            {"m_PPtrCurves", "vector", 1},
            {"m_SampleRate", "float", 0},
            {"m_WrapMode", "int", 0},
            {"m_Bounds", "AABB", 0},
            {"m_MuscleClipSize", "unsigned int", 0},
            {"m_MuscleClip", "ClipMuscleConstant", 0},
            {"m_ClipBindingConstant", "AnimationClipBindingConstant", 0},
            {"m_Events", "vector", 1},
        };
        TypeTreeIterator child = root.Children();
        for (const Field& field : fields)
        {
            REQUIRE CHECK(!child.IsNull());
            CHECK_EQUAL(field.name, std::string(child.Name().c_str()));
            CHECK_EQUAL(field.type, std::string(child.Type().c_str()));
            // The alignment bits are masked out, so the table lists just the flags that the
            // transfer calls pass themselves.
            CHECK_EQUAL(field.flags, std::uint32_t(child->m_MetaFlag) & ~std::uint32_t(kMetaAlignAfter | kMetaChildAligns));
            child = child.Next();
        }
        // The loop covers the listed fields alone; this catches a field added after m_Events.
        CHECK(child.IsNull());
    }

    TEST_FIXTURE(ClipStreamFixture, TypeTreeReading_ConvertsOlderVersions)
    {
        struct Case
        {
            int version;
            const char* stored;
            const char* read;
            bool legacy;
        };
        // Version 4 renames whole names only, so "MotionQ.wx" stays. Version 5 is past the
        // renaming but still takes its legacy state from the animation type, and version 6 does
        // neither.
        const Case cases[] = {
            {4, "MotionQ.w", "RootQ.w", true},
            {4, "MotionQ.wx", "MotionQ.wx", true},
            {5, "MotionQ.w", "MotionQ.w", true},
            {6, "MotionQ.w", "MotionQ.w", false},
        };
        for (const Case& test : cases)
        {
            AnimationClip* source = FilledClip(false);
            // False is what gets stored, so a copy that reads back as legacy got that from the
            // version conversion: the tree has no m_AnimationType and its default of 1 stands.
            source->SetLegacy(false);
            // The rename looks at class 95 alone, and FilledClip's own float curve has class 108.
            // The added curve comes second, which is why index 1 is checked below.
            source->AddFloatCurve(AnimationCurveTpl<float>(), "", 95, test.stored);
            TypeTree tree(kMemTypeTree);
            {
                ProxyTransfer proxy(tree, kNoTransferInstructionFlags, source, sizeof(AnimationClip));
                // The root is opened and closed by hand so that SetVersion can be called between
                // the clip's transfer and the end. Transfer sets version 6 itself, and the later
                // call replaces it in the tree.
                proxy.BeginTransfer("Base", "AnimationClip", nullptr, kNoTransferFlags);
                source->Transfer(proxy);
                proxy.SetVersion(test.version);
                proxy.EndTransfer();
            }
            // The bytes are in today's layout for each case; only the version in the tree differs,
            // so the conversions are tested apart from any change of layout.
            ClipBytes bytes = Write(*source);
            AnimationClip* copy = NewClip();
            MemoryCacheReader reader(bytes);
            SafeBinaryRead read;
            read.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemBaseObject).InitRead(reader, 0, bytes.size());
            copy->VirtualRedirectTransfer(read);
            read.GetCachedReader().End();
            REQUIRE CHECK_EQUAL(2u, copy->GetFloatCurves().size());
            CHECK_EQUAL(test.read, copy->GetFloatCurves()[1].attribute.c_str());
            CHECK_EQUAL(test.legacy, copy->IsLegacy());
            CHECK_EQUAL(3u, copy->GetRotationCurves().size());
            CHECK_EQUAL(1u, copy->GetEvents().size());
            CHECK(copy->GetMuscleClip() != nullptr);
        }
    }

    TEST_FIXTURE(ClipStreamFixture, Remap_VisitsReferencesInOrderWithTheirFlags)
    {
        AnimationClip* clip = FilledClip(false);
        // The pass without write-back has to come first: it leaves the ids alone, so both passes
        // can expect the same list. After a write-back each id would be one higher.
        const bool writeBacks[] = {false, true};
        for (bool writeBack : writeBacks)
        {
            RecordingRemapFunctor functor;
            RemapPPtrTransfer remap(kNoTransferInstructionFlags, writeBack);
            remap.SetGenerateIDFunctor(&functor);
            clip->VirtualRedirectTransfer(remap);
            // The order is that of the stored fields: the float curve's script, the three keys and
            // then the script of the reference curve, both bindings, the curve mapping and last
            // the event. The muscle clip adds no visit.
            const std::pair<int, std::uint32_t> expected[] = {
                {4242, 1}, {100, 1}, {101, 1}, {102, 1}, {4343, 1},
                {600, 0}, {600, 0}, {700, 0}, {500, 1},
            };
            REQUIRE CHECK_EQUAL(sizeof(expected) / sizeof(expected[0]), functor.visits.size());
            for (size_t i = 0; i < functor.visits.size(); ++i)
            {
                CHECK_EQUAL(expected[i].first, functor.visits[i].first);
                // The lowest bit alone is compared. It is set for references inside the hidden
                // fields, the curves and events, and clear for those in the binding constant.
                CHECK_EQUAL(expected[i].second, functor.visits[i].second & 1u);
            }
            // Shows that the first pass asked for new ids without storing them; the value changes
            // to 103 after the second pass.
            if (!writeBack)
                CHECK_EQUAL(102, clip->GetPPtrCurves()[0].curve[2].value.GetInstanceID());
        }
        CHECK_EQUAL(103, clip->GetPPtrCurves()[0].curve[2].value.GetInstanceID());
        CHECK_EQUAL(501, clip->GetEvents()[0].objectReferenceParameter.GetInstanceID());
    }

    // Data that lists no bindings of its own gets those of the muscle clip's
    // value constants; data that stores its bindings keeps them alone, one
    // per curve, as the streamed reader does.
    TEST_FIXTURE(ClipStreamFixture, TypeTreeReading_DerivesBindingsOnlyWhenNoneAreStored)
    {
        // One transform's position, rotation and scale values, then one float value.
        static kinetra::memory::ChainedAllocator values(4096);
        // Eleven values in the order the derivation expects: X, Y, Z of the position, four of the
        // rotation, three of the scale, and one that is no transform value.
        const kinetra::eString kinds[] = {kinetra::ePositionX, kinetra::ePositionY, kinetra::ePositionZ, kinetra::eQuaternionX,
                                          kinetra::eQuaternionY, kinetra::eQuaternionZ, kinetra::eQuaternionW, kinetra::eScaleX,
                                          kinetra::eScaleY, kinetra::eScaleZ, kinetra::eDynamicCurve};
        const std::uint32_t count = sizeof(kinds) / sizeof(kinds[0]);
        kinetra::ValueConstant* entries = static_cast<kinetra::ValueConstant*>(values.Allocate(sizeof(kinetra::ValueConstant) * count, 4));
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // The allocator hands out plain memory, so each entry gets its default values before
            // the two members that matter are set.
            entries[i] = kinetra::ValueConstant();
            // The ten transform values share id 77, which becomes the path of their bindings; the
            // last value's 99 becomes an attribute instead.
            entries[i].m_ID = i + 1 == count ? 99u : 77u;
            entries[i].m_TypeID = kinetra::CRCKey(kinds[i]);
        }
        kinetra::ValueArrayConstant* binding = new (values.Allocate(sizeof(kinetra::ValueArrayConstant), 4)) kinetra::ValueArrayConstant();
        binding->m_Count = count;
        binding->m_ValueArray = entries;
        kinetra::animation::Clip* runtimeClip = new (values.Allocate(sizeof(kinetra::animation::Clip), 16)) kinetra::animation::Clip();
        runtimeClip->m_Binding = binding;

        struct Expected
        {
            std::uint32_t path, attribute;
            std::uint16_t classID;
        };
        // Worked from the eleven values: entries 0, 3 and 7 start the position, rotation and scale
        // with attributes 1, 2 and 3, and entry 10 gives the float binding with path 0 and
        // attribute 99.
        const Expected derived[] = {{77, 1, 4}, {77, 2, 4}, {77, 3, 4}, {0, 99, 95}};
        for (const bool storesBindings : {true, false})
        {
            AnimationClip* source = FilledClip(false);
            if (!storesBindings)
                source->GetBindingConstant().genericBindings.clear();
            // The runtime clip belongs to the allocator above and is only lent to the source, once
            // in each pass.
            source->GetMuscleClip()->m_Clip = runtimeClip;
            // A marker in the last array entry this test looks at; it comes back just when the
            // type-tree reader matches the blob's fixed arrays correctly.
            source->GetMuscleClip()->m_DeltaPose.m_DoFArray[51] = 0.25f;
            TypeTree tree(kMemTypeTree);
            ProxyTransfer proxy(tree, kNoTransferInstructionFlags, source, sizeof(AnimationClip));
            source->VirtualRedirectTransfer(proxy);
            ClipBytes bytes = Write(*source);

            AnimationClip* streamed = NewClip();
            Read(*streamed, bytes);
            // The streamed reader never derives bindings, so the list is empty when none were
            // stored, even though the value constants are there.
            CHECK_EQUAL(storesBindings ? 2u : 0u, streamed->GetBindingConstant().genericBindings.size());

            AnimationClip* copy = NewClip();
            MemoryCacheReader reader(bytes);
            SafeBinaryRead read;
            read.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemBaseObject)
                .InitRead(reader, 0, bytes.size());
            {
                // The capture covers this one read. An empty text shows that the blob was neither
                // reported as damaged nor dropped as invalid.
                logtest::LogCapture capture;
                copy->VirtualRedirectTransfer(read);
                read.GetCachedReader().End();
                CHECK_EQUAL("", capture.Text());
            }
            // Fixed and counted arrays of the blob are found by name too.
            REQUIRE CHECK(copy->GetMuscleClip() != nullptr);
            // The derivation depends on both pointers, so they are checked first; a missing one
            // would leave the list empty for another reason.
            CHECK(copy->GetMuscleClip()->m_Clip.Get() != nullptr && !copy->GetMuscleClip()->m_Clip->m_Binding.IsNull());
            CHECK_EQUAL(0.25f, copy->GetMuscleClip()->m_DeltaPose.m_DoFArray[51]);
            CHECK_EQUAL(2.5f, copy->GetMuscleClip()->m_StopTime);
            const dynamic_array<GenericBinding>& bindings = copy->GetBindingConstant().genericBindings;
            if (storesBindings)
            {
                // Two and not six: the four bindings that could be derived are not added to the
                // stored ones.
                REQUIRE CHECK_EQUAL(2u, bindings.size());
                CHECK_EQUAL(0x12345678u, bindings[0].path);
                CHECK_EQUAL(1, int(bindings[1].isPPtrCurve));
            }
            else
            {
                REQUIRE CHECK_EQUAL(4u, bindings.size());
                for (int i = 0; i < 4; ++i)
                {
                    CHECK_EQUAL(derived[i].path, bindings[i].path);
                    CHECK_EQUAL(derived[i].attribute, bindings[i].attribute);
                    CHECK_EQUAL(int(derived[i].classID), int(bindings[i].classID));
                }
            }
            // Takes the lent clip back, so the source keeps no pointer to memory its own allocator
            // doesn't own.
            source->GetMuscleClip()->m_Clip.Reset();
        }
    }
}
