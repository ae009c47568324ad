/*
 * Draws into cube render textures one face at a time through RenderFace, either to mix two cubes
 * or to build a blurred mip chain. CubemapGPUConvolution sends its draws through one FaceDrawer,
 * which carries the current pass and the depth from draw to draw, while CubemapGPUBlend sets its
 * pass once and loops over levels and faces itself. The chain alternates between two cubes, so
 * that a level is read from one and drawn into the other. The materials are made on first use and
 * shared by later calls until CleanupCubemapGPUFilteringMaterials destroys them.
 */
#include "Runtime/Camera/CubemapGPUFiltering.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include <cmath>

namespace
{
    ProfilerInformation gConvolutionMarker("ReflectionProbes.Convolution", kGroupRender);
    ProfilerInformation gBlendMarker("BlendCubemap", kGroupRender);

    const int kCubemapFilterHiddenDontSave = 61;
    const float kDepthStep = 1.0F / 65536.0F;
    const int kCubemapFilterPointFilter = 0;
    const int kTrilinearFilter = 2;

    PPtr<Norvo::Material> gBlendMaterial;
    PPtr<Norvo::Material> gBlurMaterial;
    PPtr<Norvo::Material> gCopyMaterial;

    // The quad corners' cube directions per face (+X, -X, +Y, -Y, +Z, -Z).
    const float dx_coord[6][4][3] = {
        {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
        {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
        {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
        {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
        {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
    };

    struct PropertyNames
    {
        Prismal::FastPropertyName mainTex = Prismal::MakeFastPropertyName("_MainTex");
        Prismal::FastPropertyName texel = Prismal::MakeFastPropertyName("_Texel");
        Prismal::FastPropertyName level = Prismal::MakeFastPropertyName("_Level");
        Prismal::FastPropertyName scale = Prismal::MakeFastPropertyName("_Scale");
        Prismal::FastPropertyName radius = Prismal::MakeFastPropertyName("_Radius");
        Prismal::FastPropertyName texA = Prismal::MakeFastPropertyName("_TexA");
        Prismal::FastPropertyName texB = Prismal::MakeFastPropertyName("_TexB");
        Prismal::FastPropertyName value = Prismal::MakeFastPropertyName("_value");
    };

    const PropertyNames& Names()
    {
        static const PropertyNames names;
        return names;
    }

    Shader* FindHiddenShader(const char* name)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        return mapper != nullptr ? mapper->FindShader(name) : nullptr;
    }

    Norvo::Material* GetBlendMaterial()
    {
        // An empty handle falls through to creation, so a call made before the shader could be
        // found does not keep a later one from succeeding.
        if (Norvo::Material* material = gBlendMaterial)
            return material;
        Shader* shader = FindHiddenShader("Hidden/CubeBlend");
        if (shader == nullptr)
            return nullptr;
        gBlendMaterial = Norvo::Material::CreateMaterial(*shader, kCubemapFilterHiddenDontSave);
        return gBlendMaterial;
    }

    // Both or neither: a blur without the copy cannot finish a chain.
    bool GetFilterMaterials(Norvo::Material*& blur, Norvo::Material*& copy)
    {
        blur = gBlurMaterial;
        copy = gCopyMaterial;
        if (blur != nullptr && copy != nullptr)
            return true;
        Shader* blurShader = FindHiddenShader("Hidden/CubeBlur");
        Shader* copyShader = FindHiddenShader("Hidden/CubeCopy");
        // Leaving before either material is created keeps the pair together when one shader is
        // missing. The outputs may be null then, so they are usable only after a true result.
        if (blurShader == nullptr || copyShader == nullptr)
            return false;
        gBlurMaterial = blur = Norvo::Material::CreateMaterial(*blurShader, kCubemapFilterHiddenDontSave);
        gCopyMaterial = copy = Norvo::Material::CreateMaterial(*copyShader, kCubemapFilterHiddenDontSave);
        return blur != nullptr && copy != nullptr;
    }

    void SetTextureOrNone(ShaderPropertySheet& sheet, Prismal::FastPropertyName name, const Texture* texture)
    {
        if (texture != nullptr)
            sheet.SetTextureWithNoAuxiliaryProperties(name, texture->GetTextureID(), texture->GetDimension());
    }

    // Halves the width once per level and reaches 0 past the 1x1 level, which ends the level
    // loops: 8 gives 8, 4, 2, 1, 0.
    int LevelWidth(const RenderTexture& texture, int level) { return texture.GetWidth() >> level; }

    // A level the texture lacks would be drawn into its level 0 (render
    // targets take a missing level as the first): a texture without mip
    // maps has that level alone.
    bool HasLevel(const RenderTexture& texture, int level)
    {
        return LevelWidth(texture, level) >= 1 && (level == 0 || texture.HasMipMap());
    }

    // One face of one level: a full-screen quad whose texture coordinates
    // are the face's cube directions.
    void RenderFace(GfxDevice& device, ShaderPropertySheet& sheet, const ChannelAssigns* channels, RenderTexture* target,
                    int level, int face, float z)
    {
        RenderTexture::SetActive(target, level, face, 0);
        if (GetGraphicsCaps().buggyMipmappedCubemaps)
            device.Clear(kGfxClearAll, ColorRGBAf(1.0F, 0.0F, 0.0F, 0.0F), 1.0F, 0);
        LoadFullScreenOrthoMatrix(-1.0F, 100.0F, false, device);
        device.SetShaderPropertiesCopied(sheet);
        // The sheet is emptied once its values are handed to the device, so callers must fill it
        // again before every face.
        sheet.Clear(true);
        // Pairs the screen corners with dx_coord, whose corners run round the face the other way.
        // For face 0, screen (0, 0) gets (1, 1, 1) and screen (0, 1) gets corner 3, (1, -1, 1);
        // the middle of the quad interpolates to (1, 0, 0), the face's own direction.
        static const int order[4] = {0, 3, 2, 1};
        static const float screen[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        device.ImmediateBegin(kPrimitiveQuads, channels);
        for (int i = 0; i < 4; ++i)
        {
            const float* direction = dx_coord[face][order[i]];
            device.ImmediateTexCoordAll(direction[0], direction[1], direction[2]);
            device.ImmediateVertex(screen[i][0], screen[i][1], z);
        }
        device.ImmediateEnd();
    }

    // The draws of one convolution call: the pass is set again only when
    // the material changes, the depth steps down with every face drawn.
    struct FaceDrawer
    {
        GfxDevice& device;
        int faceMask;
        ShaderPropertySheet sheet{kMemTempAlloc};
        Norvo::Material* current = nullptr;
        const ChannelAssigns* channels = nullptr;
        float z = 1.0F - kDepthStep;

        // Reads `source` at `sourceLevel` into `target`'s `targetLevel`.
        void Draw(Norvo::Material& material, RenderTexture& source, float sourceLevel, RenderTexture& target,
                  int targetLevel, float texel = 0.0F)
        {
            if (&material != current)
            {
                channels = material.SetPassSlow(0, *g_SharedPassContext, 0, false);
                current = &material;
            }
            for (int face = 0; face < 6; ++face)
            {
                // Bit n selects face n, so 63 draws all six and 8 draws face 3 alone. Skipped
                // faces use up no depth step.
                if ((faceMask & (1 << face)) == 0)
                    continue;
                sheet.SetTextureWithNoAuxiliaryProperties(Names().mainTex, source.GetTextureID(), source.GetDimension());
                sheet.SetFloat(Names().level, sourceLevel);
                // Only blur draws pass a texel size; copies keep the default 0 and send none of
                // these three values.
                if (texel > 0.0F)
                {
                    sheet.SetFloat(Names().texel, texel);
                    sheet.SetFloat(Names().scale, 1.0F);
                    sheet.SetFloat(Names().radius, 3.0F);
                }
                RenderFace(device, sheet, channels, &target, targetLevel, face, z);
                z -= kDepthStep;
            }
        }
    };
}

// With r = level / 6, x = 2 * width * r^1.9 is turned into a level by a piecewise linear base-2
// logarithm, less one. Width 16, level 2: r is 1/3, x about 3.97, j = 1 and power = 2, giving 0 +
// 1.97 / 2, about 0.98. Level 3 has x about 8.57 and gives about 2.07.
float ConvolutionResampleLevel(int width, int level)
{
    if ((width >> level) < 2)
        return 7.0F;
    float r = 0.0F;
    for (int i = 0; i < level; ++i)
        r += 1.0F / 6.0F;
    const float x = float(2.0 * double(width) * double(std::pow(r, 1.9F)));
    // The cut-off meets the formula without a jump: x = 1 gives j = 0 and power = 1, hence -1 as
    // well.
    if (x < 1.0F)
        return -1.0F;
    int j = 8;
    while (j > 0 && float(1 << j) > x)
        --j;
    const float power = float(1 << j);
    return float(j - 1) + (x - power) / power;
}

bool CubemapGPUBlend(Texture* a, Texture* b, float value, RenderTexture* target)
{
    PROFILER_AUTO(gBlendMarker);
    Norvo::Material* material = GetBlendMaterial();
    GfxDevice* device = GetGfxDevice();
    if (material == nullptr || device == nullptr || target == nullptr)
        return false;
    material->SetTexture(Names().texA, a);
    material->SetTexture(Names().texB, b);
    // fmax returns its other operand for a NaN, so a NaN value blends as 0.
    const float clampedValue = std::fmin(std::fmax(value, 0.0F), 1.0F);
    material->SetFloat(Names().value, clampedValue);
    const ChannelAssigns* channels = material->SetPassSlow(0, *g_SharedPassContext, 0, false);
    ShaderPropertySheet sheet(kMemTempAlloc);
    for (int level = 0; HasLevel(*target, level); ++level)
    {
        for (int face = 0; face < 6; ++face)
        {
            // The draw's own sheet carries the inputs too: it reaches every
            // device, the material's values not all of them.
            SetTextureOrNone(sheet, Names().texA, a);
            SetTextureOrNone(sheet, Names().texB, b);
            sheet.SetFloat(Names().value, clampedValue);
            sheet.SetFloat(Names().level, float(level));
            RenderFace(*device, sheet, channels, target, level, face, 1.0F - kDepthStep);
        }
    }
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    return true;
}

void CubemapGPUConvolution(RenderTexture* a, RenderTexture* b, bool scratchReady, int faceMask, uint32_t firstLevel,
                           uint32_t lastLevel, bool finish)
{
    PROFILER_AUTO(gConvolutionMarker);
    GfxDevice* device = GetGfxDevice();
    Norvo::Material* blur = nullptr;
    Norvo::Material* copy = nullptr;
    if (a == nullptr || b == nullptr || device == nullptr || !GetFilterMaterials(blur, copy))
        return;

    a->SetFilterMode(kCubemapFilterPointFilter);
    b->SetFilterMode(kCubemapFilterPointFilter);
    DeviceMVPMatricesState savedMatrices(*device);
    // Only a frame begun here is ended here; a frame the caller has open stays open.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();

    FaceDrawer drawer{*device, faceMask};
    const int width = a->GetWidth();
    // The size of one texel of the level being drawn, as a fraction of the face. It doubles in the
    // loop step, which a continue does not bypass: width 8 gives 1/4, 1/2 and 1 for levels 1, 2
    // and 3, wherever the blurring starts.
    float texel = 1.0F / float(width >> 1);
    uint32_t lastBlurred = 0;
    for (uint32_t level = 1; LevelWidth(*a, int(level)) >= 1; ++level, texel *= 2.0F)
    {
        if (level > lastLevel)
            continue;
        // Levels below firstLevel count too, as the work of an earlier call. With width 2 and
        // firstLevel 2, level 1 is recorded without a blur; its width is 1, so the chain is
        // complete and the finishing pass can still run.
        lastBlurred = level;
        if (level < firstLevel)
        {
            // The first blur of this call reads level firstLevel - 1, and reads it from B when
            // that level is odd. An earlier partial call copied it back to A, so unless
            // scratchReady vouches that B still holds it, it is brought over here.
            if (a != b && level == firstLevel - 1 && (level & 1) != 0 && !scratchReady)
                drawer.Draw(*copy, *a, float(level), *b, int(level));
            continue;
        }
        const bool odd = (level & 1) != 0;
        RenderTexture& source = odd ? *a : *b;
        RenderTexture& destination = odd ? *b : *a;
        drawer.Draw(*blur, source, float(level - 1), destination, int(level), texel);
    }
    const bool chainComplete = lastBlurred > 0 && LevelWidth(*a, int(lastBlurred)) == 1;

    if (chainComplete && finish)
    {
        // B must hold the whole chain before A is overwritten from it. The odd levels from
        // firstLevel up were blurred into B and the rest lie in A: width 8 with firstLevel 2
        // copies levels 0, 1 and 2 and keeps 3.
        for (int level = 0; LevelWidth(*a, level) >= 1; ++level)
        {
            if (uint32_t(level) < firstLevel || (level & 1) == 0)
                drawer.Draw(*copy, *a, float(level), *b, level);
        }
        // The resample levels are fractional, so B leaves point filtering before it is read. Level
        // 0 of A is not redrawn.
        b->SetFilterMode(kTrilinearFilter);
        for (int level = 1; LevelWidth(*a, level) >= 1; ++level)
            drawer.Draw(*copy, *b, ConvolutionResampleLevel(width, level), *a, level);
        if ((faceMask & (1 << 5)) != 0)
            a->SetFilterMode(kTrilinearFilter);
    }
    else if (a != b)
    {
        bool copiedLastLevel = false;
        // Without the finishing pass, the odd levels of this call's range are copied back, so that
        // A holds all the levels the call blurred.
        for (uint32_t level = 1; LevelWidth(*a, int(level)) >= 1; level += 2)
        {
            if (level < firstLevel || level > lastLevel)
                continue;
            drawer.Draw(*copy, *b, float(level), *a, int(level));
            copiedLastLevel = copiedLastLevel || LevelWidth(*a, int(level)) == 1;
        }
        if (copiedLastLevel && (faceMask & (1 << 5)) != 0)
            a->SetFilterMode(kTrilinearFilter);
    }

    RenderTexture::SetActive(nullptr, 0, -1, 0);
    if (beganFrame)
        device->EndFrame();
}

void CleanupCubemapGPUFilteringMaterials()
{
    for (PPtr<Norvo::Material>* material : {&gBlendMaterial, &gBlurMaterial, &gCopyMaterial})
    {
        // Clearing the handle lets the next filter call create a new material.
        if (Norvo::Material* made = *material)
            DestroySingleObject(made);
        *material = PPtr<Norvo::Material>();
    }
}
