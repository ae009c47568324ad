/*
 * Checks that the stored form of a sprite renderer survives a round trip. A plain struct with the
 * renderer's fields is written to bytes, read into a real SpriteRenderer by a native, a
 * byte-swapped and a safe reader in turn, checked through the getters, then written out again and
 * compared with the first bytes. A second test pins the names, order, types and flags that the
 * renderer reports in its type tree.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/RendererStoredForm.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>
#include <vector>

namespace
{
    typedef dynamic_array<std::uint8_t> Bytes;

    // Field names and order must match what SpriteRenderer transfers, since the test compares the
    // two byte streams whole. The defaults differ from one another (flipX on, flipY off, four
    // distinct colour values), so two mixed-up fields show.
    struct StoredSpriteRenderer : StoredRenderer
    {
        PPtr<Sprite> sprite;
        ColorRGBAf color{0.25F, 0.5F, 0.75F, 1.0F};
        bool flipX = true;
        bool flipY = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            StoredRenderer::Transfer(transfer);
            transfer.Transfer(sprite, "m_Sprite");
            transfer.Transfer(color, "m_Color");
            transfer.Align();
            transfer.Transfer(flipX, "m_FlipX");
            transfer.Transfer(flipY, "m_FlipY");
        }
    };

    template<class Stored>
    void ReadNative(Stored& stored, Renderer& renderer)
    {
        // The streamed read's result must equal the length of the written form, so a reader that
        // stops early or runs past the end fails here even when the values look right.
        CHECK_EQUAL(WriteStoredForm<false>(stored).size(), ReadStoredFormStreamed<false>(stored, renderer));
    }

    template<class Stored>
    void ReadSwapped(Stored& stored, Renderer& renderer)
    {
        // Both calls take the same flag: bytes written swapped have to be read as swapped.
        CHECK_EQUAL(WriteStoredForm<true>(stored).size(), ReadStoredFormStreamed<true>(stored, renderer));
    }

    template<class Stored>
    void ReadSafe(Stored& stored, Renderer& renderer)
    {
        // There is no length to compare on this route; the caller's getter and byte checks judge
        // the result.
        ReadStoredFormSafely(stored, "SpriteRenderer", renderer);
    }
}

SUITE(RendererStoredFormTests)
{
    TEST_FIXTURE(TestFixtureBase, EveryReaderTakesTheStoredForm_AndWritesItBackByteForByte)
    {
        typedef void Reader(StoredSpriteRenderer&, Renderer&);
        Reader* const readers[] = {&ReadNative<StoredSpriteRenderer>, &ReadSwapped<StoredSpriteRenderer>,
                                   &ReadSafe<StoredSpriteRenderer>};
        StoredSpriteRenderer stored;
        // Any usage but 1 is stored as off; 1 as on.
        stored.useLightProbes = true;
        // One native-order copy serves the three readers, because the renderer is written back in
        // native order even after a swapped read.
        const Bytes expected = WriteStoredForm<false>(stored);
        for (Reader* read : readers)
        {
            // A new renderer for each reader, so values left by the previous one cannot satisfy
            // the checks.
            SpriteRenderer* renderer = NewTestObject<SpriteRenderer>(true);
            read(stored, *renderer);
            CHECK(!renderer->GetEnabled());
            CHECK_EQUAL(int(kShadowCastingTwoSided), int(renderer->GetShadowCastingMode()));
            CHECK_EQUAL(3, renderer->GetLightmapIndexInt(kStaticLightmap));
            CHECK_EQUAL(-1, renderer->GetLightmapIndexInt(kDynamicLightmap));
            CHECK_EQUAL(0.25F, renderer->GetLightmapST(kStaticLightmap).z);
            CHECK_EQUAL(2, renderer->GetMaterialCount());
            CHECK_EQUAL(1, renderer->GetSubsetIndex(0));
            CHECK_EQUAL(1, renderer->GetLightProbeUsage());
            CHECK_EQUAL(3, renderer->GetReflectionProbeUsage());
            CHECK_EQUAL(-7, renderer->GetSortingOrder());
            CHECK_EQUAL(0.75F, renderer->GetColor().b);
            CHECK(renderer->GetFlipX() && !renderer->GetFlipY());

            const Bytes written = WriteStoredForm<false>(*renderer);
            // Stops the test on a length mismatch, since the array check below reads
            // expected.size() bytes from both buffers.
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }

    TEST_FIXTURE(TestFixtureBase, TypeTree_NamesTheFieldsInOrderWithTheirTypesAndFlags)
    {
        SpriteRenderer* renderer = NewTestObject<SpriteRenderer>(true);
        // Each entry is name:type:flags followed by a space, the last one included. A field added,
        // renamed or moved in the renderer's transfer has to be changed here too.
        CHECK_EQUAL("m_GameObject:PPtr<GameObject>:1 m_Enabled:bool:1 m_CastShadows:UInt8:0 m_ReceiveShadows:bool:0 "
                    "m_LightmapIndex:UInt16:8388609 m_LightmapIndexDynamic:UInt16:8388609 "
                    "m_LightmapTilingOffset:Vector4f:10485761 m_LightmapTilingOffsetDynamic:Vector4f:10485761 "
                    "m_Materials:vector:0 m_SubsetIndices:vector:1 m_StaticBatchRoot:PPtr<Transform>:1 m_UseLightProbes:bool:0 "
                    "m_ReflectionProbeUsage:int:0 m_ProbeAnchor:PPtr<Transform>:0 m_SortingLayerID:int:1 m_SortingOrder:SInt16:1 "
                    "m_Sprite:PPtr<Sprite>:0 m_Color:ColorRGBA:0 m_FlipX:bool:0 m_FlipY:bool:0 ",
                    RendererTypeTreeFields(*renderer));
    }
}
