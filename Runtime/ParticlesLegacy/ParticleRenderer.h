#pragma once
// Draws the particles of the legacy emitter on the same game object as one
// quad each, built on the main thread in camera space when the render loop
// draws it: camera-facing, stretched along the velocity, sorted, or lying in
// or standing on the simulation space's axes, with texture frames over each
// particle's life.
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/dynamic_array.h"

class MinMaxAABB;
class ParticleEmitter;

enum ParticleRenderMode
{
    kParticleBillboard = 0,
    kParticleForwardStretch = 1,
    kParticleSortedBillboard = 2,
    kParticleStretch = 3,
    kParticleHorizontalBillboard = 4,
    kParticleVerticalBillboard = 5
};

class ParticleRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer, 26)
    DECLARE_OBJECT_SERIALIZE()
public:
    ParticleRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ParticleRenderer() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    void GenerateUVFrames();
    // Counts of 0 or less become 1; a changed count rebuilds the frames.
    void SetUVAnimationXTile(int tiles);
    void SetUVAnimationYTile(int tiles);
    int GetUVAnimationXTile() const { return m_XTile; }
    int GetUVAnimationYTile() const { return m_YTile; }
    void SetUVAnimationCycles(float cycles);
    float GetUVAnimationCycles() const { return m_Cycles; }
    // A copy of the given frames; none for a count of 0 or less, or for one
    // too large to hold.
    void SetUVFrames(const Rectf* frames, int count);
    int GetUVFrameCount() const { return int(m_UVFrames.size()); }
    const Rectf* GetUVFrames() const { return m_UVFrames.data(); }

    // The render mode is stored unchecked; modes outside 0 to 5 draw nothing.
    int renderMode = kParticleBillboard;
    float lengthScale = 2.0F;
    float velocityScale = 0.0F;
    float cameraVelocityScale = 0.0F;
    float maxParticleSize = 0.25F;

    void UpdateRenderer() override;
    // The emitter's update marks the renderer for the renderer update.
    void UpdateParticleRenderer();
    void UpdateTransformInfo() override;
    void AdjustBoundsForStretch(const ParticleEmitter& emitter, MinMaxAABB& box) const;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

private:
    ParticleEmitter* FindEmitter() const;

    int m_XTile = 1;
    int m_YTile = 1;
    float m_Cycles = 1.0F;
    dynamic_array<Rectf> m_UVFrames;
};

void RegisterClass_ParticleRenderer();
