/*
 * Connects a billboard asset to the render loop. Loading or assigning an asset caches it with its
 * material, and the asset's messages then clear the cache or mark the bounds as changed. The
 * transform update derives the scale, the rotation and an unrotated world matrix. Drawing hands
 * these to the batch manager in one of two ways: one by one with the scale in the world matrix, or
 * as a batch with the scale passed per instance. Class setup also installs the camera hooks for
 * the billboard shader values.
 */
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include <cmath>

namespace
{
    ProfilerInformation gBillboardRendererDynamicBatch("BillboardRenderer.RenderDynamicBatch", kGroupRender);

    // Gives null for an object of another type, and the message handlers then do nothing.
    BillboardRenderer* AsBillboardRenderer(void* receiver)
    {
        // Test components may claim the class ID without being one.
        return dynamic_cast<BillboardRenderer*>(static_cast<Object*>(receiver));
    }

    void OnDidDeleteBillboardMessage(void* receiver, int, MessageData&)
    {
        if (BillboardRenderer* renderer = AsBillboardRenderer(receiver))
            renderer->DidDeleteBillboard();
    }

    void RenderWithBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                                        const Matrix4x4f& viewMatrix, const Vector3f& viewPosition, void (*body)(void*),
                                        void* user)
    {
        // The scope puts the old keyword and values back when this function returns, so the body
        // must finish its drawing before it returns.
        AutoBillboardShaderProps scope(keywords, values);
        scope.Apply(faceCameraPosition, viewMatrix, viewPosition);
        body(user);
    }

    void OnDidModifyBillboardBoundsMessage(void* receiver, int, MessageData&)
    {
        if (BillboardRenderer* renderer = AsBillboardRenderer(receiver))
            renderer->DidModifyBillboardBounds();
    }
}

BillboardRenderer::BillboardRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererBillboard, label, mode), m_UserNode(this)
{
    // These run after the base constructor, so they replace whatever it chose for shadows and
    // probes.
    m_CastShadows = kShadowCastingOff;
    m_ReceiveShadows = false;
    m_LightProbeUsage = 0;
    m_ReflectionProbeUsage = 0;
}

BillboardRenderer::~BillboardRenderer()
{
    m_UserNode.RemoveFromList();
}

void BillboardRenderer::RegisterClass()
{
    // The base class must be known before this one is registered. The check lets this run whether
    // or not another class has already registered it.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<BillboardRenderer>(kClassSealed);
}

void BillboardRenderer::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteBillboard, &OnDidDeleteBillboardMessage, BillboardAsset::kClassID);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyBillboardBounds, &OnDidModifyBillboardBoundsMessage,
                                              BillboardAsset::kClassID);
    // The current hooks are read, two of them replaced and the whole set installed again, so hooks
    // set by others survive. Cleanup clears the same two in the same way.
    CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
    hooks.setBillboardShaderProps = &BillboardBatchManager::SetBillboardShaderProps;
    hooks.renderWithBillboardShaderProps = &RenderWithBillboardShaderProps;
    gCameraRenderingHooks.Install(hooks);
}

void BillboardRenderer::CleanupClass()
{
    CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
    hooks.setBillboardShaderProps = nullptr;
    hooks.renderWithBillboardShaderProps = nullptr;
    gCameraRenderingHooks.Install(hooks);
}

void BillboardRenderer::MainThreadCleanup()
{
    // The node leaves the asset's user list here and again in the destructor, so removal has to
    // work on a node that is in no list.
    m_UserNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void BillboardRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedBillboard();
    // Needed even after the line above, which returns early when the asset is unchanged and then
    // reports no change of bounds.
    BoundsChanged();
}

void BillboardRenderer::SetBillboard(const PPtr<BillboardAsset>& billboard)
{
    if (billboard == m_Billboard)
        return;
    m_Billboard = billboard;
    UpdateCachedBillboard();
}

void BillboardRenderer::UpdateCachedBillboard()
{
    BillboardAsset* asset = m_Billboard.IsNull() ? nullptr : static_cast<BillboardAsset*>(m_Billboard.operator->());
    // The material is read only when the asset pointer changes; the same asset keeps the material
    // cached earlier.
    if (asset == m_CachedBillboard)
        return;
    m_CachedBillboard = asset;
    m_CachedMaterial = asset != nullptr ? asset->GetMaterial() : PPtr<Norvo::Material>();
    SetTransformInfoDirty();
    BoundsChanged();
    // The node must leave the old asset's list before it joins the new one. Without an asset it
    // stays out of any list, so no further asset messages are due.
    m_UserNode.RemoveFromList();
    if (asset != nullptr)
        asset->GetUsers().push_back(m_UserNode);
}

void BillboardRenderer::DidDeleteBillboard()
{
    // The material stays: it was taken with the asset.
    m_CachedBillboard = nullptr;
}

void BillboardRenderer::DidModifyBillboardBounds()
{
    SetTransformInfoDirty();
    BoundsChanged();
}

void BillboardRenderer::UpdateLocalAABB()
{
    m_TransformInfo.localAABB = m_CachedBillboard != nullptr ? m_CachedBillboard->GetBounds()
                                                             : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

void BillboardRenderer::UpdateTransformInfo()
{
    // Read before the base update, which may clear the flag. When the transform has not changed,
    // the matrix and bounds built below are still valid.
    const bool transformDirty = m_TransformDirty;
    Renderer::UpdateTransformInfo();
    if (!transformDirty)
        return;
    Transform& transform = GetTransform();
    const Vector3f scale = transform.GetWorldScaleLossy();
    m_ScaleX = scale.x;
    m_ScaleY = scale.y;
    const float twoPi = 6.28318530717958647692f;
    const float angle = QuaternionToEuler(transform.GetRotation(), math::kRotationOrderZXY).y;
    // Wraps the angle into one positive turn: -pi / 2 gives floor(-0.25) = -1, so 2 pi is added
    // and the result is 3 pi / 2.
    m_Rotation = angle - twoPi * std::floor(angle / twoPi);
    // The x scale also serves as z, so the width does not depend on the facing: a world scale of
    // (2, 3, 5) becomes (2, 3, 2). The world bounds are then rebuilt, as they must match this
    // matrix and not the base class's.
    m_TransformInfo.worldMatrix.SetTRS(transform.GetPosition(), Quaternionf::identity(), Vector3f(scale.x, scale.y, scale.x));
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

void BillboardRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_CachedBillboard == nullptr)
        return;
    // The custom properties have to reach the device before the draw that uses them.
    if (m_CustomProperties != nullptr)
        GetGfxDevice()->SetShaderPropertiesShared(*m_CustomProperties);
    RenderInstance(channels);
}

void BillboardRenderer::RenderInstance(const ChannelAssigns& channels) const
{
    // Checked again because this method can be called without going through Render.
    if (m_CachedBillboard == nullptr)
        return;
    // The scale is in the world matrix the render loop set.
    BillboardBatchManager::Get().DrawSingleBillboard(channels, m_CachedBillboard->GetBillboardData(), 1.0f, 1.0f, m_Rotation,
                                                     m_FourthValue, GetInstanceID());
}

void BillboardRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    PROFILER_AUTO(gBillboardRendererDynamicBatch);
    // Must come before the first instance is read below.
    if (data.instanceCount == 0)
        return;
    // The first renderer's properties are set once and apply to the whole call, so the instances
    // passed together are expected to share them.
    if (const ShaderPropertySheet* properties = data.instances[0].renderer->GetCustomProperties())
        GetGfxDevice()->SetShaderPropertiesShared(*properties);
    BillboardBatchManager& manager = BillboardBatchManager::Get();
    if (data.allowDynamicBatching)
    {
        // The count is an upper bound, since renderers without an asset are skipped.
        manager.BeginBatch((unsigned long)data.instanceCount);
        for (size_t i = 0; i < data.instanceCount; ++i)
        {
            const BatchInstanceData& instance = data.instances[i];
            // The cast is unchecked: every instance passed here must be a billboard renderer.
            const BillboardRenderer& renderer = static_cast<const BillboardRenderer&>(*instance.renderer);
            if (renderer.m_CachedBillboard == nullptr)
                continue;
            // A batch has no matrix per instance, so the position and both scales travel as
            // values. The result is ignored: a refused instance is simply left out.
            manager.AddBatchInstance(renderer.m_CachedBillboard->GetBillboardData(), instance.xform.GetPosition(), renderer.m_ScaleX,
                                     renderer.m_ScaleY, renderer.m_Rotation, renderer.m_FourthValue);
        }
        manager.EndBatchAndSubmit(channels);
        return;
    }
    for (size_t i = 0; i < data.instanceCount; ++i)
    {
        const BatchInstanceData& instance = data.instances[i];
        const BillboardRenderer& renderer = static_cast<const BillboardRenderer&>(*instance.renderer);
        if (renderer.m_CachedBillboard == nullptr)
            continue;
        // The matrix must be set before each draw, because the single draw writes its shape at the
        // origin. It already holds the scale, hence the factors of 1.
        SetupObjectMatrix(instance.xform, instance.transformType);
        manager.DrawSingleBillboard(channels, renderer.m_CachedBillboard->GetBillboardData(), 1.0f, 1.0f, renderer.m_Rotation,
                                    renderer.m_FourthValue, renderer.GetInstanceID());
    }
}

template<class TransferFunction>
void BillboardRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the reference is stored. The cached pointer and material are rebuilt from it in
    // AwakeFromLoad.
    transfer.Transfer(m_Billboard, "m_Billboard");
}

IMPLEMENT_OBJECT_SERIALIZE(BillboardRenderer)

void RegisterClass_BillboardRenderer()
{
    RegisterInitializeClassCallback(BillboardRenderer::kClassID, &BillboardRenderer::RegisterClass,
                                    &BillboardRenderer::InitializeClass, nullptr, &BillboardRenderer::CleanupClass);
}
