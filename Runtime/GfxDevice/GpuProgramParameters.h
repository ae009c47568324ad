#pragma once
// The parameter table of one GPU program: which uniforms, textures and
// buffers it reads, and the packing of their current values into the byte
// block the back end applies. The block format is fixed: it travels to the
// render thread unchanged.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/PropertyNamesSet.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class GfxDevice;
class ShaderPropertySheet;

// Where a packed value lies, so a recorded display list can be refreshed.
struct GfxPatch
{
    int32_t source;
    int32_t name;
    int32_t offset;
    int32_t textureUnit;
    int32_t samplerUnit;
};
static_assert(sizeof(GfxPatch) == 20, "patch records are 20 bytes");

struct GfxPatchInfo
{
    dynamic_array<GfxPatch> floats;
    dynamic_array<GfxPatch> vectors;
    dynamic_array<GfxPatch> matrices;
    dynamic_array<GfxPatch> textures;
    dynamic_array<GfxPatch> buffers;

    void Reset();
};

class GpuProgramParameters
{
public:
    typedef Prismal::FastPropertyName FastPropertyName;

    struct ValueParameter
    {
        FastPropertyName m_Name;
        int32_t m_Index = -1;
        int32_t m_ArraySize = 1;
        ShaderParamType m_Type = kShaderParamFloat;
        uint8_t m_RowCount = 1;
        uint8_t m_ColCount = 1;
        bool m_IsMatrix = false;
    };

    // Position in its list in the high 16 bits, constant-buffer index in the
    // low 16 (0xFFFF: the program's own list).
    struct NameToValueIndex
    {
        FastPropertyName m_Name;
        uint32_t m_Index = 0;
    };

    struct TextureParameter
    {
        FastPropertyName m_Name;
        int32_t m_Index = -1;
        int32_t m_SamplerIndex = -1;
        TextureDimension m_Dim = kTexDimNone;
    };

    struct BufferParameter
    {
        FastPropertyName m_Name;
        int32_t m_Index = -1;
        int32_t m_ExtraA = -1;
        int32_t m_ExtraB = -1;
    };

    // An image the program stores into, at the unit it declares.
    struct ImageParameter
    {
        FastPropertyName m_Name;
        int32_t m_Binding = -1;
    };

    typedef dynamic_array<ValueParameter> ValueParameterArray;

    struct ConstantBuffer
    {
        FastPropertyName m_Name;
        ValueParameterArray m_ValueParams;
        int32_t m_Size = 0;
        int32_t m_BindIndex = -1;
    };

    enum Status
    {
        kStatusEmpty = 0,
        kStatusChanged = 1,
        kStatusReady = 2,
    };

    // The name index holds 16 bits of each: longer lists are refused.
    enum : uint32_t
    {
        kMaxParamsPerList = 0x10000,
        kOwnListIndex = 0xFFFF,
        kMaxConstantBuffers = 0xFFFF,
        kMaxBufferBinding = 0x10000,
    };

    GpuProgramParameters();

    // A negative constantBuffer adds to the program's own list.
    void AddVectorParam(int index, ShaderParamType type, int columns, const char* name, int constantBuffer,
                        PropertyNamesSet* names);
    // Built-in instance matrices are recorded in the built-in indices instead.
    void AddMatrixParam(int index, ShaderParamType type, const char* name, int rows, int columns, int constantBuffer,
                        PropertyNamesSet* names);
    void AddTextureParam(int index, int samplerIndex, const char* name, TextureDimension dim, PropertyNamesSet* names);
    // On the OpenGL core family the buffer list is indexed by binding.
    void AddBufferParam(int index, const char* name, PropertyNamesSet* names, int extraA, int extraB);
    void AddImageParam(int binding, const char* name, PropertyNamesSet* names);
    void AddValueParam(const ValueParameter& param);
    void AddTextureParam(const TextureParameter& param);
    // The new buffer's index, or -1 when the table has no room for it.
    int AddConstantBuffer(const char* name, int size, int bindIndex);

    void MakeReady();
    const ValueParameterArray& GetValueParams();
    const ValueParameterArray& GetValueParamsUnchecked() const { return m_ValueParams; }
    const dynamic_array<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const dynamic_array<ImageParameter>& GetImageParams() const { return m_ImageParams; }
    const dynamic_array<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const dynamic_array<NameToValueIndex>& GetNameIndex() const { return m_NamedParams; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
    Status GetStatus() const { return m_Status; }

    // constantBuffer (when given) receives the buffer index, -1 for the own list.
    const ValueParameter* FindParam(FastPropertyName name, int* constantBuffer = nullptr);
    const TextureParameter* FindTextureParam(FastPropertyName name, TextureDimension dim) const;

    // Appends one block with the full values of every parameter.
    void PrepareValues(const ShaderPropertySheet* localProps, const ShaderPropertySheet* globalProps,
                       dynamic_array<uint8_t>& buffer, size_t baseOffset = 0, GfxPatchInfo* patches = nullptr,
                       bool* usesMissingTexture = nullptr);
    // Appends a block with only the values sheet itself holds.
    void PrepareOverridingValues(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& buffer);

private:
    ValueParameterArray* ListFor(int constantBuffer);
    bool AppendValue(ValueParameterArray& list, const ValueParameter& param);
    void NoteName(FastPropertyName name, PropertyNamesSet* names);
    void PrepareSection(const ValueParameterArray& params, const ShaderPropertySheet* localProps,
                        const ShaderPropertySheet* globalProps, dynamic_array<uint8_t>& buffer, size_t baseOffset,
                        GfxPatchInfo* patches);
    void PrepareOverridingSection(const ValueParameterArray& params, const ShaderPropertySheet& sheet,
                                  dynamic_array<uint8_t>& buffer);

    ValueParameterArray m_ValueParams;
    dynamic_array<NameToValueIndex> m_NamedParams;
    dynamic_array<TextureParameter> m_TextureParams;
    dynamic_array<BufferParameter> m_BufferParams;
    dynamic_array<ImageParameter> m_ImageParams;
    dynamic_array<ConstantBuffer> m_ConstantBuffers;
    dynamic_array<int32_t> m_ExtraParams;
    dynamic_array<int32_t> m_AtomicCounterBuffers;
    BuiltinShaderParamIndices m_BuiltinParams;
    Status m_Status;
};

static_assert(sizeof(GpuProgramParameters::ValueParameter) == 20, "value parameters are 20 bytes");
static_assert(sizeof(GpuProgramParameters::NameToValueIndex) == 8, "name-index entries are 8 bytes");
static_assert(sizeof(GpuProgramParameters::TextureParameter) == 16, "texture parameters are 16 bytes");
static_assert(sizeof(GpuProgramParameters::BufferParameter) == 16, "buffer parameters are 16 bytes");

// Binds the texture section of a block on the device; returns the position
// just after it.
const uint8_t* SetTextureParametersOnGfxDevice(const uint8_t* section, GfxDevice& device, ShaderType stage,
                                               const GpuProgramParameters& params);
