// Drawing a sky material around a camera, and the sun values sky shaders read.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/LightingStateCaches.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/SkyboxGenerator.h"
#include "Runtime/Camera/VertexLights.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PassLightModes.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/Argv.h"

namespace
{
    ProfilerInformation gRenderSkyboxMarker("Camera.RenderSkybox", kGroupRender);

    const int kSixFaceStride = int(sizeof(SkyboxGenerator::SixFaceSkyboxVertex));
    const int kSphereStride = int(sizeof(SkyboxGenerator::CubemapSkyboxVertex));

    Prismal::SubShader* ActiveSubShader(Shader* shader)
    {
        Prismal::IntShader* prismal = shader != nullptr ? shader->GetShader() : nullptr;
        if (prismal == nullptr || prismal->GetSubShaderCount() == 0)
            return nullptr;
        const int index = shader->GetActiveSubShaderIndex();
        return index >= 0 && index < prismal->GetSubShaderCount() ? &prismal->GetSubShader(index) : nullptr;
    }

    // A pass of light mode Vertex, ForwardBase, ForwardAdd, PrepassBase or
    // PrepassFinal in any sub-shader: such a sky wants the sphere even with
    // six passes.
    bool HasLightingPasses(Shader* shader)
    {
        Prismal::IntShader* prismal = shader != nullptr ? shader->GetShader() : nullptr;
        if (prismal == nullptr)
            return false;
        for (int s = 0; s < prismal->GetSubShaderCount(); ++s)
        {
            const Prismal::SubShader& subShader = prismal->GetSubShader(s);
            for (int p = 0; p < subShader.GetValidPassCount(); ++p)
            {
                switch (subShader.GetPass(p)->GetState().GetLightMode())
                {
                case Prismal::kPassVertex:
                case Prismal::kPassForwardBase:
                case Prismal::kPassForwardAdd:
                case Prismal::kPassPrepassBase:
                case Prismal::kPassPrepassFinal:
                    return true;
                default:
                    break;
                }
            }
        }
        return false;
    }

    void DrawSkyBuffer(GfxDevice& device, GfxBuffer* buffer, int stride, MeshVertexFormat* format,
                       const ChannelAssigns& channels, int firstVertex, int vertexCount)
    {
        if (buffer == nullptr || format == nullptr)
            return;
        MeshBuffers buffers;
        buffers.vertexStreamCount = 1;
        buffers.vertexStreams[0].buffer = buffer;
        buffers.vertexStreams[0].stride = uint32_t(stride);
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangles;
        range.firstVertex = uint32_t(firstVertex);
        range.vertexCount = uint32_t(vertexCount);
        const uint32_t channelMask = channels.GetSourceMap();
        AddDefaultStreamsToMeshBuffers(device, buffers, range, channelMask, format->GetAvailableChannels());
        buffers.vertexDecl = format->GetVertexDeclaration(channelMask, nullptr);
        device.DrawBuffers(nullptr, buffers.vertexStreams, int(buffers.vertexStreamCount), &range, 1, buffers.vertexDecl,
                           channels);
        gpu_time_sample();
    }
}

void Skybox::RenderSkybox(Norvo::Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    PROFILER_AUTO_OBJECT(gRenderSkyboxMarker, &camera);
    device->BeginProfileEvent("Camera.RenderSkybox");
    {
        DeviceMVPMatricesState savedMatrices(*device);
        Matrix4x4f world;
        if (camera.GetStereoEnabled())
        {
            // The cube's corners land just inside the far plane.
            const float scale = camera.GetFar() * 0.99F * 0.57735026F;
            world.SetTranslate(camera.GetPosition());
            world.Scale(Vector3f(scale, scale, scale));
            device->SetWorldMatrix(world);
        }
        else
        {
            const float nearClip = camera.GetNear() * 0.01F;
            const float scale = camera.GetFar() * 10.0F;
            Matrix4x4f projection;
            if (camera.GetOrthographic())
                projection.SetIdentity();
            else
                camera.GetSkyboxProjectionMatrix(nearClip, projection);
            // Depth lands on the far plane whatever the sphere's size.
            projection(2, 2) = -0.999999F;
            projection(3, 2) = -1.0F;
            projection(2, 3) = -1.999999F * nearClip;
            world.SetTranslate(camera.GetPosition());
            world.Scale(Vector3f(scale, scale, scale));
            device->SetWorldMatrix(world);
            device->SetProjectionMatrix(projection);
        }
        SetupSun(&camera, *device);
        if (material->GetPassCount() == 6 && !HasLightingPasses(material->GetShader()))
        {
            for (int face = 0; face < 6; ++face)
                RenderSingleFace(material, face);
        }
        else
        {
            RenderAllFaces(material);
        }
    }
    device->EndProfileEvent();
}

void Skybox::SetupSun(const Camera*, GfxDevice& device)
{
    RenderSettings* settings = GetRenderSettingsPtr();
    Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    const Vector3f direction = GetSkySunDirection(sun);
    Vector4f color(0.0F, 0.0F, 0.0F, 0.0F);
    if (sun != nullptr && m_DisableSun == 0)
        color = sun->GetLightData().m_VertexLight.color;
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(direction.x, direction.y, direction.z, 0.0F));
    builtins.SetVectorParam(kShaderVecLightColor0, color);
    SetupVertexLightShaderParams(0, nullptr, *g_SharedPassContext);

    ApplyBuiltinInstanceProperty block;
    block.Init(device);
    SetSHConstants(block, SphericalHarmonicsL2());
    if (block.HasRecordedValues())
        block.PerformFlushProperties();
}

Vector3f GetSkySunDirection(const Light* sun)
{
    const Vector3f forward(0.0F, 0.0F, -1.0F);
    Norvo::GameObject* gameObject = sun != nullptr ? sun->GetGameObjectPtr() : nullptr;
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->TransformDirection(forward) : forward;
}

void Skybox::RenderSingleFace(Norvo::Material* material, int face)
{
    if (material == nullptr || face < 0 || face >= 6)
        return;
    Shader* shader = material->GetShader();
    Prismal::SubShader* subShader = ActiveSubShader(shader);
    if (subShader == nullptr || face >= subShader->GetValidPassCount())
        return;
    Prismal::Pass* pass = subShader->GetPass(face);
    if (pass == nullptr || pass->GetPassType() != Prismal::Pass::kPassNormal)
        return;
    GfxBuffer* buffer = SkyboxGenerator::GetSixFaceSkyboxVB();
    const ChannelAssigns* channels = material->SetPassFast(pass, *g_SharedPassContext, shader, face, true);
    if (channels == nullptr)
        return;
    DrawSkyBuffer(*GetGfxDevice(), buffer, kSixFaceStride, SkyboxGenerator::GetSixFaceSkyboxVertexFormat(), *channels,
                  6 * face, 6);
}

void Skybox::RenderAllFaces(Norvo::Material* material)
{
    if (material == nullptr)
        return;
    Shader* shader = material->GetShader();
    Prismal::SubShader* subShader = ActiveSubShader(shader);
    if (subShader == nullptr)
        return;
    GfxBuffer* buffer = SkyboxGenerator::GetCubemapSkyboxVB();
    const int vertexCount = SkyboxGenerator::GetCubemapSkyboxVertexCount();
    const int passCount = std::min(material->GetPassCount(), subShader->GetValidPassCount());
    for (int i = 0; i < passCount; ++i)
    {
        Prismal::Pass* pass = subShader->GetPass(i);
        if (pass == nullptr || pass->GetPassType() != Prismal::Pass::kPassNormal)
            continue;
        const int lightMode = pass->GetState().GetLightMode();
        if (lightMode != Prismal::kPassAlways && lightMode != Prismal::kPassVertex && lightMode != Prismal::kPassForwardBase)
            continue;
        const ChannelAssigns* channels = material->SetPassFast(pass, *g_SharedPassContext, shader, i, true);
        if (channels == nullptr)
            continue;
        DrawSkyBuffer(*GetGfxDevice(), buffer, kSphereStride, SkyboxGenerator::GetCubemapSkyboxVertexFormat(), *channels, 0,
                      vertexCount);
    }
    // Each test may bring its own device: do not keep its buffers around.
    if (IsRunningUnitTests())
        SkyboxGenerator::ReleaseSkyboxVertexBuffers();
}
