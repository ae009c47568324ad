/*
 * Pins down how procedural materials and textures are stored: the order and types of their fields,
 * the exact bytes, and how older or damaged data is read. StoredProceduralMaterial and StoredInput
 * write data in other shapes, which the safe reader turns into a real material. Bytes builds an
 * expected stream by hand, to be set against what the writer gives, while the tree helpers look
 * nodes up by name. Where the base material's own fields or references come first, the tests
 * compare the tail, so that part can change without touching them.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapFunctor.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Graphics/Substance/SubstanceInputTransfer.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
    // The procedural fields of an older or partial stored material, each
    // present or not.
    struct StoredInput
    {
        // Fields of a real input that are left out here have to come from the defaults of a new
        // SubstanceInput.
        uint32_t flags = 0;
        // A multiset, because a set could not store the same UID twice: {7, 3, 7} goes out as
        // three elements and shows what the reader does with repeats.
        std::multiset<uint32_t> altered;
        static const char* GetTypeString() { return "SubstanceInput"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(flags, "flags");
            transfer.Transfer(altered, "alteredTexturesUID");
        }
    };

    // The switches leave a field out of the stream altogether, which is not the same as storing
    // its default. The initial values describe a version 6 material of 5 by 6, so a case changes
    // just what makes it special.
    struct StoredProceduralMaterial
    {
        int version = 6;
        bool hasMaximumSize = false;
        bool hasMipmaps = true;
        bool hasBehavior = true;
        int maximumSize = 0;
        int width = 5;
        int height = 6;
        bool mipmaps = false;
        uint32_t flags = 0;
        int behavior = 0;
        std::vector<StoredInput> inputs;

        static const char* GetTypeString() { return "ProceduralMaterial"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version goes out with the data, so the reader can pick the conversion for older
            // materials.
            transfer.SetVersion(version);
            if (hasMaximumSize)
                transfer.Transfer(maximumSize, "m_MaximumSize");
            transfer.Transfer(width, "m_Width");
            transfer.Transfer(height, "m_Height");
            if (hasMipmaps)
                transfer.Transfer(mipmaps, "m_GenerateMipmaps");
            // The bool fills one byte, so the flags would otherwise start off a four-byte
            // boundary. Without the bool there is nothing to pad.
            transfer.Align();
            transfer.Transfer(flags, "m_Flags");
            if (hasBehavior)
                transfer.Transfer(behavior, "m_LoadingBehavior");
            transfer.Transfer(inputs, "m_Inputs");
        }
    };

    // Little-endian stream bytes, aligned like the writer.
    struct Bytes
    {
        std::vector<uint8_t> bytes;
        Bytes& U32(uint32_t value)
        {
            // Lowest byte first, whatever the machine: 0x21000 becomes 00 10 02 00.
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(uint8_t(value >> shift));
            return *this;
        }
        Bytes& F32(float value)
        {
            uint32_t bits;
            // Takes over the bit pattern, where a cast would convert the value: 1.0f goes out as
            // 0x3F800000, not as 1.
            std::memcpy(&bits, &value, 4);
            return U32(bits);
        }
        Bytes& Str(const std::string& text)
        {
            // The length leaves out the padding: "a" becomes 1, 0, 0, 0, 'a', 0, 0, 0, and an
            // empty text is just the four zero bytes of its length. Padding counts from the start
            // of this buffer, so the buffer has to stand for a part of the stream that itself
            // begins on a four-byte boundary.
            U32(uint32_t(text.size()));
            bytes.insert(bytes.end(), text.begin(), text.end());
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
            return *this;
        }
        // A reference outside a file: the instance ID and a 64-bit zero.
        Bytes& Ref(int instanceID) { return U32(uint32_t(instanceID)).U32(0).U32(0); }
    };

    std::vector<std::string> ChildNames(TypeTreeIterator node)
    {
        std::vector<std::string> names;
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            names.push_back(child.Name().c_str());
        return names;
    }

    // The first child with the name is returned; a missing name gives a null iterator.
    TypeTreeIterator Child(TypeTreeIterator node, const char* name)
    {
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        {
            if (std::strcmp(child.Name().c_str(), name) == 0)
                return child;
        }
        return TypeTreeIterator();
    }

    // An array node's element.
    TypeTreeIterator Element(TypeTreeIterator node)
    {
        // An array's node has a child "Array", and the element's type hangs below that as "data".
        return Child(Child(node, "Array"), "data");
    }

    // Notes the order in which references are visited and answers with the ID plus one, so a
    // reference that was written back can be told from one that was merely visited.
    struct RecordingRemap : ReferenceRemapFunctor
    {
        std::vector<int> visits;
        int GenerateInstanceID(int instanceID, TransferMetaFlags) override
        {
            visits.push_back(instanceID);
            return instanceID + 1;
        }
    };

    // Scalars, index and identifier differ from one another, so two swapped fields would show in
    // the bytes. The label, the group and visibleIf stay empty.
    SubstanceInput FullInput()
    {
        SubstanceInput input;
        input.name = "a";
        input.type = 1;
        input.value.scalar[0] = 1.0f;
        input.value.scalar[1] = 2.0f;
        input.value.scalar[2] = 3.0f;
        input.value.scalar[3] = 4.0f;
        input.internalIndex = 7;
        input.internalIdentifier = 9;
        input.componentLabels = {"x"};
        input.minimum = -1.0f;
        input.maximum = 1.0f;
        input.step = 0.5f;
        // Together 20. The streamed read is expected to drop 4, keep 16 and add 8, which makes 24.
        input.flags = 4 | 16;
        // Held in a set, so the writer gives 3 before 7.
        input.alteredTexturesUID = {7, 3};
        input.enumValues = {{5, "e"}};
        return input;
    }
}

SUITE(ProceduralMaterialFormatTests)
{
    TEST_FIXTURE(TestFixtureBase, TypeTree_ListsTheProceduralFieldsAfterTheMaterialsInOrder)
    {
        ProceduralMaterial* material = NewTestObject<ProceduralMaterial>(true);
        material->SetName("Rock");
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, material, int(sizeof(ProceduralMaterial)));
        material->VirtualRedirectTransfer(proxy);
        const std::vector<std::string> names = ChildNames(tree.Root());
        const std::vector<std::string> own = {"m_Width", "m_Height", "m_GenerateMipmaps", "m_Textures", "m_Flags", "m_LoadingBehavior",
                                              "m_SubstancePackage", "m_Inputs", "m_PrototypeName", "m_AnimationUpdateRate", "m_Hash"};
        // The base material's fields come first and are not listed here, so the tree must hold
        // more names than own. Without this check, the iterator counted back from the end could
        // land before the beginning.
        REQUIRE CHECK(names.size() > own.size());
        CHECK(std::vector<std::string>(names.end() - long(own.size()), names.end()) == own);
        CHECK_EQUAL("PPtr<ProceduralTexture>", Element(Child(tree.Root(), "m_Textures")).Type().c_str());
        CHECK_EQUAL("PPtr<SubstanceArchive>", Child(tree.Root(), "m_SubstancePackage").Type().c_str());
        CHECK_EQUAL("Hash128", Child(tree.Root(), "m_Hash").Type().c_str());
        CHECK_EQUAL("int", Child(tree.Root(), "m_LoadingBehavior").Type().c_str());
        const TypeTreeIterator input = Element(Child(tree.Root(), "m_Inputs"));
        CHECK_EQUAL("SubstanceInput", input.Type().c_str());
        // The order here is the order in the stream. shuffledIdentifier is a member of the input
        // too, but it is missing from this list because it is not stored.
        const std::vector<std::string> inputNames = {"name", "label", "group", "visibleIf", "type", "value", "internalType",
                                                     "internalIndex", "internalIdentifier", "componentLabels", "minimum",
                                                     "maximum", "step", "flags", "alteredTexturesUID", "enumValues"};
        CHECK(ChildNames(input) == inputNames);
        CHECK_EQUAL("set", Child(input, "alteredTexturesUID").Type().c_str());
        const std::vector<std::string> valueNames = {"scalar[0]", "scalar[1]", "scalar[2]", "scalar[3]", "texture"};
        CHECK(ChildNames(Child(input, "value")) == valueNames);
        // Building the tree already names an unnamed graph after the object.
        CHECK_EQUAL("Rock", material->GetPrototypeName());
    }

    // The stream is the base material's bytes, then the procedural fields
    // in order; the writer writes bit 17 and the empty name as they were.
    TEST_FIXTURE(TestFixtureBase, Writer_PutsTheFieldsAfterTheBaseMaterial_ThenClearsBit17AndNamesTheGraph)
    {
        Norvo::Material* plain = NewTestObject<Norvo::Material>(true);
        // The same name as the procedural material's, so that both base parts have the same bytes
        // and the same length.
        plain->SetName("Rock");
        ProceduralMaterial* material = NewTestObject<ProceduralMaterial>(true);
        material->SetName("Rock");
        material->SetSize(5, 6);
        material->SetFlags(0x20000 | 0x1000);
        material->SetLoadingBehavior(2);
        material->GetInputs() = {FullInput()};
        const dynamic_array<uint8_t> base = WriteStoredForm<false>(*plain);
        const dynamic_array<uint8_t> written = WriteStoredForm<false>(*material);

        Bytes expected;
        // Width, height, the mipmap bool with its three bytes of padding (together the word 1), no
        // textures, flags, behaviour, an empty package reference and the count of inputs.
        expected.U32(5).U32(6).U32(1).U32(0).U32(0x21000).U32(2).Ref(0).U32(1);
        // The name, then empty label, group and visibleIf, the type, four scalars, no texture,
        // internal type 0, index 7 and identifier 9.
        expected.Str("a").Str("").Str("").Str("").U32(1).F32(1).F32(2).F32(3).F32(4).Ref(0).U32(0).U32(7).U32(9);
        // One component label, minimum, maximum, step, the flags 4 | 16 = 20, two altered UIDs in
        // ascending order and one enum value with its text.
        expected.U32(1).Str("x").F32(-1).F32(1).F32(0.5f).U32(20).U32(2).U32(3).U32(7).U32(1).U32(5).Str("e");
        // The graph is still unnamed while the bytes go out, and 42 is the update rate a new
        // material has. The hash follows as four zero words.
        expected.Str("").U32(42);
        for (int i = 0; i < 4; ++i)
            expected.U32(0);
        // Has to hold before the comparisons below, which would run past the end of a shorter
        // stream.
        REQUIRE CHECK_EQUAL(base.size() + expected.bytes.size(), written.size());
        CHECK(std::equal(base.begin(), base.end(), written.begin()));
        CHECK(std::equal(expected.bytes.begin(), expected.bytes.end(), written.begin() + long(base.size())));
        CHECK_EQUAL(0x1000u, material->GetFlags());
        CHECK_EQUAL("Rock", material->GetPrototypeName());
        // The writer leaves the input's flags alone.
        CHECK_EQUAL(20u, material->GetInputs()[0].flags);
    }

    TEST_FIXTURE(TestFixtureBase, StreamedRead_MarksInputsToApply_FoldsBitZero_AndKeepsEveryField)
    {
        ProceduralMaterial* source = NewTestObject<ProceduralMaterial>(true);
        source->SetSize(10, 3);
        source->SetFlags(0x20001 | 0x1000);
        source->SetLoadingBehavior(4);
        source->SetPrototypeName("Sand");
        source->SetAnimationUpdateRate(7);
        SubstanceInput cached = FullInput();
        SubstanceInput other = FullInput();
        // Flags 20 and 2 cover an input that has bit 4 and one that lacks it; they come back as 24
        // and 10.
        other.flags = 2;
        source->GetInputs() = {cached, other};
        ProceduralMaterial* read = NewTestObject<ProceduralMaterial>(true);
        ReadStoredFormStreamed<false>(*source, *read);
        CHECK_EQUAL(10, read->GetWidth());
        CHECK_EQUAL(3, read->GetHeight());
        // The stored behaviour wins over bit 0; bits 0 and 17 go.
        CHECK_EQUAL(4, read->GetLoadingBehavior());
        CHECK_EQUAL(0x1000u, read->GetFlags());
        CHECK_EQUAL("Sand", read->GetPrototypeName());
        CHECK_EQUAL(7, read->GetAnimationUpdateRate());
        REQUIRE CHECK_EQUAL(2u, read->GetInputs().size());
        CHECK_EQUAL(16u | 8u, read->GetInputs()[0].flags);
        CHECK_EQUAL(10u, read->GetInputs()[1].flags);
        const SubstanceInput& input = read->GetInputs()[0];
        CHECK_EQUAL(0.5f, input.step);
        CHECK_EQUAL(9u, input.internalIdentifier);
        CHECK(input.alteredTexturesUID == std::set<uint32_t>({3, 7}));
        REQUIRE CHECK_EQUAL(1u, input.enumValues.size());
        CHECK_EQUAL("e", input.enumValues[0].text);
        CHECK_EQUAL(4.0f, input.value.scalar[3]);
    }

    // The inputs' count follows the base material and 36 bytes of fields.
    TEST_FIXTURE(TestFixtureBase, StreamedRead_AnInputCountLargerThanTheBytesLeft_IsReported_AndReadsNoInputs)
    {
        Norvo::Material* plain = NewTestObject<Norvo::Material>(true);
        ProceduralMaterial* source = NewTestObject<ProceduralMaterial>(true);
        source->GetInputs() = {FullInput()};
        dynamic_array<uint8_t> bytes = WriteStoredForm<false>(*source);
        // Six words (width, height, padded bool, texture count, flags, behaviour) make 24 bytes
        // and the empty package reference 12. A texture in the source would move the count by
        // another 12.
        const size_t countAt = WriteStoredForm<false>(*plain).size() + 36;
        REQUIRE CHECK(countAt + 4 <= bytes.size());
        // Proves the offset: one input was stored, so the low byte of the count is 1.
        REQUIRE CHECK_EQUAL(1, bytes[countAt]);
        const uint32_t huge = 0x7FFFFFFFu;
        std::memcpy(bytes.data() + countAt, &huge, 4);

        ProceduralMaterial* read = NewTestObject<ProceduralMaterial>(true);
        // The two inputs already there have to go as well, so the empty list at the end is the
        // work of the read.
        read->GetInputs() = {FullInput(), FullInput()};
        MemoryCacheReader stream(bytes);
        StreamedBinaryRead<false> reader;
        CachedReader& cache = reader.Init(kNoTransferInstructionFlags, read->GetMemoryLabel());
        cache.InitRead(stream, 0, bytes.size());
        ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted");
        read->VirtualRedirectTransfer(reader);
        cache.End();
        CHECK(read->GetInputs().empty());
    }

    TEST_FIXTURE(TestFixtureBase, SafeRead_ConvertsOlderAndPartialData)
    {
        struct Case
        {
            const char* what;
            StoredProceduralMaterial stored;
            int width;
            int height;
            bool mipmaps;
            int behavior;
        };
        StoredProceduralMaterial old;
        old.version = 2;
        old.hasMaximumSize = true;
        old.maximumSize = 10;
        // Copied once the version and the size are set, so it differs from old in the switch
        // alone.
        StoredProceduralMaterial oldWithoutSize = old;
        oldWithoutSize.hasMaximumSize = false;
        StoredProceduralMaterial noMipmaps;
        noMipmaps.hasMipmaps = false;
        StoredProceduralMaterial oldFlag;
        oldFlag.hasBehavior = false;
        // Bit 0 becomes behaviour 1 and bit 17 is dropped, so of 0x20005 just 0x4 remains.
        oldFlag.flags = 0x20001 | 0x4;
        StoredProceduralMaterial fieldWins = oldFlag;
        fieldWins.hasBehavior = true;
        // Bit 0 is still set here and would give 1; the 5 shows that the stored field decides.
        fieldWins.behavior = 5;
        // For version 2 the stored 5 by 6 is ignored: its one size serves as both width and
        // height, and without it the new material's 9 by 9 stays.
        const Case cases[] = {
            {"version 2 reads m_MaximumSize", old, 10, 10, false, 0},
            {"version 2 without it keeps the defaults", oldWithoutSize, 9, 9, false, 0},
            {"missing m_GenerateMipmaps means true", noMipmaps, 5, 6, true, 0},
            {"bit 0 gives the behaviour", oldFlag, 5, 6, false, 1},
            {"a stored behaviour wins", fieldWins, 5, 6, false, 5},
        };
        for (const Case& test : cases)
        {
            // A new material per case, so a kept default is a real one and not something the case
            // before left behind.
            ProceduralMaterial* read = NewTestObject<ProceduralMaterial>(true);
            // The case is const but Transfer is not, so the read works from a copy.
            StoredProceduralMaterial stored = test.stored;
            ReadStoredFormSafely(stored, "ProceduralMaterial", *read);
            CHECK_EQUAL(test.width, read->GetWidth());
            CHECK_EQUAL(test.height, read->GetHeight());
            CHECK_EQUAL(test.mipmaps, read->GetGenerateMipmaps());
            CHECK_EQUAL(test.behavior, read->GetLoadingBehavior());
            // In these cases bit 2 is the one flag that survives; bits 0 and 17 go whether or not
            // a behaviour is stored.
            CHECK_EQUAL(test.stored.flags & 0x4u, read->GetFlags());
        }
    }

    TEST_FIXTURE(TestFixtureBase, SafeRead_InputsAreMarkedToApply_AndRepeatedUIDsCollapse)
    {
        StoredProceduralMaterial stored;
        StoredInput cached;
        cached.flags = 4;
        cached.altered = {7, 3, 7};
        StoredInput plain;
        plain.flags = 2;
        stored.inputs = {cached, plain};
        ProceduralMaterial* read = NewTestObject<ProceduralMaterial>(true);
        // Longer than the stored list, so the read has to shrink it from five to two.
        read->GetInputs().resize(5);
        ReadStoredFormSafely(stored, "ProceduralMaterial", *read);
        REQUIRE CHECK_EQUAL(2u, read->GetInputs().size());
        // 4 is dropped and 8 added, which gives 8; the other input goes from 2 to 10.
        CHECK_EQUAL(8u, read->GetInputs()[0].flags);
        CHECK_EQUAL(10u, read->GetInputs()[1].flags);
        CHECK(read->GetInputs()[0].alteredTexturesUID == std::set<uint32_t>({3, 7}));
        // Fields the stored input lacks keep a new element's defaults.
        CHECK_EQUAL(1, read->GetInputs()[1].type);
        CHECK_EQUAL(0.0f, read->GetInputs()[1].step);
        CHECK_EQUAL(0u, read->GetInputs()[1].shuffledIdentifier);

        StoredProceduralMaterial empty;
        ReadStoredFormSafely(empty, "ProceduralMaterial", *read);
        CHECK(read->GetInputs().empty());
        // Reading an empty list also gives the memory back, where a plain clear() would keep the
        // capacity.
        CHECK_EQUAL(0u, read->GetInputs().capacity());
    }

    // After the base material's references: each output texture, the
    // package, then each input's image.
    TEST_FIXTURE(TestFixtureBase, Remap_VisitsTexturesPackageAndInputImages_InOrder)
    {
        ProceduralMaterial* material = NewTestObject<ProceduralMaterial>(true);
        ProceduralTexture* first = NewTestObject<ProceduralTexture>(true);
        ProceduralTexture* second = NewTestObject<ProceduralTexture>(true);
        SubstanceArchive* package = NewTestObject<SubstanceArchive>(true);
        material->AddTexture(*first, ProceduralTextureData());
        material->AddTexture(*second, ProceduralTextureData());
        material->SetSubstancePackage(package);
        material->GetInputs() = {FullInput(), FullInput()};
        // Made-up IDs will do, because the remap hands on the number and no texture has to exist.
        material->GetInputs()[0].value.texture = PPtr<Texture2D>(777);
        material->GetInputs()[1].value.texture = PPtr<Texture2D>(778);
        material->SetFlags(0x20000);
        // The pass that does not write back comes first and must leave the references alone: the
        // second pass is expected to meet the same IDs.
        for (bool writeBack : {false, true})
        {
            RecordingRemap functor;
            RemapPPtrTransfer remap(kNoTransferInstructionFlags, writeBack);
            remap.SetGenerateIDFunctor(&functor);
            material->VirtualRedirectTransfer(remap);
            const std::vector<int> own = {first->GetInstanceID(), second->GetInstanceID(), package->GetInstanceID(), 777, 778};
            REQUIRE CHECK(functor.visits.size() >= own.size());
            // Compared from the end, since the base material may visit references of its own
            // first.
            CHECK(std::vector<int>(functor.visits.end() - long(own.size()), functor.visits.end()) == own);
            // Remapping is a transfer as well and clears bit 17, even when no reference is written
            // back.
            CHECK_EQUAL(0u, material->GetFlags());
        }
        CHECK_EQUAL(first->GetInstanceID() + 1, material->GetTextures()[0].GetInstanceID());
        CHECK_EQUAL(package->GetInstanceID() + 1, material->GetSubstancePackage().GetInstanceID());
        // 778 plus one: the second pass stored the functor's answer.
        CHECK_EQUAL(779, material->GetInputs()[1].value.texture.GetInstanceID());
    }

    // The texture's fields follow its name; the UID words hold the linked
    // UID low, and a format above 3 is written as it is and then becomes 0.
    TEST_FIXTURE(TestFixtureBase, TextureStoredForm_FieldsInOrder_UIDsSplitIntoHalves_FormatsAboveThreeBecomeZero)
    {
        ProceduralMaterial* owner = NewTestObject<ProceduralMaterial>(true);
        ProceduralTexture* texture = NewTestObject<ProceduralTexture>(true);
        texture->SetName("Rock_Diffuse");
        ProceduralTextureData data;
        data.substanceShuffledUID = 0x11;
        data.substanceUID = 0x22;
        data.type = 3;
        data.alphaSource = 5;
        data.alphaSourceShuffledUID = 0x33;
        data.alphaSourceUID = 0x44;
        data.alphaSourceIsGrayscale = false;
        data.alphaSourceIsInverted = true;
        data.mipmaps = 1;
        data.format = 7;
        owner->AddTexture(*texture, data);
        // Five bytes are no multiple of four, so the padding behind the data shows in the stream.
        texture->GetBakedData() = {1, 2, 3, 4, 5};
        texture->GetBakedParameters() = {2, 1, 1, kTexFormatRGBA32};
        // Filter, wrap and the like are read from the texture, so the test does not depend on
        // their defaults.
        const TextureSettings& settings = texture->GetSettings();

        Bytes expected;
        expected.Str("Rock_Diffuse").Ref(owner->GetInstanceID()).U32(0x11).U32(0x22).U32(3).U32(5).U32(0x33).U32(0x44);
        // Grey false, inverted true, then two bytes of padding.
        expected.bytes.insert(expected.bytes.end(), {0, 1, 0, 0});
        expected.U32(1).U32(7).U32(uint32_t(settings.m_FilterMode)).U32(uint32_t(settings.m_Aniso)).F32(settings.m_MipBias);
        expected.U32(uint32_t(settings.m_WrapMode)).U32(5);
        // The five bytes and three of padding; the count written before them is 5, not 8.
        expected.bytes.insert(expected.bytes.end(), {1, 2, 3, 4, 5, 0, 0, 0});
        expected.U32(2).U32(1).U32(1).U32(uint32_t(kTexFormatRGBA32)).U32(uint32_t(texture->GetUsageMode()));
        expected.U32(uint32_t(texture->GetStoredColorSpace()));
        const dynamic_array<uint8_t> written = WriteStoredForm<false>(*texture);
        CHECK(std::vector<uint8_t>(written.begin(), written.end()) == expected.bytes);
        CHECK_EQUAL(0, texture->GetOutputData().format);

        ProceduralTexture* read = NewTestObject<ProceduralTexture>(true);
        // Writing has just set the format to 0. 2 is a format that is kept, so it can make the
        // round trip.
        texture->GetOutputData().format = 2;
        ReadStoredFormStreamed<false>(*texture, *read);
        const ProceduralTextureData& back = read->GetOutputData();
        CHECK_EQUAL(0x11u, back.substanceShuffledUID);
        CHECK_EQUAL(0x22u, back.substanceUID);
        CHECK_EQUAL(0x33u, back.alphaSourceShuffledUID);
        CHECK_EQUAL(0x44u, back.alphaSourceUID);
        CHECK(!back.alphaSourceIsGrayscale);
        CHECK(back.alphaSourceIsInverted);
        CHECK_EQUAL(2, back.format);
        CHECK(read->GetBakedData() == texture->GetBakedData());
        CHECK_EQUAL(2, read->GetBakedParameters().width);
    }
}
