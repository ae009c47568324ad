/*
 * Pins down the serialized form of a sprite by writing it from separate plain structs and feeding
 * those bytes to the real class. Each stored struct mirrors the field names, type names, order and
 * alignment of its live counterpart, so a change to the live transfer code shows up as a
 * difference. Most tests run through a table of three readers, two streamed and one safe, and
 * expect the same sprite from each. The stored vertex version is a static that tests may switch
 * and the fixture puts back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteTestTextures.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>
#include <type_traits>
#include <vector>

namespace
{
    typedef dynamic_array<std::uint8_t> Bytes;

    // The stored form written field by field, independent of the sprite.
    struct StoredRect
    {
        Rectf rect;
        static const char* GetTypeString() { return "Rectf"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Must agree with the version SpriteStoredRect sets, since the type tree test expects
            // 2 for m_Rect.
            transfer.SetVersion(2);
            transfer.Transfer(rect.x, "x");
            transfer.Transfer(rect.y, "y");
            transfer.Transfer(rect.width, "width");
            transfer.Transfer(rect.height, "height");
        }
    };

    // A vertex in either of two stored versions: version 1 holds position and texture coordinate,
    // version 2 the position alone.
    struct StoredVertex
    {
        Vector3f pos;
        Vector2f uv;
        // Static because the vertices are transferred as elements of a vector, with no per-call
        // way to pass a version. It has to be set before the form is written.
        static int s_Version;
        static const char* GetTypeString() { return "SpriteVertex"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(s_Version);
            transfer.Transfer(pos, "pos");
            if (s_Version == 1)
                transfer.Transfer(uv, "uv");
        }
    };
    int StoredVertex::s_Version = 2;

    // A complete sprite with distinct values in its rectangles, offset and border, so that swapped
    // or skipped fields are noticed. Its defaults are consistent with each other and describe a
    // one-triangle mesh that readers accept.
    struct StoredSprite
    {
        core::string name = "Hero";
        StoredRect rect{Rectf(4, 8, 32, 16)};
        Vector2f offset{1, -2};
        Vector4f border{1, 2, 3, 4};
        float pixelsToUnits = 16.0F;
        unsigned extrude = 3;
        bool isPolygon = true;
        PPtr<Texture2D> texture;
        PPtr<Texture2D> alphaTexture;
        std::vector<StoredVertex> vertices = {{Vector3f(-1, 1, 0), Vector2f()}, {Vector3f(1, 1, 0), Vector2f()}, {Vector3f(-1, -1, 0), Vector2f()}};
        std::vector<uint16_t> indices = {0, 1, 2};
        StoredRect textureRect{Rectf(5, 9, 30, 14)};
        Vector2f textureRectOffset{1, 1};
        // Bits 0 and 6: packed, with a tight mesh.
        unsigned settingsRaw = 0x41;
        // Follows from the fields above: scale 16, then the pivot in texture pixels, 4 + 32 / 2 +
        // 1 = 21 and 8 + 16 / 2 - 2 = 14.
        Vector4f uvTransform{16, 21, 16, 14};

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(name, "m_Name");
            transfer.Transfer(rect, "m_Rect");
            transfer.Transfer(offset, "m_Offset");
            transfer.Transfer(border, "m_Border");
            transfer.Transfer(pixelsToUnits, "m_PixelsToUnits");
            transfer.Transfer(extrude, "m_Extrude");
            transfer.Transfer(isPolygon, "m_IsPolygon");
            // The bool before this takes a single byte, so the render data needs the padding to
            // start aligned.
            transfer.Align();
            // The render data, flattened: its fields in order, as one node.
            TransferRenderData(transfer);
            transfer.Align();
        }

        // Only declared here, because its body needs StoredRenderData, which in turn points back
        // to this struct.
        template<class TransferFunction>
        void TransferRenderData(TransferFunction& transfer);
    };

    // Gives the flattened render data fields a node of their own, under the type name that
    // SpriteRenderData reports. It owns nothing; the values stay in the sprite it points to.
    struct StoredRenderData
    {
        StoredSprite* owner;
        static const char* GetTypeString() { return "SpriteRenderData"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(owner->texture, "texture");
            transfer.Transfer(owner->alphaTexture, "alphaTexture");
            transfer.Transfer(owner->vertices, "vertices");
            transfer.Transfer(owner->indices, "indices");
            // Has to stand where SpriteRenderData::Transfer aligns. Three 16-bit indices take 6
            // bytes, so without padding the rectangle would start in the middle of a four-byte
            // word.
            transfer.Align();
            transfer.Transfer(owner->textureRect, "textureRect");
            transfer.Transfer(owner->textureRectOffset, "textureRectOffset");
            transfer.Transfer(owner->settingsRaw, "settingsRaw");
            transfer.Transfer(owner->uvTransform, "uvTransform");
        }
    };

    template<class TransferFunction>
    void StoredSprite::TransferRenderData(TransferFunction& transfer)
    {
        // A temporary wrapper is enough, because transfers go through the pointer to this sprite.
        StoredRenderData data{this};
        transfer.Transfer(data, "m_RD");
    }

    // Takes a stored struct or a live Sprite alike, which is what allows their bytes to be
    // compared.
    template<bool kSwap, class T>
    Bytes Write(T& value)
    {
        return WriteStoredForm<kSwap>(value);
    }

    template<bool kSwap>
    void ReadStreamed(StoredSprite& stored, Sprite& sprite)
    {
        // The second argument does the reading, so this line also fills the sprite. Comparing
        // sizes catches a reader that stops early or runs past the end of the form.
        CHECK_EQUAL(Write<kSwap>(stored).size(), ReadStoredFormStreamed<kSwap>(stored, sprite));
    }

    // Wrapped so that its signature matches the streamed readers and it fits into the table.
    void ReadSafe(StoredSprite& stored, Sprite& sprite)
    {
        ReadStoredFormSafely(stored, "Sprite", sprite);
    }

    typedef void StoredFormReader(StoredSprite& stored, Sprite& sprite);
    // Tests loop over this table, so a reader added here is covered by those loops without further
    // changes.
    StoredFormReader* const kReaders[] = {&ReadStreamed<false>, &ReadStreamed<true>, &ReadSafe};

    struct StoredSpriteFixture : SpriteTextureFixture
    {
        // The static outlives the fixture; without the reset, a test that selected version 1 would
        // change what later tests write.
        ~StoredSpriteFixture() { StoredVertex::s_Version = 2; }
        Sprite* NewSprite() { return NewTestObject<Sprite>(true); }
        // The reference points into the sprite's current block, so fetch it again after a read,
        // which may put a new block in place.
        const SharedSpriteRenderData& Mesh(const Sprite& sprite) { return *sprite.GetRenderData(false).GetSharedData(); }
    };
}

SUITE(SpriteStoredFormTests)
{
    TEST_FIXTURE(StoredSpriteFixture, EveryReader_TakesTheStoredForm_AndWritesItBackByteForByte)
    {
        StoredSprite stored;
        // One reference for all three readers: however the sprite was read, it is written back in
        // this same unswapped form.
        const Bytes expected = Write<false>(stored);
        for (StoredFormReader* read : kReaders)
        {
            // A new sprite for each reader, so that no value can be left over from the previous
            // one.
            Sprite* sprite = NewSprite();
            read(stored, *sprite);
            CHECK_EQUAL("Hero", std::string(sprite->GetName()));
            CHECK(sprite->GetRect() == Rectf(4, 8, 32, 16));
            CHECK_EQUAL(16.0F, sprite->GetPixelsToUnits());
            CHECK_EQUAL(3u, sprite->GetExtrude());
            CHECK(sprite->IsPolygon());
            CHECK_EQUAL(3u, Mesh(*sprite).GetVertices().size());
            CHECK_EQUAL(0x41u, sprite->GetRenderData(false).settingsRaw);

            const Bytes written = Write<false>(*sprite);
            // Stops the test on a size mismatch, because the array comparison below reads
            // expected.size() bytes from both buffers.
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }

    TEST_FIXTURE(StoredSpriteFixture, TypeTree_NamesTheFieldsInOrderWithTheirVersions)
    {
        Sprite* sprite = NewSprite();
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(*sprite, &tree, kNoTransferInstructionFlags);
        std::string fields;
        TypeTreeIterator renderData;
        // Walks direct children only, so the x and y of a rectangle do not appear in the list.
        // Each entry ends with a space, hence the trailing one in the expected text.
        for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        {
            fields += std::string(child.Name().c_str()) + ":" + child.Type().c_str() + " ";
            if (std::string(child.Name().c_str()) == "m_Rect")
                CHECK_EQUAL(2, child->m_Version);
            if (std::string(child.Name().c_str()) == "m_RD")
                renderData = child;
        }
        CHECK_EQUAL("m_Name:string m_Rect:Rectf m_Offset:Vector2f m_Border:Vector4f m_PixelsToUnits:float m_Extrude:unsigned int "
                    "m_IsPolygon:bool m_RD:SpriteRenderData ",
                    fields);
        // The iterator is still null when no m_RD child was met, and its children could not be
        // walked then.
        REQUIRE CHECK(!renderData.IsNull());
        fields.clear();
        for (TypeTreeIterator child = renderData.Children(); !child.IsNull(); child = child.Next())
            fields += std::string(child.Name().c_str()) + ":" + child.Type().c_str() + " ";
        CHECK_EQUAL("texture:PPtr<Texture2D> alphaTexture:PPtr<Texture2D> vertices:vector indices:vector textureRect:Rectf "
                    "textureRectOffset:Vector2f settingsRaw:unsigned int uvTransform:Vector4f ",
                    fields);
    }

    TEST_FIXTURE(StoredSpriteFixture, SafeReader_KeepsTheUVsOfVersionOneVertices)
    {
        // Both cases put 0.25 into the vertices. Version 1 stores it and the sprite gets it back;
        // version 2 leaves it out, so the sprite keeps 0.
        const struct
        {
            int version;
            float u;
        } cases[] = {{1, 0.25F}, {2, 0.0F}};
        for (const auto& test : cases)
        {
            // Set before the form is written, since StoredVertex::Transfer consults it for the
            // version and for whether uv is stored.
            StoredVertex::s_Version = test.version;
            StoredSprite stored;
            for (StoredVertex& vertex : stored.vertices)
                vertex.uv = Vector2f(0.25F, 0.75F);
            Sprite* sprite = NewSprite();
            ReadSafe(stored, *sprite);
            REQUIRE CHECK_EQUAL(3u, Mesh(*sprite).GetVertices().size());
            CHECK_EQUAL(test.u, Mesh(*sprite).GetVertices()[2].uv.x);
            // The position after the version check: vertex 2 is (-1, -1, 0) in both versions, so a
            // misread uv would shift it.
            CHECK_EQUAL(-1.0F, Mesh(*sprite).GetVertices()[2].pos.y);
        }
    }

    TEST_FIXTURE(StoredSpriteFixture, StoredTrianglesPastTheirVertices_LeaveAnEmptyMeshInEveryReader)
    {
        // With three vertices the highest valid index is 2, so 3 is just out of range; four
        // indices do not divide into triangles. Either way the whole mesh is dropped, not just the
        // bad triangle.
        const struct
        {
            std::vector<uint16_t> indices;
            const char* error;
        } cases[] = {
            {{0, 1, 3}, "Invalid triangle index array. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 3."},
            {{0, 1, 2, 1}, "Invalid triangle index count."},
        };
        for (const auto& test : cases)
        {
            for (StoredFormReader* read : kReaders)
            {
                StoredSprite stored;
                stored.indices = test.indices;
                Sprite* sprite = NewSprite();
                // Has to be announced before the read that logs it.
                ExpectLogMessageTriggeredByTest(LogType_Error, test.error);
                read(stored, *sprite);
                CHECK_EQUAL(0u, Mesh(*sprite).GetVertices().size());
                CHECK_EQUAL(0u, Mesh(*sprite).GetIndices().size());
                // The other fields survive: a rejected mesh does not discard the sprite.
                CHECK(sprite->GetRect() == Rectf(4, 8, 32, 16));
            }
        }
    }

    TEST_FIXTURE(StoredSpriteFixture, Reading_DoesNotWriteIntoABlockADrawStillHolds)
    {
        Sprite* sprite = NewSprite();
        Texture2D* texture = NewTexture(64, 64);
        sprite->Initialize(texture, Rectf(0, 0, 16, 16), Vector2f(0.5F, 0.5F), 100.0F, 0, kSpriteMeshTypeFullRect, Vector4f(), false);
        // Stands in for a draw in progress: this extra reference makes the block shared, so the
        // read must unshare it before clearing the arrays.
        SharedSpriteRenderData* held = sprite->GetRenderData(false).AcquireSharedData();
        StoredSprite stored;
        ReadStreamed<false>(stored, *sprite);
        // The held block keeps the four corners of the full-rectangle quad, while the sprite now
        // has the stored triangle.
        CHECK_EQUAL(4u, held->GetVertices().size());
        CHECK_EQUAL(3u, Mesh(*sprite).GetVertices().size());
        // AcquireSharedData leaves the release to its caller.
        held->Release();
    }
}
