/*
 * Records rendering work as a flat byte stream and replays it later on the graphics device. The
 * Add functions append an opcode and fields at fixed offsets; a draw with shader properties is
 * followed by its serialized sheet. ExecuteCommandBuffer walks the stream, checks that a record
 * fits, and hands draws to ReplayDraw and the rest to ReplayCommand. Objects are stored as
 * instance IDs and resolved during replay. Temporary textures gather in m_TempRTs, where later
 * commands find them by name, until a release command or ReleaseTempRTs returns them. Recording
 * and replay must agree on field order, field width and kRecordSizes.
 */
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/GfxDevice/DeviceEventNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogUtility.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>
#include <map>
#include <memory>

namespace
{
    // Bytes per record by opcode, in the enum's order, counting the opcode but not a trailing
    // sheet. A mesh draw is 4 opcode + 64 matrix + 4 mesh + 4 material + 2 submesh + 2 pass + 4
    // sheet size = 84. The last entry follows the pointer size: 4 + 8 + 4 = 16 with eight-byte
    // pointers. Changing what an Add function writes means changing its entry here and the
    // matching reads in replay.
    const uint32_t kRecordSizes[kRenderCommandCount] = {16, 84, 92, 92, 24, 124, 36, 32, 36, 8, 12, 24, 72, 20, 20,
                                                        4 + sizeof(RenderPluginEventCallback) + 4};
    // Indexed by opcode, so the four draws must stay the first values of the enum, in this order.
    // ExecuteCommandBuffer relies on the same when it tells draws from other commands with a
    // single comparison.
    const char* const kDrawCommandNames[] = {"DrawRenderer", "DrawMesh", "DrawProcedural", "DrawProceduralIndirect"};
    // The sheet's byte size is the last field of a draw with a sheet.
    const uint32_t kMatrixBytes = sizeof(Matrix4x4f);

    // Adding 3 and clearing the two low bits gives the next multiple of four: 13 becomes 16, and
    // 16 stays 16.
    uint32_t RoundUp4(uint64_t value) { return uint32_t((value + 3) & ~uint64_t(3)); }

    // Fields are written and read with memcpy: records are 4-byte aligned only.
    class FieldWriter
    {
    public:
        // No end is checked here: the caller must have reserved the whole record, and the fields
        // put must add up to its entry in kRecordSizes.
        explicit FieldWriter(uint8_t* at) : m_At(at) {}
        // The number of bytes written is the size of the argument's type, which is why callers
        // cast to int32_t where replay reads four bytes.
        template<class T>
        FieldWriter& Put(const T& value)
        {
            std::memcpy(m_At, &value, sizeof(T));
            m_At += sizeof(T);
            return *this;
        }
        // Two of these share one four-byte slot. The value must fit in int16_t; a pass of -1
        // survives because Get16 widens it back with its sign.
        FieldWriter& Put16(int value)
        {
            const int16_t narrow = int16_t(value);
            return Put(narrow);
        }
        // Takes twelve bytes, in the order GetTarget reads them.
        FieldWriter& PutTarget(const RenderTextureParam& target)
        {
            return Put(target.instanceID).Put(target.type).Put(target.nameID);
        }
        // After the fixed fields of a draw this is the slot of the sheet size, which the draw
        // recorders pass on to AppendSheet.
        uint8_t* Position() const { return m_At; }

    private:
        uint8_t* m_At;
    };

    class FieldReader
    {
    public:
        // Reads without checking an end; ExecuteCommandBuffer has already made sure that the whole
        // record lies inside the stream.
        explicit FieldReader(const uint8_t* at) : m_At(at) {}
        template<class T>
        T Get()
        {
            T value;
            std::memcpy(&value, m_At, sizeof(T));
            m_At += sizeof(T);
            return value;
        }
        int Get16() { return Get<int16_t>(); }
        RenderTextureParam GetTarget()
        {
            RenderTextureParam target;
            // One statement per field, because each read moves the position and the order of these
            // lines is the layout.
            target.instanceID = Get<int32_t>();
            target.type = Get<int32_t>();
            target.nameID = Get<int32_t>();
            return target;
        }

    private:
        const uint8_t* m_At;
    };

    // Zero stands for no object, and ResolveObject turns it back into null.
    int InstanceIDOf(const Object* object) { return object != nullptr ? object->GetInstanceID() : 0; }

    // Looks the object up at the time of the call, so a replay works with what the ID means then,
    // not with what it meant while recording.
    Object* ResolveObject(int instanceID)
    {
        return instanceID == 0 ? nullptr : static_cast<Object*>(PPtr<Object>(instanceID));
    }

    // Gives null for an ID of 0 and also for an object of another type, so callers need one test
    // for both.
    template<class T>
    T* Resolve(int instanceID)
    {
        return dynamic_cast<T*>(ResolveObject(instanceID));
    }

    // Rebuilds a name from its recorded index, with no string involved. An index of -1 is what
    // GetAndCheckRT treats as no name.
    Prismal::FastPropertyName NameFromID(int32_t id)
    {
        Prismal::FastPropertyName name;
        name.index = id;
        return name;
    }

    // The marker of a buffer's samples, made once per name.
    ProfilerInformation* MarkerForName(const std::string& name)
    {
        static std::map<std::string, std::unique_ptr<ProfilerInformation>> markers;
        auto found = markers.find(name);
        if (found == markers.end())
        {
            found = markers.emplace(name, nullptr).first;
            // The marker is given the characters of the map's own key, not of the argument. Map
            // nodes do not move and entries are not erased here, so that pointer stays valid; this
            // is why the entry is inserted before its marker exists.
            found->second = std::make_unique<ProfilerInformation>(found->first.c_str(), kGroupRender);
        }
        return found->second.get();
    }

    // Only for the four draw opcodes; the table has no entries beyond them.
    const char* DrawCommandName(RenderCommandType type) { return kDrawCommandNames[type]; }
}

namespace
{
    // Default lookup for built-in textures. cameraFound is reported apart from the result, so that
    // a missing camera can be told from a camera that returned null for this type.
    RenderTexture* CurrentCameraBuiltinRenderTexture(BuiltinRenderTextureType type, bool& cameraFound)
    {
        const RenderManager* manager = GetRenderManagerPtr();
        const Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
        cameraFound = camera != nullptr;
        return camera != nullptr ? camera->GetBuiltinRenderTexture(type) : nullptr;
    }

    // Default blit. The pass counts only together with a material; without one the short overload
    // runs and pass is ignored.
    void BlitWithImageFilters(Texture* source, RenderTexture* destination, Norvo::Material* material, int pass)
    {
        if (material != nullptr)
            ImageFilters::Blit(source, destination, material, pass, true, CubemapFace(-1), Vector2f(1.0F, 1.0F),
                               Vector2f(0.0F, 0.0F));
        else
            ImageFilters::Blit(source, destination);
    }
}

// constinit has the slot filled before dynamic initializers run, with the two functions above as
// defaults. Replay tests both members for null: without a lookup, built-in types resolve to null,
// and without a blit the command is skipped with a warning.
constinit HookSlot<CommandBufferReplayHooks> gCommandBufferReplayHooks({CurrentCameraBuiltinRenderTexture, BlitWithImageFilters});

// Returns 0 for a value outside the enum instead of indexing past the table. For draws that can
// carry a sheet the result leaves the sheet out; its length is in the last four bytes of the
// record.
uint32_t GetRenderCommandRecordSize(RenderCommandType type)
{
    return type >= 0 && type < kRenderCommandCount ? kRecordSizes[type] : 0;
}

// What one replay has to undo at its end. ReplayCommand fills it, and ExecuteCommandBuffer reads
// it after the loop, also when a bad record stopped the loop early.
struct RenderingCommandBuffer::ReplayState
{
    struct ChangedShadowMap
    {
        RenderTexture* texture;
        int filterMode;
    };
    // Set by the target and blit commands before their checks, so a command that is then refused
    // still leads to the restore.
    bool targetsChanged = false;
    // Each map once, with the filter mode it had before the first change.
    dynamic_array<ChangedShadowMap> shadowMaps{kMemTempAlloc};
};

RenderingCommandBuffer::RenderingCommandBuffer()
    : m_Commands(kInitialCapacity, kGrowStep), m_TempRTs(kMemDynamicArray), m_Name("Unnamed command buffer")
{
}

// Takes over the recorded stream and the name only. The list of temporaries starts empty, because
// two buffers listing the same textures would both give them back to the pool. The base is
// default-constructed too, not copied.
RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& other)
    : ThreadSharedObject(), m_Commands(other.m_Commands), m_TempRTs(kMemDynamicArray), m_Name(other.m_Name)
{
}

RenderingCommandBuffer::~RenderingCommandBuffer() = default;

// Starts a record at the next multiple of four and writes the opcode into its first four bytes;
// the caller fills the rest from record + 4. Null means that no room was reserved, and the Add
// functions then drop the command without a message.
uint8_t* RenderingCommandBuffer::BeginCommand(RenderCommandType type, uint32_t recordSize)
{
    uint8_t* record = m_Commands.ReserveAt(RoundUp4(m_Commands.size()), recordSize);
    if (record != nullptr)
        std::memcpy(record, &type, sizeof(int32_t));
    return record;
}

// sizeField must be the last four bytes of the record just begun, because replay looks for the
// size there. The exact size is stored while the stream takes the rounded one: a 10-byte sheet is
// noted as 10 and occupies 12. Null properties, or properties that serialize to nothing, store 0
// and add no bytes.
void RenderingCommandBuffer::AppendSheet(const ShaderPropertySheet* properties, uint8_t* sizeField)
{
    const uint32_t size = properties != nullptr ? properties->GetSerializeSize() : 0;
    std::memcpy(sizeField, &size, sizeof(size));
    if (size == 0)
        return;
    // The stream may move while it grows: the size field was written first.
    uint8_t* sheet = m_Commands.ReserveAt(RoundUp4(m_Commands.size()), RoundUp4(size));
    if (sheet == nullptr)
        return;
    properties->SerializeTo(sheet);
    // Gives the padding a defined value; after a 10-byte sheet these are the two bytes up to 12.
    std::memset(sheet + size, 0, RoundUp4(size) - size);
}

// Uses 4 + 4 + 4 + 2 + 2 = 16 bytes. This draw stores no matrix and no sheet; replay takes the
// matrix from the renderer itself.
void RenderingCommandBuffer::AddDrawRenderer(Norvo::Component* renderer, Norvo::Material* material, int subMeshIndex,
                                             int shaderPass)
{
    if (uint8_t* record = BeginCommand(kRenderCommandDrawRenderer, kRecordSizes[kRenderCommandDrawRenderer]))
        FieldWriter(record + 4).Put(InstanceIDOf(renderer)).Put(InstanceIDOf(material)).Put16(subMeshIndex).Put16(shaderPass);
}

void RenderingCommandBuffer::AddDrawMesh(const Matrix4x4f& matrix, Mesh* mesh, Norvo::Material* material, int subMeshIndex,
                                         int shaderPass, const ShaderPropertySheet* properties)
{
    uint8_t* record = BeginCommand(kRenderCommandDrawMesh, kRecordSizes[kRenderCommandDrawMesh]);
    if (record == nullptr)
        return;
    FieldWriter writer(record + 4);
    writer.Put(matrix).Put(InstanceIDOf(mesh)).Put(InstanceIDOf(material)).Put16(subMeshIndex).Put16(shaderPass);
    // The opcode, matrix, two IDs and two 16-bit fields fill 80 bytes, so the size goes to bytes
    // 80 to 83. The record pointer must not be used after this call, since the stream may have
    // moved.
    AppendSheet(properties, writer.Position());
}

// Unlike in the mesh draw, the pass takes 32 bits here, and ReplayDraw reads it that way. With the
// opcode, the matrix, five four-byte fields and the sheet size this is 4 + 64 + 20 + 4 = 92.
void RenderingCommandBuffer::AddDrawProcedural(const Matrix4x4f& matrix, Norvo::Material* material, int shaderPass,
                                               GfxPrimitiveType topology, int vertexCount, int instanceCount,
                                               const ShaderPropertySheet* properties)
{
    uint8_t* record = BeginCommand(kRenderCommandDrawProcedural, kRecordSizes[kRenderCommandDrawProcedural]);
    if (record == nullptr)
        return;
    FieldWriter writer(record + 4);
    writer.Put(matrix).Put(InstanceIDOf(material)).Put(int32_t(shaderPass)).Put(int32_t(topology)).Put(int32_t(vertexCount))
        .Put(int32_t(instanceCount));
    AppendSheet(properties, writer.Position());
}

// Matches the direct procedural draw up to the topology, then holds the ID of the argument buffer
// and an offset in place of the two counts. Only the ID is kept, so the buffer itself has to exist
// at replay.
void RenderingCommandBuffer::AddDrawProceduralIndirect(const Matrix4x4f& matrix, Norvo::Material* material, int shaderPass,
                                                       GfxPrimitiveType topology, ComputeBufferID arguments,
                                                       int argumentsOffset, const ShaderPropertySheet* properties)
{
    uint8_t* record = BeginCommand(kRenderCommandDrawProceduralIndirect, kRecordSizes[kRenderCommandDrawProceduralIndirect]);
    if (record == nullptr)
        return;
    FieldWriter writer(record + 4);
    writer.Put(matrix).Put(InstanceIDOf(material)).Put(int32_t(shaderPass)).Put(int32_t(topology)).Put(arguments.m_ID)
        .Put(int32_t(argumentsOffset));
    AppendSheet(properties, writer.Position());
}

// The target is not checked while recording; a name or built-in type that cannot be found shows up
// as a warning during replay.
void RenderingCommandBuffer::AddSetRenderTarget(const RenderTextureParam& target, int mipLevel, CubemapFace face)
{
    if (uint8_t* record = BeginCommand(kRenderCommandSetRenderTarget, kRecordSizes[kRenderCommandSetRenderTarget]))
        FieldWriter(record + 4).PutTarget(target).Put(int32_t(mipLevel)).Put(face);
}

// Reads count entries from colors but stores all eight slots, the unused ones default-constructed,
// so that the record has one fixed size: 4 + 4 + 8 * 12 + 12 + 4 + 4 = 124. A refused count
// records nothing.
void RenderingCommandBuffer::AddSetRenderTarget(int count, const RenderTextureParam* colors, const RenderTextureParam& depth,
                                                int mipLevel, CubemapFace face)
{
    // Replay walks count slots of eight.
    if (count < 1 || count > kMaxColorTargets)
    {
        ErrorString(Format("CommandBuffer: SetRenderTarget needs 1 to %d color targets, got %d", kMaxColorTargets, count));
        return;
    }
    uint8_t* record = BeginCommand(kRenderCommandSetRenderTargetMulti, kRecordSizes[kRenderCommandSetRenderTargetMulti]);
    if (record == nullptr)
        return;
    RenderTextureParam slots[kMaxColorTargets];
    for (int i = 0; i < count; ++i)
        slots[i] = colors[i];
    FieldWriter writer(record + 4);
    // Slots are stored by column: eight IDs, then eight types, then eight names. Replay has three
    // loops in the same order, and both sides must change together.
    writer.Put(int32_t(count));
    for (const RenderTextureParam& slot : slots)
        writer.Put(slot.instanceID);
    for (const RenderTextureParam& slot : slots)
        writer.Put(slot.type);
    for (const RenderTextureParam& slot : slots)
        writer.Put(slot.nameID);
    writer.PutTarget(depth).Put(int32_t(mipLevel)).Put(face);
}

void RenderingCommandBuffer::AddBlitRenderTarget(const RenderTextureParam& source, const RenderTextureParam& destination,
                                                 Norvo::Material* material, int shaderPass)
{
    // The closing zero is ignored by replay. It fills the slot half used by the 16-bit pass, which
    // brings the record to 36 bytes, a multiple of four.
    if (uint8_t* record = BeginCommand(kRenderCommandBlit, kRecordSizes[kRenderCommandBlit]))
        FieldWriter(record + 4).PutTarget(source).PutTarget(destination).Put(InstanceIDOf(material)).Put16(shaderPass).Put16(0);
}

// The stored order differs from the parameters' meaning for a reader in one point to keep: color
// comes first and the flags second, as replay reads them.
void RenderingCommandBuffer::AddClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    if (uint8_t* record = BeginCommand(kRenderCommandClearRenderTarget, kRecordSizes[kRenderCommandClearRenderTarget]))
        FieldWriter(record + 4).Put(color).Put(clearFlags).Put(depth).Put(stencil);
}

// Only notes the request. The texture is taken from the pool when a replay reaches the record, so
// another replay of the same stream asks again.
void RenderingCommandBuffer::AddGetTempRT(Prismal::FastPropertyName name, int width, int height, int colorFormat,
                                          int depthFormat, int filterMode, int readWrite, int antiAliasing)
{
    if (uint8_t* record = BeginCommand(kRenderCommandGetTemporaryRT, kRecordSizes[kRenderCommandGetTemporaryRT]))
        FieldWriter(record + 4).Put(name.index).Put(int32_t(width)).Put(int32_t(height)).Put(int32_t(colorFormat))
            .Put(int32_t(depthFormat)).Put(int32_t(filterMode)).Put(int32_t(readWrite)).Put(int32_t(antiAliasing));
}

// Refers to a texture requested by an earlier record; replay passes over a name it does not find.
void RenderingCommandBuffer::AddReleaseTempRT(Prismal::FastPropertyName name)
{
    if (uint8_t* record = BeginCommand(kRenderCommandReleaseTemporaryRT, kRecordSizes[kRenderCommandReleaseTemporaryRT]))
        FieldWriter(record + 4).Put(name.index);
}

// The value takes effect when replay reaches the record, so draws recorded before it do not see
// it. The other global setters work the same way.
void RenderingCommandBuffer::AddSetGlobalFloat(Prismal::FastPropertyName name, float value)
{
    if (uint8_t* record = BeginCommand(kRenderCommandSetGlobalFloat, kRecordSizes[kRenderCommandSetGlobalFloat]))
        FieldWriter(record + 4).Put(name.index).Put(value);
}

void RenderingCommandBuffer::AddSetGlobalVector(Prismal::FastPropertyName name, const Vector4f& value)
{
    if (uint8_t* record = BeginCommand(kRenderCommandSetGlobalVector, kRecordSizes[kRenderCommandSetGlobalVector]))
        FieldWriter(record + 4).Put(name.index).Put(value);
}

void RenderingCommandBuffer::AddSetGlobalMatrix(Prismal::FastPropertyName name, const Matrix4x4f& value)
{
    if (uint8_t* record = BeginCommand(kRenderCommandSetGlobalMatrix, kRecordSizes[kRenderCommandSetGlobalMatrix]))
        FieldWriter(record + 4).Put(name.index).Put(value);
}

// The target may stand for a built-in, a temporary or a texture given by ID; which of them it is
// gets settled during replay.
void RenderingCommandBuffer::AddSetGlobalTexture(Prismal::FastPropertyName name, const RenderTextureParam& texture)
{
    if (uint8_t* record = BeginCommand(kRenderCommandSetGlobalTexture, kRecordSizes[kRenderCommandSetGlobalTexture]))
        FieldWriter(record + 4).Put(name.index).PutTarget(texture);
}

// The mode holds for the commands after it in the same replay. At the end ExecuteCommandBuffer
// sets the map back to comparing depths and restores its filter mode.
void RenderingCommandBuffer::AddSetShadowSamplingMode(const RenderTextureParam& shadowMap, ShadowSamplingMode mode)
{
    if (uint8_t* record = BeginCommand(kRenderCommandSetShadowSamplingMode, kRecordSizes[kRenderCommandSetShadowSamplingMode]))
        FieldWriter(record + 4).PutTarget(shadowMap).Put(int32_t(mode));
}

// The function's address itself goes into the stream, so the function must still be loaded when
// the buffer is replayed.
void RenderingCommandBuffer::AddIssuePluginEvent(RenderPluginEventCallback callback, int eventID)
{
    if (uint8_t* record = BeginCommand(kRenderCommandIssuePluginEvent, kRecordSizes[kRenderCommandIssuePluginEvent]))
        FieldWriter(record + 4).Put(callback).Put(int32_t(eventID));
}

// Adds no opcode and checks no layout, so the bytes may form a broken record. The size is not
// rounded: after 6 bytes at the start, the next record begins at 8.
void RenderingCommandBuffer::AppendRawForTests(const void* data, uint32_t size)
{
    if (uint8_t* at = m_Commands.ReserveAt(RoundUp4(m_Commands.size()), size))
        std::memcpy(at, data, size);
}

// Null covers both an unknown name and a name whose request failed.
RenderTexture* RenderingCommandBuffer::FindTempRT(Prismal::FastPropertyName name) const
{
    const int index = FindTempRTIndex(name);
    return index >= 0 ? m_TempRTs[index].texture : nullptr;
}

// The first match wins when a name was requested more than once. An entry with a null texture is
// found too, so callers must test the texture as well as the index.
int RenderingCommandBuffer::FindTempRTIndex(Prismal::FastPropertyName name) const
{
    for (size_t i = 0; i < m_TempRTs.size(); ++i)
        if (m_TempRTs[i].nameID == name.index)
            return int(i);
    return -1;
}

// Gives back what the replayed stream requested and did not release. ExecuteCommandBuffer does not
// call this, so temporaries stay available by name after a replay until someone does. Without a
// pool the entries are simply dropped.
void RenderingCommandBuffer::ReleaseTempRTs()
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (const TemporaryRT& entry : m_TempRTs)
        if (entry.texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(entry.texture);
    m_TempRTs.clear_and_free();
}

// Settles a target in three steps: built-in type, no name, temporary by name. With a name index of
// -1 *texture is left untouched, so callers put their own candidate there first. True means the
// command may go on, though *texture can still be null; false means a warning was logged.
bool RenderingCommandBuffer::GetAndCheckRT(BuiltinRenderTextureType type, Prismal::FastPropertyName name,
                                           const char* commandName, RenderTexture** texture) const
{
    if (type >= kBuiltinRTCurrentActive && type <= kBuiltinRTLastBuiltin)
    {
        bool cameraFound = false;
        const CommandBufferReplayHooks& hooks = gCommandBufferReplayHooks.Get();
        RenderTexture* builtin = hooks.getBuiltinRenderTexture != nullptr ? hooks.getBuiltinRenderTexture(type, cameraFound)
                                                                          : nullptr;
        *texture = cameraFound ? builtin : nullptr;
        // For these two types null is an accepted answer, and the multi-target command then uses
        // the back buffer surfaces. Other built-in types count as missing when null.
        if (type == kBuiltinRTCurrentActive || type == kBuiltinRTCameraTarget || *texture != nullptr)
            return true;
        LogRepeatingStringWithFlags(Format("CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
                                           type, m_Name.c_str(), commandName),
                                    kLogModeWarning);
        return false;
    }
    // Neither built-in nor named: the caller's candidate stands, even if it is null.
    if (name.index == -1)
        return true;
    const int index = FindTempRTIndex(name);
    if (index >= 0 && m_TempRTs[index].texture != nullptr)
    {
        *texture = m_TempRTs[index].texture;
        return true;
    }
    *texture = nullptr;
    LogRepeatingStringWithFlags(Format("CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                                       name.GetName(), m_Name.c_str(), commandName),
                                kLogModeWarning);
    return false;
}

// payload must point into m_Commands just past the opcode, because the place of the sheet is
// worked out from its distance to the start. A draw whose material, mesh or renderer does not
// resolve is dropped without a message.
void RenderingCommandBuffer::ReplayDraw(RenderCommandType type, const uint8_t* payload, uint32_t, uint32_t&,
                                        ShaderPassContext& context)
{
    FieldReader reader(payload);
    Matrix4x4f matrix = Matrix4x4f::identity;
    int rendererID = 0, meshID = 0, materialID = 0, subMesh = 0, pass = -1;
    int32_t topology = 0, vertexCount = 0, instanceCount = 0, argumentsOffset = 0;
    uint32_t argumentsID = 0, sheetSize = 0;
    if (type == kRenderCommandDrawRenderer)
    {
        rendererID = reader.Get<int32_t>();
        materialID = reader.Get<int32_t>();
        subMesh = reader.Get16();
        pass = reader.Get16();
    }
    else
    {
        matrix = reader.Get<Matrix4x4f>();
        if (type == kRenderCommandDrawMesh)
        {
            meshID = reader.Get<int32_t>();
            materialID = reader.Get<int32_t>();
            subMesh = reader.Get16();
            pass = reader.Get16();
        }
        else
        {
            materialID = reader.Get<int32_t>();
            pass = reader.Get<int32_t>();
            topology = reader.Get<int32_t>();
            if (type == kRenderCommandDrawProcedural)
            {
                vertexCount = reader.Get<int32_t>();
                instanceCount = reader.Get<int32_t>();
            }
            else
            {
                argumentsID = reader.Get<uint32_t>();
                argumentsOffset = reader.Get<int32_t>();
            }
        }
        sheetSize = reader.Get<uint32_t>();
    }

    // The draw's sheet views the stream in place; it is discarded with the command.
    ShaderPropertySheet sheet(kMemTempAlloc);
    if (type != kRenderCommandDrawRenderer && sheetSize > 0)
    {
        // The payload starts 4 bytes into its record, hence the - 4. For a mesh draw at 100 the
        // payload is at 104, and 104 + 84 - 4 = 184 is where the record ends and the sheet begins.
        const uint32_t sheetOffset = RoundUp4(uint32_t(payload - m_Commands.data()) + kRecordSizes[type] - 4);
        // Since the sheet points into the stream, the stream must not grow until this draw is
        // done.
        sheet.SerializeFromExternal(m_Commands.data() + sheetOffset, sheetSize);
    }

    Norvo::Material* material = Resolve<Norvo::Material>(materialID);
    if (material == nullptr)
        return;
    BaseRenderer* renderer = nullptr;
    Mesh* mesh = nullptr;
    if (type == kRenderCommandDrawRenderer)
    {
        renderer = Resolve<BaseRenderer>(rendererID);
        if (renderer == nullptr || material->GetShader() == nullptr)
            return;
        // The cached matrix is used right below, so a pending transform change has to be taken in
        // first.
        if (renderer->IsTransformInfoDirty())
            renderer->UpdateTransformInfo();
        const TransformInfo& info = renderer->GetCachedTransformInfo();
        SetupObjectMatrix(info.worldMatrix, info.transformType);
    }
    else
    {
        if (type == kRenderCommandDrawMesh)
        {
            mesh = Resolve<Mesh>(meshID);
            if (mesh == nullptr)
                return;
        }
        SetupObjectMatrix(matrix, kTransformUniformScale);
    }

    // A pass of -1 asks for the whole range. With three passes, -1 runs 0 to 2 and 1 runs just
    // that pass, while 3 or -2 is logged and nothing is drawn.
    const int passCount = material->GetPassCount();
    int firstPass = 0, endPass = passCount;
    if (pass != -1)
    {
        if (pass < 0 || pass >= passCount)
        {
            LogRepeatingStringWithFlags(Format("RenderingCommandBuffer: invalid pass index %i in %s", pass, DrawCommandName(type)),
                                        kLogModeError);
            return;
        }
        firstPass = pass;
        endPass = pass + 1;
    }

    GfxDevice& device = *GetGfxDevice();
    for (int p = firstPass; p < endPass; ++p)
    {
        // Null means there is nothing to draw with for this pass; the remaining passes still get
        // their turn.
        const ChannelAssigns* channels = material->SetPassSlow(p, context, 0, true);
        if (channels == nullptr)
            continue;
        switch (type)
        {
            case kRenderCommandDrawRenderer:
                // The recorded submesh counts from the renderer's point of view and is translated
                // by the renderer before use.
                renderer->Render(renderer->GetSubsetIndex(subMesh), *channels);
                break;
            case kRenderCommandDrawMesh:
                // Handed over again for each pass, after SetPassSlow and just before the draw. A
                // draw recorded without properties hands over an empty sheet.
                device.SetShaderPropertiesCopied(sheet);
                DrawUtil::DrawMeshRaw(*channels, *mesh, subMesh, 0);
                break;
            case kRenderCommandDrawProcedural:
                device.SetShaderPropertiesCopied(sheet);
                DrawUtil::DrawProcedural(GfxPrimitiveType(topology), vertexCount, instanceCount);
                break;
            // Only the indirect draw is left here, as ExecuteCommandBuffer sends no opcode above
            // it to this function.
            default:
            {
                ComputeBufferID arguments;
                arguments.m_ID = argumentsID;
                device.SetShaderPropertiesCopied(sheet);
                DrawUtil::DrawProceduralIndirect(GfxPrimitiveType(topology), arguments, uint32_t(argumentsOffset));
                break;
            }
        }
    }
}

// Runs the commands that are not draws. A case must read its fields in the order the Add function
// wrote them. A case that cannot go on just breaks, and replay continues with the next record,
// because the caller steps by record size and not by what was read here.
void RenderingCommandBuffer::ReplayCommand(RenderCommandType type, const uint8_t* payload, ReplayState& state,
                                           ShaderPassContext& context)
{
    FieldReader reader(payload);
    GfxDevice& device = *GetGfxDevice();
    switch (type)
    {
        case kRenderCommandSetRenderTarget:
        {
            const RenderTextureParam target = reader.GetTarget();
            const int mipLevel = reader.Get<int32_t>();
            const CubemapFace face = reader.Get<int32_t>();
            state.targetsChanged = true;
            // A candidate only: GetAndCheckRT replaces it when the target is a built-in type or
            // carries a name.
            RenderTexture* texture = Resolve<RenderTexture>(target.instanceID);
            if (GetAndCheckRT(target.type, NameFromID(target.nameID), "SetRenderTarget", &texture))
                RenderTexture::SetActive(texture, mipLevel, face, 0);
            break;
        }
        case kRenderCommandSetRenderTargetMulti:
        {
            const int count = reader.Get<int32_t>();
            RenderTextureParam slots[kMaxColorTargets];
            for (RenderTextureParam& slot : slots)
                slot.instanceID = reader.Get<int32_t>();
            for (RenderTextureParam& slot : slots)
                slot.type = reader.Get<int32_t>();
            for (RenderTextureParam& slot : slots)
                slot.nameID = reader.Get<int32_t>();
            const RenderTextureParam depth = reader.GetTarget();
            const int mipLevel = reader.Get<int32_t>();
            const CubemapFace face = reader.Get<int32_t>();
            state.targetsChanged = true;
            // The recorder refuses other counts; a damaged stream is not followed past the slots.
            if (count < 1 || count > kMaxColorTargets)
                break;
            RenderSurfaceHandle colors[kMaxColorTargets];
            RenderTexture* textures[kMaxColorTargets] = {};
            bool ok = true;
            for (int i = 0; i < count; ++i)
            {
                RenderTexture* texture = Resolve<RenderTexture>(slots[i].instanceID);
                // The call stands to the left of && so that it runs even after an earlier slot
                // failed; this way each missing target gets its own warning.
                ok = GetAndCheckRT(slots[i].type, NameFromID(slots[i].nameID), "SetRenderTarget color buffer", &texture) && ok;
                texture = RenderTexture::EnsureRenderTextureIsCreated(texture);
                textures[i] = texture;
                // A null texture stands for the back buffer, here and for the depth surface below.
                colors[i] = texture != nullptr ? texture->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
            }
            RenderTexture* depthTexture = Resolve<RenderTexture>(depth.instanceID);
            ok = GetAndCheckRT(depth.type, NameFromID(depth.nameID), "SetRenderTarget depth buffer", &depthTexture) && ok;
            depthTexture = RenderTexture::EnsureRenderTextureIsCreated(depthTexture);
            RenderSurfaceHandle depthSurface =
                depthTexture != nullptr ? depthTexture->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
            // All or nothing: if one target is missing, the targets that were active before this
            // command stay active.
            if (ok)
                RenderTexture::SetActive(count, colors, depthSurface, textures, mipLevel, face, 0);
            break;
        }
        case kRenderCommandBlit:
        {
            const RenderTextureParam source = reader.GetTarget();
            const RenderTextureParam destination = reader.GetTarget();
            const int materialID = reader.Get<int32_t>();
            const int pass = reader.Get16();
            state.targetsChanged = true;
            Object* sourceObject = ResolveObject(source.instanceID);
            // Starts as null instead of the resolved object, since the source may be a texture
            // that is not a RenderTexture. It is filled only for a built-in or a temporary;
            // otherwise the object of the ID is used if it is some kind of Texture.
            RenderTexture* sourceRT = nullptr;
            if (!GetAndCheckRT(source.type, NameFromID(source.nameID), "Blit source", &sourceRT))
                break;
            Texture* sourceTexture = sourceRT != nullptr ? sourceRT : dynamic_cast<Texture*>(sourceObject);
            RenderTexture* destinationRT = Resolve<RenderTexture>(destination.instanceID);
            if (!GetAndCheckRT(destination.type, NameFromID(destination.nameID), "Blit destination", &destinationRT))
                break;
            const CommandBufferReplayHooks& hooks = gCommandBufferReplayHooks.Get();
            if (hooks.blit == nullptr)
            {
                LogRepeatingStringWithFlags("CommandBuffer: Blit is not available in this player; the command is skipped",
                                            kLogModeWarning);
                break;
            }
            hooks.blit(sourceTexture, destinationRT, Resolve<Norvo::Material>(materialID), pass);
            break;
        }
        case kRenderCommandClearRenderTarget:
        {
            const ColorRGBAf color = reader.Get<ColorRGBAf>();
            const uint32_t flags = reader.Get<uint32_t>();
            const float depth = reader.Get<float>();
            const uint32_t stencil = reader.Get<uint32_t>();
            // Acts on the targets active at this point of the replay, so the order of the records
            // decides what gets cleared.
            device.Clear(flags, color, depth, stencil);
            break;
        }
        case kRenderCommandGetTemporaryRT:
        {
            const int32_t nameID = reader.Get<int32_t>();
            const int width = reader.Get<int32_t>();
            const int height = reader.Get<int32_t>();
            const int colorFormat = reader.Get<int32_t>();
            const int depthFormat = reader.Get<int32_t>();
            const int filterMode = reader.Get<int32_t>();
            const int readWrite = reader.Get<int32_t>();
            const int antiAliasing = reader.Get<int32_t>();
            RenderBufferManager* pool = GetRenderBufferManagerPtr();
            RenderTexture* texture =
                pool != nullptr ? pool->GetTempBuffer(width, height, DepthBufferFormat(depthFormat), RenderTextureFormat(colorFormat),
                                                      0, RenderTextureReadWrite(readWrite), antiAliasing)
                                : nullptr;
            // A failed request keeps its entry so later uses report the name.
            if (texture != nullptr)
            {
                texture->SetFilterMode(filterMode);
                // Also publishes the texture as a property under its own name, so no separate
                // SetGlobalTexture is needed for it. When the request failed, the property keeps
                // its former value.
                context.properties.SetTexture(NameFromID(nameID), texture);
            }
            // A name requested twice without a release gets two entries, and a lookup returns the
            // one that comes first in the list.
            m_TempRTs.push_back(TemporaryRT{nameID, texture});
            break;
        }
        case kRenderCommandReleaseTemporaryRT:
        {
            const int index = FindTempRTIndex(NameFromID(reader.Get<int32_t>()));
            if (index < 0)
                break;
            if (m_TempRTs[index].texture != nullptr && GetRenderBufferManagerPtr() != nullptr)
                GetRenderBufferManager().ReleaseTempBuffer(m_TempRTs[index].texture);
            // The last entry fills the gap, so the order is not kept: releasing A from A, B, C
            // leaves C, B. Releasing the last entry copies it onto itself before it is removed.
            m_TempRTs[index] = m_TempRTs.back();
            m_TempRTs.pop_back();
            break;
        }
        case kRenderCommandSetGlobalFloat:
        {
            // The name is read in a statement of its own because C++ leaves the order of argument
            // evaluation open; two reads in one call could swap the fields.
            const Prismal::FastPropertyName name = NameFromID(reader.Get<int32_t>());
            context.properties.SetFloat(name, reader.Get<float>(), false);
            break;
        }
        case kRenderCommandSetGlobalVector:
        {
            const Prismal::FastPropertyName name = NameFromID(reader.Get<int32_t>());
            context.properties.SetVector(name, reader.Get<Vector4f>(), false);
            break;
        }
        case kRenderCommandSetGlobalMatrix:
        {
            const Prismal::FastPropertyName name = NameFromID(reader.Get<int32_t>());
            context.properties.SetMatrix(name, reader.Get<Matrix4x4f>());
            break;
        }
        case kRenderCommandSetGlobalTexture:
        {
            const Prismal::FastPropertyName name = NameFromID(reader.Get<int32_t>());
            const RenderTextureParam target = reader.GetTarget();
            // Kept beside the RenderTexture cast, because an ordinary texture would be lost in
            // that cast and is still a valid value for the property.
            Texture* resolved = Resolve<Texture>(target.instanceID);
            RenderTexture* texture = dynamic_cast<RenderTexture*>(resolved);
            if (!GetAndCheckRT(target.type, NameFromID(target.nameID), "SetGlobalTexture", &texture))
                break;
            // By name or built-in the check's texture; otherwise any texture of the ID.
            Texture* chosen = target.nameID != -1 || (target.type >= 1 && target.type <= kBuiltinRTLastBuiltin)
                                  ? static_cast<Texture*>(texture) : resolved;
            context.properties.SetTexture(name, chosen);
            break;
        }
        case kRenderCommandSetShadowSamplingMode:
        {
            const RenderTextureParam target = reader.GetTarget();
            const ShadowSamplingMode mode = ShadowSamplingMode(reader.Get<int32_t>());
            RenderTexture* texture = Resolve<RenderTexture>(target.instanceID);
            // A texture in another color format is passed over without a message; only a missing
            // one is reported by the check.
            if (!GetAndCheckRT(target.type, NameFromID(target.nameID), "Shadowmap", &texture) || texture == nullptr ||
                texture->GetColorFormat() != RenderTextureFormat(kRTFormatShadowMap))
                break;
            bool remembered = false;
            for (const ReplayState::ChangedShadowMap& changed : state.shadowMaps)
                remembered = remembered || changed.texture == texture;
            // The filter mode has to be noted before it is changed below. If it was 1, a first raw
            // depth command sets it to 0; a second one finds the map remembered and does not note
            // the 0, so 1 comes back at the end.
            if (!remembered)
                state.shadowMaps.push_back({texture, texture->GetSettings().m_FilterMode});
            texture->SetShadowSamplingMode(mode);
            if (mode == kShadowSamplingRawDepth)
                texture->SetFilterMode(0);
            break;
        }
        case kRenderCommandIssuePluginEvent:
        {
            const RenderPluginEventCallback callback = reader.Get<RenderPluginEventCallback>();
            device.InsertCustomMarkerCallback(callback, reader.Get<int32_t>());
            break;
        }
        default:
            break;
    }
}

// Replays the stream from the start without changing it, so it can be run again. Render targets
// and the stencil flag are put back afterwards, but properties set in the context and temporaries
// not yet released remain.
void RenderingCommandBuffer::ExecuteCommandBuffer(ShaderPassContext& context)
{
    const uint32_t length = m_Commands.size();
    // Nothing draws without a device.
    if (length == 0 || !IsGfxDevice())
        return;

    ProfilerAutoObject sample(MarkerForName(m_Name), nullptr);
    GfxDevice& device = *GetGfxDevice();
    device.BeginProfileEvent(LastingDeviceEventName(m_Name));
    {
        // Lives until the inner block closes, so its cleanup happens before EndProfileEvent.
        DeviceMVPMatricesState savedMatrices(device);
        const int savedCount = device.GetActiveRenderTargetCount();
        RenderSurfaceHandle savedColors[kMaxColorTargets];
        RenderTexture* savedTextures[kMaxColorTargets] = {};
        // Surfaces and textures are saved side by side because SetActive takes both arrays when
        // the targets are restored.
        for (int i = 0; i < savedCount && i < kMaxColorTargets; ++i)
        {
            savedColors[i] = device.GetActiveRenderColorSurface(i);
            savedTextures[i] = RenderTexture::GetActive(i);
        }
        const RenderSurfaceHandle savedDepth = device.GetActiveRenderDepthSurface();
        const int savedMipLevel = RenderTexture::GetActiveMipLevel();
        const CubemapFace savedFace = RenderTexture::GetActiveCubemapFace();
        const bool savedStencil = context.passStencilEnabled;
        context.passStencilEnabled = true;

        ReplayState state;
        // A value that no opcode has; it appears in the error message when the very first record
        // is bad.
        int previous = kRenderCommandCount;
        uint32_t position = 0;
        while (position < length)
        {
            position = RoundUp4(position);
            // Fewer than four bytes cannot hold an opcode, so such a tail ends the replay quietly.
            if (position + 4 > length)
                break;
            int32_t opcode;
            std::memcpy(&opcode, m_Commands.data() + position, sizeof(opcode));
            // The range test must come first, as it guards the index into kRecordSizes. The size
            // test is what lets the readers go without bounds checks. A bad record ends the replay
            // instead of being skipped, since without its length the next one cannot be found.
            if (opcode < 0 || opcode >= kRenderCommandCount || position + kRecordSizes[opcode] > length)
            {
                LogRepeatingStringWithFlags(Format("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s",
                                                   opcode, previous, m_Name.c_str()),
                                            kLogModeError);
                break;
            }
            const RenderCommandType type = RenderCommandType(opcode);
            const uint8_t* payload = m_Commands.data() + position + 4;
            uint32_t next = position + kRecordSizes[type];
            if (type <= kRenderCommandDrawProceduralIndirect)
            {
                uint32_t sheetSize = 0;
                if (type != kRenderCommandDrawRenderer)
                    std::memcpy(&sheetSize, m_Commands.data() + next - 4, sizeof(sheetSize));
                // For a mesh draw at 0 with a 10-byte sheet, next is 84, the size is read at 80,
                // and next becomes 84 + 12 = 96.
                if (sheetSize > 0)
                    next = RoundUp4(next) + RoundUp4(sheetSize);
                // The fixed part is already known to fit; this test covers the sheet, before
                // ReplayDraw makes a view of it.
                if (next > length)
                {
                    LogRepeatingStringWithFlags(Format("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s",
                                                       opcode, previous, m_Name.c_str()),
                                                kLogModeError);
                    break;
                }
                ReplayDraw(type, payload, length, next, context);
            }
            else
            {
                ReplayCommand(type, payload, state, context);
            }
            previous = opcode;
            position = next;
        }

        // Last changed first: each samples by comparing depths again, with the
        // filter mode it had before the replay.
        for (size_t i = state.shadowMaps.size(); i-- > 0;)
        {
            state.shadowMaps[i].texture->SetShadowSamplingMode(kShadowSamplingCompareDepths);
            state.shadowMaps[i].texture->SetFilterMode(state.shadowMaps[i].filterMode);
        }
        // Skipped when no command touched the targets, which spares the device a needless switch.
        if (state.targetsChanged)
            RenderTexture::SetActive(savedCount, savedColors, savedDepth, savedTextures, savedMipLevel, savedFace, 0);
        context.passStencilEnabled = savedStencil;
    }
    device.EndProfileEvent();
}
