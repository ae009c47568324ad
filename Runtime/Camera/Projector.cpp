/*
 * Projects a material onto the renderers a camera has found visible by drawing their meshes again
 * with it. AddToManager registers the projector with the render manager at a queue taken from the
 * material. On a draw, RenderRenderable has SetupProjectorSettings build the matrices and the pass
 * count, tests receivers against the frustum's planes, and combines the matrices with each
 * receiver's world matrix. Limits on the frustum values are applied in CheckConsistency.
 */
#include "Runtime/Camera/Projector.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/StoredCullingMask.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include <cmath>

namespace
{
    ProfilerInformation gProjectorRender("Projector.Render", kGroupRender);

    const float kProjectorMinRange = 0.01F;
    const float kProjectorMinMagnitude = 1e-8F;

    // Magnitudes below the minimum become it, with the sign kept (0 is positive).
    float ProjectorKeepMagnitude(float value)
    {
        if (std::fabs(value) >= kProjectorMinMagnitude)
            return value;
        // The second condition is for negative zero, whose sign bit is set: it becomes +1e-8,
        // while -1e-12 becomes -1e-8.
        return std::signbit(value) && value != 0.0F ? -kProjectorMinMagnitude : kProjectorMinMagnitude;
    }

    // The identity with its first row replaced by (0, 0, 1, 0): x takes z.
    Matrix4x4f ProjectorDepthIntoX()
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        matrix.Get(0, 0) = 0.0F;
        // Row first, then column: (3, 4, 5) turns into (5, 4, 5), which puts the depth where a
        // lookup by x finds it.
        matrix.Get(0, 2) = 1.0F;
        return matrix;
    }

    Matrix4x4f ProjectorScale(const Vector3f& scale)
    {
        Matrix4x4f matrix;
        matrix.SetScale(scale);
        return matrix;
    }

    Matrix4x4f ProjectorTranslate(const Vector3f& offset)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(offset);
        return matrix;
    }

    bool ProjectorIgnoredByMaterial(Norvo::Material* material)
    {
        // A receiver without a material, shader or compiled shader counts as not ignoring, so it
        // is still drawn on.
        Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        return shader != nullptr && shader->GetShader() != nullptr && shader->GetShader()->GetIgnoreProjector();
    }
}

// Reset repeats these defaults, so the two must change together; it does not assign the material.
Projector::Projector(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_NearClipPlane(0.1F), m_FarClipPlane(100.0F), m_FieldOfView(60.0F), m_AspectRatio(1.0F),
      m_Orthographic(false), m_OrthographicSize(10.0F), m_IgnoreLayers(0)
{
}

Projector::~Projector() = default;

void Projector::RegisterClass()
{
    RegisterObjectClass<Projector>(kClassConcrete);
}

void Projector::InitializeClass()
{
    // Data stored under the first name loads into the field of the second, which has to match the
    // name used in Transfer.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_IsOrthoGraphic", "m_Orthographic");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_OrthoGraphicSize", "m_OrthographicSize");
}

void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1F;
    m_FarClipPlane = 100.0F;
    m_FieldOfView = 60.0F;
    m_AspectRatio = 1.0F;
    m_Orthographic = false;
    m_OrthographicSize = 10.0F;
    m_IgnoreLayers = 0;
}

void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Orthographic)
    {
        // Orthographic planes may be negative or reversed; only a gap is enforced, on the side
        // where far already lies. Near 5 with far 4.995 gives far 4.99, and equal planes at 5 push
        // far to 5.01.
        if (std::fabs(m_FarClipPlane - m_NearClipPlane) < kProjectorMinRange)
            m_FarClipPlane = m_FarClipPlane < m_NearClipPlane ? m_NearClipPlane - kProjectorMinRange
                                                              : m_NearClipPlane + kProjectorMinRange;
    }
    else
    {
        // Near goes first because the limit for far builds on it: near -1 and far 0 become 0.01
        // and 0.02.
        if (m_NearClipPlane < kProjectorMinRange)
            m_NearClipPlane = kProjectorMinRange;
        if (m_FarClipPlane < m_NearClipPlane + kProjectorMinRange)
            m_FarClipPlane = m_NearClipPlane + kProjectorMinRange;
    }
    // Done in both modes, so the values of the unused mode are within limits when it is switched
    // on.
    m_FieldOfView = ProjectorKeepMagnitude(m_FieldOfView);
    m_AspectRatio = ProjectorKeepMagnitude(m_AspectRatio);
    m_OrthographicSize = ProjectorKeepMagnitude(m_OrthographicSize);
}

Norvo::Material* Projector::GetMaterial() const
{
    return m_Material;
}

void Projector::SetMaterial(Norvo::Material* material)
{
    m_Material = material;
}

int Projector::CalculateRenderQueue(const Norvo::Material* material)
{
    if (material == nullptr)
        return kQueueAfterOpaque;
    const int queue = material->GetActualRenderQueue();
    // Only exactly 2000 moves; a queue of 2001 or 3000 is kept.
    return queue == kOpaqueQueue ? kQueueAfterOpaque : queue;
}

void Projector::AddToManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    // Removing first keeps a repeated call from leaving two entries, and the queue is worked out
    // afresh.
    manager->RemoveCameraRenderable(this);
    manager->AddCameraRenderable(this, CalculateRenderQueue(GetMaterial()));
}

void Projector::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(this);
}

Matrix4x4f Projector::CalculateProjectionMatrix() const
{
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        // The size is half the height: size 10 with aspect 1.5 spans 30 by 20.
        const float halfWidth = m_AspectRatio * m_OrthographicSize;
        projection.SetOrtho(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize, m_NearClipPlane, m_FarClipPlane);
    }
    else
    {
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    }
    return projection;
}

Matrix4x4f Projector::GetWorldToLocalNoScale() const
{
    // Without a game object or transform this stays the identity, which places the projector at
    // the world origin. Leaving the scale out keeps the clip distances in world units.
    Matrix4x4f matrix = Matrix4x4f::identity;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
    if (transform != nullptr)
        transform->GetWorldToLocalMatrixNoScale(matrix);
    return matrix;
}

Matrix4x4f Projector::GetProjectorToPerspectiveMatrix() const
{
    return CalculateProjectionMatrix() * ProjectorScale(Vector3f(1, 1, -1)) * GetWorldToLocalNoScale();
}

void Projector::SetupProjectorSettings(Norvo::Material* material, ProjectorRenderSettings& settings) const
{
    const Matrix4x4f projection = CalculateProjectionMatrix();
    const Matrix4x4f worldToLocal = GetWorldToLocalNoScale();
    // Local +z is where the projector looks; the projection looks down -z.
    const Matrix4x4f flip = ProjectorScale(Vector3f(1, 1, -1));
    // Halving x and y and then adding 0.5 moves the clip range -w to w onto 0 to w, which is 0 to
    // 1 after the divide. At the right edge x = w becomes 0.5w + 0.5w = w. The halving can come
    // before the projection because the frustum is symmetric around its axis.
    settings.projectorMatrix = ProjectorTranslate(Vector3f(0.5F, 0.5F, 0)) * projection * flip *
                               ProjectorScale(Vector3f(0.5F, 0.5F, 1)) * worldToLocal;
    const float invFar = 1.0F / m_FarClipPlane;
    // The x result is local z over far: with far 100, a point 25 ahead gives 0.25.
    settings.distanceMatrix = ProjectorDepthIntoX() * ProjectorScale(Vector3f(invFar, invFar, invFar)) * worldToLocal;
    const float invRange = 1.0F / (m_FarClipPlane - m_NearClipPlane);
    // The x result is (z - near) / (far - near), 0 at the near plane and 1 at the far plane: with
    // planes at 10 and 110, a z of 60 gives 0.5.
    settings.clipMatrix = ProjectorDepthIntoX() * ProjectorScale(Vector3f(invRange, invRange, invRange)) *
                          ProjectorTranslate(Vector3f(-m_NearClipPlane, -m_NearClipPlane, -m_NearClipPlane)) *
                          worldToLocal;
    settings.frustumMatrix = projection * flip * worldToLocal;
    settings.material = material;
    settings.subShaderIndex = 0;
    settings.passCount = 0;
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    Prismal::IntShader* compiled = shader != nullptr ? shader->GetShader() : nullptr;
    // The index has to agree with subShaderIndex, which the draw hands to SetPassSlow. Without a
    // usable shader the count stays 0 and the pass loop does not run.
    if (compiled != nullptr && compiled->GetSubShaderCount() > 0)
        settings.passCount = compiled->GetSubShader(0).GetValidPassCount();
}

void Projector::RenderRenderable(const CullResults& results, ShaderPassContext& context)
{
    Norvo::Material* material = GetMaterial();
    if (material == nullptr || results.replacementShader != nullptr)
        return;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    // The camera must show the projector's own layer; & 31 keeps the shift within 32 bits.
    if (camera == nullptr || gameObject == nullptr || (camera->GetCullingMask() & (1u << (gameObject->GetLayer() & 31))) == 0)
        return;

    PROFILER_AUTO_OBJECT(gProjectorRender, this);
    GfxDevice& device = *GetGfxDevice();
    // The early returns lie above this point, so the profile event and the saved matrices are
    // matched by the end and the restore after the loop.
    device.BeginProfileEvent("Projector.Render");
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();

    ProjectorRenderSettings settings;
    SetupProjectorSettings(material, settings);
    Plane planes[kPlaneFrustumNum];
    // The matrix starts from world space, so the planes are in world space too and can be tested
    // against worldAABB.
    ExtractProjectionPlanes(settings.frustumMatrix, planes);

    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    for (const VisibleNode& node : results.visibleRecords)
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr || !IntersectAABBFrustumFull(node.worldAABB, planes))
            continue;
        if ((m_IgnoreLayers & (1u << (renderer->GetLayer() & 31))) != 0)
            continue;
        // Refreshed here when stale.
        const TransformInfo& info = renderer->GetTransformInfo();
        // The receiver's world matrix goes on the right so that the products accept object-space
        // vertices, which is why they are set anew for each receiver.
        builtins.SetMatrixParam(kShaderMatProjector, settings.projectorMatrix * info.worldMatrix);
        builtins.SetMatrixParam(kShaderMatProjectorDistance, settings.distanceMatrix * info.worldMatrix);
        builtins.SetMatrixParam(kShaderMatProjectorClip, settings.clipMatrix * info.worldMatrix);
        SetupObjectMatrix(info.worldMatrix, info.transformType);
        for (int pass = 0; pass < settings.passCount; ++pass)
        {
            // The state is set once per pass and shared by the slots below; null skips just this
            // pass.
            const ChannelAssigns* channels = material->SetPassSlow(pass, context, settings.subShaderIndex, true);
            if (channels == nullptr)
                continue;
            const int slots = renderer->GetMaterialCount();
            for (int slot = 0; slot < slots; ++slot)
            {
                // Decided per slot, so a receiver can be drawn on in part.
                if (ProjectorIgnoredByMaterial(renderer->GetMaterial(slot)))
                    continue;
                renderer->Render(renderer->GetSubsetIndex(slot), *channels);
            }
        }
    }

    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.EndProfileEvent();
}

template<class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", TransferMetaFlags(2048));
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", TransferMetaFlags(2048));
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", TransferMetaFlags(2048));
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    // Pads after the bool so that the float that follows is aligned in the stream.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", TransferMetaFlags(2048));
    StoredCullingMask ignoreLayers{m_IgnoreLayers};
    transfer.Transfer(ignoreLayers, "m_IgnoreLayers");
}

IMPLEMENT_OBJECT_SERIALIZE(Projector)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Projector)
