/*
 * Checks the serialized form of ProceduralTexture against a hand-written twin that states each
 * field's name, type and order on its own. The twin is written to bytes in native or swapped
 * order, or matched by name, and read into a real texture through three interchangeable readers,
 * so one test body covers them all. The tests compare the type tree generated from the texture
 * with literal strings, the values that arrive in the texture, and the bytes it writes back. A
 * change to the texture's transfer order, names or alignment has to be made in the twin and in the
 * expected strings too.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/testing/ReadFromStoredTreeFile.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdint>
#include <string>
#include <vector>

namespace proceduraltexturestoredform
{
    // Four ints make 16 bytes, the size the type tree test expects for m_BakedParameters. TRANSFER
    // stores each field under the member's own name, so renaming a member here changes the stored
    // form.
    struct StoredParameters
    {
        int width = 64;
        int height = 32;
        int mipLevels = 1;
        int textureFormat = kTexFormatRGBA32;
        static const char* GetTypeString() { return "TextureParameters"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(width);
            TRANSFER(height);
            TRANSFER(mipLevels);
            TRANSFER(textureFormat);
        }
    };

    // The stored form written field by field, independent of the texture.
    struct StoredProceduralTexture
    {
        // Neighbouring integers hold different values, so two fields read in exchanged order fail
        // the checks instead of passing by luck.
        core::string name = "Rock_Normal";
        PPtr<ProceduralMaterial> material;
        // The two 32-bit halves differ so that a test can tell which half lands in which member:
        // the low half 0x11111111 is expected in substanceShuffledUID, the high half 0x22222222 in
        // substanceUID.
        uint64_t textureUID = 0x2222222211111111ull;
        int type = 3;
        int alphaSource = 5;
        uint64_t alphaUID = 0x4444444433333333ull;
        // The two flags are opposite, so reading one in place of the other is noticed.
        bool grayscale = false;
        bool inverted = true;
        int mipmaps = 1;
        int format = 2;
        TextureSettings settings;
        // Five bytes is deliberately no multiple of four: the parameters that follow are found
        // only if the reader skips the three padding bytes after the array.
        std::vector<uint8_t> baked = {1, 2, 3, 4, 5};
        StoredParameters parameters;
        int usage = 3;
        int colorSpace = 1;

        static const char* GetTypeString() { return "ProceduralTexture"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The order of these calls is the order of the bytes, which the streamed readers rely
            // on, while the by-name reader goes by the strings. The strings belong to the stored
            // form and follow no single pattern ("Type" beside "m_Mipmaps"), so they have to be
            // kept letter for letter.
            transfer.Transfer(name, "m_Name");
            transfer.Transfer(material, "m_SubstanceMaterial");
            transfer.Transfer(textureUID, "m_SubstanceTextureUID");
            transfer.Transfer(type, "Type");
            transfer.Transfer(alphaSource, "AlphaSource");
            transfer.Transfer(alphaUID, "m_AlphaSourceUID");
            transfer.Transfer(grayscale, "AlphaSourceIsGrayscale");
            transfer.Transfer(inverted, "m_AlphaSourceIsInverted");
            // Two one-byte flags precede this point; the padding brings the next int back to a
            // four-byte boundary. In the type tree it appears as the align flag on
            // m_AlphaSourceIsInverted.
            transfer.Align();
            transfer.Transfer(mipmaps, "m_Mipmaps");
            transfer.Transfer(format, "Format");
            transfer.Transfer(settings, "m_TextureSettings");
            transfer.Transfer(baked, "m_BakedData");
            transfer.Transfer(parameters, "m_BakedParameters");
            transfer.Transfer(usage, "m_LightmapFormat");
            transfer.Transfer(colorSpace, "m_ColorSpace");
        }
    };

    // The count returned by the streamed read has to equal the size of the form written in the
    // same byte order, so a reader that leaves bytes over or takes too many fails here, before any
    // field is compared.
    template<bool kSwap>
    void ReadStreamed(StoredProceduralTexture& stored, ProceduralTexture& texture)
    {
        CHECK_EQUAL(WriteStoredForm<kSwap>(stored).size(), ReadStoredFormStreamed<kSwap>(stored, texture));
    }

    // The type name passed here is the one the twin's GetTypeString returns.
    void ReadSafe(StoredProceduralTexture& stored, ProceduralTexture& texture)
    {
        ReadStoredFormSafely(stored, "ProceduralTexture", texture);
    }

    typedef void StoredFormReader(StoredProceduralTexture& stored, ProceduralTexture& texture);
    // The readers share one signature so that a test can loop over them; a reader added here is
    // picked up by both tests that use the list.
    StoredFormReader* const kReaders[] = {&ReadStreamed<false>, &ReadStreamed<true>, &ReadSafe};

    // Gives "name:type:size:flags", for example "Type:int:4:0". The child-aligns bit is masked out
    // because it tells about a node's descendants, so m_BakedData is expected with 0 although the
    // Array inside it aligns.
    std::string Describe(TypeTreeIterator node)
    {
        return std::string(node.Name().c_str()) + ":" + node.Type().c_str() + ":" + std::to_string(node->m_ByteSize) + ":" +
               std::to_string(node->m_MetaFlag & ~uint32_t(kMetaChildAligns));
    }

    // Searches direct children only, so deeper nodes need nested calls, as for m_BakedData and its
    // Array. When no name matches the result is a default iterator, which Describe can't be given
    // because it dereferences the node.
    TypeTreeIterator Child(TypeTreeIterator node, const std::string& name)
    {
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        {
            if (name == child.Name().c_str())
                return child;
        }
        return TypeTreeIterator();
    }
}

using namespace proceduraltexturestoredform;

SUITE(ProceduralTextureStoredFormTests)
{
    // Every field with its stored type, byte size and meta flags; only the
    // inverted flag and the byte array's "Array" align after themselves.
    TEST_FIXTURE(TestFixtureBase, TypeTree_EveryFieldHasItsTypeSizeAndFlags_AndOnlyTwoNodesAlign)
    {
        ProceduralTexture* texture = NewTestObject<ProceduralTexture>(true);
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(*texture, &tree, kNoTransferInstructionFlags);
        CHECK_EQUAL("Base:ProceduralTexture", std::string(tree.Root().Name().c_str()) + ":" + tree.Root().Type().c_str());
        CHECK_EQUAL(0u, tree.Root()->m_MetaFlag & ~uint32_t(kMetaChildAligns));
        CHECK_EQUAL(1, int(tree.Root()->m_Version));
        std::vector<std::string> fields;
        // The name is the base's; the fields of this class follow it.
        CHECK_EQUAL("m_Name", tree.Root().Children().Name().c_str());
        for (TypeTreeIterator child = tree.Root().Children().Next(); !child.IsNull(); child = child.Next())
            fields.push_back(Describe(child));
        const std::string align = std::to_string(uint32_t(kMetaAlignAfter));
        // Size -1 marks a node of variable length. The 12 bytes of the material reference are a
        // 4-byte m_FileID plus an 8-byte m_PathID, and the 16 of the settings are four 4-byte
        // fields; the child checks further down confirm both sums.
        const std::vector<std::string> expected = {
            "m_SubstanceMaterial:PPtr<ProceduralMaterial>:12:0",
            "m_SubstanceTextureUID:UInt64:8:0",
            "Type:int:4:0",
            "AlphaSource:int:4:0",
            "m_AlphaSourceUID:UInt64:8:0",
            "AlphaSourceIsGrayscale:bool:1:0",
            "m_AlphaSourceIsInverted:bool:1:" + align,
            "m_Mipmaps:int:4:0",
            "Format:int:4:0",
            "m_TextureSettings:GLTextureSettings:16:0",
            "m_BakedData:vector:-1:0",
            "m_BakedParameters:TextureParameters:16:0",
            "m_LightmapFormat:int:4:0",
            "m_ColorSpace:int:4:0",
        };
        // The test has to stop here on a mismatch, since the loop below indexes both vectors by
        // the expected count.
        REQUIRE CHECK_EQUAL(expected.size(), fields.size());
        for (size_t i = 0; i < expected.size(); ++i)
            CHECK_EQUAL(expected[i], fields[i]);

        const TypeTreeIterator material = Child(tree.Root(), "m_SubstanceMaterial");
        CHECK_EQUAL("m_FileID:int:4:1", Describe(Child(material, "m_FileID")));
        CHECK_EQUAL("m_PathID:SInt64:8:1", Describe(Child(material, "m_PathID")));
        const TypeTreeIterator settings = Child(tree.Root(), "m_TextureSettings");
        CHECK_EQUAL("m_FilterMode:int:4:0 m_Aniso:int:4:0 m_MipBias:float:4:0 m_WrapMode:int:4:0",
                    Describe(Child(settings, "m_FilterMode")) + " " + Describe(Child(settings, "m_Aniso")) + " " +
                        Describe(Child(settings, "m_MipBias")) + " " + Describe(Child(settings, "m_WrapMode")));
        // A vector is described by two levels: the outer node, then an "Array" node that carries
        // the align flag and holds the element type.
        const TypeTreeIterator array = Child(Child(tree.Root(), "m_BakedData"), "Array");
        CHECK_EQUAL("Array:Array:-1:" + align, Describe(array));
        CHECK_EQUAL("data:UInt8:1:0", Describe(Child(array, "data")));
        const TypeTreeIterator parameters = Child(tree.Root(), "m_BakedParameters");
        CHECK_EQUAL("width:int:4:0 height:int:4:0 mipLevels:int:4:0 textureFormat:int:4:0",
                    Describe(Child(parameters, "width")) + " " + Describe(Child(parameters, "height")) + " " +
                        Describe(Child(parameters, "mipLevels")) + " " + Describe(Child(parameters, "textureFormat")));
    }

    // Both byte orders and the by-name reader: the 64-bit UIDs split into
    // their halves (the swapped reader turns all eight bytes at once).
    TEST_FIXTURE(TestFixtureBase, EveryReader_TakesEveryField_AndTheTextureWritesTheNativeFormBack)
    {
        StoredProceduralTexture stored;
        // Written once in native order and compared after each reader, since the texture's output
        // must not depend on how it was read.
        const dynamic_array<uint8_t> expected = WriteStoredForm<false>(stored);
        for (StoredFormReader* read : kReaders)
        {
            // A new texture for each reader, so a field that one reader misses can't pass with the
            // value an earlier one left.
            ProceduralTexture* texture = NewTestObject<ProceduralTexture>(true);
            read(stored, *texture);
            const ProceduralTextureData& data = texture->GetOutputData();
            CHECK_EQUAL("Rock_Normal", std::string(texture->GetName()));
            // 0x2222222211111111 splits into low 0x11111111 and high 0x22222222. Swapping the
            // bytes of each half separately would leave the halves exchanged, and these two checks
            // would fail.
            CHECK_EQUAL(0x11111111u, data.substanceShuffledUID);
            CHECK_EQUAL(0x22222222u, data.substanceUID);
            CHECK_EQUAL(3, data.type);
            CHECK_EQUAL(5, data.alphaSource);
            CHECK_EQUAL(0x33333333u, data.alphaSourceShuffledUID);
            CHECK_EQUAL(0x44444444u, data.alphaSourceUID);
            CHECK(!data.alphaSourceIsGrayscale);
            CHECK(data.alphaSourceIsInverted);
            CHECK_EQUAL(1, data.mipmaps);
            CHECK_EQUAL(2, data.format);
            CHECK(texture->GetBakedData() == stored.baked);
            CHECK(texture->GetBakedParameters() == ProceduralTexture::TextureParameters(64, 32, 1, kTexFormatRGBA32));
            CHECK_EQUAL(3, int(texture->GetUsageMode()));
            CHECK_EQUAL(1, int(texture->GetStoredColorSpace()));

            const dynamic_array<uint8_t> written = WriteStoredForm<false>(*texture);
            // Equal sizes are required first because the array check reads expected.size() bytes
            // from both buffers.
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }

    TEST_FIXTURE(TestFixtureBase, EveryReader_TakesAFormatAboveThreeOrNegative_AsZero)
    {
        // 4 is the first value past the accepted range and 7 lies further out; -1 and the most
        // negative int would slip past a test that had only an upper bound.
        for (int format : {4, 7, -1, int(0x80000000u)})
        {
            for (StoredFormReader* read : kReaders)
            {
                StoredProceduralTexture stored;
                stored.format = format;
                ProceduralTexture* texture = NewTestObject<ProceduralTexture>(true);
                read(stored, *texture);
                CHECK_EQUAL(0, texture->GetOutputData().format);
                // The width is stored after the format, so its arriving intact shows that
                // replacing the format doesn't disturb the rest of the read.
                CHECK_EQUAL(64, texture->GetBakedParameters().width);
            }
        }
    }

    // A file whose tree is the stored form streams its textures like the
    // player's own tree would; a flag of ours the file lacks would send
    // every texture through the by-name reader.
    TEST_FIXTURE(TestFixtureBase, LoadedFile_WithTheStoredTree_StreamsTheTexture)
    {
        StoredProceduralTexture stored;
        ProceduralTexture* texture = NewTestObject<ProceduralTexture>(true);
        // False is the result expected here and doesn't mean that the load failed: the checks
        // below find the fields filled in.
        CHECK(!ReadFromStoredTreeFile(stored, "ProceduralTexture", ProceduralTexture::kClassID, *texture));
        CHECK_EQUAL(0x44444444u, texture->GetOutputData().alphaSourceUID);
        CHECK(texture->GetBakedData() == stored.baked);
        CHECK_EQUAL(1, int(texture->GetStoredColorSpace()));
    }
}
