#pragma once
// A sprite's mesh: positions relative to the pivot with their texture
// coordinates, and 16-bit triangle indices. The block is counted so that
// draw jobs on other threads keep drawing it while the sprite replaces its
// arrays; whoever changes it takes a private copy first when others hold it.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

struct SpriteVertex
{
    Vector3f pos;
    // Not stored in files of the current layout: computed after loading.
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(pos, "pos");
        if (transfer.IsOldVersion(1))
            transfer.Transfer(uv, "uv");
    }
};

static_assert(sizeof(SpriteVertex) == 20, "batching reads positions and texture coordinates with a 20-byte stride");

class SharedSpriteRenderData : public ThreadSharedObject
{
public:
    SharedSpriteRenderData() : vertices(kMemSprites), indices(kMemSprites) {}
    // A private copy of both arrays, with a count of 1.
    SharedSpriteRenderData* Clone() const
    {
        SharedSpriteRenderData* copy = new SharedSpriteRenderData();
        copy->vertices = vertices;
        copy->indices = indices;
        return copy;
    }

    const dynamic_array<SpriteVertex>& GetVertices() const { return vertices; }
    const dynamic_array<uint16_t>& GetIndices() const { return indices; }

    dynamic_array<SpriteVertex> vertices;
    dynamic_array<uint16_t> indices;
};
