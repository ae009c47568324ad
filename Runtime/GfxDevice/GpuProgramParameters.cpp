/*
 * Collects the parameters a GPU program declares, then packs their current values from property
 * sheets into one byte block. The Add methods fill a list of loose values, lists per constant
 * buffer, and texture, buffer and image lists; adding a value, texture or constant buffer marks
 * the table changed. MakeReady then sorts the value lists by name and rebuilds the name index,
 * which lookups and packing depend on. A full block holds the loose values, one section per
 * constant buffer, the textures and the buffers. While packing, PrepareValues can also record
 * where values lie that may need refreshing later.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>

// PrepareValues appends to these lists and does not clear them, so a patch set reused for another
// block needs this first; otherwise offsets of the earlier block stay in it.
void GfxPatchInfo::Reset()
{
    floats.clear();
    vectors.clear();
    matrices.clear();
    textures.clear();
    buffers.clear();
}

namespace
{
    typedef GpuProgramParameters::ValueParameter ValueParameter;

    // Values are packed for every pass set-up, often into a fresh buffer:
    // it grows by doubling, not by one value at a time. Inlined, each
    // call's size is a constant and its copy a few moves.
    [[gnu::always_inline]] inline void AppendBytes(dynamic_array<uint8_t>& buffer, const void* data, size_t size)
    {
        // The old size is kept as an offset because the resize may move the storage. For the same
        // reason data must not point into the buffer itself.
        const size_t at = buffer.size();
        buffer.resize_uninitialized(at + size, true);
        memcpy(buffer.data() + at, data, size);
    }

    [[gnu::always_inline]] inline void AppendInt(dynamic_array<uint8_t>& buffer, int32_t value)
    {
        AppendBytes(buffer, &value, sizeof(value));
    }

    // A value's position, then its bytes, in one growth of the buffer.
    [[gnu::always_inline]] inline void AppendPositioned(dynamic_array<uint8_t>& buffer, int32_t position,
                                                        const void* data, size_t size)
    {
        const size_t at = buffer.size();
        buffer.resize_uninitialized(at + sizeof(position) + size, true);
        memcpy(buffer.data() + at, &position, sizeof(position));
        memcpy(buffer.data() + at + sizeof(position), data, size);
    }

    // Arrays share the matrix form: a one-column parameter with m_ArraySize 2 is looked up as a
    // matrix and takes 64 bytes. AddVectorParam and AddMatrixParam set the size to 1, so arrays
    // arrive through AddValueParam.
    bool IsMatrixLike(const ValueParameter& param) { return param.m_IsMatrix || param.m_ArraySize > 1; }

    // Global, built-in and not-found values can change after recording;
    // local and unnamed ones cannot.
    bool NeedsPatch(const shaderprops::PropertyLocation& location)
    {
        return location.source == shaderprops::kSourceGlobalSheet || location.source == shaderprops::kSourceBuiltin ||
               location.source == shaderprops::kSourceNotFound;
    }

    // A source of -1 marks a value found nowhere when the block was packed. Otherwise source is
    // the index the lookup reported. The units stay 0 for values and buffers; texture patches are
    // built in PrepareValues instead.
    void AddPatch(dynamic_array<GfxPatch>& list, const shaderprops::PropertyLocation& location,
                  Prismal::FastPropertyName name, size_t offset, int32_t textureUnit = 0, int32_t samplerUnit = 0)
    {
        const int32_t source = location.source == shaderprops::kSourceNotFound ? -1 : location.index;
        list.push_back({source, name.index, int32_t(offset), textureUnit, samplerUnit});
    }

    // Without a device the answer is false, so AddBufferParam then appends in order of arrival.
    bool IsOpenGLCoreFamilyDevice()
    {
        const GfxDevice* device = GetGfxDevice();
        if (device == nullptr)
            return false;
        const GfxDeviceRenderer renderer = device->GetRenderer();
        return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
               renderer == kGfxRendererOpenGLCore;
    }
}

// An empty table counts as consistent: MakeReady returns at once for it, and lookups search an
// empty index.
GpuProgramParameters::GpuProgramParameters() : m_Status(kStatusEmpty)
{
}

// The returned pointer leads into m_ConstantBuffers, so it holds only until another constant
// buffer is added. Callers use it at once.
GpuProgramParameters::ValueParameterArray* GpuProgramParameters::ListFor(int constantBuffer)
{
    if (constantBuffer < 0)
        return &m_ValueParams;
    // With two buffers, 0 and 1 pass and 2 is refused. The null result makes the Add methods drop
    // the parameter without touching the table.
    if ((size_t)constantBuffer >= m_ConstantBuffers.size())
    {
        ErrorString(Format("Shader parameter refers to constant buffer %d, but the program has %d", constantBuffer,
                           (int)m_ConstantBuffers.size()));
        return nullptr;
    }
    return &m_ConstantBuffers[constantBuffer].m_ValueParams;
}

// The limit keeps positions at 0 to 65535, which is what 16 bits of the name index can hold. Any
// successful append may break the sort order, hence the changed status. False tells the caller not
// to note the name either.
bool GpuProgramParameters::AppendValue(ValueParameterArray& list, const ValueParameter& param)
{
    if (list.size() >= kMaxParamsPerList)
    {
        ErrorString(Format("Too many shader parameters in one list (at most %u): '%s' is ignored",
                           (unsigned)kMaxParamsPerList, param.m_Name.GetName()));
        return false;
    }
    list.push_back(param);
    m_Status = kStatusChanged;
    return true;
}

// Callers that do not collect names pass null. Built-in names are left out, so the set gathers
// only those a property sheet would be asked for by the program's own naming.
void GpuProgramParameters::NoteName(FastPropertyName name, PropertyNamesSet* names)
{
    if (names != nullptr && name.IsValid() && !name.IsBuiltin())
        names->Insert(name.index);
}

void GpuProgramParameters::AddVectorParam(int index, ShaderParamType type, int columns, const char* name,
                                          int constantBuffer, PropertyNamesSet* names)
{
    ValueParameterArray* list = ListFor(constantBuffer);
    if (list == nullptr)
        return;
    ValueParameter param;
    param.m_Name = Prismal::MakeFastPropertyName(name);
    param.m_Index = index;
    param.m_ArraySize = 1;
    param.m_Type = type;
    param.m_RowCount = 1;
    param.m_ColCount = (uint8_t)columns;
    param.m_IsMatrix = false;
    if (AppendValue(*list, param))
        NoteName(param.m_Name, names);
}

// A matrix goes one of two ways: a recognised built-in one is recorded in m_BuiltinParams with its
// constant-buffer key, and the rest join a value list like vectors. The list is checked first, so
// a bad buffer index is refused for both.
void GpuProgramParameters::AddMatrixParam(int index, ShaderParamType type, const char* name, int rows, int columns,
                                          int constantBuffer, PropertyNamesSet* names)
{
    ValueParameterArray* list = ListFor(constantBuffer);
    if (list == nullptr)
        return;
    int cbKey = 0;
    if (constantBuffer >= 0)
    {
        const ConstantBuffer& cb = m_ConstantBuffers[constantBuffer];
        // The key joins the buffer's size and its name index: size 64 and name index 5 give 64 <<
        // 16 | 5 = 0x400005. Shifting as unsigned avoids signed overflow for sizes from 0x8000 up.
        // The program's own list uses key 0.
        cbKey = int(uint32_t(cb.m_Size) << 16 | uint32_t(cb.m_Name.index));
    }
    // A matrix taken here enters no value list, so FindParam does not find it, the packed block
    // has no entry for it, and its name is not noted.
    if (m_BuiltinParams.CheckMatrixParam(name, index, rows, columns, cbKey))
    {
        m_Status = kStatusChanged;
        return;
    }
    ValueParameter param;
    param.m_Name = Prismal::MakeFastPropertyName(name);
    param.m_Index = index;
    param.m_ArraySize = 1;
    param.m_Type = type;
    param.m_RowCount = (uint8_t)rows;
    param.m_ColCount = (uint8_t)columns;
    param.m_IsMatrix = true;
    if (AppendValue(*list, param))
        NoteName(param.m_Name, names);
}

void GpuProgramParameters::AddTextureParam(int index, int samplerIndex, const char* name, TextureDimension dim,
                                           PropertyNamesSet* names)
{
    TextureParameter param;
    param.m_Name = Prismal::MakeFastPropertyName(name);
    param.m_Index = index;
    param.m_SamplerIndex = samplerIndex;
    param.m_Dim = dim;
    AddTextureParam(param);
    NoteName(param.m_Name, names);
}

void GpuProgramParameters::AddTextureParam(const TextureParameter& param)
{
    m_TextureParams.push_back(param);
    m_Status = kStatusChanged;
}

// The caller fills in the whole record, including an array size the other Add methods cannot
// express. Its name is not noted in any set.
void GpuProgramParameters::AddValueParam(const ValueParameter& param)
{
    AppendValue(m_ValueParams, param);
}

void GpuProgramParameters::AddBufferParam(int index, const char* name, PropertyNamesSet* names, int extraA,
                                          int extraB)
{
    BufferParameter param;
    param.m_Name = Prismal::MakeFastPropertyName(name);
    param.m_Index = index;
    param.m_ExtraA = extraA;
    param.m_ExtraB = extraB;
    // On this family the position in the list is the binding itself, and PrepareValues writes that
    // position before the buffer's ID. Elsewhere the position is only the order of arrival.
    if (IsOpenGLCoreFamilyDevice())
    {
        // The binding comes from shader data: never grow the list to it
        // unchecked.
        if (index < 0 || (uint32_t)index >= kMaxBufferBinding)
        {
            ErrorString(Format("Shader buffer '%s' has an invalid binding %d", param.m_Name.GetName(), index));
            return;
        }
        // Gaps are filled with nameless placeholders: binding 3 on an empty list leaves 0 to 2 as
        // placeholders and the parameter at 3. A later buffer with a lower binding replaces its
        // placeholder, and one with a binding already in use replaces the earlier parameter.
        BufferParameter empty;
        empty.m_Index = 0;
        while (m_BufferParams.size() <= (size_t)index)
            m_BufferParams.push_back(empty);
        m_BufferParams[index] = param;
    }
    else
    {
        // Here the binding is stored as given, without a range check, because it does not decide
        // the size of the list.
        m_BufferParams.push_back(param);
    }
    NoteName(param.m_Name, names);
}

// Images are only kept for GetImageParams: neither packing method writes them, and the name index
// does not cover them, so the status stays as it is.
void GpuProgramParameters::AddImageParam(int binding, const char* name, PropertyNamesSet* names)
{
    ImageParameter param;
    param.m_Name = Prismal::MakeFastPropertyName(name);
    param.m_Binding = binding;
    m_ImageParams.push_back(param);
    NoteName(param.m_Name, names);
}

// The result is the index to pass as constantBuffer when adding the buffer's parameters. Indices
// end at 0xFFFE, which keeps 0xFFFF free to mean the program's own list in the name index.
int GpuProgramParameters::AddConstantBuffer(const char* name, int size, int bindIndex)
{
    if (m_ConstantBuffers.size() >= kMaxConstantBuffers)
    {
        ErrorString(Format("Too many constant buffers in one program (at most %u)", (unsigned)kMaxConstantBuffers));
        return -1;
    }
    ConstantBuffer cb;
    cb.m_Name = Prismal::MakeFastPropertyName(name);
    cb.m_Size = size;
    cb.m_BindIndex = bindIndex;
    m_ConstantBuffers.push_back(std::move(cb));
    m_Status = kStatusChanged;
    return int(m_ConstantBuffers.size() - 1);
}

// Sorting happens in place, so positions and pointers taken from the lists before a change may
// refer to other parameters afterwards. A packed block names its values by these sorted positions,
// so adding a value parameter later can make an older block's positions stale.
void GpuProgramParameters::MakeReady()
{
    if (m_Status != kStatusChanged)
        return;
    m_NamedParams.clear();
    auto byName = [](const ValueParameter& a, const ValueParameter& b) { return a.m_Name.index < b.m_Name.index; };
    // Each list is sorted before its positions are recorded, since sorting afterwards would
    // invalidate them. The second entry of the own list is stored as 1 << 16 | 0xFFFF = 0x1FFFF,
    // the third of constant buffer 0 as 0x20000.
    auto addList = [this, &byName](ValueParameterArray& list, uint32_t bufferIndex) {
        std::stable_sort(list.begin(), list.end(), byName);
        for (size_t position = 0; position < list.size(); ++position)
            m_NamedParams.push_back({list[position].m_Name, uint32_t(position) << 16 | bufferIndex});
    };
    addList(m_ValueParams, kOwnListIndex);
    for (size_t cb = 0; cb < m_ConstantBuffers.size(); ++cb)
        addList(m_ConstantBuffers[cb].m_ValueParams, uint32_t(cb));
    // Entries were added with the own list first and then the buffers in order. The stable sort
    // keeps that order among equal names, so a lookup prefers the own list, then the lowest
    // buffer.
    std::stable_sort(m_NamedParams.begin(), m_NamedParams.end(),
                     [](const NameToValueIndex& a, const NameToValueIndex& b) { return a.m_Name.index < b.m_Name.index; });
    m_Status = kStatusReady;
}

const GpuProgramParameters::ValueParameterArray& GpuProgramParameters::GetValueParams()
{
    MakeReady();
    return m_ValueParams;
}

// The pointer leads into a parameter list and holds until parameters or constant buffers are
// added.
const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindParam(FastPropertyName name, int* constantBuffer)
{
    MakeReady();
    auto found = std::lower_bound(m_NamedParams.begin(), m_NamedParams.end(), name.index,
                                  [](const NameToValueIndex& entry, int32_t key) { return entry.m_Name.index < key; });
    // The binary search stops at the first name not less than the wanted one, which may be a
    // different, greater name, so equality is tested separately.
    if (found == m_NamedParams.end() || found->m_Name != name)
    {
        if (constantBuffer != nullptr)
            *constantBuffer = -1;
        return nullptr;
    }
    const uint32_t position = found->m_Index >> 16;
    const uint32_t bufferIndex = found->m_Index & 0xFFFF;
    if (constantBuffer != nullptr)
        *constantBuffer = bufferIndex == kOwnListIndex ? -1 : int(bufferIndex);
    const ValueParameterArray& list =
        bufferIndex == kOwnListIndex ? m_ValueParams : m_ConstantBuffers[bufferIndex].m_ValueParams;
    return &list[position];
}

// Textures are searched in order of addition, as they have no name index. One name may occur with
// several dimensions; the dimension must be equal, and kTexDimAny matches only a parameter
// declared with it.
const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(FastPropertyName name,
                                                                                   TextureDimension dim) const
{
    for (const TextureParameter& param : m_TextureParams)
        if (param.m_Name == name && param.m_Dim == dim)
            return &param;
    return nullptr;
}

// Packs one list as pairs of position and value, closed by -1. A value found in neither sheet
// still gets an entry, so the length of a section depends on the parameters and not on the sheets.
void GpuProgramParameters::PrepareSection(const ValueParameterArray& params, const ShaderPropertySheet* localProps,
                                          const ShaderPropertySheet* globalProps, dynamic_array<uint8_t>& buffer,
                                          size_t baseOffset, GfxPatchInfo* patches)
{
    const BuiltinShaderParamValues& builtins = shaderprops::CurrentBuiltinValues();
    for (size_t position = 0; position < params.size(); ++position)
    {
        const ValueParameter& param = params[position];
        // Computed before the append, so it steps over the position that comes first. With an
        // empty buffer and a baseOffset of 100, the first value lies at 104.
        const size_t valueOffset = buffer.size() + sizeof(int32_t) + baseOffset;
        shaderprops::PropertyLocation location;
        dynamic_array<GfxPatch>* patchList = nullptr;
        // This test must come before the column count, or a one-column array would be packed as a
        // single float.
        if (IsMatrixLike(param))
        {
            Matrix4x4f value = shaderprops::GetMatrix(localProps, globalProps, param.m_Name, location, &builtins);
            // The lookup answers identity for a missing matrix; the packed block holds zeros for it.
            if (location.source == shaderprops::kSourceNotFound)
                memset(value.m_Data, 0, sizeof(value.m_Data));
            AppendPositioned(buffer, int32_t(position), value.m_Data, sizeof(value.m_Data));
            patchList = patches != nullptr ? &patches->matrices : nullptr;
        }
        else if (param.m_ColCount == 1)
        {
            // A float is padded to four words, so floats and vectors both take 4 + 16 bytes and a
            // reader needs to tell only two sizes apart.
            const float value[4] = {shaderprops::GetFloat(localProps, globalProps, param.m_Name, location, &builtins),
                                    0, 0, 0};
            AppendPositioned(buffer, int32_t(position), value, sizeof(value));
            patchList = patches != nullptr ? &patches->floats : nullptr;
        }
        else
        {
            const Vector4f value = shaderprops::GetVector(localProps, globalProps, param.m_Name, location, &builtins);
            const float words[4] = {value.x, value.y, value.z, value.w};
            AppendPositioned(buffer, int32_t(position), words, sizeof(words));
            patchList = patches != nullptr ? &patches->vectors : nullptr;
        }
        if (patchList != nullptr && NeedsPatch(location))
            AddPatch(*patchList, location, param.m_Name, valueOffset);
    }
    // Positions are not negative, so -1 cannot be mistaken for one. An empty list writes it too,
    // which lets a reader match sections to constant buffers by counting.
    AppendInt(buffer, -1);
}

void GpuProgramParameters::PrepareValues(const ShaderPropertySheet* localProps, const ShaderPropertySheet* globalProps,
                                         dynamic_array<uint8_t>& buffer, size_t baseOffset, GfxPatchInfo* patches,
                                         bool* usesMissingTexture)
{
    // Must come before packing, because the positions written below are those of the sorted lists.
    MakeReady();
    // At most a matrix per value, plus the indices and end marks: the
    // buffer grows at most once here, by doubling when it collects the
    // values of many calls.
    size_t valueCount = m_ValueParams.size();
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        valueCount += cb.m_ValueParams.size();
    // The three extra integers are the own list's end mark, the texture count and the block's end
    // mark. One vector in one constant buffer reserves 68 + 16 = 84 bytes and uses 36, as each
    // value is counted as a matrix.
    const size_t needed = buffer.size() + valueCount * (sizeof(int32_t) + sizeof(Matrix4x4f)) +
                          (m_ConstantBuffers.size() + 3) * sizeof(int32_t) +
                          m_TextureParams.size() * sizeof(GfxTextureParam) + m_BufferParams.size() * 2 * sizeof(int32_t);
    if (needed > buffer.capacity())
        buffer.reserve(std::max(needed, buffer.capacity() * 2));
    PrepareSection(m_ValueParams, localProps, globalProps, buffer, baseOffset, patches);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        PrepareSection(cb.m_ValueParams, localProps, globalProps, buffer, baseOffset, patches);

    // Every texture parameter gets an entry, found or not, so the count can be written up front.
    AppendInt(buffer, int32_t(m_TextureParams.size()));
    for (const TextureParameter& param : m_TextureParams)
    {
        // Texture patches point at the start of the entry, as there is no position before it to
        // step over.
        const size_t entryOffset = buffer.size() + baseOffset;
        shaderprops::PropertyLocation location;
        const Prismal::TexEnv texEnv =
            shaderprops::GetTexEnv(localProps, globalProps, param.m_Name, param.m_Dim, location);
        GfxTextureParam entry;
        texEnv.PrepareData(param.m_Index, param.m_SamplerIndex, &entry);
        AppendBytes(buffer, &entry, sizeof(entry));
        if (patches == nullptr)
            continue;
        // For a built-in texture the patch's name field holds the built-in index with a tag in
        // place of a property name. A texture found nowhere gets no patch and only raises the
        // flag. The flag is not cleared here, so the caller sets it to false first, and it is
        // raised only when patches are recorded.
        if (location.source == shaderprops::kSourceGlobalSheet)
            patches->textures.push_back({location.index, param.m_Name.index, int32_t(entryOffset), param.m_Index,
                                         param.m_SamplerIndex});
        else if (location.source == shaderprops::kSourceBuiltin)
            patches->textures.push_back({location.index, int32_t(uint32_t(location.index) | kBuiltinTexEnvTag),
                                         int32_t(entryOffset), param.m_Index, param.m_SamplerIndex});
        else if (location.source == shaderprops::kSourceNotFound && usesMissingTexture != nullptr)
            *usesMissingTexture = true;
    }

    for (size_t position = 0; position < m_BufferParams.size(); ++position)
    {
        const BufferParameter& param = m_BufferParams[position];
        AppendInt(buffer, int32_t(position));
        // Taken after the position was appended, so unlike the offset in PrepareSection it needs
        // no extra four bytes.
        const size_t valueOffset = buffer.size() + baseOffset;
        shaderprops::PropertyLocation location;
        const ComputeBufferID id = shaderprops::GetComputeBuffer(localProps, globalProps, param.m_Name, location);
        AppendInt(buffer, int32_t(id.m_ID));
        if (patches != nullptr && NeedsPatch(location))
            AddPatch(patches->buffers, location, param.m_Name, valueOffset);
    }
    AppendInt(buffer, -1);
}

// Parameters the sheet lacks are skipped, and the written positions show which ones are present.
// The lists must already be sorted, so that these positions agree with those in a full block.
void GpuProgramParameters::PrepareOverridingSection(const ValueParameterArray& params, const ShaderPropertySheet& sheet,
                                                    dynamic_array<uint8_t>& buffer)
{
    for (size_t position = 0; position < params.size(); ++position)
    {
        const ValueParameter& param = params[position];
        if (IsMatrixLike(param))
        {
            // The kind is chosen as in PrepareSection, and only that kind is searched: a vector
            // stored under a float parameter's name does not count.
            const int offset = sheet.FindMatrixOffset(param.m_Name);
            if (offset < 0)
                continue;
            const Matrix4x4f value = sheet.GetMatrixValue(offset);
            AppendPositioned(buffer, int32_t(position), value.m_Data, sizeof(value.m_Data));
        }
        else if (param.m_ColCount == 1)
        {
            const int offset = sheet.FindFloatOffset(param.m_Name);
            if (offset < 0)
                continue;
            const float value[4] = {sheet.GetFloatValue(offset), 0, 0, 0};
            AppendPositioned(buffer, int32_t(position), value, sizeof(value));
        }
        else
        {
            const int offset = sheet.FindVectorOffset(param.m_Name);
            if (offset < 0)
                continue;
            const Vector4f value = sheet.GetVectorValue(offset);
            const float words[4] = {value.x, value.y, value.z, value.w};
            AppendPositioned(buffer, int32_t(position), words, sizeof(words));
        }
    }
    AppendInt(buffer, -1);
}

void GpuProgramParameters::PrepareOverridingValues(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& buffer)
{
    MakeReady();
    PrepareOverridingSection(m_ValueParams, sheet, buffer);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        PrepareOverridingSection(cb.m_ValueParams, sheet, buffer);

    // How many textures qualify is known only after the loop, so a zero holds the place. An offset
    // is kept and not a pointer, since appending entries may move the storage.
    const size_t countOffset = buffer.size();
    AppendInt(buffer, 0);
    int32_t count = 0;
    for (const TextureParameter& param : m_TextureParams)
    {
        const int offset = sheet.FindTextureOffset(param.m_Name);
        if (offset < 0)
            continue;
        const Prismal::TexEnv& texEnv = sheet.GetTextureProperty(offset).texEnv;
        // A texture of another dimension is left out: a 2D one does not override a 3D parameter,
        // while a kTexDimAny parameter takes it.
        if (!texEnv.m_TextureID.IsValid() || (param.m_Dim != kTexDimAny && texEnv.m_TexDim != param.m_Dim))
            continue;
        GfxTextureParam entry;
        texEnv.PrepareData(param.m_Index, param.m_SamplerIndex, &entry);
        AppendBytes(buffer, &entry, sizeof(entry));
        ++count;
    }
    memcpy(buffer.data() + countOffset, &count, sizeof(count));
    // No buffer section comes before this mark, unlike in a full block, so compute buffers cannot
    // be overridden this way.
    AppendInt(buffer, -1);
}

// The section must point at the texture count, just after the last value section. With no textures
// the device is not called and the result is four bytes further on; otherwise all textures go to
// the device in one call.
const uint8_t* SetTextureParametersOnGfxDevice(const uint8_t* section, GfxDevice& device, ShaderType stage,
                                               const GpuProgramParameters&)
{
    int32_t count = 0;
    memcpy(&count, section, sizeof(count));
    section += sizeof(count);
    if (count > 0)
    {
        // The block is packed without alignment guarantees: copy out.
        dynamic_array<GfxTextureParam> textures(kMemTempAlloc);
        textures.resize_uninitialized(count);
        memcpy(textures.data(), section, sizeof(GfxTextureParam) * size_t(count));
        device.SetTextures(stage, count, textures.data());
        section += sizeof(GfxTextureParam) * size_t(count);
    }
    return section;
}
