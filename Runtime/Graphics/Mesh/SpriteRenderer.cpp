/*
 * Draws sprites along two paths that both start from GetGeometry: Render submits one sprite at
 * once, while RenderMultiple gathers many into passes of geometry jobs, whose vertices
 * RenderGeometryJob writes already transformed. GetGeometry hands out a counted reference, which
 * Render gives back after drawing and the job gives back after copying. A new sprite refreshes the
 * bounds and the shader property sheet together, both in SetSprite and after loading. Class setup
 * registers a callback that loads the default material, which SmartReset then assigns.
 */
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SpriteRendererAnimationBinding.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    ProfilerInformation gSpriteRendererRender("SpriteRenderer.Render", kGroupRender);
    ProfilerInformation gSpriteRendererGeometryJob("SpriteRenderer.RenderGeometryJob", kGroupRender);

    const char* const kDefaultSpriteMaterialName = "Sprites-Default.mat";

    // Filled by LoadDefaultSpriteMaterial once engine graphics are initialized and cleared by
    // CleanupClass; a SmartReset before that callback assigns an empty reference.
    PPtr<Norvo::Material> gSpriteDefaultMaterial;

    struct SpriteProperties
    {
        Prismal::FastPropertyName mainTex, alphaTex, alphaSplitEnabled, mainTexTexelSize;
        SpriteProperties()
        {
            mainTex.Init("_MainTex");
            alphaTex.Init("_AlphaTex");
            alphaSplitEnabled.Init("_AlphaSplitEnabled");
            mainTexTexelSize.Init("_MainTex_TexelSize");
        }
    };

    // The names are built on the first call instead of during static initialization, so they don't
    // depend on the construction order of other globals.
    const SpriteProperties& Properties()
    {
        static const SpriteProperties properties;
        return properties;
    }

    // Gives a diagonal matrix that negates the chosen axes around the origin: with flipX alone,
    // (2, 3, 0) becomes (-2, 3, 0).
    Matrix4x4f MirrorMatrix(bool flipX, bool flipY)
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        matrix.Get(0, 0) = flipX ? -1.0f : 1.0f;
        matrix.Get(1, 1) = flipY ? -1.0f : 1.0f;
        return matrix;
    }

    // matrix times a mirror of the local x and y axes.
    Matrix4x4f MirroredInLocalSpace(const Matrix4x4f& matrix, bool flipX, bool flipY)
    {
        // Multiplying by a mirror on the right only negates columns 0 and 1. Column 3, the
        // translation, stays, so the sprite turns around its pivot and not around the world
        // origin: with x scale 2 and translation 5, local x = 1 maps to 7 unflipped and to 3
        // flipped.
        Matrix4x4f result = matrix;
        for (int row = 0; row < 4; ++row)
        {
            if (flipX)
                result.Get(row, 0) = -result.Get(row, 0);
            if (flipY)
                result.Get(row, 1) = -result.Get(row, 1);
        }
        return result;
    }

    void RunGeometryJob(GeometryJobData* data)
    {
        // The scheduler was given the address of the job's header, so this cast holds only while
        // header is the first member of SpriteRendererGeometryJob.
        SpriteRenderer::RenderGeometryJob(reinterpret_cast<SpriteRendererGeometryJob*>(data));
    }

    // What a rect transform sized by its sprite reads of the sprite renderer.
    bool QuerySpriteRendererSprite(Norvo::Component& component, UI::RectTransformSpriteInfo& info)
    {
        // The hook can be handed a component of another class, so the type is checked before the
        // cast. On false, info has not been written.
        SpriteRenderer* renderer = component.IsDerivedFrom(SpriteRenderer::kClassID) ? static_cast<SpriteRenderer*>(&component) : nullptr;
        Sprite* sprite = renderer != nullptr ? static_cast<Sprite*>(renderer->GetSprite()) : nullptr;
        if (sprite == nullptr)
            return false;
        info.rectWidth = sprite->GetRect().width;
        info.rectHeight = sprite->GetRect().height;
        info.pixelsToUnits = sprite->GetPixelsToUnits();
        const AABB bounds = sprite->GetBounds();
        info.boundsCenter = bounds.GetCenter();
        info.boundsExtent = bounds.GetExtent();
        return true;
    }
}

SpriteRenderer::SpriteRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kRendererSprite, label, mode)
{
    m_CastShadows = kShadowCastingOff;
    m_ReceiveShadows = false;
    m_ReflectionProbeUsage = 0;
    m_LightProbeUsage = 0;
}

void SpriteRenderer::RegisterClass()
{
    // The base class has to be registered before the derived one; the test keeps it from being
    // registered twice when another subclass got there first.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<SpriteRenderer>(kClassSealed);
}

void SpriteRenderer::InitializeClass()
{
    GlobalCallbacks::Get().initializedEngineGraphics.Register(&SpriteRenderer::LoadDefaultSpriteMaterial);
    UI::gRectTransformSpriteQueryHook.Install(&QuerySpriteRendererSprite);
    InitializeSpriteRendererAnimationBindingInterface();
}

// Undoes InitializeClass in reverse order, then drops the material reference so that nothing
// points at it after shutdown.
void SpriteRenderer::CleanupClass()
{
    CleanupSpriteRendererAnimationBindingInterface();
    UI::gRectTransformSpriteQueryHook.Install(nullptr);
    GlobalCallbacks::Get().initializedEngineGraphics.Unregister(&SpriteRenderer::LoadDefaultSpriteMaterial);
    gSpriteDefaultMaterial = PPtr<Norvo::Material>();
}

void SpriteRenderer::LoadDefaultSpriteMaterial()
{
    Object* material = GetBuiltinResourceManager().GetResource(Norvo::Material::kClassID, kDefaultSpriteMaterialName);
    gSpriteDefaultMaterial = PPtr<Norvo::Material>(GetObjectInstanceID(material));
}

Norvo::Material* SpriteRenderer::GetDefaultSpriteMaterial()
{
    return gSpriteDefaultMaterial;
}

void SpriteRenderer::Reset()
{
    Super::Reset();
    m_Sprite = PPtr<Sprite>();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_FlipX = m_FlipY = false;
}

void SpriteRenderer::SmartReset()
{
    Super::SmartReset();
    // One slot is enough, because Render draws only subset 0 and warns about any higher one.
    SetMaterialCount(1);
    SetMaterial(gSpriteDefaultMaterial, 0);
}

void SpriteRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading writes m_Sprite directly and bypasses SetSprite, so the bounds and the property
    // sheet derived from it have to be refreshed here.
    BoundsChanged();
    SetupProperties();
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    // Assigning the same sprite is a no-op, so it can't be used to pick up changes made inside
    // that sprite.
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    BoundsChanged();
    SetupProperties();
}

void SpriteRenderer::SetupProperties()
{
    Sprite* sprite = m_Sprite;
    // With no sprite the sheet keeps its former values; GetGeometry returns null in the same case,
    // so this renderer contributes no vertices.
    if (sprite == nullptr)
        return;
    ShaderPropertySheet& sheet = GetCustomPropertiesRememberToUpdateHash();
    SetupProperties(sheet, sprite->GetRenderDataForPlayMode());
    // The hash covers the sheet's contents, so it is computed after the last property is set.
    sheet.ComputeHash();
}

void SpriteRenderer::SetupProperties(ShaderPropertySheet& sheet, const SpriteRenderData& renderData)
{
    const SpriteProperties& names = Properties();
    // Four is the most this method sets: main texture, texel size, alpha texture and the split
    // flag.
    sheet.ReservePropertyCount(4);
    const Texture2D* texture = renderData.texture;
    // A missing texture is written as an empty ID with a zero texel size, so the sheet doesn't go
    // on naming the texture of an earlier sprite.
    sheet.SetTextureWithNoAuxiliaryProperties(names.mainTex, texture != nullptr ? texture->GetTextureID() : TextureID(), kTexDim2D);
    const Vector4f texelSize = texture != nullptr ? Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                                             float(texture->GetDataWidth()), float(texture->GetDataHeight()))
                                                  : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    sheet.SetVector(names.mainTexTexelSize, texelSize);
    // A reference that names no loadable texture counts as no alpha texture.
    const Texture2D* alphaTexture = renderData.alphaTexture;
    if (alphaTexture != nullptr)
    {
        sheet.SetTextureWithNoAuxiliaryProperties(names.alphaTex, alphaTexture->GetTextureID(), kTexDim2D);
        sheet.SetFloat(names.alphaSplitEnabled, 1.0f);
    }
    else
    {
        // Written explicitly, because the sheet may still hold 1 from a previous sprite that had
        // an alpha texture.
        sheet.SetFloat(names.alphaSplitEnabled, 0.0f);
    }
}

// A non-null result carries a reference that the caller must Release. Null means there is nothing
// to draw and nothing to release: no sprite, or a mesh without vertices or indices.
SharedSpriteRenderData* SpriteRenderer::GetGeometry() const
{
    Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return nullptr;
    SpriteRenderData& renderData = sprite->GetRenderDataForPlayMode();
    // Sprites made from code have no UVs until something asks for them.
    renderData.CalculateUVsIfNeeded(false, sprite->GetSourcePivot(), sprite->GetRect());
    SharedSpriteRenderData* geometry = renderData.AcquireSharedData();
    if (geometry->GetVertices().empty() || geometry->GetIndices().empty())
    {
        geometry->Release();
        return nullptr;
    }
    return geometry;
}

void SpriteRenderer::UpdateLocalAABB()
{
    Sprite* sprite = m_Sprite;
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->GetBounds(Vector2f(0.0f, 0.0f))
                                                  : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

void SpriteRenderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    if (m_TransformDirty)
    {
        const int type = transform.CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        // Replaces the low three bits of the type with the non-uniform scale flag whatever they
        // were, and keeps the higher bits: binary 1001 becomes 1000 | kTransformNonUniformScale.
        m_TransformInfo.transformType = TransformType((type & ~7) | kTransformNonUniformScale);
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Runs on every call, even when neither flag is set, and needs both the matrix and the local
    // box to be current, so it comes last.
    TransformAABBSlow(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

ColorRGBA32 SpriteRenderer::GetDeviceColor(const ColorRGBAf& color)
{
    // The conversion works on the float color, before packing to 8 bits per channel; converting
    // afterwards would merge dark shades.
    const ColorRGBAf converted = GetActiveColorSpace() == kColorSpaceLinear ? GammaToLinearSpace(color) : color;
    return DrawUtil::DeviceVertexColor(converted);
}

void SpriteRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    PROFILER_AUTO(gSpriteRendererRender);
    if (subsetIndex >= 1)
    {
        DebugStringToFile(Format("%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the "
                                 "SpriteRenderer's material list.",
                                 GetName()),
                          0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    SharedSpriteRenderData* geometry = GetGeometry();
    if (geometry == nullptr)
        return;
    // Mirrored around the pivot in the sprite's own space.
    const Matrix4x4f mirror = MirrorMatrix(m_FlipX, m_FlipY);
    // Only the mirror is passed here, not a world matrix; RenderMultiple instead folds both into
    // the matrix of each entry.
    DrawUtil::DrawSpriteGeometry(channels, *geometry, GetDeviceColor(m_Color), &mirror, m_CustomProperties);
    geometry->Release();
}

// Works in passes. A pass has one fence, one chunk of vertices and indices and at most one draw,
// and is bounded by kMaxBatchVertices and kMaxJobsPerPass; the outer loop starts another until the
// instances run out.
void SpriteRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    PROFILER_AUTO(gSpriteRendererRender);
    GfxDevice& device = *GetGfxDevice();
    // The jobs write vertices already multiplied by their instance matrix, so any other world
    // matrix would transform them a second time.
    device.SetWorldMatrix(Matrix4x4f::identity);
    const uint32_t channelMask = CalculateSpriteChannelMask(channels);
    const uint32_t vertexSize = CalculateVertexSize(channelMask, VertexLayouts::kVertexChannelsDefault, nullptr);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(channelMask);
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(channelMask, nullptr) : nullptr;
    // Raw memory reused by each pass: closeOpenJob constructs a slot in place before filling it,
    // and the block is freed after the last pass.
    GeometryJobInstruction* instructions =
        static_cast<GeometryJobInstruction*>(NORVO_MALLOC(kMemTempAlloc, sizeof(GeometryJobInstruction) * kMaxJobsPerPass));

    size_t next = 0;
    while (next < data.instanceCount)
    {
        const UniqueSmallID fence = device.GetGeometryJobIDGenerator().CreateID();
        // The sheet of the pass's first instance serves the whole pass, so instances batched
        // together must have equivalent properties.
        const ShaderPropertySheet* sharedProperties = data.instances[next].renderer->GetCustomProperties();
        uint32_t jobCount = 0, passVertices = 0, passIndices = 0;
        SpriteRendererGeometryJob* open = nullptr;
        // Turns the open job into an instruction. This waits until the job takes no more entries,
        // because the vertex and index counts are copied here. Clearing open makes the next sprite
        // start a new job.
        auto closeOpenJob = [&]() {
            GeometryJobInstruction& instruction = instructions[jobCount++];
            new (&instruction) GeometryJobInstruction();
            instruction.fence = fence;
            instruction.data = &open->header;
            instruction.vertexStride = vertexSize;
            instruction.vertexCount = open->vertexCount;
            instruction.indexCount = open->indexCount;
            open = nullptr;
        };
        bool passFull = false;
        while (next < data.instanceCount && !passFull)
        {
            const BatchInstanceData& instance = data.instances[next];
            SpriteRenderer& renderer = static_cast<SpriteRenderer&>(*instance.renderer);
            SharedSpriteRenderData* geometry = renderer.GetGeometry();
            if (geometry == nullptr)
            {
                ++next;
                continue;
            }
            const uint32_t vertexCount = uint32_t(geometry->GetVertices().size());
            const uint32_t indexCount = uint32_t(geometry->GetIndices().size());
            // Fits no batch at all: left out rather than starting pass after pass.
            if (vertexCount > kMaxBatchVertices)
            {
                geometry->Release();
                ++next;
                continue;
            }
            if (passVertices + vertexCount > kMaxBatchVertices)
            {
                // next is not advanced, so the same sprite opens the following pass. That pass
                // starts at zero vertices and oversized sprites were dropped above, so it fits and
                // the loop makes progress.
                geometry->Release();
                break;
            }
            if (open == nullptr)
            {
                open = NORVO_NEW(SpriteRendererGeometryJob, kMemRenderer)();
                // Taken before this sprite is added, so it counts the vertices of earlier jobs in
                // the pass. After jobs totalling 40 vertices it is 40, and a second sprite
                // following a 4-vertex first one gets 44 in RenderGeometryJob.
                open->indexBase = passVertices;
            }
            SpriteRendererGeometryJob::Entry& entry = open->entries[open->entryCount++];
            entry.geometry = geometry;
            // Color and matrix are stored by value, so the job reads nothing from the renderer
            // when it runs.
            entry.color = GetDeviceColor(renderer.m_Color);
            entry.channelMask = channelMask;
            entry.matrix = MirroredInLocalSpace(instance.xform, renderer.m_FlipX, renderer.m_FlipY);
            open->vertexCount += vertexCount;
            open->indexCount += indexCount;
            passVertices += vertexCount;
            passIndices += indexCount;
            ++next;
            // The entry that opens the last job a pass can hold ends it.
            passFull = jobCount + 1 >= uint32_t(kMaxJobsPerPass);
            // Comes after passFull is worked out, since closing raises jobCount. With a limit of 4
            // jobs, closing the third one first would make passFull true and end the pass one job
            // short.
            if (open->entryCount == SpriteRendererGeometryJob::kMaxEntries)
                closeOpenJob();
        }
        if (open != nullptr)
            closeOpenJob();

        DynamicVBOChunkHandle chunk;
        // No job exists when the remaining sprites had no geometry or were too large; the pass
        // then schedules and draws nothing.
        if (jobCount != 0)
            device.ScheduleDynamicVBOGeometryJobsInternal(&RunGeometryJob, instructions, jobCount, kPrimitiveTriangles, &chunk);
        // Called even for a pass without jobs, so each fence ID created above is also put.
        device.PutGeometryJobFence(fence);
        if (jobCount != 0 && (chunk.vbPtr != nullptr || chunk.ibPtr != nullptr))
        {
            if (sharedProperties != nullptr)
                device.SetShaderPropertiesShared(*sharedProperties);
            DynamicVBO::DrawParams params;
            params.stride = vertexSize;
            params.vertexCount = passVertices;
            params.indexCount = passIndices;
            device.GetDynamicVBO().DrawChunk(chunk, channels, channelMask, declaration, &params);
        }
    }
    NORVO_FREE(kMemTempAlloc, instructions);
}

// Copies one job's sprites into the mapped chunk and then frees the job. It owns the job and one
// geometry reference per entry.
void SpriteRenderer::RenderGeometryJob(SpriteRendererGeometryJob* job)
{
    PROFILER_AUTO(gSpriteRendererGeometryJob);
    uint8_t* vertexOut = static_cast<uint8_t*>(job->header.vertexData);
    uint16_t* indexOut = static_cast<uint16_t*>(job->header.indexData);
    size_t indexBase = job->indexBase;
    for (uint32_t i = 0; i < job->entryCount; ++i)
    {
        SpriteRendererGeometryJob::Entry& entry = job->entries[i];
        const dynamic_array<SpriteVertex>& vertices = entry.geometry->GetVertices();
        const dynamic_array<uint16_t>& indices = entry.geometry->GetIndices();
        // Without output buffers the copy is skipped, but the loop goes on, because the geometry
        // references still have to be released.
        if (vertexOut != nullptr && indexOut != nullptr)
            TransformSprite(vertexOut, indexOut, entry.channelMask, &entry.matrix, vertices.data(), uint32_t(vertices.size()),
                            indices.data(), uint32_t(indices.size()), entry.color, indexBase);
        indexBase += vertices.size();
        // vertices and indices refer to arrays inside the geometry, so the release follows their
        // last use.
        entry.geometry->Release();
    }
    // Matches the NORVO_NEW in RenderMultiple, which keeps no pointer to the job after scheduling;
    // the memory label must be the same in both places.
    NORVO_DELETE(job, kMemRenderer);
}

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the layout of data read by position, so moving or inserting a
    // field changes how stored data is read.
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
}

IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(SpriteRenderer)
