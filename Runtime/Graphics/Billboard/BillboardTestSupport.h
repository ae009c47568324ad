/*
 * Builds billboards with fixed, known numbers and binds renderers to them, with array helpers that
 * other tests can use to feed the asset's setters.
 */
#pragma once
// Test support: billboard assets of a given shape, and renderers that use them.
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <initializer_list>

struct BillboardFixture : TestFixtureBase
{
    // A unit quad of two triangles, width 2, height 4 and bottom 1.
    BillboardAsset* NewQuadAsset(bool destroyAtTearDown = true)
    {
        BillboardAsset* asset = NewTestObject<BillboardAsset>(destroyAtTearDown);
        asset->SetWidth(2.0f);
        asset->SetHeight(4.0f);
        asset->SetBottom(1.0f);
        // The corners go round the unit square, and both triangles share the diagonal from corner
        // 0 to corner 2. With the sizes above, the local bounds have centre (0, 3, 0) and extents
        // (1, 2, 1), which tests rely on.
        asset->SetVertices(Vertices({Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)}));
        asset->SetIndices(Indices({0, 1, 2, 0, 2, 3}));
        return asset;
    }

    BillboardRenderer* NewRenderer(BillboardAsset* asset)
    {
        // No game object is attached, so tests that need a Transform have to create the renderer
        // another way.
        BillboardRenderer* renderer = NewTestObject<BillboardRenderer>(true);
        renderer->SetBillboard(PPtr<BillboardAsset>(asset));
        return renderer;
    }

    static dynamic_array<Vector2f> Vertices(std::initializer_list<Vector2f> values)
    {
        dynamic_array<Vector2f> result(kMemTempAlloc);
        for (const Vector2f& value : values)
            result.push_back(value);
        return result;
    }
    static dynamic_array<uint16_t> Indices(std::initializer_list<uint16_t> values)
    {
        dynamic_array<uint16_t> result(kMemTempAlloc);
        for (uint16_t value : values)
            result.push_back(value);
        return result;
    }
    // The x of each rectangle is its own index, so Images(3) has x values 0, 1 and 2 and a test
    // can tell which image it got.
    static dynamic_array<Vector4f> Images(size_t count)
    {
        dynamic_array<Vector4f> result(kMemTempAlloc);
        for (size_t i = 0; i < count; ++i)
            result.push_back(Vector4f(float(i), 0.5f, 0.25f, 0.125f));
        return result;
    }
};
