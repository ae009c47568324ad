/*
 * Replays one recorded run of command bytes with new values on each call. While the client is
 * serializing, the values are resolved on its side and written to the stream as one block per
 * kind, and Patch later copies them from there into the list's bytes. Otherwise they are resolved
 * and put in place at once. Writer and reader must walk the kinds in the same order with the same
 * sizes, because the blocks carry no label. Recording context and finished list hold separate
 * references to the lists called inside.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/threaded/FrameDebuggerRecording.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include <cstring>

namespace
{
    // The order of the kinds is the order of the blocks in the stream, and the index into
    // kValueSize.
    enum PatchKind { kPatchFloats, kPatchVectors, kPatchMatrices, kPatchTextures, kPatchBuffers, kPatchKindCount };
    // Bytes for one value of each kind. Block sizes, steps between values and range checks all use
    // this table, so an entry must match what ResolveKind writes for its kind.
    const size_t kValueSize[kPatchKindCount] = {4, 16, 64, sizeof(GfxTextureParam), 4};

    const dynamic_array<GfxPatch>& KindOf(const GfxPatchInfo& info, int kind)
    {
        switch (kind)
        {
            case kPatchFloats: return info.floats;
            case kPatchVectors: return info.vectors;
            case kPatchMatrices: return info.matrices;
            case kPatchTextures: return info.textures;
            default: return info.buffers;
        }
    }

    // Built-in names are those from 0x40000000 up when read as unsigned. -1 would fall in that
    // range and is excluded. The index is the low 30 bits: 0x40000005 gives 5.
    bool IsBuiltinName(int32_t name) { return name != -1 && uint32_t(name) >= 0x40000000u; }
    int BuiltinIndexOf(int32_t name) { return int(uint32_t(name) & 0x3FFFFFFFu); }

    // An offset from recording time is used on this call's sheet only
    // where it lies inside the sheet's values.
    bool FitsSheet(const ShaderPropertySheet& sheet, int32_t offset, size_t size)
    {
        // The sign is tested first, since a negative offset would become huge as size_t. In a
        // sheet with 32 bytes of values, a 16-byte vector fits at offset 16 but not at 20.
        return offset >= 0 && size_t(offset) + size <= size_t(sheet.GetValueBufferSize());
    }

    // The offset of the first property of type named name, or -1.
    int32_t FindByName(const ShaderPropertySheet& sheet, ShaderPropertySheet::PropertyType type, int32_t name)
    {
        // Properties of one type occupy one index range, so only that range is searched. An entry
        // with a negative offset is passed over even if its name matches.
        for (int i = sheet.GetTypeBegin(type); i < sheet.GetTypeEnd(type); ++i)
            if (sheet.GetPropertyName(i).index == name && sheet.GetPropertyOffset(i) >= 0)
                return sheet.GetPropertyOffset(i);
        return -1;
    }

    const BuiltinShaderParamValues& Builtins(GfxDeviceClient& client) { return client.GetBuiltinParamValues(); }
}

DisplayListContext::DisplayListContext()
    : stream(NORVO_NEW_ALIGNED(ThreadedStreamBuffer, kMemGfxThread, 64)()), calledLists(kMemGfxThread)
{
    stream->Create(ThreadedStreamBuffer::kModeGrowable, 0);
}

// Releases the references still held from a recording that no Reset has cleared.
DisplayListContext::~DisplayListContext()
{
    for (GfxDisplayList* list : calledLists)
        list->Release();
    NORVO_DELETE(stream, kMemGfxThread);
}

// Makes the context ready for another recording. The stream is emptied but kept, so one context
// can serve many lists.
void DisplayListContext::Reset()
{
    notReusable = false;
    shadersSet = false;
    for (bool& active : shaderActive)
        active = false;
    stencilRef = 0;
    frameDebugger = DisplayListFrameDebuggerState();
    stream->ResetGrowable();
    patches.Reset();
    // Handed to the list made from the recording, or dropped with it.
    for (GfxDisplayList* list : calledLists)
        list->Release();
    calledLists.clear();
}

// Copies all it needs out of the context and the given bytes, so both may be reset or reused once
// the list is made.
ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, size_t size, const DisplayListContext& context)
    : m_Client(client), m_Bytes(kMemTempJobAlloc), m_CalledLists(kMemGfxThread), m_ShadersSet(context.shadersSet), m_StencilRef(context.stencilRef),
      m_FrameDebugger(context.frameDebugger)
{
    m_Bytes.resize_uninitialized(size);
    if (size > 0)
        std::memcpy(m_Bytes.data(), bytes, size);
    m_Patches.floats = context.patches.floats;
    m_Patches.vectors = context.patches.vectors;
    m_Patches.matrices = context.patches.matrices;
    m_Patches.textures = context.patches.textures;
    m_Patches.buffers = context.patches.buffers;
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        m_ShaderActive[stage] = context.shaderActive[stage];
    // The list takes references of its own, since the context releases its own on Reset. A called
    // list with one reference goes to two here and back to one then.
    for (GfxDisplayList* called : context.calledLists)
    {
        called->AddRef();
        m_CalledLists.push_back(called);
    }
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (GfxDisplayList* called : m_CalledLists)
        called->Release();
}

// Looks for the value in a fixed order: a built-in name first, then the recorded offset, then the
// name if that offset is -1. A recorded offset that does not fit this call's sheet gives 0 and is
// not retried by name.
float ThreadedDisplayList::ResolveFloat(const GfxPatch& patch, const ShaderPropertySheet& sheet) const
{
    if (IsBuiltinName(patch.name))
    {
        const int index = BuiltinIndexOf(patch.name);
        // A built-in float is the x of the built-in vector with that index. An index past the last
        // vector gives 0.
        return index < kShaderVecCount ? Builtins(m_Client).GetVectorParam(BuiltinShaderVectorParam(index)).x : 0.0f;
    }
    int32_t offset = patch.source;
    if (offset == -1)
        offset = FindByName(sheet, ShaderPropertySheet::kFloat, patch.name);
    // A failed name search leaves the offset at -1, which FitsSheet turns down, so a missing
    // property ends up as 0 too.
    return FitsSheet(sheet, offset, sizeof(float)) ? sheet.GetFloatValue(offset) : 0.0f;
}

// Follows the same order as ResolveFloat, but falls back to the identity matrix.
Matrix4x4f ThreadedDisplayList::ResolveMatrix(const GfxPatch& patch, const ShaderPropertySheet& sheet) const
{
    if (IsBuiltinName(patch.name))
    {
        const int index = BuiltinIndexOf(patch.name);
        return index < kShaderMatCount ? Builtins(m_Client).GetMatrixParam(BuiltinShaderMatrixParam(index)) : Matrix4x4f::identity;
    }
    int32_t offset = patch.source;
    if (offset == -1)
        offset = FindByName(sheet, ShaderPropertySheet::kMatrix, patch.name);
    return FitsSheet(sheet, offset, sizeof(Matrix4x4f)) ? sheet.GetMatrixValue(offset) : Matrix4x4f::identity;
}

// Packs one kind's values without gaps, in record order. A record that finds no value still writes
// its default, so value i is at i * kValueSize[kind]: the vector of record 3 starts at byte 48.
// Patch and PatchInto rely on this.
void ThreadedDisplayList::ResolveKind(int kind, const ShaderPropertySheet& sheet, uint8_t* out) const
{
    const dynamic_array<GfxPatch>& records = KindOf(m_Patches, kind);
    for (size_t i = 0; i < records.size(); ++i, out += kValueSize[kind])
    {
        const GfxPatch& patch = records[i];
        switch (kind)
        {
            case kPatchFloats:
            {
                const float value = ResolveFloat(patch, sheet);
                std::memcpy(out, &value, sizeof(value));
                break;
            }
            case kPatchVectors:
            {
                Vector4f value(0.0f, 0.0f, 0.0f, 0.0f);
                int32_t offset = patch.source;
                // The zero vector set above stays in place if neither the built-ins nor the sheet
                // has a value.
                if (IsBuiltinName(patch.name))
                {
                    const int index = BuiltinIndexOf(patch.name);
                    if (index < kShaderVecCount)
                        value = Builtins(m_Client).GetVectorParam(BuiltinShaderVectorParam(index));
                }
                else
                {
                    if (offset == -1)
                        offset = FindByName(sheet, ShaderPropertySheet::kVector, patch.name);
                    if (FitsSheet(sheet, offset, sizeof(Vector4f)))
                        value = sheet.GetVectorValue(offset);
                }
                std::memcpy(out, &value, sizeof(value));
                break;
            }
            case kPatchMatrices:
            {
                const Matrix4x4f value = ResolveMatrix(patch, sheet);
                std::memcpy(out, value.m_Data, sizeof(value.m_Data));
                break;
            }
            case kPatchTextures:
            {
                // Textures are not looked up by name.
                GfxTextureParam value;
                // With no name search, a source of -1 fails the range check, and the
                // default-constructed parameter is written.
                if (IsBuiltinName(patch.name))
                {
                    const int index = BuiltinIndexOf(patch.name);
                    if (index < kShaderTexEnvCount)
                        Builtins(m_Client).GetTexEnvParam(BuiltinShaderTexEnvParam(index)).PrepareData(patch.textureUnit, patch.samplerUnit, &value);
                }
                else if (FitsSheet(sheet, patch.source, sizeof(ShaderPropertySheet::TextureProperty)))
                {
                    sheet.GetTextureProperty(patch.source).texEnv.PrepareData(patch.textureUnit, patch.samplerUnit, &value);
                }
                std::memcpy(out, &value, sizeof(value));
                break;
            }
            default:
            {
                // Compute buffers have no built-ins.
                int32_t offset = patch.source;
                if (offset == -1)
                    offset = FindByName(sheet, ShaderPropertySheet::kComputeBuffer, patch.name);
                // A built-in name gives 0 even where its offset would fit the sheet.
                const uint32_t value = FitsSheet(sheet, offset, sizeof(uint32_t)) && !IsBuiltinName(patch.name)
                                           ? uint32_t(sheet.GetBufferValue(offset).m_ID)
                                           : 0u;
                std::memcpy(out, &value, sizeof(value));
                break;
            }
        }
    }
}

// Kinds without records write no block. Three floats and two matrices make a block of 12 bytes and
// then one of 128.
void ThreadedDisplayList::WriteParameters(ThreadedStreamBuffer& stream, const ShaderPropertySheet& sheet) const
{
    for (int kind = 0; kind < kPatchKindCount; ++kind)
    {
        const size_t count = KindOf(m_Patches, kind).size();
        if (count == 0)
            continue;
        if (void* block = stream.WriteBlock(unsigned(count * kValueSize[kind])))
            ResolveKind(kind, sheet, static_cast<uint8_t*>(block));
    }
}

// Reads the blocks in the order WriteParameters wrote them and scatters the values over the list's
// own bytes. The next call's values overwrite them at the same places.
void ThreadedDisplayList::Patch(ThreadedStreamBuffer& stream)
{
    for (int kind = 0; kind < kPatchKindCount; ++kind)
    {
        const dynamic_array<GfxPatch>& records = KindOf(m_Patches, kind);
        if (records.empty())
            continue;
        const uint8_t* values = static_cast<const uint8_t*>(stream.ReadBlock(unsigned(records.size() * kValueSize[kind])));
        // Without this block the later ones cannot be located either, so their places keep the
        // bytes they had.
        if (values == nullptr)
            return;
        for (size_t i = 0; i < records.size(); ++i)
        {
            const size_t at = size_t(records[i].offset);
            // A value that would reach past the recorded bytes is dropped: in 164 bytes, a 64-byte
            // matrix fits at offset 100 but not at 104.
            if (records[i].offset >= 0 && at + kValueSize[kind] <= m_Bytes.size())
                std::memcpy(m_Bytes.data() + at, values + i * kValueSize[kind], kValueSize[kind]);
        }
    }
}

// Moves the stream past the list's values without using them. The sizes come from the list's
// records, so what is read next starts where it should.
void ThreadedDisplayList::SkipPatch(ThreadedStreamBuffer& stream, const ThreadedDisplayList& list)
{
    for (int kind = 0; kind < kPatchKindCount; ++kind)
    {
        const size_t count = KindOf(list.m_Patches, kind).size();
        if (count != 0)
            stream.ReadBlock(unsigned(count * kValueSize[kind]));
    }
}

void ThreadedDisplayList::PatchImmediate(const ShaderPropertySheet& sheet)
{
    PatchInto(m_Bytes.data(), sheet);
}

// Does what WriteParameters and Patch do together, but through a temporary array in place of the
// stream. Offsets are checked against the size of m_Bytes, so the target must be at least that
// long.
void ThreadedDisplayList::PatchInto(uint8_t* bytes, const ShaderPropertySheet& sheet) const
{
    dynamic_array<uint8_t> values(kMemTempAlloc);
    for (int kind = 0; kind < kPatchKindCount; ++kind)
    {
        const dynamic_array<GfxPatch>& records = KindOf(m_Patches, kind);
        if (records.empty())
            continue;
        values.resize_uninitialized(records.size() * kValueSize[kind]);
        ResolveKind(kind, sheet, values.data());
        for (size_t i = 0; i < records.size(); ++i)
        {
            const size_t at = size_t(records[i].offset);
            if (records[i].offset >= 0 && at + kValueSize[kind] <= m_Bytes.size())
                std::memcpy(bytes + at, values.data() + i * kValueSize[kind], kValueSize[kind]);
        }
    }
}

// Does nothing unless a recording is active, which spares ordinary calls the copy and the second
// resolving of values.
void ThreadedDisplayList::ShowFrameDebugger(const ShaderPropertySheet& sheet) const
{
    FrameDebuggerRecording* recording = ActiveFrameDebuggerRecording();
    if (recording == nullptr)
        return;
    const DisplayListFrameDebuggerState& state = m_FrameDebugger;
    if (m_ShadersSet)
    {
        recording->SetNextShaderKeywords(state.keywords);
        // The render thread patches its own copy; the values this call
        // gives are put into one made here.
        dynamic_array<uint8_t, 16> bytes(m_Bytes, kMemTempAlloc);
        PatchInto(bytes.data(), sheet);
        recording->SetNextShaderProps(kShaderVertex, nullptr, nullptr, 0);
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            const size_t offset = state.stageOffsets[stage], size = state.stageSizes[stage];
            // The offset is checked first so that the subtraction cannot wrap around. With 256
            // bytes and an offset of 192, a size of 64 passes and 80 does not.
            if (state.stageParams[stage] != nullptr && offset <= bytes.size() && size <= bytes.size() - offset)
                recording->SetNextShaderProps(ShaderType(stage), state.stageParams[stage], bytes.data() + offset, size);
        }
    }
    // Only states the list itself sets are shown; the flags keep the zeroed structs of the others
    // from being reported.
    if (state.blendSet)
        recording->UpdateBlendState(state.blendState);
    if (state.rasterSet)
        recording->UpdateRasterState(state.rasterState);
    if (state.depthSet)
        recording->UpdateDepthState(state.depthState);
}

// Brings the client's view in line with what the list sets. A list that sets no shaders leaves the
// client's record of active stages alone.
void ThreadedDisplayList::UpdateClientDevice(const ShaderPropertySheet& sheet) const
{
    if (m_ShadersSet)
        m_Client.UpdateShadersActive(m_ShaderActive);
    ShowFrameDebugger(sheet);
    m_Client.SetStencilRefWhenStencilWasSkipped(m_StencilRef);
}

void ThreadedDisplayList::Call(const ShaderPropertySheet& properties)
{
    if (m_Client.IsSerializing())
    {
        // Taken before the call is queued, so the list stays alive until its bytes are replayed
        // even if the caller lets go of it. If there is no stream to write to, the reference is
        // given back here.
        AddRef();
        if (ThreadedStreamBuffer* stream = m_Client.BeginDisplayListCall(this))
            WriteParameters(*stream, properties);
        else
            Release();
    }
    else
    {
        // The values go straight into the list's bytes, so this has to come before the call that
        // replays them.
        PatchImmediate(properties);
        m_Client.CallDisplayListImmediately(this);
    }
    UpdateClientDevice(properties);
}
