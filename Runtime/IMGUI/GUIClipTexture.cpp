/*
 * Creates the clip texture and the three GUI materials on demand and computes the matrix that maps
 * a clip rect onto the texture. The objects are remembered by instance ID, not by pointer, so one
 * that has been destroyed is noticed at the next lookup and made again. Creating a material first
 * makes sure the texture exists and is bound in the shared pass context.
 */
#include "Runtime/IMGUI/GUIClipTexture.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <limits>

namespace
{
    const int kGUIHideFlags = 61;
    // For the texture and the materials alike, 0 means not created yet.
    int gGUIClipTexture = 0;
    int gMaterials[3] = {0, 0, 0};
    const char* const kMaterialShaders[3] = {"Internal-GUITextureClip.shader", "Internal-GUITextureBlit.shader",
                                             "Internal-GUITextureClipText.shader"};

    // The slot indexes both the IDs and the shader names and must be 0 to 2; it is not checked.
    Norvo::Material* GetMaterial(int slot)
    {
        if (Object* existing = gMaterials[slot] != 0 ? Object::IDToPointer(gMaterials[slot]) : nullptr)
            return static_cast<Norvo::Material*>(existing);
        InitializeGUIClipTexture();
        Shader* shader = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, kMaterialShaders[slot]));
        // A failure is not remembered, so the next call tries again.
        if (shader == nullptr)
            return nullptr;
        Norvo::Material* material = Norvo::Material::CreateMaterial(*shader, kGUIHideFlags, false);
        gMaterials[slot] = material != nullptr ? material->GetInstanceID() : 0;
        return material;
    }
}

void InitializeGUIClipTexture()
{
    // Cheap to call repeatedly: a living texture ends it here.
    if (gGUIClipTexture != 0 && Object::IDToPointer(gGUIClipTexture) != nullptr)
        return;
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    if (texture == nullptr)
        return;
    texture->Reset();
    texture->AwakeFromLoad(kAwakeCreatedByCode);
    texture->SetHideFlags(kGUIHideFlags);
    if (!texture->InitTexture(16, 16, kTexFormatAlpha8, 0, 1, -1, 0) || texture->GetTexData() == nullptr)
        return;
    texture->SetStoredColorSpaceNoDirtyNoApply(TextureColorSpace(0));
    texture->SetName("NorvoGUIClip");
    texture->UnshareTextureData();
    std::uint8_t* pixels = texture->GetTexData()->GetRawData();
    // Columns and rows 0 and 15 get alpha 0, and 1 to 14 get 255.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels[y * 16 + x] = (x > 0 && x < 15 && y > 0 && y < 15) ? 255 : 0;
    texture->UpdateImageDataDontTouchMipmap();
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    // Recorded only after every step has worked, so an early return leaves the texture to be
    // created by a later call.
    gGUIClipTexture = texture->GetInstanceID();
    Prismal::FastPropertyName name;
    name.Init("_GUIClipTexture");
    g_SharedPassContext->properties.SetTexture(name, texture);
}

Texture2D* GetGUIClipTexture()
{
    return gGUIClipTexture != 0 ? dynamic_cast<Texture2D*>(Object::IDToPointer(gGUIClipTexture)) : nullptr;
}

Norvo::Material* GetGUIBlendMaterial() { return GetMaterial(0); }
Norvo::Material* GetGUIBlitMaterial() { return GetMaterial(1); }
Norvo::Material* GetGUITextMaterial() { return GetMaterial(2); }

// For x 10 and width 100 the scale is 0.00875: 10 maps to 0.0625 and 110 to 0.9375.
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& clip)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // A size of zero or less gets an infinite scale instead of a division.
    const float sx = clip.width > 0.0F ? 0.875F / clip.width : infinity;
    const float sy = clip.height > 0.0F ? 0.875F / clip.height : infinity;
    Matrix4x4f m(Matrix4x4f::identity);
    m.Get(0, 0) = sx;
    m.Get(0, 3) = 0.0625F - sx * clip.x;
    m.Get(1, 1) = sy;
    m.Get(1, 3) = 0.0625F - sy * clip.y;
    // This row ignores the incoming z and gives 1 for a point with w 1.
    m.Get(2, 2) = 0.0F;
    m.Get(2, 3) = 1.0F;
    return m;
}

void ResetGUIClipResourcesForTests()
{
    gGUIClipTexture = 0;
    gMaterials[0] = gMaterials[1] = gMaterials[2] = 0;
}
