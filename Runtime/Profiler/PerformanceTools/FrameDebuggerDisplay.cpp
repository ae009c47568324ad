/*
 * Draws the selected event's render target over the game view. PlanRenderTargetDisplay works out
 * from plain values which texture, channel mask and quad size to use and touches no device.
 * ShowRenderTarget feeds it the record and the viewport, clears to grey, draws one textured quad
 * with a built-in material and puts back the device state it saved before. When colour target 0 or
 * the material is missing it returns ahead of the clear, which leaves the game view as it was.
 */
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerDisplay.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerData.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>

namespace FrameDebugger
{
    namespace
    {
        // One row per face, fixing x at 1 and -1, then y, then z. Within a row the corners follow
        // the order in which ShowRenderTarget emits its vertices (bottom left, top left, top
        // right, bottom right), so both tables must change together.
        const int kCubeUVs[6][4][3] = {
            {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},
            {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
            {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
            {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}},
            {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}},
            {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
        };

        // Depth and the other one-channel formats show their first channel.
        bool IsSingleChannelFormat(int format)
        {
            // Format 1 has to stay in this list: the plan gives it to the depth target, which then
            // shows through the mask (1, 0, 0, 0) whatever channels the host chose.
            return format == 1 || format == 3 || format == 14 || format == 15 || format == 16 || format == 19;
        }

        const char* const kDisplayMaterial = "PerformanceTools/FrameDebuggerRenderTargetDisplay.mat";
        const int kMaterialClassID = 21;
        const int kTexDimCubeValue = 4;

        Norvo::Material* DisplayMaterial()
        {
            // Keeps the instance ID, not a pointer: once the material is destroyed the ID no
            // longer resolves and the resource is looked up again. A failed lookup stores 0, so
            // the next call retries.
            static int s_TextureMaterial = 0;
            Object* object = s_TextureMaterial != 0 ? InstanceIDToObject(s_TextureMaterial) : nullptr;
            if (object == nullptr)
            {
                object = GetBuiltinResourceManager().GetResource(kMaterialClassID, kDisplayMaterial);
                s_TextureMaterial = object != nullptr ? object->GetInstanceID() : 0;
            }
            return dynamic_cast<Norvo::Material*>(object);
        }
    }

    const int (&CubeFaceUVs(int face))[4][3] { return kCubeUVs[std::clamp(face, 0, 5)]; }

    RenderTargetDisplayPlan PlanRenderTargetDisplay(const RenderTargetDisplayInfo& info, const DisplayOptions& options, int viewportWidth,
                                                    int viewportHeight, int textureWidth, int textureHeight)
    {
        RenderTargetDisplayPlan plan;
        // Colour target 0 stands for the whole capture: without it even a depth request shows
        // nothing.
        if (info.colorTextures[0].m_ID == 0)
            return plan;
        plan.show = true;
        if (options.renderTargetIndex < 0 && info.depthTexture.m_ID != 0)
        {
            plan.texture = info.depthTexture;
            plan.format = 1;
        }
        else
        {
            // An index of 12 is clamped to 7, and if slot 7 is empty target 0 is shown instead. A
            // depth request without a depth texture also lands here, as -1 becomes 0.
            int index = std::min(std::max(options.renderTargetIndex, 0), RenderTargetDisplayInfo::kMaxColorTargets - 1);
            if (info.colorTextures[index].m_ID == 0)
                index = 0;
            plan.texture = info.colorTextures[index];
            plan.sRGB = info.colorSRGB[index];
            plan.format = info.format;
            plan.cubemap = info.dimension == kTexDimCubeValue;
        }
        plan.channels = IsSingleChannelFormat(plan.format) ? Vector4f(1, 0, 0, 0) : options.channels;
        // Shrinks only, width first and then height, each step scaling both sides to keep the
        // aspect. A 200 x 400 texture in a 100 x 100 viewport becomes 100 x 200, then 50 x 100; a
        // 20 x 20 one keeps its size.
        float width = float(textureWidth), height = float(textureHeight);
        if (width != 0 && width > float(viewportWidth))
        {
            const float scale = float(viewportWidth) / width;
            width *= scale;
            height *= scale;
        }
        if (height != 0 && height > float(viewportHeight))
        {
            const float scale = float(viewportHeight) / height;
            width *= scale;
            height *= scale;
        }
        plan.width = width;
        plan.height = height;
        return plan;
    }

    void ShowRenderTarget(const FrameDebuggerData& data)
    {
        const RenderTargetDisplayInfo& info = data.renderTarget;
        if (info.colorTextures[0].m_ID == 0 || !IsGfxDevice())
            return;
        Norvo::Material* material = DisplayMaterial();
        if (material == nullptr)
            return;
        GfxDevice& device = *GetGfxDevice();
        const RectT<int> viewport = device.GetViewport();
        RenderTexture* texture = dynamic_cast<RenderTexture*>(InstanceIDToObject(info.renderTextureInstanceID));
        const RenderTargetDisplayPlan plan =
            PlanRenderTargetDisplay(info, data.display, viewport.width, viewport.height, texture != nullptr ? texture->GetWidth() : viewport.width,
                                    texture != nullptr ? texture->GetHeight() : viewport.height);

        const bool wireframe = device.GetWireframe();
        const bool scissor = device.IsScissorEnabled();
        const bool sRGBWrite = device.GetSRGBWrite();
        const RectT<int> scissorRect = device.GetScissorRect();
        device.SetWireframe(false);
        // Confines the clear below to the viewport; in OpenGL a clear obeys the scissor rectangle,
        // not the viewport.
        device.SetScissorRect(viewport);
        const float grey = 49.0f / 255.0f;
        device.Clear(kGfxClearColor, ColorRGBAf(grey, grey, grey, 1.0f), 1.0f, 0);

        Prismal::FastPropertyName channelsName, levelsName;
        channelsName.Init("_Channels");
        levelsName.Init("_Levels");
        material->SetColor(channelsName, ColorRGBAf(plan.channels.x, plan.channels.y, plan.channels.z, plan.channels.w));
        material->SetColor(levelsName, ColorRGBAf(data.display.blackLevel, data.display.whiteLevel, 0.0f, 0.0f));
        // The mask and levels must be on the material before this call applies its pass. Pass 1 is
        // for cube maps, pass 0 for flat textures.
        const ChannelAssigns* channels = material->SetPassSlow(plan.cubemap ? 1 : 0, *g_SharedPassContext, 0, true);

        // The target's sRGB flag counts only in linear colour space; otherwise the values are
        // written unconverted.
        device.SetSRGBWrite(plan.sRGB && GetActiveColorSpace() == kColorSpaceLinear);
        const Matrix4x4f savedView = device.GetViewMatrix();
        const Matrix4x4f savedProjection = device.GetProjectionMatrix();
        // The quad is in viewport pixels: no model transform of an earlier draw applies.
        const Matrix4x4f savedWorld = device.GetWorldMatrix();
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, float(viewport.width), 0.0f, float(viewport.height), -1.0f, 100.0f);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
        if (texture != nullptr)
            texture->SetShadowSamplingMode(ShadowSamplingMode(1));

        // Bound after the pass is applied, so that the pass's own textures do not replace it.
        GfxTextureParam unit0;
        unit0.textureID = plan.texture;
        device.SetTextures(kShaderFragment, 1, &unit0);
        const float corners[4][2] = {{0, 0}, {0, plan.height}, {plan.width, plan.height}, {plan.width, 0}};
        const float flatUVs[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        const int (&cubeUVs)[4][3] = CubeFaceUVs(info.face);
        device.ImmediateBegin(kPrimitiveQuads, channels);
        device.ImmediateColor(0.0f, 1.0f, 0.0f, 1.0f);
        for (int i = 0; i < 4; ++i)
        {
            if (plan.cubemap)
                device.ImmediateTexCoordAll(float(cubeUVs[i][0]), float(cubeUVs[i][1]), float(cubeUVs[i][2]));
            else
                device.ImmediateTexCoordAll(flatUVs[i][0], flatUVs[i][1], flatUVs[i][2]);
            device.ImmediateVertex(corners[i][0], corners[i][1], -100.0f);
        }
        device.ImmediateEnd();
        if (texture != nullptr)
            texture->SetShadowSamplingMode(ShadowSamplingMode(0));

        device.SetWireframe(wireframe);
        device.SetSRGBWrite(sRGBWrite);
        // A scissor that was off is switched off again; restoring its old rectangle would not do
        // that.
        if (scissor)
            device.SetScissorRect(scissorRect);
        else
            device.DisableScissor();
        device.SetWorldMatrix(savedWorld);
        device.SetViewMatrix(savedView);
        device.SetProjectionMatrix(savedProjection);
    }
}
