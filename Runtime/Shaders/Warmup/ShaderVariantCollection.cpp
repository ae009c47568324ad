/*
 * Keeps a serialized list of shader variants and draws them ahead of use. In memory m_Variants
 * holds keyword sets, while the stored form holds keyword text; Transfer converts between the two.
 * Both warm-up methods open a frame if needed, set up one triangle and pass ShaderWarmupFuncImpl
 * to a driver function, with a WarmupContext that carries the geometry and the shader assets. That
 * callback overwrites the keywords in g_SharedPassContext, so both methods save them before the
 * run and restore them after it.
 */
#include "Runtime/Shaders/Warmup/ShaderVariantCollection.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Warmup/ShaderWarmup.h"
#include <chrono>
#include <cstring>
#include <map>

namespace
{
    ProfilerInformation gWarmupShadersProfile("ShaderVariantCollection.WarmupShaders", kGroupOther);
    ProfilerInformation gWarmupAllShadersProfile("Shader.WarmupAllShaders", kGroupOther);

    // Vertex, normal, colour, both texture coordinates and tangent.
    const uint32_t kWarmupChannelMask = 159;
    const uint32_t kWarmupVertexStride = 60;
    const uint32_t kWarmupVertexCount = 3;

    // Begins a frame when the device is outside one; false when the device
    // cannot draw (the frame is then ended again).
    class WarmupFrameScope
    {
    public:
        // m_Began remembers whether this scope opened the frame, so that the destructor leaves a
        // frame the caller had already begun open.
        explicit WarmupFrameScope(GfxDevice& device) : m_Device(device), m_Began(!device.IsInsideFrame())
        {
            if (m_Began)
                m_Device.BeginFrame();
        }
        ~WarmupFrameScope()
        {
            if (m_Began)
                m_Device.EndFrame();
        }
        WarmupFrameScope(const WarmupFrameScope&) = delete;
        WarmupFrameScope& operator=(const WarmupFrameScope&) = delete;

    private:
        GfxDevice& m_Device;
        bool m_Began;
    };

    // The zeroed triangle every variant draws, under a full-screen
    // orthographic projection; the device's matrices come back afterwards.
    class WarmupGeometry
    {
    public:
        // The three matrices are copied here, before the body replaces them, so the destructor can
        // put the caller's back.
        explicit WarmupGeometry(GfxDevice& device)
            : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
        {
            DynamicVBO& vbo = device.GetDynamicVBO();
            m_Chunk = vbo.AllocateHandle();
            // Asks for room for 3 vertices of 60 bytes, 180 in all, and no indices. If that fails,
            // m_HasChunk stays false and Draw does nothing, but the matrices are still set and
            // restored.
            if (vbo.GetChunk(kWarmupVertexStride, kWarmupVertexCount, 0, kPrimitiveTriangleStrip, &m_Chunk))
            {
                if (m_Chunk.vbPtr != nullptr)
                    std::memset(m_Chunk.vbPtr, 0, kWarmupVertexStride * kWarmupVertexCount);
                // The chunk has to be filled before it is released; DrawChunk later uses the same
                // handle for each variant.
                vbo.ReleaseChunk(m_Chunk, kWarmupVertexCount, 0);
                m_HasChunk = true;
            }
            Matrix4x4f identity;
            identity.SetIdentity();
            Matrix4x4f ortho;
            ortho.SetOrtho(0.0F, 1.0F, 0.0F, 1.0F, -1.0F, 100.0F);
            device.SetWorldMatrix(identity);
            device.SetViewMatrix(identity);
            device.SetProjectionMatrix(ortho);
            m_Format = GetMeshVertexFormatManager().GetDefault(kWarmupChannelMask);
        }
        ~WarmupGeometry()
        {
            m_Device.SetWorldMatrix(m_World);
            m_Device.SetViewMatrix(m_View);
            m_Device.SetProjectionMatrix(m_Projection);
        }
        WarmupGeometry(const WarmupGeometry&) = delete;
        WarmupGeometry& operator=(const WarmupGeometry&) = delete;

        void Draw(const ChannelAssigns& channels)
        {
            if (!m_HasChunk || m_Format == nullptr)
                return;
            VertexDeclaration* declaration = m_Format->GetVertexDeclaration(kWarmupChannelMask, nullptr);
            m_Device.GetDynamicVBO().DrawChunk(m_Chunk, channels, m_Format->GetAvailableChannels(), declaration, nullptr);
        }

    private:
        GfxDevice& m_Device;
        Matrix4x4f m_World, m_View, m_Projection;
        DynamicVBOChunkHandle m_Chunk;
        bool m_HasChunk = false;
        MeshVertexFormat* m_Format = nullptr;
    };

    // What the draw callback needs besides the run-time shader.
    struct WarmupContext
    {
        WarmupGeometry* geometry;
        // The callback receives just the run-time shader, while ApplyPass also takes the asset, so
        // this maps one back to the other.
        std::map<const Prismal::IntShader*, Shader*> assets;
    };

    // Applies the pass with the variant's keywords and draws the triangle.
    void ShaderWarmupFuncImpl(Prismal::IntShader& intShader, int, Prismal::Pass& pass, const ShaderKeywordSet& keywords, void* user)
    {
        WarmupContext& context = *static_cast<WarmupContext*>(user);
        auto asset = context.assets.find(&intShader);
        Shader* shader = asset != context.assets.end() ? asset->second : nullptr;
        g_SharedPassContext->keywords = keywords;
        // The keywords must be in the shared context before this call, which receives that
        // context. A null result gives no channels to draw with, so the triangle is skipped.
        const ChannelAssigns* channels = pass.ApplyPass(0, intShader.GetDefaultProperties(), *g_SharedPassContext, shader, 0);
        if (channels != nullptr)
            context.geometry->Draw(*channels);
        gpu_time_sample();
    }

    // The resolver takes an instance ID and no user pointer, so the context reaches it through
    // this global. WarmupShaders sets it just around its WarmupShadersImpl call, and
    // ResolveListedShader may run only then.
    WarmupContext* gResolveContext = nullptr;

    // Turns a listed instance ID into a run-time shader and records its asset for the draw
    // callback. ID 0, an ID that yields no asset and an asset without a run-time shader all give
    // null and record nothing.
    Prismal::IntShader* ResolveListedShader(int instanceID)
    {
        Shader* shader = instanceID != 0 ? static_cast<Shader*>(PPtr<Shader>(instanceID)) : nullptr;
        if (shader == nullptr || shader->GetShader() == nullptr)
            return nullptr;
        gResolveContext->assets[shader->GetShader()] = shader;
        return shader->GetShader();
    }

    ShaderKeywordSet KeywordSetFromNames(const std::vector<std::string>& names)
    {
        return ScriptingKeywordNamesToMask(names);
    }
}

template<class TransferFunction>
void ShaderVariantCollection::StoredVariantInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(keywords);
    TRANSFER(passType);
}

template<class TransferFunction>
void ShaderVariantCollection::StoredShaderInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(variants);
}

ShaderVariantCollection::ShaderVariantCollection(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

ShaderVariantCollection::~ShaderVariantCollection() {}

void ShaderVariantCollection::RegisterClass()
{
    RegisterObjectClass<ShaderVariantCollection>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(ShaderVariantCollection)

template<class TransferFunction>
void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The stored map is built afresh for each transfer. When reading it starts empty; otherwise it
    // is filled from m_Variants first, so writing and remapping see the current list.
    std::map<PPtr<Shader>, StoredShaderInfo> shaders;
    if (!transfer.IsReading())
    {
        for (const auto& entry : m_Variants.GetShaders())
        {
            // Indexing creates the entry even when the shader has no variants left, so emptied
            // entries are stored as well.
            StoredShaderInfo& info = shaders[PPtr<Shader>(entry.first)];
            for (const VariantInfo& variant : entry.second.variants)
            {
                NorvoStr text;
                keywords::KeywordSetToString(variant.keywords, text);
                info.variants.push_back({std::string(text.c_str()), variant.passType});
            }
        }
    }
    transfer.Transfer(shaders, "m_Shaders");
    // Readers and reference remapping both leave new keys behind.
    if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
    {
        // Clearing first drops entries under old instance IDs, which would otherwise stay beside
        // the remapped ones.
        m_Variants.Clear();
        for (const auto& entry : shaders)
        {
            std::vector<VariantInfo> variants;
            variants.reserve(entry.second.variants.size());
            for (const StoredVariantInfo& stored : entry.second.variants)
            {
                VariantInfo variant;
                keywords::StringToKeywordSet(NorvoStr(stored.keywords.c_str()), variant.keywords);
                variant.passType = stored.passType;
                variants.push_back(variant);
            }
            // The stored order is not relied on: SetLoadedVariants sorts the list and drops
            // duplicates where needed, as the lookups require.
            m_Variants.SetLoadedVariants(entry.first.GetInstanceID(), std::move(variants));
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ShaderVariantCollection)

bool ShaderVariantCollection::AddVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords)
{
    // False covers a null shader, a refused pass type and a variant already listed. Returning here
    // leaves the warm flag alone, so a call that changes nothing does not cause another warm-up.
    if (shader == nullptr || !m_Variants.AddVariant(shader->GetInstanceID(), passType, keywords))
        return false;
    m_WarmedUp = false;
    return true;
}

bool ShaderVariantCollection::AddVariant(Shader* shader, int passType, const std::vector<std::string>& keywordNames)
{
    return AddVariant(shader, passType, KeywordSetFromNames(keywordNames));
}

bool ShaderVariantCollection::RemoveVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords)
{
    if (shader == nullptr || !m_Variants.RemoveVariant(shader->GetInstanceID(), passType, keywords))
        return false;
    m_WarmedUp = false;
    return true;
}

bool ShaderVariantCollection::RemoveVariant(Shader* shader, int passType, const std::vector<std::string>& keywordNames)
{
    return RemoveVariant(shader, passType, KeywordSetFromNames(keywordNames));
}

bool ShaderVariantCollection::ContainsVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords) const
{
    return shader != nullptr && m_Variants.ContainsVariant(shader->GetInstanceID(), passType, keywords);
}

bool ShaderVariantCollection::ContainsVariant(Shader* shader, int passType, const std::vector<std::string>& keywordNames) const
{
    return ContainsVariant(shader, passType, KeywordSetFromNames(keywordNames));
}

void ShaderVariantCollection::ClearVariants()
{
    m_Variants.Clear();
    m_WarmedUp = false;
}

void ShaderVariantCollection::WarmupShaders()
{
    if (m_WarmedUp)
        return;
    // Warm whatever happens below: a failed draw is not retried.
    m_WarmedUp = true;
    GfxDevice* device = GetGfxDevice();
    // An empty collection or a missing device returns with the flag already set, so later calls do
    // nothing until the list changes.
    if (m_Variants.IsEmpty() || device == nullptr)
        return;
    // Declared before the geometry and so destroyed after it: the matrices are restored while the
    // frame is still open.
    WarmupFrameScope frame(*device);
    if (!device->IsValidState())
        return;
    PROFILER_AUTO(gWarmupShadersProfile);
    if (device->GetRenderer() == kGfxRendererNull)
        return;
    WarmupGeometry geometry(*device);
    const ShaderKeywordSet savedKeywords = g_SharedPassContext->keywords;
    WarmupContext context{&geometry, {}};
    gResolveContext = &context;
    WarmupShadersImpl(m_Variants, &ResolveListedShader, &ShaderWarmupFuncImpl, &context);
    // The context is a local, so the global must not keep pointing at it after the run.
    gResolveContext = nullptr;
    g_SharedPassContext->keywords = savedKeywords;
}

void ShaderVariantCollection::WarmupAllShaders()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    WarmupFrameScope frame(*device);
    if (!device->IsValidState())
        return;
    PROFILER_AUTO(gWarmupAllShadersProfile);
    const auto start = std::chrono::steady_clock::now();
    WarmupAllCounts counts;
    // With the null renderer this block is skipped and counts keeps its initial values, so the
    // summary is still printed, with zeros.
    if (device->GetRenderer() != kGfxRendererNull)
    {
        WarmupGeometry geometry(*device);
        WarmupContext context{&geometry, {}};
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(Shader::kClassID, objects);
        std::vector<Prismal::IntShader*> shaders;
        for (Object* object : objects)
        {
            Shader* shader = static_cast<Shader*>(object);
            if (shader->GetShader() == nullptr)
                continue;
            // Shaders sharing the error shader's run-time shader each count.
            context.assets.emplace(shader->GetShader(), shader);
            // The list keeps repeats, while emplace above keeps the first asset found for a
            // run-time shader and ignores later ones.
            shaders.push_back(shader->GetShader());
        }
        const ShaderKeywordSet savedKeywords = g_SharedPassContext->keywords;
        counts = WarmupAllShadersImpl(shaders, &ShaderWarmupFuncImpl, &context);
        g_SharedPassContext->keywords = savedKeywords;
    }
    // Measured after the geometry is gone but before the frame scope ends, so an EndFrame made by
    // that scope is not included.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintShaderWarmupSummary(counts, seconds);
}
