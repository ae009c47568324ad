/*
 * Checks that a billboard asset keeps its sizes, shape and images through setters, sharing,
 * loading and destruction. Most tests start from the fixture's quad, whose width is 2, height 4
 * and bottom 1, then change it and look at the asset, at the data it shares or at the renderers
 * that use it. The storage tests fill a separate struct that writes the fields in file order, and
 * let the asset read the resulting bytes. Expected error counts add up within a test, so the order
 * of its steps matters.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Billboard/BillboardTestSupport.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // The asset as files hold it; version 1 keeps a rotated flag per image.
    struct StoredBillboardAsset
    {
        // The three sizes differ from one another, so a reader that takes bottom and height in the
        // wrong order fails the checks. The images, shape and material are filled in by each test
        // as needed.
        int version = 2;
        core::string name = "Pine";
        float width = 2.0f, bottom = 1.0f, height = 4.0f;
        dynamic_array<Vector4f> imageTexCoords{kMemTempAlloc};
        dynamic_array<uint8_t> rotated{kMemTempAlloc};
        dynamic_array<Vector2f> vertices{kMemTempAlloc};
        dynamic_array<uint16_t> indices{kMemTempAlloc};
        PPtr<Norvo::Material> material;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(name, "m_Name");
            transfer.Transfer(width, "width");
            transfer.Transfer(bottom, "bottom");
            transfer.Transfer(height, "height");
            transfer.Transfer(imageTexCoords, "imageTexCoords");
            // The flags sit between the images and the vertices. A version 1 reader that does not
            // pass over them would take their bytes for the vertex array.
            if (version <= 1)
                transfer.Transfer(rotated, "rotated");
            transfer.Transfer(vertices, "vertices");
            transfer.Transfer(indices, "indices");
            // Three 16-bit indices take 6 bytes, so 2 bytes of padding follow before the material.
            transfer.Align();
            transfer.Transfer(material, "material");
        }
    };

    // Exact comparison is right here: the rectangles are copied or have signs flipped, and neither
    // rounds.
    bool BillboardRectEqual(const Vector4f& a, const Vector4f& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}

SUITE(BillboardAssetTests)
{
    TEST_FIXTURE(BillboardFixture, Bounds_StandOnTheBottomAroundTheVerticalAxis_ANewAssetIsEmpty)
    {
        BillboardAsset* empty = NewTestObject<BillboardAsset>(true);
        CHECK_EQUAL(0.0f, empty->GetWidth());
        CHECK_EQUAL(0.0f, empty->GetHeight());
        CHECK_EQUAL(0.0f, empty->GetBottom());
        // No count can be negative, so a sum of 0 proves that all three are 0.
        CHECK_EQUAL(0, empty->GetNumImages() + empty->GetNumVertices() + empty->GetNumIndices());
        BillboardAsset* quad = NewQuadAsset();
        struct Case
        {
            BillboardAsset* asset;
            Vector3f center, extent;
        };
        // The quad reaches from y = 1 to 1 + 4 = 5, which gives center 3 and extent 2. Half the
        // width, 1, counts along x and z alike, because the billboard may turn to any side.
        const Case cases[] = {{empty, Vector3f(0, 0, 0), Vector3f(0, 0, 0)}, {quad, Vector3f(0, 3, 0), Vector3f(1, 2, 1)}};
        for (const Case& c : cases)
        {
            const AABB bounds = c.asset->GetBounds();
            CHECK(c.center == bounds.GetCenter());
            CHECK(c.extent == bounds.GetExtent());
        }
    }

    TEST_FIXTURE(BillboardFixture, SetSize_TellsEveryUserOnlyWhenTheValueChanges)
    {
        BillboardAsset* asset = NewQuadAsset();
        BillboardRenderer* users[2] = {NewRenderer(asset), NewRenderer(asset)};
        typedef void (BillboardAsset::*Setter)(float);
        struct Case
        {
            Setter setter;
            float value;
            bool told;
        };
        // Each setter first gets the value the asset already holds, then a new one. The cases
        // share one asset, so the sizes checked after the loop are the sum of these changes.
        const Case cases[] = {{&BillboardAsset::SetWidth, 2.0f, false}, {&BillboardAsset::SetWidth, 3.0f, true},
                              {&BillboardAsset::SetHeight, 4.0f, false}, {&BillboardAsset::SetHeight, 5.0f, true},
                              {&BillboardAsset::SetBottom, 1.0f, false}, {&BillboardAsset::SetBottom, -1.0f, true}};
        for (const Case& c : cases)
        {
            // Fetching the info beforehand clears the dirty state, so a flag left by the previous
            // case is not taken for the work of this setter.
            for (BillboardRenderer* user : users)
                user->GetTransformInfo();
            (asset->*c.setter)(c.value);
            for (BillboardRenderer* user : users)
                CHECK_EQUAL(c.told, user->IsTransformInfoDirty());
        }
        CHECK_EQUAL(3.0f, asset->GetWidth());
        CHECK_EQUAL(5.0f, asset->GetHeight());
        CHECK_EQUAL(-1.0f, asset->GetBottom());
        // The new size reaches the renderer's bounds.
        AABB bounds;
        users[0]->GetLocalAABB(bounds);
        // Height 5 from bottom -1 puts the center at -1 + 2.5 = 1.5.
        CHECK(Vector3f(0, 1.5f, 0) == bounds.GetCenter());
    }

    TEST_FIXTURE(BillboardFixture, Changes_WhileAHolderHasTheData_GoToAPrivateCopy)
    {
        BillboardAsset* asset = NewQuadAsset();
        SharedBillboardData* held = asset->AcquireBillboardData();
        // One reference belongs to the asset, the other to this test.
        CHECK_EQUAL(2, held->GetRefCount());
        asset->SetHeight(8.0f);
        CHECK(&asset->GetBillboardData() != held);
        // The asset gave up its reference when it moved to the copy, so the holder is alone with
        // the old values.
        CHECK_EQUAL(1, held->GetRefCount());
        CHECK_EQUAL(4.0f, held->height);
        CHECK_EQUAL(8.0f, asset->GetHeight());
        CHECK_EQUAL(4u, held->vertices.size());
        CHECK_EQUAL(4, asset->GetNumVertices());
        // This was the last reference to the old data, so held must not be used from here on.
        held->Release();
        // Alone, the data is changed in place.
        const SharedBillboardData* own = &asset->GetBillboardData();
        asset->SetWidth(7.0f);
        CHECK_EQUAL(own, &asset->GetBillboardData());
    }

    TEST_FIXTURE(BillboardFixture, SetIndices_WithItsOwnArray_KeepsIt)
    {
        BillboardAsset* asset = NewQuadAsset();
        // The argument is the very array being replaced. A setter that emptied its array before
        // copying would lose the input.
        asset->SetIndices(asset->GetBillboardData().indices);
        CHECK_EQUAL(6, asset->GetNumIndices());
        CHECK_EQUAL(3, asset->GetBillboardData().indices[5]);
        asset->SetVertices(asset->GetBillboardData().vertices);
        CHECK_EQUAL(4, asset->GetNumVertices());
        CHECK(asset->GetBillboardData().IsGeometryValid());
    }

    TEST_FIXTURE(BillboardFixture, StoredForm_BottomBeforeHeight_IndicesAlignedTo4_InBothByteOrders)
    {
        StoredBillboardAsset stored;
        // Negative z and w are how version 2 holds a rotated image, so the signs have to survive
        // the trip.
        stored.imageTexCoords.push_back(Vector4f(1, 2, -3, -4));
        stored.vertices = Vertices({Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)});
        stored.indices = Indices({0, 1, 2});
        stored.material = PPtr<Norvo::Material>(0);
        for (bool swapped : {false, true})
        {
            BillboardAsset* asset = NewTestObject<BillboardAsset>(true);
            // The consumed size must match the whole stream. A field that is skipped, or padding
            // that is missed, would show here even if the values happened to agree.
            const size_t consumed = swapped ? ReadStoredFormStreamed<true>(stored, *asset) : ReadStoredFormStreamed<false>(stored, *asset);
            CHECK_EQUAL(WriteStoredForm<false>(stored).size(), consumed);
            CHECK_EQUAL("Pine", std::string(asset->GetName()));
            CHECK_EQUAL(2.0f, asset->GetWidth());
            CHECK_EQUAL(1.0f, asset->GetBottom());
            CHECK_EQUAL(4.0f, asset->GetHeight());
            // Stops the test on a wrong count, since the next check indexes the array.
            REQUIRE CHECK_EQUAL(1, asset->GetNumImages());
            CHECK(BillboardRectEqual(Vector4f(1, 2, -3, -4), asset->GetBillboardData().imageTexCoords[0]));
            CHECK_EQUAL(3, asset->GetNumIndices());
            // What it writes is what it read.
            const dynamic_array<uint8_t> written = WriteStoredForm<false>(*asset);
            const dynamic_array<uint8_t> expected = WriteStoredForm<false>(stored);
            // The sizes are compared first, so memcmp does not run past the shorter buffer.
            // Comparing bytes also covers the vertex positions, which are not checked one by one
            // above.
            CHECK(written.size() == expected.size() && memcmp(written.data(), expected.data(), written.size()) == 0);
        }
    }

    TEST_FIXTURE(BillboardFixture, SafeRead_VersionOneFlipsTheRotatedImages_VersionTwoKeepsTheSigns)
    {
        const Vector4f a(1, 2, 3, 4), b(5, 6, 7, 8);
        struct Case
        {
            int version;
            std::vector<uint8_t> rotated;
            Vector4f first, second;
        };
        // The first case flips the second image, so 7 and 8 become -7 and -8. The second has one
        // flag for two images, and the image without a flag stays as it is. In the third the flags
        // are not written at all, because the version is 2.
        const Case cases[] = {
            {1, {0, 1}, a, Vector4f(5, 6, -7, -8)},
            {1, {1}, Vector4f(1, 2, -3, -4), b},
            {2, {1, 1}, a, b},
        };
        for (const Case& c : cases)
        {
            StoredBillboardAsset stored;
            stored.version = c.version;
            stored.imageTexCoords.push_back(a);
            stored.imageTexCoords.push_back(b);
            for (uint8_t flag : c.rotated)
                stored.rotated.push_back(flag);
            stored.vertices = Vertices({Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)});
            stored.indices = Indices({0, 1, 2});
            // An ID without an object is enough, as the ID alone is compared below.
            stored.material = PPtr<Norvo::Material>(4321);
            BillboardAsset* asset = NewTestObject<BillboardAsset>(true);
            ReadStoredFormSafely(stored, "BillboardAsset", *asset);
            CHECK_EQUAL(2.0f, asset->GetWidth());
            CHECK_EQUAL(1.0f, asset->GetBottom());
            CHECK_EQUAL(4.0f, asset->GetHeight());
            REQUIRE CHECK_EQUAL(2, asset->GetNumImages());
            CHECK(BillboardRectEqual(c.first, asset->GetBillboardData().imageTexCoords[0]));
            CHECK(BillboardRectEqual(c.second, asset->GetBillboardData().imageTexCoords[1]));
            // These fields follow the flags in the stored form, so correct values show that the
            // flags were passed over properly.
            CHECK_EQUAL(3, asset->GetNumVertices());
            CHECK_EQUAL(3, asset->GetNumIndices());
            CHECK_EQUAL(4321, asset->GetMaterial().GetInstanceID());
            CHECK(asset->GetBillboardData().IsGeometryValid());
        }
    }

    TEST_FIXTURE(BillboardFixture, ShapesThatIndicesCannotAddress_AreMarkedUndrawableWithOneError)
    {
        BillboardAsset* asset = NewQuadAsset();
        logtest::LogCapture capture;
        // An index at the vertex count.
        asset->SetIndices(Indices({0, 1, 4}));
        // Four vertices allow the indices 0 to 3, so 4 is the first that fails.
        CHECK(!asset->GetBillboardData().IsGeometryValid());
        CHECK_EQUAL(1u, capture.Count());
        // Fixed by the next shape.
        asset->SetIndices(Indices({0, 1, 3}));
        CHECK(asset->GetBillboardData().IsGeometryValid());
        // More vertices than 16-bit indices reach.
        dynamic_array<Vector2f> many(kMemTempAlloc);
        // With 65537 vertices the last one would need index 65536, which does not fit 16 bits.
        // With 65536 the last index is 65535, the highest that does.
        many.resize_initialized(65537, Vector2f(0, 0));
        asset->SetVertices(many);
        CHECK(!asset->GetBillboardData().IsGeometryValid());
        many.resize_initialized(65536, Vector2f(0, 0));
        asset->SetVertices(many);
        CHECK(asset->GetBillboardData().IsGeometryValid());
        // One error came from index 4 and one from the 65537 vertices. The valid shapes in between
        // logged nothing.
        CHECK_EQUAL(2u, capture.Count());

        // The same check runs on what a file holds.
        StoredBillboardAsset stored;
        stored.vertices = Vertices({Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)});
        stored.indices = Indices({0, 1, 65535});
        BillboardAsset* loaded = NewTestObject<BillboardAsset>(true);
        ReadStoredFormSafely(stored, "BillboardAsset", *loaded);
        CHECK(!loaded->GetBillboardData().IsGeometryValid());
        CHECK_EQUAL(3u, capture.Count());
        CHECK(capture.Text().find("is not drawn") != std::string::npos);
    }

    TEST_FIXTURE(BillboardFixture, Destroying_TellsEveryUserAndUnlinksThem)
    {
        BillboardAsset* asset = NewQuadAsset(false);
        // Set before the renderers are created, because a renderer that has already cached the
        // asset keeps its earlier material.
        asset->SetMaterial(PPtr<Norvo::Material>(777));
        BillboardRenderer* first = NewRenderer(asset);
        BillboardRenderer* second = NewRenderer(asset);
        CHECK_EQUAL(2u, asset->GetUsers().size_slow());
        DestroySingleObject(asset);
        for (BillboardRenderer* renderer : {first, second})
        {
            // A renderer that kept its pointer would now refer to a destroyed object. From here on
            // the test touches the renderers and no longer the asset.
            CHECK(renderer->GetCachedBillboard() == nullptr);
            CHECK(!renderer->AllowsBatching());
            // Taken with the asset, so still reported.
            CHECK_EQUAL(1, renderer->GetMaterialCount());
            CHECK_EQUAL(777, renderer->GetMaterial(0).GetInstanceID());
        }
    }
}
