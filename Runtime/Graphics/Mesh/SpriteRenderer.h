#pragma once
// Draws one sprite on its game object, tinted and optionally mirrored. It has
// no mesh of its own: each draw writes the sprite's shared vertices straight
// into the device's dynamic buffer, one sprite per draw, or many per draw
// through geometry jobs when the render loop batches sprite renderers.
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/Color.h"

class Sprite;
class SpriteRenderData;
class SharedSpriteRenderData;

// One geometry job of a batch: up to kMaxEntries sprites written one after
// another into the job's part of the shared chunk.
struct SpriteRendererGeometryJob
{
    enum { kMaxEntries = 64 };

    struct Entry
    {
        // A counted reference, given back by the job.
        SharedSpriteRenderData* geometry;
        // Already the device's vertex colour: jobs read no settings.
        ColorRGBA32 color;
        uint32_t channelMask;
        // Mirroring included.
        Matrix4x4f matrix;
    };

    // Filled by the device; must stay first.
    GeometryJobData header;
    // Vertices of the batch before this job's first sprite.
    uint32_t indexBase = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t entryCount = 0;
    Entry entries[kMaxEntries];
};

class SpriteRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer, 212)
    DECLARE_OBJECT_SERIALIZE()
public:
    // One batched draw holds at most this many vertices and jobs.
    enum { kMaxBatchVertices = 32767, kMaxJobsPerPass = 128 };

    SpriteRenderer(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();
    // "Sprites-Default.mat" once the graphics engine is up; null before.
    static Norvo::Material* GetDefaultSpriteMaterial();
    // What the graphics-initialised callback does.
    static void LoadDefaultSpriteMaterial();

    void Reset() override;
    // One slot holding the default sprite material.
    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // May be unset.
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    // A different sprite dirties the bounds and refills the property sheet.
    void SetSprite(PPtr<Sprite> sprite);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipY(bool flip) { m_FlipY = flip; }

    // The sheet mirrors the sprite's textures; an unresolvable sprite leaves it as it was.
    void SetupProperties();
    // Whatever property block a script sets, the sprite keeps its textures.
    void CustomPropertiesReplaced() override { SetupProperties(); }
    static void SetupProperties(ShaderPropertySheet& sheet, const SpriteRenderData& renderData);

    // The sprite's mesh block with one reference for the caller; null without
    // a sprite or with an empty mesh.
    SharedSpriteRenderData* GetGeometry() const;

    // The sprite's bounds around the pivot; mirroring does not change them.
    void UpdateLocalAABB() override;
    // Exact world bounds, and always treated as non-uniformly scaled.
    void UpdateTransformInfo() override;

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    static void RenderGeometryJob(SpriteRendererGeometryJob* job);

    // The tint as the device's vertex colour: linear when the colour space
    // is, clamped, in the device's byte order.
    static ColorRGBA32 GetDeviceColor(const ColorRGBAf& color);

private:
    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    bool m_FlipX = false;
    bool m_FlipY = false;
};

void RegisterClass_SpriteRenderer();
