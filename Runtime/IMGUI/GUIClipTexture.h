#pragma once
// The GUI clips by texture: a 16 x 16 alpha texture whose outer ring is
// clear, and a device matrix that maps the current clip rect onto its
// opaque inside. The GUI materials sample it.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class Texture2D;
namespace Norvo
{
    class Material;
}

void InitializeGUIClipTexture();
// Null before the first InitializeGUIClipTexture.
Texture2D* GetGUIClipTexture();
// Created from the built-in shaders on first use; null without them.
Norvo::Material* GetGUIBlendMaterial();
Norvo::Material* GetGUIBlitMaterial();
Norvo::Material* GetGUITextMaterial();
// The matrix for a clip rect: edges land on 1/16 and 15/16.
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& clipRect);
// Tests: forget the texture and materials (the objects stay to their owner).
void ResetGUIClipResourcesForTests();
