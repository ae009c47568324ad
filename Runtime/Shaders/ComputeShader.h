#pragma once
// The compute shader asset: precompiled kernels for each back end the game
// was built for. It picks the variant of the running device, creates one
// device program per kernel and the constant buffers, keeps the constant
// values in CPU memory and the per-kernel texture and buffer bindings, and
// dispatches kernels.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/ComputeShaderRecords.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class ComputeShaderVariant
{
public:
    DECLARE_SERIALIZE_NO_PPTR(ComputeShaderVariant)
    int targetRenderer = 0;
    int targetLevel = 0;
    std::vector<ComputeShaderKernel> kernels;
    std::vector<ComputeShaderCB> constantBuffers;
    bool resourcesResolved = false;
};

class ComputeShader : public NamedObject
{
    DECLARE_OBJECT_CLASS(ComputeShader, NamedObject, 72)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Every binding table and the constant-buffer tables have this many slots.
    enum { kMaxSlots = 16 };
    // As a renderer: the running device.
    enum { kRunningRenderer = kGfxRendererCount };
    // Marks an out slot that holds a texture rather than a buffer.
    static constexpr uint32_t kOutTextureBit = 0x80000000u;

    struct KernelRuntime
    {
        ComputeProgramHandle program;
        int cbBindPoints[kMaxSlots];
        int textureBindPoints[kMaxSlots];
        TextureID textures[kMaxSlots];
        TextureDimension textureDims[kMaxSlots];
        uint32_t builtinSamplers[kMaxSlots];
        int inBindPoints[kMaxSlots];
        ComputeBufferCounter inCounters[kMaxSlots];
        ComputeBufferID inBuffers[kMaxSlots];
        uint32_t outBindPoints[kMaxSlots];
        ComputeBufferCounter outCounters[kMaxSlots];
        ComputeBufferID outBuffers[kMaxSlots];
        TextureID outTextures[kMaxSlots];
        TextureDimension outTextureDims[kMaxSlots];
        std::vector<ComputeShaderParam> uniforms;
        // The serialized list lengths, limited to the tables.
        uint32_t textureCount, samplerCount, inBufferCount, outBufferCount;
    };

    ComputeShader(MemLabelId label, ObjectCreationMode mode);
    ~ComputeShader() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void ThreadedCleanup();

    void CreateRuntimeData();
    void DestroyRuntimeData();
    void DestroyRuntimeDataMainThread();
    void DestroyRuntimeDataWorkerThread();

    // Never fails: without a match an empty variant is added and returned.
    // The reference stays valid until the stored variants are read again.
    ComputeShaderVariant& GetCompatibleVariant(int renderer, int level);
    std::vector<ComputeShaderKernel>& GetKernels(int renderer, int level) { return GetCompatibleVariant(renderer, level).kernels; }
    std::vector<ComputeShaderCB>& GetConstantBuffers(int renderer, int level)
    {
        return GetCompatibleVariant(renderer, level).constantBuffers;
    }
    bool HasStaticallyResolvedResources(int renderer, int level) { return GetCompatibleVariant(renderer, level).resourcesResolved; }

    int FindKernel(const Prismal::FastPropertyName& name);
    void SetValueParam(const Prismal::FastPropertyName& name, int byteCount, const void* data);
    void SetTextureParam(unsigned kernel, const Prismal::FastPropertyName& name, TextureID texture, TextureDimension dimension);
    void SetBufferParam(unsigned kernel, const Prismal::FastPropertyName& name, ComputeBufferID buffer);
    void DispatchComputeShader(unsigned kernel, int groupsX, int groupsY, int groupsZ);

    std::vector<ComputeShaderVariant>& GetVariants() { return m_Variants; }
    int GetKernelCount() const { return m_KernelCount; }
    const KernelRuntime* GetKernelRuntime(int kernel) const { return kernel >= 0 && kernel < m_KernelCount ? &m_RuntimeKernels[kernel] : nullptr; }
    const uint8_t* GetConstantData() const { return m_CBData; }
    uint32_t GetConstantDataSize() const { return m_CBDataSize; }
    uint32_t GetDirtyMask() const { return m_CBDirtyMask; }

private:
    ComputeShaderVariant& GetRunningVariant() { return GetCompatibleVariant(kRunningRenderer, 0); }
    // The variant's constant buffers that fit the tables.
    uint32_t GetConstantBufferCount();
    // What the runtime data was made for; cleaning up never looks the variant up again.
    uint32_t m_CBCount = 0;
    // The variant the runtime data was made from; -1 without runtime data.
    int m_RuntimeVariant = -1;
    ComputeShaderVariant* GetRuntimeVariant() { return VariantAt(m_RuntimeVariant); }
    // The stored variants, then the empty ones requests added; null past them.
    int VariantCount() const { return int(m_Variants.size() + m_AddedVariants.size()); }
    ComputeShaderVariant* VariantAt(int index);
    int IndexOfVariant(const ComputeShaderVariant& variant) const;

    std::vector<ComputeShaderVariant> m_Variants;
    // Apart from the stored list, and never moved: callers keep the
    // references handed out while later requests add more.
    std::deque<ComputeShaderVariant> m_AddedVariants;
    std::vector<KernelRuntime> m_RuntimeKernels;
    int m_KernelCount = 0;
    uint8_t* m_CBData = nullptr;
    uint32_t m_CBDataSize = 0;
    uint32_t m_CBDirtyMask = 0;
    uint32_t m_CBOffsets[kMaxSlots] = {};
    uint32_t m_CBSizes[kMaxSlots] = {};
    ConstantBufferHandle m_CBHandles[kMaxSlots] = {};
};

void RegisterClass_ComputeShader();
