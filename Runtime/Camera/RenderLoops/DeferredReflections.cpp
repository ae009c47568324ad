// Screen-space reflections of deferred shading: the default reflection over
// the whole view, then every reflection probe's box blended over it by
// importance, into a reflection buffer that is added to the emission target.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredCameraTextures.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/LightGeometry.h"
#include "Runtime/Camera/RenderLoops/LightingStateCaches.h"
#include "Runtime/Camera/RenderLoops/PrePassStencil.h"
#include "Runtime/Camera/RenderLoops/RenderLoopProfileScope.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
    ProfilerInformation gReflections("RenderDeferred.Reflections", kGroupRender);
    ProfilerInformation gDefaultReflection("RenderDeferred.DefaultReflection", kGroupRender);
    ProfilerInformation gProbeQuad("RenderDeferred.ReflProbeQuad", kGroupRender);
    ProfilerInformation gToEmissive("RenderDeferred.ReflectionsToEmissive", kGroupRender);

    // Pass 0 draws the reflections and pass 1 adds them to emission, so a shader needs both before
    // AddReflectionsToEmission can run.
    const int kEmissionPassCount = 2;
    // Floor for the blend distance sent to the shader. The drawn box still grows by the probe's
    // own distance, so with 0 it isn't enlarged at all while the shader gets 0.001.
    const float kMinBlendDistance = 0.001F;

    // Stores the factors as material floats. They take effect with the next SetPassSlow, so a call
    // made after it wouldn't change the draw that follows.
    void SetBlend(Norvo::Material& material, BlendMode source, BlendMode destination)
    {
        const DeferredPropertyNames& names = GetDeferredPropertyNames();
        material.SetFloat(names.srcBlend, float(source));
        material.SetFloat(names.dstBlend, float(destination));
    }

    // The probe's first slot values, written straight into the device's
    // built-in block; the instance sheet is never flushed.
    void SetProbeValues(ApplyBuiltinInstanceProperty& values, TextureID texture, const Vector4f& hdrDecode,
                        const Vector4f& boxMin, const Vector4f& boxMax, const Vector4f& position, float blendDistance)
    {
        SetBuiltinCube(values, kShaderTexEnvNorvoSpecCube0, texture);
        SetBuiltinVector(values, kShaderVecNorvoSpecCube0HDR, hdrDecode);
        SetBuiltinVector(values, kShaderVecNorvoSpecCube0BoxMin, boxMin);
        SetBuiltinVector(values, kShaderVecNorvoSpecCube0BoxMax, boxMax);
        SetBuiltinVector(values, kShaderVecNorvoSpecCube0ProbePosition, position);
        // The second probe's slot has no probe of its own here. Its w carries the blend distance
        // and xyz stay 0.
        SetBuiltinVector(values, kShaderVecNorvoSpecCube1ProbePosition, Vector4f(0.0F, 0.0F, 0.0F, blendDistance));
    }

    // A probe without a texture yields a default TextureID and is still drawn.
    TextureID ProbeTexture(const ReflectionProbe& probe)
    {
        Texture* texture = probe.GetTexture();
        return texture != nullptr ? texture->GetTextureID() : TextureID();
    }

    // What a probe's box reaches along the view.
    enum ProbeReach { kProbeInside, kProbeSpansView, kProbeReachesNear, kProbeReachesFarOnly };

    // Measures along the view with a sphere around the box, so the box's orientation to the camera
    // doesn't matter. Touching a plane counts as reaching it. With planes at 0.5005 and 99.9,
    // distance 10 and radius 2.6 span 7.4 to 12.6 and are inside; distance 99 and radius 4.33 end
    // at 103.33 and reach the far plane only. The sphere is larger than the box, so a box near a
    // plane may count as reaching it when it doesn't.
    ProbeReach ClassifyProbe(float distance, float radius, float nearDistance, float farDistance)
    {
        const bool reachesNear = distance - radius <= nearDistance;
        const bool reachesFar = distance + radius >= farDistance;
        if (reachesNear && reachesFar)
            return kProbeSpansView;
        if (reachesNear)
            return kProbeReachesNear;
        return reachesFar ? kProbeReachesFarOnly : kProbeInside;
    }
}

// Sorts the probes into drawing order. Lower importance comes first, so a more important probe
// blends over it; at equal importance the larger box comes first and smaller ones refine it. A
// null probe counts as importance 1 with size 0. Two equal probes compare false both ways, as
// std::sort requires, and their order is then unspecified.
bool ReflProbeSorter::operator()(const ReflectionProbe* a, const ReflectionProbe* b) const
{
    const int importanceA = a != nullptr ? a->GetImportance() : 1;
    const int importanceB = b != nullptr ? b->GetImportance() : 1;
    if (importanceA != importanceB)
        return importanceA < importanceB;
    const float sizeA = a != nullptr ? SqrMagnitude(a->GetGlobalExtents()) : 0.0F;
    const float sizeB = b != nullptr ? SqrMagnitude(b->GetGlobalExtents()) : 0.0F;
    return sizeA > sizeB;
}

// Fills the reflection buffer and hands it out through reflections, which stays untouched when no
// buffer can be made. The reflections material has to exist before the call. The target supplies
// the depth and stencil of the geometry already drawn.
void DeferredRenderLoop::RenderReflections(RenderTexture* target, RenderTexture*& reflections)
{
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *m_Context->m_Camera;
    ShaderPassContext& passContext = *g_SharedPassContext;
    RenderLoopProfileScope profile(gReflections, &camera);
    Norvo::Material& material = *DeferredPrivate::s_ReflectionsMaterial;

    const RenderTextureFormat format = ChooseReflectionBufferFormat(camera.IsUsingHDR(), GetGraphicsCaps());
    RenderTexture* buffer = GetNamedTempBuffer("Deferred Reflections", kDepthFormatNone, format, 0);
    // Returns before the first camera event, so the before and after events come as a pair or not
    // at all.
    if (buffer == nullptr)
    {
        WarningString(Format("Failed to create RenderTexture with format %d", format));
        return;
    }
    AddRenderLoopTempBuffer(m_Context->m_RenderLoop, kBuiltinRTReflections, buffer);
    reflections = buffer;
    // The buffer has no depth of its own. The target's depth and stencil are bound with it,
    // because the probe draws test against both.
    ActivateOverTargetDepth(buffer, target, 0);
    // Clears colour alone; clearing depth or stencil would wipe what the base pass left in the
    // target.
    GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), 1.0F, 0, &passContext);
    camera.ExecuteCameraEvent(kRenderCameraEventBeforeReflections, passContext);

    float nearDistance = camera.GetNear();
    float farDistance = camera.GetFar();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // Elements 8 to 10 are the camera's z axis in world space. The camera looks along its negative
    // z, hence the sign. An axis too short to normalize becomes zero, which puts every probe at
    // distance 0.
    Vector3f forward = -Vector3f(cameraToWorld.m_Data[8], cameraToWorld.m_Data[9], cameraToWorld.m_Data[10]);
    const float forwardLength = Magnitude(forward);
    forward = forwardLength > 0.00001F ? forward / forwardLength : Vector3f::zero;
    // The camera's own position along the view direction. Taking it from a probe centre's
    // projection gives the depth from the camera: 10 - 3 = 7 for a camera at 3 and a centre at 10.
    const float cameraDistance = Dot(m_Context->m_CurCameraPos, forward);

    GfxRasterState frontCulled;
    frontCulled.cullMode = kCullFront;
    const DeviceRasterState* frontCulledState = device.CreateRasterState(frontCulled);
    GfxRasterState backCulled;
    const DeviceRasterState* backCulledState = device.CreateRasterState(backCulled);
    GfxDepthState greater;
    greater.depthWrite = false;
    greater.depthFunc = kFuncGreater;
    const DeviceDepthState* greaterState = device.CreateDepthState(greater);
    GfxDepthState always;
    always.depthWrite = false;
    always.depthFunc = kFuncAlways;
    const DeviceDepthState* alwaysState = device.CreateDepthState(always);
    GfxDepthState lessEqual;
    lessEqual.depthWrite = false;
    lessEqual.depthFunc = kFuncLEqual;
    const DeviceDepthState* lessEqualState = device.CreateDepthState(lessEqual);
    const DeviceStencilState* noStencil = device.CreateStencilState(NoStencilState());
    device.SetStencilState(noStencil, 0);
    // Probes draw over every geometry pixel as a realtime light does; a
    // marked probe also clears its mark.
    const PrePassLightStencil everyGeometryPixel = {kPrePassStencilDrawn, kPrePassStencilDrawn};
    int geometryReference = 0;
    const DeviceStencilState* geometryStencil =
        device.CreateStencilState(LightDrawStencilState(everyGeometryPixel, 0, false, geometryReference));
    int markedReference = 0;
    const DeviceStencilState* markedStencil =
        device.CreateStencilState(LightDrawStencilState(everyGeometryPixel, 0, true, markedReference));
    // May be null. Reflections that are drawn as a full-screen quad still work then, while boxes
    // and their marks are skipped.
    Mesh* cube = static_cast<Mesh*>(GetBuiltinResourceManager().GetResource(Mesh::kClassID, "Cube.fbx"));
    // Moves the quads slightly beyond the near plane so that rounding doesn't clip them: 0.5
    // becomes 0.5005. The probes are classified against the same moved plane.
    nearDistance *= 1.001F;

    ApplyBuiltinInstanceProperty values;
    values.Init(device);
    // Matches the six values that SetProbeValues writes.
    values.ReservePropertyCount(6);
    const float infinity = std::numeric_limits<float>::infinity();
    const ReflectionProbes& probes = GetReflectionProbes();
    Texture* defaultTexture = probes.GetDefaultTexture();
    // The default reflection has no box, so its bounds are infinite. The 0 in the position's w
    // means no box projection, as it does for a probe.
    SetProbeValues(values, defaultTexture != nullptr ? defaultTexture->GetTextureID() : TextureID(),
                   probes.CalculateHDRDecodeValuesForDefaultTexture(), Vector4f(-infinity, -infinity, -infinity, 1.0F),
                   Vector4f(infinity, infinity, infinity, 1.0F), Vector4f(0.0F, 0.0F, 0.0F, 0.0F), 1.0F);
    const Prismal::FastPropertyName& asQuad = GetDeferredPropertyNames().lightAsQuad;
    passContext.properties.SetFloat(asQuad, 1.0F);
    // Replaces the cleared colour outright, which gives the probes a complete background to blend
    // over.
    SetBlend(material, kBlendOne, kBlendZero);
    const ChannelAssigns* channels = material.SetPassSlow(0, passContext, 0, true);
    {
        PROFILER_AUTO(gDefaultReflection);
        // Set after the pass, which may bring a depth state of its own. The quad lies just past
        // the near plane and has to cover the view whatever the depth buffer holds.
        device.SetDepthState(alwaysState);
        RenderFullScreenQuad(*m_Context, channels, 0.0F, 1.0F, 0.0F, 1.0F, nearDistance);
    }

    // A copy, so sorting doesn't reorder the scene's own probe list.
    std::vector<ReflectionProbe*> sorted(probes.GetProbes().begin(), probes.GetProbes().end());
    std::sort(sorted.begin(), sorted.end(), ReflProbeSorter());
    SetBlend(material, kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
    // Pulls the far plane in, from 100 to 99.9, so a box that nearly touches it is already drawn
    // as one that reaches it.
    farDistance *= 0.999F;

    for (ReflectionProbe* probe : sorted)
    {
        if (probe == nullptr)
            continue;
        const AABB box = probe->GetGlobalAABB();
        const float blend = probe->GetBlendDistance();
        const Vector3f& centre = box.GetCenter();
        const Vector3f& extent = box.GetExtent();
        // The drawn box includes the blend zone around the probe, while the bounds sent to the
        // shader below stay at the probe's real size. Half size 1 with blend 0.5 gives 1.5, and
        // doubling that scales the cube to an edge of 3.
        const Vector3f enlarged = extent + Vector3f(blend, blend, blend);
        Matrix4x4f matrix;
        matrix.SetTranslate(centre);
        matrix.Scale(enlarged * 2.0F);
        const Transform* transform = probe->GetTransformPtr();
        // The probe's own position, which need not be the centre of its box.
        const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
        SetProbeValues(values, ProbeTexture(*probe), probe->CalculateHDRDecodeValues(), Vector4f(centre - extent, 1.0F),
                       Vector4f(centre + extent, 1.0F), Vector4f(position, probe->GetBoxProjection() ? 1.0F : 0.0F),
                       std::max(blend, kMinBlendDistance));

        // Half the diagonal of the enlarged box: half sizes of 1.5 give about 2.6.
        const float radius = Magnitude(enlarged);
        const float distance = Dot(centre, forward) - cameraDistance;
        const ProbeReach reach = ClassifyProbe(distance, radius, nearDistance, farDistance);
        // Has to be set before the marking and the pass below, as both are set up from this
        // context.
        passContext.properties.SetFloat(asQuad, reach == kProbeSpansView ? 1.0F : 0.0F);
        const bool marked = reach == kProbeInside;
        // A box wholly inside the view is drawn twice: first to mark its pixels in the stencil,
        // then to light the marked ones and clear the mark for the next probe.
        if (marked && cube != nullptr)
        {
            int reference = 0;
            GfxStencilState mark = LightVolumeMarkStencilState(0, reference);
            const ChannelAssigns* markChannels = BeginStencilVolumeMark(device, passContext, mark, kPrePassStencilDrawn);
            if (markChannels != nullptr)
                DrawUtil::DrawMesh(*markChannels, *cube, matrix, -1);
            // Runs even if no pass was set for the mark, so that Begin and End stay paired.
            EndStencilVolumeMark(device);
        }

        // Marking set a pass of its own, so the material's pass is set again with this probe's
        // values. The raster, depth and stencil states below must come after it, or the pass could
        // replace them.
        channels = material.SetPassSlow(0, passContext, 0, true);
        // The box reaches past both planes, so either its front or its back faces could be clipped
        // away. A full-screen quad covers it instead.
        if (reach == kProbeSpansView)
        {
            // Passes leave the stencil alone here: an earlier probe's would stay.
            device.SetStencilState(geometryStencil, geometryReference);
            PROFILER_AUTO_OBJECT(gProbeQuad, probe);
            RenderFullScreenQuad(*m_Context, channels, 0.0F, 1.0F, 0.0F, 1.0F, nearDistance);
            continue;
        }
        if (reach == kProbeReachesNear)
        {
            // The near plane may cut off the front faces, so the back faces are drawn instead.
            // Greater keeps the pixels whose geometry lies in front of the back of the box.
            device.SetRasterState(frontCulledState);
            device.SetDepthState(greaterState);
        }
        else if (reach == kProbeReachesFarOnly)
        {
            // Here the far plane may cut off the back faces. The front faces are drawn, and
            // LessEqual keeps the pixels whose geometry lies at or behind them.
            device.SetRasterState(backCulledState);
            device.SetDepthState(lessEqualState);
        }
        // The same condition as for marking above. If the two differed, the draw would test for a
        // mark that isn't there or leave one behind.
        if (marked && cube != nullptr)
            device.SetStencilState(markedStencil, markedReference);
        else
            device.SetStencilState(geometryStencil, geometryReference);
        if (cube != nullptr && channels != nullptr)
            DrawUtil::DrawMesh(*channels, *cube, matrix, -1);
    }

    // Turned off before the event, so that commands run by it don't inherit the last probe's
    // stencil test.
    device.SetStencilState(noStencil, 0);
    camera.ExecuteCameraEvent(kRenderCameraEventAfterReflections, passContext);
}

// Blends the finished reflection buffer into the emission target with the material's second pass.
// It relies on RenderReflections having filled the buffer, and returns without touching any state
// when an input or that pass is missing.
void DeferredRenderLoop::AddReflectionsToEmission(RenderTexture* reflections, RenderTexture* emission)
{
    Camera& camera = *m_Context->m_Camera;
    ShaderPassContext& passContext = *g_SharedPassContext;
    RenderLoopProfileScope profile(gToEmissive, &camera);
    Norvo::Material* material = DeferredPrivate::s_ReflectionsMaterial;
    // Without a buffer RenderReflections drew nothing to add; without an
    // emission target there is nothing to add it to.
    if (reflections == nullptr || emission == nullptr || material == nullptr)
        return;
    Shader* shader = material->GetShader();
    Prismal::IntShader* program = shader != nullptr ? shader->GetShader() : nullptr;
    if (program == nullptr || program->GetSubShaderCount() == 0 ||
        program->GetSubShader(0).GetValidPassCount() < kEmissionPassCount)
        return;

    const bool hdr = camera.IsUsingHDR();
    // HDR adds and LDR multiplies, as the lights do. A reflection of 0.5 over an emission of 0.8
    // gives 1.3 in HDR and 0.4 in LDR.
    SetBlend(*material, hdr ? kBlendOne : kBlendDstColor, hdr ? kBlendOne : kBlendZero);
    // Published before the pass is set, so that pass 1 can sample the buffer. The active target
    // then moves to emission, since the buffer can't be read while it is being drawn to.
    reflections->SetGlobalProperty(GetDeferredPropertyNames().cameraReflections, passContext);
    passContext.properties.SetFloat(GetDeferredPropertyNames().lightAsQuad, 1.0F);
    RenderTexture::SetActive(emission, 0, -1, 0);
    const ChannelAssigns* channels = material->SetPassSlow(1, passContext, 0, true);
    RenderFullScreenQuad(*m_Context, channels, 0.0F, 1.0F, 0.0F, 1.0F, camera.GetNear() * 1.001F);
}
