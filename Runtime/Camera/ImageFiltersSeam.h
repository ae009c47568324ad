#pragma once
// What a camera render calls of its image filter chain: preparing the
// targets, the targets themselves, the plain copy, and running one of the
// two stages. Neutral until the chain is built: no filters, no targets.
#include "Runtime/Math/Vector2.h"
#include <cstdint>

class Camera;
class Material;
class RenderTexture;
class Texture;

class ImageFilters
{
public:
    bool HasFilters() const;
    void Prepare(bool forceIntoRT, bool hdr, int antiAliasing);
    RenderTexture* GetTargetBeforeOpaque() const;
    RenderTexture* GetTargetFinal() const;
    static void Blit(Texture* source, RenderTexture* dest);
    static void Blit(Texture* source, RenderTexture* dest, Material* material, int pass, bool setRT, int32_t face,
                     const Vector2f& scale, const Vector2f& offset);
    static Material* GetBlitCopyMaterial();
};

// The camera's chain; never null.
ImageFilters& GetCameraImageFilters(Camera& camera);
// Runs the opaque or the final stage of the camera's chain into target.
void RenderImageFilters(Camera& camera, RenderTexture* target, bool opaqueStage);
