/*
 * Draws reflection probes with the one camera that GetReflectionProbes() holds, then filters the
 * result. Render picks the cube or quad path by probe type; each path places the camera, copies
 * the probe's settings to it and starts a standalone render. The shadow distance and the sun
 * counter are put back afterwards, but the camera's settings are not. Convolve is a separate call
 * on the same target and must follow the faces it filters.
 */
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CubemapGPUFiltering.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>

namespace
{
    ProfilerInformation gRenderProbeMarker("ReflectionProbes.RenderProbe", kGroupRender);
    // Six set bits, one for each cube face.
    const int kAllFaces = 63;
    // What a script's explicit camera render passes.
    const unsigned kRenderFlagExplicit = 2;

    Transform* CameraTransform(Camera& camera)
    {
        Norvo::GameObject* gameObject = camera.GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    }

    // Sky-only probes draw no objects.
    void PostProcessCullResultsForSkyboxProbes(const SceneNode*, const AABB*, IndexList& visible, void*)
    {
        visible.size = 0;
    }

    // The quality level's shadow distance, replaced for one probe render.
    struct ScopedShadowDistance
    {
        // Must stay in scope until the render call returns, since the destructor puts the old
        // distance back.
        explicit ScopedShadowDistance(float distance) : quality(GetQualitySettingsPtr())
        {
            if (quality == nullptr)
                return;
            // Read before the override, or the probe's own distance would be restored as the old
            // one.
            kept = quality->GetShadowDistanceForRendering();
            quality->SetShadowDistanceTemporarily(distance);
        }
        ~ScopedShadowDistance()
        {
            if (quality != nullptr)
                quality->SetShadowDistanceTemporarily(kept);
        }
        QualitySettings* quality;
        float kept = 0.0F;
    };

    void ApplyProbeCameraSettings(Camera& camera, const ReflectionProbe& probe)
    {
        camera.SetNear(probe.GetNearClip());
        camera.SetFar(probe.GetFarClip());
        camera.SetClearFlags(int(probe.GetClearFlags()));
        camera.SetBackgroundColor(ProbeBackgroundColor(probe.GetBackgroundColor()));
        camera.SetCullingMask(probe.GetCullingMask());
    }
}

// Rounds each channel to 8 bits and forces alpha to 1. For example, 0.5 gives 0.5 * 255 + 0.5 =
// 128, which returns as 128 / 255, about 0.502.
ColorRGBAf ProbeBackgroundColor(const ColorRGBAf& color)
{
    auto channel = [](float value) {
        // Negative input becomes 0 before the unsigned conversion, which is undefined for values
        // of -1 and below.
        const float c = std::max(0.0F, value);
        const unsigned quantized = unsigned(c * 255.0F + 0.5F) & 0xFFu;
        // Values above 1 bypass the masked number, which would wrap: 2.0 gives 510, and 510 & 255
        // is 254.
        return c > 1.0F ? 1.0F : float(quantized) / 255.0F;
    };
    return ColorRGBAf(channel(color.r), channel(color.g), channel(color.b), 1.0F);
}

ProbeRenderer::ProbeRenderer(RenderTexture* target, RenderTexture* scratchTexture)
    : free(false), renderTarget(target), scratch(scratchTexture)
{
}

void ProbeRenderer::Render(ReflectionProbe* probe, int faceMask, bool useOcclusionCulling)
{
    // A null probe counts as a cube and takes the sky-only branch of RenderCube. A type that is
    // neither quad nor cube draws nothing.
    const int type = probe != nullptr ? probe->GetType() : ReflectionProbe::kProbeTypeCube;
    if (type == ReflectionProbe::kProbeTypeQuad)
        RenderQuad(*probe, renderTarget, 0, useOcclusionCulling);
    else if (type == ReflectionProbe::kProbeTypeCube)
        RenderCube(probe, renderTarget, faceMask, useOcclusionCulling);
}

void ProbeRenderer::RenderCube(ReflectionProbe* probe, RenderTexture* target, int faceMask, bool useOcclusionCulling)
{
    PROFILER_AUTO_OBJECT(gRenderProbeMarker, probe);
    if (target == nullptr)
        return;
    // The first argument is true only when all six faces are redrawn, as a partial update leaves
    // the other faces in use.
    target->DiscardContents(faceMask == kAllFaces, true);
    Camera* camera = GetReflectionProbes().GetCamera();
    Transform* transform = camera != nullptr ? CameraTransform(*camera) : nullptr;
    if (camera == nullptr || transform == nullptr)
        return;
    // The cube is drawn along the world axes; the probe's own rotation is not used.
    transform->SetRotation(Quaternionf::identity());
    camera->SetOrthographic(false);
    // A counter, so nested renders can overlap. The early returns all come before it, which keeps
    // it paired with the decrement at the end.
    ++Skybox::m_DisableSun;

    if (probe != nullptr)
    {
        const Transform* probeTransform = probe->GetTransformPtr();
        transform->SetPosition(probeTransform != nullptr ? probeTransform->GetPosition() : Vector3f::zero);
        // Lives to the end of this block, so it covers the cubemap render.
        ScopedShadowDistance shadowDistance(probe->GetShadowDistance());
        ApplyProbeCameraSettings(*camera, *probe);
        camera->SetAspect(1.0F);
        camera->SetUseOcclusionCulling(useOcclusionCulling);
        camera->StandaloneRenderToCubemap(target, faceMask, nullptr, nullptr);
    }
    else
    {
        transform->SetPosition(Vector3f::zero);
        camera->SetClearFlags(1);
        camera->SetAspect(1.0F);
        camera->StandaloneRenderToCubemap(target, faceMask, &PostProcessCullResultsForSkyboxProbes, nullptr);
    }

    --Skybox::m_DisableSun;
}

void ProbeRenderer::RenderQuad(ReflectionProbe& probe, RenderTexture* target, int, bool useOcclusionCulling)
{
    PROFILER_AUTO_OBJECT(gRenderProbeMarker, &probe);
    Camera* camera = GetReflectionProbes().GetCamera();
    Transform* transform = camera != nullptr ? CameraTransform(*camera) : nullptr;
    const Transform* probeTransform = probe.GetTransformPtr();
    // A missing camera is caught here too, because it leaves transform null.
    if (transform == nullptr || probeTransform == nullptr)
        return;

    Matrix4x4f noScale;
    probeTransform->GetLocalToWorldMatrixNoScale(noScale);
    const Vector3f scale = probeTransform->GetWorldScaleLossy();
    // The lower limit also catches zero and negative scales, which would break the aspect division
    // below.
    const float sx = std::max(scale.x, 0.01F);
    const float sy = std::max(scale.y, 0.01F);
    // The camera sits one near-clip distance out along the probe's Z axis and looks back along it,
    // so its near plane falls on the probe's position. With a near clip of 0.3 it stands 0.3 units
    // away.
    transform->SetPosition(noScale.GetPosition() + noScale.GetAxisZ() * probe.GetNearClip());
    Quaternionf rotation = Quaternionf::identity();
    LookRotationToQuaternion(-noScale.GetAxisZ(), -noScale.GetAxisY(), &rotation);
    transform->SetRotation(rotation);

    ScopedShadowDistance shadowDistance(probe.GetShadowDistance());
    ApplyProbeCameraSettings(*camera, probe);
    camera->SetNormalizedViewportRect(Rectf(0.0F, 0.0F, 1.0F, 1.0F));
    camera->SetOrthographic(true);
    // Size follows the Y scale and aspect supplies the width: a scale of (4, 2) gives size 2 and
    // aspect 2.
    camera->SetOrthographicSize(sy);
    camera->SetAspect(sx / sy);
    camera->SetUseOcclusionCulling(useOcclusionCulling);
    camera->SetTargetTexture(target);
    camera->StandaloneRender(kRenderFlagExplicit, nullptr, std::string());
}

void ProbeRenderer::Convolve(bool scratchReady, int faceMask, uint32_t firstLevel, uint32_t lastLevel, bool finish)
{
    RenderTexture* target = renderTarget;
    // Does nothing for a target without mip maps, since the convolution works on a range of
    // levels.
    if (target != nullptr && target->HasMipMap())
        CubemapGPUConvolution(target, scratch, scratchReady, faceMask, firstLevel, lastLevel, finish);
}
