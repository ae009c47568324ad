/*
 * Draws soft discs around points for the current camera. A Halo component takes an ID from the
 * manager when it is added and pushes its state there, and rendering works from the manager's list
 * alone. A render moves the entries into camera space, copies the visible ones into job blocks,
 * schedules those jobs to write vertices and issues one strip draw with the shared material.
 * Manager and material are file-level singletons, made on first use and dropped by
 * CleanupHaloManager.
 */
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Utilities/ScratchBuffer.h"
#include <new>
#include <type_traits>

namespace
{
    ProfilerInformation gHaloRender("Halo.Render", kGroupRender);
    ProfilerInformation gHaloGeometryJob("Halo.GeometryJob", kGroupRender);

    // Position, colour and the first texture coordinate.
    const uint32_t kHaloVertexChannels = 13;
    const int kHaloHideAndDontSave = 61;

    HaloManager* s_HaloManager = nullptr;
    PPtr<Norvo::Material> s_HaloMaterial;

    // The vertex as the jobs write it: 12 bytes of position, 4 of packed colour and 8 of texture
    // coordinates. A new field means changing kVertexStride and the channel mask too, since the
    // draw passes both separately.
    struct HaloVertex
    {
        Vector3f position;
        uint32_t color;
        float u, v;
    };
    static_assert(sizeof(HaloVertex) == HaloManager::kVertexStride, "halo vertices are 24 bytes");

    // The device passes back the header pointer stored in the instruction. The cast to the whole
    // block relies on the header being its first member.
    void RunHaloGeometryJob(GeometryJobData* data)
    {
        HaloManager::RenderGeometryJob(reinterpret_cast<HaloManagerGeometryJob*>(data));
    }

    void OnHaloTransformChanged(void* receiver, int, MessageData&)
    {
        static_cast<Halo*>(receiver)->TransformChanged();
    }
}

HaloManager::Halo::Halo(int haloID)
    : position(0, 0, 0), cameraPosition(0, 0, 0), color(0, 0, 0, 255), size(1.0F), id(haloID), layers(1)
{
}

HaloManager::Halo::Halo(const Vector3f& inPosition, const ColorRGBA32& inColor, float inSize, int haloID,
                        unsigned int inLayers)
    : position(inPosition), cameraPosition(0, 0, 0), color(inColor), size(inSize), id(haloID), layers(inLayers)
{
}

HaloManager::HaloManager() : m_Halos(kMemRenderer) {}

HaloManager::~HaloManager() = default;

// Appending the last ID plus one keeps the list ascending. With {1, 3} the next ID is 4; if 4 is
// deleted, the next one is 4 again, so an owner must forget its ID on deletion. Numbering starts
// at 1, which leaves 0 free for the component's "no halo".
int HaloManager::AddHalo()
{
    const int id = m_Halos.empty() ? 1 : m_Halos.back().id + 1;
    m_Halos.push_back(Halo(id));
    return id;
}

// The result points into m_Halos, so a later AddHalo or DeleteHalo can leave it dangling.
const HaloManager::Halo* HaloManager::FindHalo(int id) const
{
    for (const Halo& halo : m_Halos)
        if (halo.id == id)
            return &halo;
    return nullptr;
}

void HaloManager::UpdateHalo(int id, const Vector3f& position, const ColorRGBA32& color, float size, unsigned int layers,
                             const Object*)
{
    Halo* halo = const_cast<Halo*>(FindHalo(id));
    if (halo == nullptr)
        return;
    halo->position = position;
    halo->color = color;
    halo->size = size;
    halo->layers = layers;
}

void HaloManager::DeleteHalo(int id, const Object*)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
    {
        if (m_Halos[i].id == id)
        {
            // Erasing shifts the later entries down and keeps the ID order that AddHalo reads from
            // the back.
            m_Halos.erase(m_Halos.begin() + i);
            return;
        }
    }
}

// Turns the depth into a factor k out of 256 and scales all four bytes, alpha included. For z =
// -1.5 and size 1, d is 382.5 - 255 + 0.5 = 128 and k is 129, so a byte of 128 becomes 128 * 129
// >> 8 = 64. With size 0 and z at or below 0 the first test returns before the division.
ColorRGBA32 HaloManager::FadeNearColor(ColorRGBA32 color, float z, float size)
{
    if (z <= -2.0F * size)
        return color;
    // k runs from 256 at twice the size down to 1 at the size.
    const float d = z * -255.0F / size - 255.0F + 0.5F;
    // The int cast truncates toward zero, so a negative d is first lowered by almost one to round
    // down. That happens for depths nearer than the size, which RenderRenderable leaves out.
    const int floored = d < 0.0F ? int(d - 0.99999994F) : int(d);
    const int k = floored + 1;
    for (int channel = 0; channel < 4; ++channel)
        color[channel] = uint8_t((int(color[channel]) * k) >> 8);
    return color;
}

// Works on the halos copied into the block, so later changes to the manager's list do not reach
// it. The job owns the block and frees it at the end.
void HaloManager::RenderGeometryJob(HaloManagerGeometryJob* job)
{
    PROFILER_AUTO(gHaloGeometryJob);
    HaloVertex* out = static_cast<HaloVertex*>(job->header.vertexData);
    const uint32_t count = job->count < uint32_t(kHalosPerJob) ? job->count : uint32_t(kHalosPerJob);
    if (out != nullptr && count != 0)
    {
        const bool linear = GetActiveColorSpace() == kColorSpaceLinear;
        const bool swizzle = GetGraphicsCaps().swizzleVertexColors;
        for (uint32_t i = 0; i < count; ++i)
        {
            const Halo& halo = job->halos[i];
            const float x = halo.cameraPosition.x, y = halo.cameraPosition.y, z = halo.cameraPosition.z;
            const float s = halo.size;
            // The fade scales the stored bytes before the conversion to linear; the other order
            // would give near halos a different brightness.
            ColorRGBAf color(FadeNearColor(halo.color, z, s));
            if (linear)
                color = GammaToLinearSpace(color);
            const uint32_t packed = DrawUtil::PackVertexColor(color, swizzle);

            // Pulled toward the camera so the disc's middle wins the depth test.
            const HaloVertex center = {Vector3f(x, y, z + 0.333F * s), packed, 0.5F, 0.5F};
            // The rim from the left edge around and back to it, a centre vertex
            // before each: one fan of eight triangles as a strip.
            const float rim[9][4] = {{-1, 0, 0, 0.5F}, {-1, -1, 0, 0},    {0, -1, 0.5F, 0}, {1, -1, 1, 0}, {1, 0, 1, 0.5F},
                                     {1, 1, 1, 1},      {0, 1, 0.5F, 1}, {-1, 1, 0, 1},    {-1, 0, 0, 0.5F}};
            *out++ = center;
            // Each halo takes 1 + 9 * 2 + 2 = 21 vertices, which must match kVerticesPerHalo. The
            // visible triangles are a rim point, the centre and the next rim point; the repeated
            // centres make zero-area triangles that carry the strip to the next halo without a
            // visible bridge.
            for (const float* corner : rim)
            {
                *out++ = center;
                *out++ = HaloVertex{Vector3f(x + corner[0] * s, y + corner[1] * s, z), packed, corner[2], corner[3]};
            }
            *out++ = center;
            *out++ = center;
        }
    }
    // Outside the test above, so the block is freed even when nothing was written. The label must
    // match the allocation in RenderRenderable.
    NORVO_FREE(kMemTempJobAlloc, job);
}

void HaloManager::RenderRenderable(const CullResults& results, ShaderPassContext& context)
{
    if (m_Halos.empty() || results.replacementShader != nullptr)
        return;
    Norvo::Material* material = LoadHaloMaterial();
    if (material == nullptr)
        return;
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCameraPtr() : nullptr;
    if (camera == nullptr)
        return;
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    PROFILER_AUTO(gHaloRender);

    // Rounds up: 65 halos give (65 + 63) / 64 = 2 instructions. Culling can only lower the number
    // of jobs, so the buffer is large enough.
    const size_t maxJobs = (m_Halos.size() + kHalosPerJob - 1) / kHalosPerJob;
    ScratchBuffer instructionMemory(sizeof(GeometryJobInstruction) * maxJobs);
    GeometryJobInstruction* instructions = instructionMemory.As<GeometryJobInstruction>();
    const uint32_t cullingMask = camera->GetCullingMask();
    const Matrix4x4f worldToCamera = camera->GetWorldToCameraMatrix();
    GfxDevice& device = *GetGfxDevice();
    // Created after the early returns, because from here on both the drawing path and the empty
    // one hand the fence back.
    const UniqueSmallID fence = device.GetGeometryJobIDGenerator().CreateID();

    uint32_t jobCount = 0;
    uint64_t totalVertices = 0;
    HaloManagerGeometryJob* open = nullptr;
    // The vertex count is known only once the block is closed. Clearing the pointer makes the next
    // visible halo start a new block.
    auto closeOpenJob = [&]() {
        GeometryJobInstruction& instruction = *new (&instructions[jobCount++]) GeometryJobInstruction();
        instruction.fence = fence;
        instruction.data = &open->header;
        instruction.vertexStride = kVertexStride;
        instruction.vertexCount = open->count * kVerticesPerHalo;
        totalVertices += instruction.vertexCount;
        open = nullptr;
    };
    for (Halo& halo : m_Halos)
    {
        // Overwritten for each camera that renders, and set before the copy below because the job
        // reads its position from the copy. The negated comparison also drops a depth that is NaN.
        halo.cameraPosition = worldToCamera.MultiplyPoint3(halo.position);
        // The whole disc must lie in front of the camera.
        if (!(halo.cameraPosition.z <= -halo.size) || (halo.layers & cullingMask) == 0)
            continue;
        if (open == nullptr)
        {
            open = static_cast<HaloManagerGeometryJob*>(
                NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(HaloManagerGeometryJob), alignof(HaloManagerGeometryJob)));
            open->header = GeometryJobData();
            open->count = 0;
        }
        new (&open->halos[open->count++]) Halo(halo);
        if (open->count == uint32_t(kHalosPerJob))
            closeOpenJob();
    }
    if (open != nullptr)
        closeOpenJob();

    if (jobCount != 0)
    {
        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicVBOGeometryJobsInternal(&RunHaloGeometryJob, instructions, jobCount, kPrimitiveTriangleStrip,
                                                      &chunk);
        device.PutGeometryJobFence(fence);

        // The vertices are already in camera space, so the view becomes identity before the pass
        // is set. Both matrices are put back even when the draw itself is skipped.
        const Matrix4x4f savedView = device.GetViewMatrix();
        const Matrix4x4f savedWorld = device.GetWorldMatrix();
        device.SetViewMatrix(Matrix4x4f::identity);
        const ChannelAssigns* channels = material->SetPassSlow(0, context, subShader, true);
        if (channels != nullptr && chunk.vbPtr != nullptr)
        {
            MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(kHaloVertexChannels);
            VertexDeclaration* declaration =
                format != nullptr ? format->GetVertexDeclaration(kHaloVertexChannels, nullptr) : nullptr;
            DynamicVBO::DrawParams params;
            params.stride = kVertexStride;
            params.firstVertex = 0;
            params.vertexCount = uint32_t(totalVertices);
            params.firstIndex = 0;
            params.indexCount = 0;
            device.GetDynamicVBO().DrawChunk(chunk, *channels, kHaloVertexChannels, declaration, &params);
            gpu_time_sample();
        }
        device.SetViewMatrix(savedView);
        device.SetWorldMatrix(savedWorld);
    }
    else
    {
        device.PutGeometryJobFence(fence);
    }
}

Norvo::Material* LoadHaloMaterial()
{
    if (Norvo::Material* material = s_HaloMaterial)
        return material;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Halo") : nullptr;
    if (shader == nullptr)
        return nullptr;
    // Reached only with a shader in hand; a failed lookup stores nothing, so a later call can
    // still succeed.
    Norvo::Material* material = Norvo::Material::CreateMaterial(*shader, kHaloHideAndDontSave);
    s_HaloMaterial = material;
    return material;
}

void InitializeHaloManager()
{
    HaloManager& manager = GetHaloManager();
    if (RenderManager* renderManager = GetRenderManagerPtr())
    {
        // Removing first means a repeated call leaves one registration rather than two.
        renderManager->RemoveCameraRenderable(&manager);
        renderManager->AddCameraRenderable(&manager, HaloManager::kRenderQueue);
    }
}

// Unregisters the manager before deleting it, so the render manager keeps no pointer to freed
// memory. The material is destroyed even if no manager was ever made.
void CleanupHaloManager()
{
    if (s_HaloManager != nullptr)
    {
        if (RenderManager* renderManager = GetRenderManagerPtr())
            renderManager->RemoveCameraRenderable(s_HaloManager);
        NORVO_DELETE(s_HaloManager, kMemDefault);
    }
    if (Norvo::Material* material = s_HaloMaterial)
        DestroySingleObject(material);
    s_HaloMaterial = PPtr<Norvo::Material>();
}

HaloManager& GetHaloManager()
{
    if (s_HaloManager == nullptr)
        s_HaloManager = NORVO_NEW(HaloManager, kMemDefault)();
    return *s_HaloManager;
}

HaloManager* GetHaloManagerPtr()
{
    return s_HaloManager;
}

// Halo component ---------------------------------------------------------------

Halo::Halo(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Color(128, 128, 128, 255), m_Size(5.0F), m_HaloID(0)
{
}

Halo::~Halo() = default;

void Halo::RegisterClass()
{
    RegisterObjectClass<Halo>(kClassConcrete);
}

void Halo::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnHaloTransformChanged, kMessageParamInt);
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0F;
}

// After a load from file the push is left to AddToManager. The material is requested here so that
// it can exist before the first render.
void Halo::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAwakeLoadedFromFile) == 0)
        TransformChanged();
    LoadHaloMaterial();
}

void Halo::AddToManager()
{
    // The ID must be set first, since TransformChanged does nothing while it is 0. The push then
    // replaces the new entry's defaults.
    m_HaloID = GetHaloManager().AddHalo();
    TransformChanged();
}

void Halo::RemoveFromManager()
{
    if (m_HaloID != 0)
        GetHaloManager().DeleteHalo(m_HaloID, this);
    // The old ID may soon belong to another halo, so it is cleared to stop further pushes.
    m_HaloID = 0;
}

void Halo::TransformChanged()
{
    if (m_HaloID == 0)
        return;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const Transform* transform = static_cast<const Transform*>(gameObject->QueryComponentTransform());
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    // The mask keeps the shift within 32 bits. Layer 7 gives 1 << 7 = 128, the bit a camera's
    // culling mask is tested against.
    GetHaloManager().UpdateHalo(m_HaloID, position, m_Color, m_Size, 1u << (gameObject->GetLayer() & 31), this);
}

// Colour, then size, is the stored order. The halo ID is run-time state and is not stored.
template<class TransferFunction>
void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color", TransferMetaFlags(2048));
    transfer.Transfer(m_Size, "m_Size", TransferMetaFlags(2048));
}

IMPLEMENT_OBJECT_SERIALIZE(Halo)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Halo)

// Halo layer --------------------------------------------------------------------

HaloLayer::HaloLayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

HaloLayer::~HaloLayer() = default;

void HaloLayer::RegisterClass()
{
    RegisterObjectClass<HaloLayer>(kClassConcrete);
}

template<class TransferFunction>
void HaloLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(HaloLayer)

NORVO_DEFINE_CLASS_REGISTRATION(HaloLayer)
