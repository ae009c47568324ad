/*
 * Answers a camera render's calls to its image filter chain with neutral results: no filters, null
 * targets, and copies and stages that do nothing.
 */
#include "Runtime/Camera/ImageFiltersSeam.h"

bool ImageFilters::HasFilters() const
{
    return false;
}

void ImageFilters::Prepare(bool, bool, int)
{
}

RenderTexture* ImageFilters::GetTargetBeforeOpaque() const
{
    return nullptr;
}

RenderTexture* ImageFilters::GetTargetFinal() const
{
    return nullptr;
}

void ImageFilters::Blit(Texture*, RenderTexture*)
{
}

void ImageFilters::Blit(Texture*, RenderTexture*, Material*, int, bool, int32_t, const Vector2f&, const Vector2f&)
{
}

Material* ImageFilters::GetBlitCopyMaterial()
{
    return nullptr;
}

ImageFilters& GetCameraImageFilters(Camera&)
{
    // One static object serves every camera; it has no data members, so sharing it mixes nothing
    // between cameras.
    static ImageFilters none;
    return none;
}

void RenderImageFilters(Camera&, RenderTexture*, bool)
{
}
