/*
 * Turns the stored variants of a compute shader into device programs, constant buffers and binding
 * tables, and tears them down again. AwakeFromLoad rebuilds this runtime data from the variant
 * chosen for the running device; the setters then fill CPU-side tables that DispatchComputeShader
 * hands to the device before the kernel runs. Values that no constant buffer declares go to the
 * device as uniforms at once. Teardown has a half that calls the device and a half that frees
 * memory, and they must run in that order. Runtime tables and stored lists share their indices.
 */
#include "Runtime/Shaders/ComputeShader.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>

namespace
{
    ProfilerInformation gDispatchProfile("Compute.Dispatch", kGroupOther);

    // Only these renderers compare feature levels when a variant is chosen, and for them
    // CreateRuntimeData empties the stored constant-buffer list before resolving.
    bool IsGLCoreFamily(int renderer)
    {
        return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
    }

    // ES and desktop levels form two separate ranges, so a desktop device does not fall back to an
    // ES variant or the reverse. Levels 0 and 5 lie in neither and can only be matched exactly.
    bool IsESLevel(int level) { return level >= 1 && level <= 4; }
    bool IsDesktopLevel(int level) { return level >= 6 && level <= 13; }

    // The minimum is taken before narrowing to 32 bits, so a huge list cannot wrap to a small
    // count. A list of 20 gives 16, a list of 3 gives 3.
    uint32_t Limited(size_t count)
    {
        return uint32_t(std::min<size_t>(count, ComputeShader::kMaxSlots));
    }

    // No device binds a larger constant buffer; a stored size above it is
    // not believed (it would zero-fill gigabytes for a few file bytes).
    const int kMaxConstantBufferSize = 65536;

    // Stored sizes are signed; a negative one holds nothing.
    uint32_t ConstantBufferSize(int byteSize)
    {
        // -64 and 65537 both give 0, while 65536 is still accepted. A buffer of size 0 keeps its
        // slot, so the indices of the buffers after it do not shift.
        return byteSize > 0 && byteSize <= kMaxConstantBufferSize ? uint32_t(byteSize) : 0u;
    }
}

template<class TransferFunction>
void ComputeShaderResource::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(generatedName);
    TRANSFER(bindPoint);
    TRANSFER(counter);
}

template<class TransferFunction>
void ComputeShaderBuiltinSampler::Transfer(TransferFunction& transfer)
{
    TRANSFER(sampler);
    TRANSFER(bindPoint);
}

template<class TransferFunction>
void ComputeShaderParam::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(type);
    TRANSFER(offset);
    TRANSFER(arraySize);
    TRANSFER(rowCount);
    TRANSFER(colCount);
}

template<class TransferFunction>
void ComputeShaderCB::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(byteSize);
    TRANSFER(params);
}

template<class TransferFunction>
void ComputeShaderKernel::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(cbs);
    TRANSFER(textures);
    TRANSFER(builtinSamplers);
    TRANSFER(inBuffers);
    TRANSFER(outBuffers);
    TRANSFER(code);
}

template<class TransferFunction>
void ComputeShaderVariant::Transfer(TransferFunction& transfer)
{
    TRANSFER(targetRenderer);
    TRANSFER(targetLevel);
    TRANSFER(kernels);
    TRANSFER(constantBuffers);
    TRANSFER(resourcesResolved);
    // The flag just transferred can leave the stream between alignment boundaries. Reading and
    // writing both pass through this call, so they stay in step when the next variant follows.
    transfer.Align();
}

template<class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the stored list is transferred. Empty variants added on request and the runtime data
    // stay out of it, so a read has to be followed by AwakeFromLoad to build programs and buffers.
    transfer.Transfer(m_Variants, "variants");
}

IMPLEMENT_OBJECT_SERIALIZE(ComputeShader)

ComputeShader::ComputeShader(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

// Only the memory half runs here, without a device call. Device programs and constant buffers
// still held at this point would lose their handles, so MainThreadCleanup has to come first.
ComputeShader::~ComputeShader()
{
    ThreadedCleanup();
}

void ComputeShader::RegisterClass()
{
    RegisterObjectClass<ComputeShader>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(ComputeShader)

void ComputeShader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeFromLoad(mode);
    // If the object is awakened again, the programs, handles and constant data of the previous
    // round would otherwise be overwritten and leak.
    DestroyRuntimeData();
    CreateRuntimeData();
}

void ComputeShader::MainThreadCleanup()
{
    DestroyRuntimeDataMainThread();
}

void ComputeShader::ThreadedCleanup()
{
    DestroyRuntimeDataWorkerThread();
}

namespace
{
    // The variant a request takes among candidates, or null.
    template<class Variants>
    ComputeShaderVariant* MatchVariant(Variants& variants, int renderer, int level, bool compatible)
    {
        // Outside the GL family the level is ignored and the first entry in list order wins, so a
        // request for level 0 also finds a variant stored with level 3.
        if (!IsGLCoreFamily(renderer))
        {
            for (ComputeShaderVariant& variant : variants)
                if (variant.targetRenderer == renderer)
                    return &variant;
            return nullptr;
        }
        ComputeShaderVariant* best = nullptr;
        for (ComputeShaderVariant& variant : variants)
        {
            if (variant.targetRenderer != renderer)
                continue;
            // An exact level ends the search even when a lower candidate was noted earlier, so
            // list order matters only between entries of the same level.
            if (variant.targetLevel == level)
                return &variant;
            if (!compatible)
                continue;
            // A lower level of the same family runs too; the highest wins.
            const bool sameFamily = IsESLevel(level) ? IsESLevel(variant.targetLevel) : IsDesktopLevel(variant.targetLevel);
            // At device level 8, stored levels 6 and 7 give 7, and 7 and 9 also give 7 because 9
            // is above the device. Stored levels 9 and 2 give null: 2 is lower but belongs to the
            // ES range.
            if (sameFamily && variant.targetLevel < level && (best == nullptr || variant.targetLevel > best->targetLevel))
                best = &variant;
        }
        return best;
    }
}

ComputeShaderVariant& ComputeShader::GetCompatibleVariant(int renderer, int level)
{
    // Falling back to a lower level is allowed only for the running device. A request that names a
    // GL renderer itself gets the exact level or an empty variant.
    bool compatible = false;
    if (renderer == kRunningRenderer)
    {
        const GfxDevice* device = GetUncheckedGfxDevice();
        renderer = device != nullptr ? device->GetRenderer() : kGfxRendererNull;
        level = IsGLCoreFamily(renderer) ? int(GetGraphicsCaps().gles.featureLevel) : level;
        compatible = true;
    }
    // A stored variant wins over an empty one an earlier request added.
    if (ComputeShaderVariant* stored = MatchVariant(m_Variants, renderer, level, compatible))
        return *stored;
    if (ComputeShaderVariant* added = MatchVariant(m_AddedVariants, renderer, level, compatible))
        return *added;
    // Apart from the stored list, so that earlier answers stay where they are.
    m_AddedVariants.emplace_back();
    m_AddedVariants.back().targetRenderer = renderer;
    m_AddedVariants.back().targetLevel = level;
    return m_AddedVariants.back();
}

ComputeShaderVariant* ComputeShader::VariantAt(int index)
{
    if (index < 0 || index >= VariantCount())
        return nullptr;
    const int stored = int(m_Variants.size());
    // With two stored variants, indices 0 and 1 are the stored ones and 2 is the first added one.
    // IndexOfVariant numbers them the same way.
    return index < stored ? &m_Variants[size_t(index)] : &m_AddedVariants[size_t(index - stored)];
}

// Compares addresses, not contents: two empty variants would look alike, and the runtime data must
// refer to the very one it was made from. -1 means the reference came from neither list.
int ComputeShader::IndexOfVariant(const ComputeShaderVariant& variant) const
{
    for (size_t i = 0; i < m_Variants.size(); ++i)
        if (&m_Variants[i] == &variant)
            return int(i);
    for (size_t i = 0; i < m_AddedVariants.size(); ++i)
        if (&m_AddedVariants[i] == &variant)
            return int(m_Variants.size() + i);
    return -1;
}

uint32_t ComputeShader::GetConstantBufferCount()
{
    return Limited(GetRunningVariant().constantBuffers.size());
}

void ComputeShader::CreateRuntimeData()
{
    // The lookup may itself add an empty variant. Then there are no kernels and no constant
    // buffers, and the rest runs through with zero counts.
    ComputeShaderVariant& variant = GetRunningVariant();
    m_RuntimeVariant = IndexOfVariant(variant);
    const GfxDevice* running = GetUncheckedGfxDevice();
    // This has to come before the kernel loop: from here on the list holds only what the resolve
    // calls put in it, and the bind points, sizes and offsets below are taken from that result.
    if (running != nullptr && IsGLCoreFamily(running->GetRenderer()))
        variant.constantBuffers.clear();
    GfxDevice* device = GetGfxDevice();

    m_KernelCount = int(variant.kernels.size());
    m_RuntimeKernels.assign(size_t(m_KernelCount), KernelRuntime());
    bool clamped = false;
    for (int k = 0; k < m_KernelCount; ++k)
    {
        ComputeShaderKernel& kernel = variant.kernels[k];
        KernelRuntime& runtime = m_RuntimeKernels[k];
        if (device != nullptr)
        {
            runtime.program = device->CreateComputeProgram(kernel.code.data(), kernel.code.size());
            // Resolving receives the kernel and the constant-buffer list and may fill them in, so
            // it comes before the code below reads names, counts or bind points from either.
            device->ResolveComputeProgramResources(runtime.program, kernel, variant.constantBuffers, runtime.uniforms,
                                                   variant.resourcesResolved);
        }
        // -1 marks a buffer this kernel does not bind. Zero is a usable bind point, so the tables
        // cannot be left at their initial value; DispatchComputeShader tests for >= 0.
        for (int& bindPoint : runtime.cbBindPoints)
            bindPoint = -1;
        for (const ComputeShaderResource& cb : kernel.cbs)
        {
            // The slot is the buffer's position in the variant's list, the value is the kernel's
            // own bind point: a buffer at position 2 bound at 5 gives cbBindPoints[2] = 5. With
            // duplicate names the first one counts.
            for (size_t i = 0; i < variant.constantBuffers.size(); ++i)
            {
                if (variant.constantBuffers[i].name != cb.name)
                    continue;
                if (i < kMaxSlots)
                    runtime.cbBindPoints[i] = cb.bindPoint;
                break;
            }
        }
        runtime.textureCount = Limited(kernel.textures.size());
        for (uint32_t j = 0; j < runtime.textureCount; ++j)
        {
            runtime.textureBindPoints[j] = kernel.textures[j].bindPoint;
            runtime.textures[j] = TextureID();
            runtime.textureDims[j] = kTexDim2D;
        }
        runtime.samplerCount = Limited(kernel.builtinSamplers.size());
        // The sampler goes in the high half and the bind point in the low half: sampler 3 at bind
        // point 2 becomes 0x30002. A bind point outside 0 to 65535 would run into the sampler
        // bits.
        for (uint32_t j = 0; j < runtime.samplerCount; ++j)
            runtime.builtinSamplers[j] = (uint32_t(kernel.builtinSamplers[j].sampler) << 16) | uint32_t(kernel.builtinSamplers[j].bindPoint);
        runtime.inBufferCount = Limited(kernel.inBuffers.size());
        for (uint32_t j = 0; j < runtime.inBufferCount; ++j)
        {
            runtime.inBindPoints[j] = kernel.inBuffers[j].bindPoint;
            runtime.inCounters[j] = kernel.inBuffers[j].counter;
            runtime.inBuffers[j] = ComputeBufferID();
        }
        runtime.outBufferCount = Limited(kernel.outBuffers.size());
        for (uint32_t j = 0; j < runtime.outBufferCount; ++j)
        {
            runtime.outBindPoints[j] = uint32_t(kernel.outBuffers[j].bindPoint);
            runtime.outCounters[j] = kernel.outBuffers[j].counter;
            runtime.outBuffers[j] = ComputeBufferID();
            runtime.outTextures[j] = TextureID();
            runtime.outTextureDims[j] = kTexDim2D;
        }
        // Collected over all kernels, so a shader with several long lists logs one error after the
        // loops instead of one per list.
        clamped = clamped || kernel.textures.size() > kMaxSlots || kernel.builtinSamplers.size() > kMaxSlots ||
                  kernel.inBuffers.size() > kMaxSlots || kernel.outBuffers.size() > kMaxSlots;
    }

    const uint32_t cbCount = GetConstantBufferCount();
    m_CBCount = cbCount;
    clamped = clamped || variant.constantBuffers.size() > kMaxSlots;
    uint64_t total = 0;
    bool oversized = false;
    for (uint32_t i = 0; i < cbCount; ++i)
    {
        oversized = oversized || variant.constantBuffers[i].byteSize > kMaxConstantBufferSize;
        m_CBSizes[i] = ConstantBufferSize(variant.constantBuffers[i].byteSize);
        // Offsets are running sums: sizes 32, 16, 0 and 64 give offsets 0, 32, 48 and 48 and a
        // total of 112. Sixteen slots of at most 65536 bytes reach 1048576, so the 32-bit casts
        // lose nothing.
        m_CBOffsets[i] = uint32_t(total);
        total += m_CBSizes[i];
    }
    if (oversized)
        ErrorString(Format("Compute shader '%s' has a constant buffer larger than %d bytes; it holds no values",
                           GetName(), kMaxConstantBufferSize).c_str());
    m_CBDataSize = uint32_t(total);
    m_CBData = m_CBDataSize > 0 ? static_cast<uint8_t*>(NORVO_MALLOC(kMemShader, m_CBDataSize)) : nullptr;
    // Zeroed so that values nobody has set are sent as 0. A null block, from a zero total or a
    // failed allocation, is recorded as size 0, and SetValueParam then writes nothing.
    if (m_CBData != nullptr)
        std::memset(m_CBData, 0, m_CBDataSize);
    else
        m_CBDataSize = 0;
    m_CBDirtyMask = 0;
    if (clamped)
        ErrorString(Format("Compute shader '%s' lists more than %d constant buffers or kernel resources; only the first %d are used",
                           GetName(), int(kMaxSlots), int(kMaxSlots)).c_str());
    if (device != nullptr)
        device->CreateComputeConstantBuffers(cbCount, m_CBSizes, m_CBHandles);
}

void ComputeShader::DestroyRuntimeData()
{
    // The device half needs the program handles and both counts, which the memory half discards.
    DestroyRuntimeDataMainThread();
    DestroyRuntimeDataWorkerThread();
}

void ComputeShader::DestroyRuntimeDataMainThread()
{
    if (m_RuntimeKernels.empty() && m_CBData == nullptr)
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    for (int k = 0; k < m_KernelCount; ++k)
    {
        if (device != nullptr)
            device->DestroyComputeProgram(m_RuntimeKernels[k].program);
        m_RuntimeKernels[k].program.Reset();
        m_RuntimeKernels[k].uniforms.clear();
    }
    if (device != nullptr)
        device->DestroyComputeConstantBuffers(m_CBCount, m_CBHandles);
    for (ConstantBufferHandle& handle : m_CBHandles)
        handle.Reset();
}

void ComputeShader::DestroyRuntimeDataWorkerThread()
{
    // Swapping with an empty vector releases the allocation, which clear() would keep.
    std::vector<KernelRuntime>().swap(m_RuntimeKernels);
    if (m_CBData != nullptr)
        NORVO_FREE(kMemShader, m_CBData);
    m_KernelCount = 0;
    m_CBData = nullptr;
    m_CBDataSize = 0;
    m_CBDirtyMask = 0;
    m_CBCount = 0;
    m_RuntimeVariant = -1;
}

// The index also fits the runtime kernels, which are built in the same order. The -1 for an
// unknown name becomes 4294967295 when cast to unsigned, and the setters and DispatchComputeShader
// reject it as out of range.
int ComputeShader::FindKernel(const Prismal::FastPropertyName& name)
{
    const std::vector<ComputeShaderKernel>& kernels = GetRunningVariant().kernels;
    for (size_t k = 0; k < kernels.size(); ++k)
        if (kernels[k].name == name)
            return int(k);
    return -1;
}

// Searches the constant buffers first and stops at the first one that declares the name, whether
// or not the value fitted. Only a name found in none of them goes to the uniforms, and there to
// each kernel that has it.
void ComputeShader::SetValueParam(const Prismal::FastPropertyName& name, int byteCount, const void* data)
{
    ComputeShaderVariant* variant = GetRuntimeVariant();
    const uint32_t cbCount = variant != nullptr ? std::min<uint32_t>(m_CBCount, Limited(variant->constantBuffers.size())) : 0;
    for (uint32_t i = 0; i < cbCount; ++i)
    {
        for (const ComputeShaderParam& param : variant->constantBuffers[i].params)
        {
            if (param.name != name)
                continue;
            // Signed stored values: nothing lands outside the buffer's bytes.
            const int64_t end = int64_t(param.offset) + byteCount;
            // In a 32-byte buffer, 16 bytes at offset 16 end at 32 and are written; at offset 24
            // they end at 40 and are dropped. The 64-bit sum keeps a large offset from overflowing
            // into a small one.
            if (m_CBData != nullptr && data != nullptr && param.offset >= 0 && byteCount >= 0 && end <= int64_t(m_CBSizes[i]))
            {
                m_CBDirtyMask |= 1u << i;
                std::memcpy(m_CBData + m_CBOffsets[i] + param.offset, data, size_t(byteCount));
            }
            return;
        }
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || byteCount < 0)
        return;
    for (int k = 0; k < m_KernelCount; ++k)
        for (ComputeShaderParam& uniform : m_RuntimeKernels[k].uniforms)
            if (uniform.name == name)
                device->SetComputeUniform(m_RuntimeKernels[k].program, uniform, size_t(byteCount), data);
}

void ComputeShader::SetTextureParam(unsigned kernel, const Prismal::FastPropertyName& name, TextureID texture, TextureDimension dimension)
{
    ComputeShaderVariant* variant = GetRuntimeVariant();
    // Without runtime data the kernel count is 0, so this also keeps the setter from indexing an
    // empty table.
    if (kernel >= unsigned(m_KernelCount) || variant == nullptr || kernel >= variant->kernels.size())
        return;
    const ComputeShaderKernel& serialized = variant->kernels[kernel];
    KernelRuntime& runtime = m_RuntimeKernels[kernel];
    for (uint32_t j = 0; j < runtime.textureCount; ++j)
    {
        if (serialized.textures[j].name != name)
            continue;
        runtime.textures[j] = texture;
        runtime.textureDims[j] = dimension;
    }
    for (uint32_t j = 0; j < runtime.outBufferCount; ++j)
    {
        if (serialized.outBuffers[j].name != name)
            continue;
        runtime.outTextures[j] = texture;
        runtime.outTextureDims[j] = dimension;
        // Bind point 2 becomes 0x80000002, which tells the device to take the texture of this slot
        // and not the buffer. Setting it twice changes nothing.
        runtime.outBindPoints[j] |= kOutTextureBit;
        break;
    }
}

void ComputeShader::SetBufferParam(unsigned kernel, const Prismal::FastPropertyName& name, ComputeBufferID buffer)
{
    ComputeShaderVariant* variant = GetRuntimeVariant();
    if (kernel >= unsigned(m_KernelCount) || variant == nullptr || kernel >= variant->kernels.size())
        return;
    const ComputeShaderKernel& serialized = variant->kernels[kernel];
    KernelRuntime& runtime = m_RuntimeKernels[kernel];
    for (uint32_t j = 0; j < runtime.inBufferCount; ++j)
    {
        if (serialized.inBuffers[j].name != name)
            continue;
        runtime.inBuffers[j] = buffer;
        break;
    }
    for (uint32_t j = 0; j < runtime.outBufferCount; ++j)
    {
        if (serialized.outBuffers[j].name != name)
            continue;
        runtime.outBuffers[j] = buffer;
        // Whichever setter ran last decides what the slot is. The texture ID stays behind in
        // outTextures, but with the bit cleared the slot counts as a buffer.
        runtime.outBindPoints[j] &= ~kOutTextureBit;
        break;
    }
}

void ComputeShader::DispatchComputeShader(unsigned kernel, int groupsX, int groupsY, int groupsZ)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
    {
        ErrorString("Platform does not support compute shaders");
        return;
    }
    if (kernel >= unsigned(m_KernelCount))
        return;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    ScopedGPUSection section(0);
    PROFILER_AUTO_OBJECT(gDispatchProfile, this);
    KernelRuntime& runtime = m_RuntimeKernels[kernel];
    const uint32_t cbCount = m_CBCount;
    // The whole dirty mask goes out with this kernel's bind points. If buffers 0 and 1 are dirty,
    // mask 3, and the kernel binds only buffer 1, the loop at the end leaves mask 1.
    device->UpdateComputeConstantBuffers(cbCount, m_CBHandles, m_CBDirtyMask, m_CBDataSize, m_CBData, m_CBSizes, m_CBOffsets,
                                         runtime.cbBindPoints);
    // Bindings are kept per kernel and sent in full on each dispatch, so switching between kernels
    // needs no rebinding by the caller.
    device->UpdateComputeResources(runtime.textureCount, runtime.textures, runtime.textureDims, runtime.textureBindPoints,
                                   runtime.samplerCount, runtime.builtinSamplers, runtime.inBufferCount, runtime.inBuffers,
                                   runtime.inBindPoints, runtime.inCounters, runtime.outBufferCount, runtime.outBuffers,
                                   runtime.outTextures, runtime.outTextureDims, runtime.outBindPoints, runtime.outCounters);
    device->DispatchComputeProgram(runtime.program, uint32_t(groupsX), uint32_t(groupsY), uint32_t(groupsZ));
    gpu_time_sample();
    // Buffers this kernel does not bind were not sent and stay dirty.
    for (uint32_t i = 0; i < cbCount; ++i)
        if (runtime.cbBindPoints[i] >= 0)
            m_CBDirtyMask &= ~(1u << i);
}
