// The MeshFilter, CombineInstance and Mesh groups of the Graphics area:
// vertex data, UV sets, indices and blend shapes crossing to scripts, each
// vertex or index access behind the mesh's readability flag.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

using namespace bindings;

namespace
{
    // The managed CombineInstance: no references, so its layout is the same
    // on every host.
    struct ManagedCombineInstance
    {
        // The fields keep the managed struct's order, because CombineMeshes reads a script array's
        // storage straight through this type. Reordering or adding a field would misread each
        // element after the first.
        int meshInstanceID;
        int subMeshIndex;
        // Sixteen floats copied as one block into the native matrix, so their order in memory must
        // be the order the native matrix keeps.
        float transform[16];
    };
    // 4 bytes of mesh ID, 4 of submesh index and 16 * 4 = 64 of matrix make 72 with no padding. A
    // different size would make the stride through the managed array wrong.
    static_assert(sizeof(ManagedCombineInstance) == 72, "managed CombineInstance is 72 bytes");
    // Bone weights cross by memcpy and by reinterpreted array pointers, with no field-by-field
    // conversion, so the native struct has to stay at the managed size.
    static_assert(sizeof(BoneInfluence) == 32, "managed BoneWeight is 32 bytes");

    // Channel numbers taken from scripts run from 0 to 3: get_uv uses 0, get_uv2 uses 1, get_uv3
    // uses 2 and get_uv4 uses 3. They are offsets added to kShaderChannelTexCoord0, not shader
    // channel numbers themselves.
    const int kMeshUvChannelCount = 4;

    // False, after logging the row's message, when scripts may not touch the
    // mesh's data.
    bool MeshAccessOrLog(const Mesh& mesh, const char* format)
    {
        // A readable mesh returns before any message is formatted, so the normal path costs one
        // flag test.
        if (mesh.CanAccessFromScript())
            return true;
        // The format must hold exactly one %s, filled with the mesh's name. Refusal is logged and
        // not raised, so the caller carries on and has to return its own empty result or leave the
        // mesh unchanged.
        DebugStringToFile(Format(format, mesh.GetName()), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }

    // Tests one bit of the mesh's channel mask: channel 2 gives 1u << 2 = 4, and a nonzero result
    // means the mesh declares that channel. It says nothing about whether vertex bytes are
    // present; MeshHasChannelData adds that test.
    bool MeshHasChannel(const Mesh& mesh, int channel)
    {
        return (mesh.GetAvailableChannels() & (1u << channel)) != 0;
    }

    // A mesh can declare a channel while its vertex data pointer is null. Code about to extract
    // values needs both conditions, so it asks here and not through MeshHasChannel alone.
    bool MeshHasChannelData(const Mesh& mesh, int channel)
    {
        return MeshHasChannel(mesh, channel) && mesh.GetVertexData().GetDataPtr() != nullptr;
    }

    // Refused or missing data reaches scripts as a zero-length array of the right element class,
    // so a getter's result can be measured and looped over without a null test.
    MonoArray* MeshEmptyArray(MonoClass* elementClass, uint32_t elementSize)
    {
        return scripting_array_new(elementClass, elementSize, 0);
    }

    // Gives the address of element 0 viewed as T, or null for a null array. Nothing checks that
    // the managed elements really are T: the caller must know it from the call's signature or
    // bound the count with MeshElementsHeld.
    template<class T>
    T* MeshArrayData(MonoArray* array)
    {
        return array != nullptr ? static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
    }

    // The length is in managed elements, whatever their type. It fits as a native count only where
    // the managed and native elements have the same size.
    uint32_t MeshArrayLength(MonoArray* array)
    {
        return scripting_array_length_safe(array);
    }

    // Index arrays are int[] on the script side although the mesh stores uint32_t. Both are 32
    // bits wide, so the bits are carried across unchanged in either direction.
    MonoClass* MeshInt32Class()
    {
        return GetScriptingManager().GetCommonClasses().int32Class;
    }

    // A vertex-count array of the channel, filled by extract; empty when the
    // channel or its data is missing.
    template<class T, class Extract>
    MonoArray* MeshChannelArray(const Mesh& mesh, int channel, MonoClass* elementClass, Extract extract)
    {
        // Both the channel bit and the data pointer are tested before allocation, so extract is
        // not run for a channel that has nothing to read.
        if (!MeshHasChannelData(mesh, channel))
            return MeshEmptyArray(elementClass, sizeof(T));
        // The array is sized to the vertex count, and extract receives only a pointer. It must
        // therefore write exactly one T per vertex; there is no bound it could check against.
        MonoArray* array = scripting_array_new(elementClass, sizeof(T), mesh.GetVertexCount());
        if (mesh.GetVertexCount() != 0)
            extract(MeshArrayData<T>(array));
        return array;
    }

    // Copies the native indices into a new int[] in one block. The source lives in a temporary
    // buffer in the callers, so the script gets its own copy and changing it does not alter the
    // mesh.
    MonoArray* MeshIndexArray(const dynamic_array<uint32_t>& indices)
    {
        MonoArray* array = scripting_array_new(MeshInt32Class(), sizeof(int), uint32_t(indices.size()));
        if (!indices.empty())
            std::memcpy(MeshArrayData<int>(array), indices.data(), indices.size() * sizeof(uint32_t));
        return array;
    }

    // How many native elements of that size the array's storage holds. The
    // untyped calls (lists, UV arrays of any dimension) can be handed arrays
    // of another element type: they never read or write past the storage.
    size_t MeshElementsHeld(MonoArray* array, size_t nativeElementSize)
    {
        // A null array holds nothing, which lets callers clamp a count to 0 without a separate
        // null case.
        if (array == nullptr)
            return 0;
        // The element size is read from the array's own class, since the size the caller expects
        // may not be the one the array was made with.
        const size_t managedElementSize = scripting_array_element_size(scripting_object_get_class(reinterpret_cast<MonoObject*>(array)));
        // Multiplying before dividing counts whole native elements and drops a partial one. Ten
        // 8-byte elements read as 12-byte ones give 10 * 8 / 12 = 6, so the last 8 bytes stay
        // unused. The size_t conversion keeps the product out of 32-bit arithmetic on 64-bit
        // hosts.
        return size_t(scripting_array_length(array)) * managedElementSize / nativeElementSize;
    }

    // A list's elements and usable count; none for a null list.
    template<class T>
    const T* MeshListData(MonoObject* list, size_t& count)
    {
        // Set before the early return, so a caller that ignores the returned pointer still sees a
        // valid count of zero.
        count = 0;
        // The list's fields are reached through a known layout. Where that layout is not available
        // the list is treated as empty rather than read at wrong offsets.
        if (list == nullptr || !Scripting::HasScriptingListLayout())
            return nullptr;
        MonoArray* items = Scripting::GetScriptingListItems(list);
        count = size_t(Scripting::GetScriptingListUsableSize(list));
        // The list's own count is in managed elements and its backing array may be of another
        // type, so it is cut to what the storage holds as T. A count of 10 over storage for 6
        // becomes 6.
        const size_t held = MeshElementsHeld(items, sizeof(T));
        if (count > held)
            count = held;
        // Pointer and count agree: a zero count goes with a null pointer, which the mesh setters
        // receive as "no data". The pointer leads into the managed array and is meant for use
        // within the same call.
        return count != 0 ? MeshArrayData<T>(items) : nullptr;
    }

    // ---- MeshFilter

    MonoObject* MeshFilter_Get_sharedMesh(MonoObject* self)
    {
        // The thread check comes before self is resolved, as in the other calls here, so no engine
        // object is touched first. __LINE__ is expanded in the function itself so that the
        // reported site belongs to this call and not to a shared helper.
        CheckMainThread("get_sharedMesh", GraphicsSite(__LINE__));
        return Scripting::ScriptingWrapperFor(static_cast<Mesh*>(InstanceOrRaise<MeshFilter>(self).GetSharedMesh()));
    }
    void MeshFilter_Set_sharedMesh(MonoObject* self, MonoObject* mesh)
    {
        CheckMainThread("set_sharedMesh", GraphicsSite(__LINE__));
        MeshFilter& filter = InstanceOrRaise<MeshFilter>(self);
        // The mesh is stored by instance ID and not by pointer, so the wrapper does not have to be
        // resolved to a live native object here.
        filter.SetSharedMesh(PPtr<Object>(Scripting::GetInstanceIDFromScriptingWrapper(mesh)));
    }

    // ---- CombineInstance

    MonoObject* CombineInstance_CUSTOM_InternalGetMesh(void* /*self*/, int instanceID)
    {
        CheckMainThread("InternalGetMesh", GraphicsSite(__LINE__));
        return Scripting::ScriptingWrapperFor(static_cast<Mesh*>(PPtr<Mesh>(instanceID)));
    }

    // ---- Mesh: vertex attributes

    void Mesh_CUSTOM_Internal_Create(MonoObject* mono)
    {
        CheckMainThread("Internal_Create", GraphicsSite(__LINE__));
        CreateObjectFromCode<Mesh>(kAwakeCreatedByCode, kMemBaseObject,
                                   [mono](Mesh& mesh) { Scripting::ConnectScriptingWrapperToObject(mono, &mesh); });
    }

    // What a vertex attribute's three calls share: its script class, channel,
    // refusal message, and the mesh's reader and writer of the element type.
    template<class T>
    struct MeshAttribute
    {
        // A pointer to member, not a class pointer: the table entries can be compile-time
        // constants, while the class itself is looked up in CoreScriptingClasses when a call runs.
        MonoClass* CoreScriptingClasses::*elementClass;
        int channel;
        // Used by the getter, the array setter and the list setter alike, and must contain one %s
        // for the mesh name.
        const char* message;
        // Writes one T per vertex and is given no length, so the destination must already have
        // room for the mesh's vertex count.
        void (Mesh::*extract)(T*) const;
        // Takes a pointer with an element count. Null with 0 is a normal input: MeshListData
        // yields exactly that for a null or empty list.
        void (Mesh::*set)(const T*, size_t);
    };

    // The shared body of the attribute getters. Refusal and a missing channel both end in an empty
    // array, but only refusal logs a message. The lambda captures references to locals, which is
    // sound because MeshChannelArray runs it before returning.
    template<class T>
    MonoArray* MeshAttributeArray(const MeshAttribute<T>& attribute, MonoObject* self)
    {
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        MonoClass* elementClass = GetCoreScriptingClasses().*attribute.elementClass;
        if (!MeshAccessOrLog(mesh, attribute.message))
            return MeshEmptyArray(elementClass, sizeof(T));
        return MeshChannelArray<T>(mesh, attribute.channel, elementClass,
                                   [&mesh, &attribute](T* out) { (mesh.*attribute.extract)(out); });
    }
    // The shared body of the array setters. T must match the managed element type, because the
    // length is passed on as it is, with no MeshElementsHeld clamp; the typed managed signature
    // provides that match.
    template<class T>
    void SetMeshAttribute(const MeshAttribute<T>& attribute, MonoObject* self, MonoArray* values)
    {
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (MeshAccessOrLog(mesh, attribute.message))
            (mesh.*attribute.set)(MeshArrayData<T>(values), MeshArrayLength(values));
    }
    // The shared body of the list setters. Unlike the array form, the managed side passes a plain
    // object, so count and pointer come from MeshListData, which bounds them by the backing
    // storage.
    template<class T>
    void SetMeshAttributeFromList(const MeshAttribute<T>& attribute, MonoObject* self, MonoObject* list)
    {
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (!MeshAccessOrLog(mesh, attribute.message))
            return;
        // Filled by MeshListData through its reference parameter, so the two must be read in this
        // order: first the call, then the count.
        size_t count = 0;
        const T* data = MeshListData<T>(list, count);
        (mesh.*attribute.set)(data, count);
    }

    // Each entry fixes the element type, and with it the pointer types of its last two members.
    // That is how an overloaded Mesh function name resolves to a single function here.
    constexpr MeshAttribute<Vector3f> kMeshVertices{&CoreScriptingClasses::vector3, kShaderChannelVertex,
                                                    "Not allowed to access vertices on mesh '%s'",
                                                    &Mesh::ExtractVertexArray, &Mesh::SetVertices};
    constexpr MeshAttribute<Vector3f> kMeshNormals{&CoreScriptingClasses::vector3, kShaderChannelNormal,
                                                   "Not allowed to access normals on mesh '%s'",
                                                   &Mesh::ExtractNormalArray, &Mesh::SetNormals};
    // Tangents have four components where vertices and normals have three, so the element type and
    // the script class change together.
    constexpr MeshAttribute<Vector4f> kMeshTangents{&CoreScriptingClasses::vector4, kShaderChannelTangent,
                                                    "Not allowed to access tangents on mesh '%s'",
                                                    &Mesh::ExtractTangentArray, &Mesh::SetTangents};
    constexpr MeshAttribute<ColorRGBAf> kMeshColors{&CoreScriptingClasses::color, kShaderChannelColor,
                                                    "Not allowed to access colors on mesh '%s'",
                                                    &Mesh::ExtractColorArray, &Mesh::SetColors};
    // Shares the channel, the message and the function names with kMeshColors. Only the element
    // type differs, and it selects the ColorRGBA32 overloads, so both properties are two views of
    // the same stored channel.
    constexpr MeshAttribute<ColorRGBA32> kMeshColors32{&CoreScriptingClasses::color32, kShaderChannelColor,
                                                       "Not allowed to access colors on mesh '%s'",
                                                       &Mesh::ExtractColorArray, &Mesh::SetColors};

    MonoArray* Mesh_Get_vertices(MonoObject* self)
    {
        CheckMainThread("get_vertices", GraphicsSite(__LINE__));
        return MeshAttributeArray(kMeshVertices, self);
    }
    void Mesh_Set_vertices(MonoObject* self, MonoArray* values)
    {
        CheckMainThread("set_vertices", GraphicsSite(__LINE__));
        SetMeshAttribute(kMeshVertices, self, values);
    }
    // The list form of set_vertices: same table entry, so the same refusal message and the same
    // mesh setter, with only the source of the pointer and count changed.
    void Mesh_CUSTOM_SetVerticesInternal(MonoObject* self, MonoObject* list)
    {
        CheckMainThread("SetVerticesInternal", GraphicsSite(__LINE__));
        SetMeshAttributeFromList(kMeshVertices, self, list);
    }
    MonoArray* Mesh_Get_normals(MonoObject* self)
    {
        CheckMainThread("get_normals", GraphicsSite(__LINE__));
        return MeshAttributeArray(kMeshNormals, self);
    }
    void Mesh_Set_normals(MonoObject* self, MonoArray* values)
    {
        CheckMainThread("set_normals", GraphicsSite(__LINE__));
        SetMeshAttribute(kMeshNormals, self, values);
    }
    void Mesh_CUSTOM_SetNormalsInternal(MonoObject* self, MonoObject* list)
    {
        CheckMainThread("SetNormalsInternal", GraphicsSite(__LINE__));
        SetMeshAttributeFromList(kMeshNormals, self, list);
    }
    MonoArray* Mesh_Get_tangents(MonoObject* self)
    {
        CheckMainThread("get_tangents", GraphicsSite(__LINE__));
        return MeshAttributeArray(kMeshTangents, self);
    }
    void Mesh_Set_tangents(MonoObject* self, MonoArray* values)
    {
        CheckMainThread("set_tangents", GraphicsSite(__LINE__));
        SetMeshAttribute(kMeshTangents, self, values);
    }
    void Mesh_CUSTOM_SetTangentsInternal(MonoObject* self, MonoObject* list)
    {
        CheckMainThread("SetTangentsInternal", GraphicsSite(__LINE__));
        SetMeshAttributeFromList(kMeshTangents, self, list);
    }
    MonoArray* Mesh_Get_colors(MonoObject* self)
    {
        CheckMainThread("get_colors", GraphicsSite(__LINE__));
        return MeshAttributeArray(kMeshColors, self);
    }
    void Mesh_Set_colors(MonoObject* self, MonoArray* values)
    {
        CheckMainThread("set_colors", GraphicsSite(__LINE__));
        SetMeshAttribute(kMeshColors, self, values);
    }
    void Mesh_CUSTOM_SetColorsInternal(MonoObject* self, MonoObject* list)
    {
        CheckMainThread("SetColorsInternal", GraphicsSite(__LINE__));
        SetMeshAttributeFromList(kMeshColors, self, list);
    }
    // Returns colors as ColorRGBA32. It tests the same color channel as get_colors, so the two are
    // empty for the same meshes.
    MonoArray* Mesh_Get_colors32(MonoObject* self)
    {
        CheckMainThread("get_colors32", GraphicsSite(__LINE__));
        return MeshAttributeArray(kMeshColors32, self);
    }
    void Mesh_Set_colors32(MonoObject* self, MonoArray* values)
    {
        CheckMainThread("set_colors32", GraphicsSite(__LINE__));
        SetMeshAttribute(kMeshColors32, self, values);
    }
    void Mesh_CUSTOM_SetColors32Internal(MonoObject* self, MonoObject* list)
    {
        CheckMainThread("SetColors32Internal", GraphicsSite(__LINE__));
        SetMeshAttributeFromList(kMeshColors32, self, list);
    }

    // ---- Mesh: UV sets

    const char* const kMeshUvAccessMessage = "Not allowed to access uv on mesh '%s'";

    // Returns two floats per vertex. The channel is not range-checked, because the callers are the
    // four uv properties, which pass the constants 0 to 3; a new caller with a script-supplied
    // number would have to check it first.
    MonoArray* MeshUvGetter(const Mesh& mesh, int channel)
    {
        MonoClass* vector2 = GetCoreScriptingClasses().vector2;
        if (!MeshAccessOrLog(mesh, kMeshUvAccessMessage))
            return MeshEmptyArray(vector2, sizeof(Vector2f));
        // The UV number is used twice in different forms: offset by kShaderChannelTexCoord0 to
        // test for the shader channel, and plain when ExtractUvArray is asked for the set.
        return MeshChannelArray<Vector2f>(mesh, kShaderChannelTexCoord0 + channel, vector2,
                                          [&mesh, channel](Vector2f* out) { mesh.ExtractUvArray(channel, &out->x, 2); });
    }

    // Channels outside the four UV sets change nothing.
    void MeshUvSetter(Mesh& mesh, MonoArray* values, int channel, int dimension, size_t elementSize, size_t count)
    {
        // Access is tested before the channel, so an unreadable mesh logs even when the channel
        // number is out of range, while a bad channel on a readable mesh is ignored silently.
        if (!MeshAccessOrLog(mesh, kMeshUvAccessMessage))
            return;
        if (channel < 0 || channel >= kMeshUvChannelCount)
            return;
        // A null array is not ignored: the set receives null with a count of 0. The cast selects
        // the Vector2f form of SetUv, which takes no dimension.
        if (values == nullptr)
        {
            mesh.SetUv(channel, static_cast<const Vector2f*>(nullptr), 0);
            return;
        }
        // The count is the caller's word: never past the array.
        const size_t held = MeshElementsHeld(values, elementSize);
        // With a dimension of 3 the element size is 12 bytes. An array of 64 such elements and a
        // count of 100 gives held = 64, so 64 are set.
        if (count > held)
            count = held;
        // The data goes in as plain floats together with the dimension, so one setter serves two,
        // three and four components. elementSize must equal dimension * sizeof(float), or the
        // clamp above would measure something other than what is read.
        mesh.SetUv(channel, static_cast<const float*>(scripting_array_element_ptr(values, 0, uint32_t(elementSize))), dimension, count);
    }

    MonoArray* Mesh_Get_uv(MonoObject* self)
    {
        CheckMainThread("get_uv", GraphicsSite(__LINE__));
        return MeshUvGetter(InstanceOrRaise<Mesh>(self), 0);
    }
    // Channel 0 with two floats per vertex. The count offered is the array's full length, and
    // MeshUvSetter handles a null array before it uses that count.
    void Mesh_Set_uv(MonoObject* self, MonoArray* values)
    {
        CheckMainThread("set_uv", GraphicsSite(__LINE__));
        MeshUvSetter(InstanceOrRaise<Mesh>(self), values, 0, 2, sizeof(Vector2f), MeshArrayLength(values));
    }
    MonoArray* Mesh_Get_uv2(MonoObject* self)
    {
        CheckMainThread("get_uv2", GraphicsSite(__LINE__));
        return MeshUvGetter(InstanceOrRaise<Mesh>(self), 1);
    }
    void Mesh_Set_uv2(MonoObject* self, MonoArray* values)
    {
        CheckMainThread("set_uv2", GraphicsSite(__LINE__));
        MeshUvSetter(InstanceOrRaise<Mesh>(self), values, 1, 2, sizeof(Vector2f), MeshArrayLength(values));
    }
    MonoArray* Mesh_Get_uv3(MonoObject* self)
    {
        CheckMainThread("get_uv3", GraphicsSite(__LINE__));
        return MeshUvGetter(InstanceOrRaise<Mesh>(self), 2);
    }
    void Mesh_Set_uv3(MonoObject* self, MonoArray* values)
    {
        CheckMainThread("set_uv3", GraphicsSite(__LINE__));
        MeshUvSetter(InstanceOrRaise<Mesh>(self), values, 2, 2, sizeof(Vector2f), MeshArrayLength(values));
    }
    MonoArray* Mesh_Get_uv4(MonoObject* self)
    {
        CheckMainThread("get_uv4", GraphicsSite(__LINE__));
        return MeshUvGetter(InstanceOrRaise<Mesh>(self), 3);
    }
    void Mesh_Set_uv4(MonoObject* self, MonoArray* values)
    {
        CheckMainThread("set_uv4", GraphicsSite(__LINE__));
        MeshUvSetter(InstanceOrRaise<Mesh>(self), values, 3, 2, sizeof(Vector2f), MeshArrayLength(values));
    }

    void Mesh_CUSTOM_SetUVsInternal(MonoObject* self, MonoArray* values, int channel, int dimension, int count)
    {
        CheckMainThread("SetUVsInternal", GraphicsSite(__LINE__));
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        // Two to four floats per UV are accepted. The test comes before the element size is
        // computed, so the size is 8, 12 or 16 bytes and can never be zero, which would be a
        // division by zero in MeshElementsHeld.
        if (dimension < 2 || dimension > 4)
            return;
        // A negative count becomes 0 before the conversion to size_t; converted directly, -1 would
        // turn into the largest possible count.
        MeshUvSetter(mesh, values, channel, dimension, size_t(dimension) * sizeof(float), count > 0 ? size_t(count) : 0);
    }

    // Writes at most the array's length of elements.
    void Mesh_CUSTOM_GetUVsInternal(MonoObject* self, MonoArray* values, int channel, int dimension)
    {
        CheckMainThread("GetUVsInternal", GraphicsSite(__LINE__));
        const Mesh& mesh = InstanceOrRaise<Mesh>(self);
        // All arguments are checked before the division by element size and before the array is
        // touched. A bad dimension, a bad channel or a null array leaves the output as it was.
        if (dimension < 2 || dimension > 4 || channel < 0 || channel >= kMeshUvChannelCount || values == nullptr)
            return;
        // With no data for this set the array is also left as it was, not cleared, so earlier
        // contents remain.
        if (!MeshHasChannelData(mesh, kShaderChannelTexCoord0 + channel))
            return;
        const uint32_t vertexCount = mesh.GetVertexCount();
        // Measured in UVs of the requested dimension, not in managed elements, so it can be
        // compared directly with the vertex count.
        const size_t length = MeshElementsHeld(values, size_t(dimension) * sizeof(float));
        float* out = static_cast<float*>(scripting_array_element_ptr(values, 0, uint32_t(dimension) * sizeof(float)));
        // ExtractUvArray writes for all vertices and takes no limit, so it may write straight into
        // the script's array only when that array has room for them all. Any elements beyond the
        // vertex count are not written.
        if (length >= vertexCount)
        {
            mesh.ExtractUvArray(channel, out, dimension);
            return;
        }
        // A short array gets its leading part by way of a full temporary copy. With 100 vertices,
        // dimension 3 and 90 elements of 8 bytes, 90 * 8 / 12 = 60 UVs fit: 300 floats are
        // extracted and 60 * 3 * 4 = 720 bytes copied.
        dynamic_array<float> all(size_t(vertexCount) * size_t(dimension), kMemTempAlloc);
        mesh.ExtractUvArray(channel, all.data(), dimension);
        if (length != 0)
            std::memcpy(out, all.data(), length * size_t(dimension) * sizeof(float));
    }

    // Answers whether a set can be read before a script asks for it. An unreadable mesh logs the
    // UV message and gives false, an out-of-range channel gives false without a log, and otherwise
    // the channel mask decides.
    unsigned char Mesh_CUSTOM_CheckCanAccessUVChannel(MonoObject* self, int channel)
    {
        CheckMainThread("CheckCanAccessUVChannel", GraphicsSite(__LINE__));
        const Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (!MeshAccessOrLog(mesh, kMeshUvAccessMessage))
            return ToBool(false);
        if (channel < 0 || channel >= kMeshUvChannelCount)
            return ToBool(false);
        return ToBool(MeshHasChannel(mesh, kShaderChannelTexCoord0 + channel));
    }

    // Returns the list's backing array itself, not a copy, so writes to it show up in the list.
    // The array can be longer than the list's count. A null list or an unavailable layout gives
    // null, whereas ResizeList raises on a null list.
    MonoArray* Mesh_CUSTOM_ExtractListData(MonoObject* list)
    {
        CheckMainThread("ExtractListData", GraphicsSite(__LINE__));
        if (list == nullptr || !Scripting::HasScriptingListLayout())
            return nullptr;
        return Scripting::GetScriptingListItems(list);
    }

    // The count stays within the backing array, which is left as it is.
    void Mesh_CUSTOM_ResizeList(MonoObject* list, int size)
    {
        CheckMainThread("ResizeList", GraphicsSite(__LINE__));
        if (list == nullptr)
            Scripting::RaiseNullExceptionObject(list);
        if (!Scripting::HasScriptingListLayout())
            return;
        // The limit is the backing array's length, since a larger count would let the list expose
        // elements it has no storage for.
        const int length = int(MeshArrayLength(Scripting::GetScriptingListItems(list)));
        // With a backing array of 8, a size of 5 stays 5, 12 becomes 8 and -1 becomes 0. No growth
        // happens here, so room has to be made before the call.
        Scripting::SetScriptingListSize(list, size < 0 ? 0 : (size > length ? length : size));
    }

    // ---- Mesh: indices and submeshes

    MonoArray* Mesh_Get_triangles(MonoObject* self)
    {
        CheckMainThread("get_triangles", GraphicsSite(__LINE__));
        const Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (!MeshAccessOrLog(mesh, "Not allowed to access triangles on mesh '%s'"))
            return MeshEmptyArray(MeshInt32Class(), sizeof(int));
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        mesh.GetTriangles(indices);
        return MeshIndexArray(indices);
    }

    void Mesh_Set_triangles(MonoObject* self, MonoArray* indices)
    {
        CheckMainThread("set_triangles", GraphicsSite(__LINE__));
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (!MeshAccessOrLog(mesh, "Not allowed to access triangles on mesh '%s'"))
            return;
        // The mesh is reduced to one submesh first, so that index 0 exists and no other submesh
        // remains beside the new triangles. The access test stands before this step, so a refused
        // mesh keeps its submeshes.
        mesh.SetSubMeshCount(1, true);
        mesh.SetIndices(MeshArrayData<uint32_t>(indices), MeshArrayLength(indices), 0, kPrimitiveTriangles);
    }

    // The one-submesh form of get_triangles. The index is passed on as unsigned, so a negative
    // number reaches Mesh as a very large one: -1 becomes 4294967295.
    MonoArray* Mesh_CUSTOM_GetTriangles(MonoObject* self, int subMesh)
    {
        CheckMainThread("GetTriangles", GraphicsSite(__LINE__));
        const Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (!MeshAccessOrLog(mesh, "Not allowed to call GetTriangles() on mesh '%s'"))
            return MeshEmptyArray(MeshInt32Class(), sizeof(int));
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        mesh.GetTriangles(indices, uint32_t(subMesh));
        return MeshIndexArray(indices);
    }

    // Replaces the indices of one submesh. In contrast to set_triangles, it does not change the
    // submesh count first.
    void Mesh_CUSTOM_SetTriangles(MonoObject* self, MonoArray* indices, int subMesh)
    {
        CheckMainThread("SetTriangles", GraphicsSite(__LINE__));
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (MeshAccessOrLog(mesh, "Not allowed to call SetTriangles() on mesh '%s'"))
            mesh.SetIndices(MeshArrayData<uint32_t>(indices), MeshArrayLength(indices), uint32_t(subMesh), kPrimitiveTriangles);
    }

    // The list form of SetTriangles, sharing its message. MeshListData limits the count to the
    // backing storage, so a list of another element type cannot cause a read past its array.
    void Mesh_CUSTOM_SetTrianglesInternal(MonoObject* self, MonoObject* list, int subMesh)
    {
        CheckMainThread("SetTrianglesInternal", GraphicsSite(__LINE__));
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (!MeshAccessOrLog(mesh, "Not allowed to call SetTriangles() on mesh '%s'"))
            return;
        size_t count = 0;
        const uint32_t* data = MeshListData<uint32_t>(list, count);
        mesh.SetIndices(data, uint32_t(count), uint32_t(subMesh), kPrimitiveTriangles);
    }

    // Asks for the submesh's indices through GetIndices rather than GetTriangles, so a caller
    // needs GetTopology to know how to group them.
    MonoArray* Mesh_CUSTOM_GetIndices(MonoObject* self, int subMesh)
    {
        CheckMainThread("GetIndices", GraphicsSite(__LINE__));
        const Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (!MeshAccessOrLog(mesh, "Not allowed to call GetIndices() on mesh '%s'"))
            return MeshEmptyArray(MeshInt32Class(), sizeof(int));
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        mesh.GetIndices(indices, uint32_t(subMesh));
        return MeshIndexArray(indices);
    }

    // The topology number is converted directly to GfxPrimitiveType, so the script-side enum and
    // the native one have to use the same values. GetTopology sends the same number back.
    void Mesh_CUSTOM_SetIndices(MonoObject* self, MonoArray* indices, int topology, int subMesh)
    {
        CheckMainThread("SetIndices", GraphicsSite(__LINE__));
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (MeshAccessOrLog(mesh, "Not allowed to call SetIndices() on mesh '%s'"))
            mesh.SetIndices(MeshArrayData<uint32_t>(indices), MeshArrayLength(indices), uint32_t(subMesh), GfxPrimitiveType(topology));
    }

    int Mesh_CUSTOM_GetTopology(MonoObject* self, int subMesh)
    {
        CheckMainThread("GetTopology", GraphicsSite(__LINE__));
        const Mesh& mesh = InstanceOrRaise<Mesh>(self);
        // One unsigned comparison covers both ends: -1 becomes 4294967295, which is not below any
        // possible count. It must stay ahead of GetSubMesh, which is given the index as it is.
        if (uint32_t(subMesh) >= mesh.GetSubMeshCount())
        {
            ErrorString("Failed getting topology. Submesh index is out of bounds.");
            return 0;
        }
        return int(mesh.GetSubMesh(uint32_t(subMesh)).topology);
    }

    int Mesh_Get_subMeshCount(MonoObject* self)
    {
        CheckMainThread("get_subMeshCount", GraphicsSite(__LINE__));
        return int(InstanceOrRaise<Mesh>(self).GetSubMeshCount());
    }

    void Mesh_Set_subMeshCount(MonoObject* self, int count)
    {
        CheckMainThread("set_subMeshCount", GraphicsSite(__LINE__));
        // Negative counts are refused before the conversion to unsigned, which would turn -1 into
        // 4294967295 submeshes. This happens before self is resolved, so such a call logs and
        // returns whatever state the object is in.
        if (count < 0)
        {
            ErrorString("subMeshCount can't be set to negative value");
            return;
        }
        InstanceOrRaise<Mesh>(self).SetSubMeshCount(uint32_t(count), true);
    }

    // ---- Mesh: other members

    void Mesh_CUSTOM_RecalculateBounds(MonoObject* self)
    {
        CheckMainThread("RecalculateBounds", GraphicsSite(__LINE__));
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (MeshAccessOrLog(mesh, "Not allowed to call RecalculateBounds() on mesh '%s'"))
            mesh.RecalculateBounds();
    }

    // A refused mesh logs and keeps the normals it has.
    void Mesh_CUSTOM_RecalculateNormals(MonoObject* self)
    {
        CheckMainThread("RecalculateNormals", GraphicsSite(__LINE__));
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (MeshAccessOrLog(mesh, "Not allowed to call RecalculateNormals() on mesh '%s'"))
            mesh.RecalculateNormals();
    }

    // Has no effect on the mesh. Self is not resolved either, so the call passes even for an
    // object that other calls would raise on.
    void Mesh_CUSTOM_Optimize(MonoObject* /*self*/)
    {
        CheckMainThread("Optimize", GraphicsSite(__LINE__));
    }

    // Needs no readability, since it reports a count and hands out no vertex data. The attribute
    // getters size their arrays from the same number.
    int Mesh_Get_vertexCount(MonoObject* self)
    {
        CheckMainThread("get_vertexCount", GraphicsSite(__LINE__));
        return int(InstanceOrRaise<Mesh>(self).GetVertexCount());
    }

    void Mesh_CUSTOM_CombineMeshes(MonoObject* self, MonoArray* instances, unsigned char mergeSubMeshes, unsigned char useMatrices)
    {
        CheckMainThread("CombineMeshes", GraphicsSite(__LINE__));
        // The target first: a raise must not skip the list's release.
        Mesh& target = InstanceOrRaise<Mesh>(self);
        const uint32_t count = MeshArrayLength(instances);
        // Holds native copies in temporary memory, so the combiner works on engine types and not
        // on the managed array. Its size is fixed here, once, before the loop fills it.
        CombineInstances natives(kMemTempAlloc);
        natives.resize_initialized(count);
        // Null for a null array. The loop is the only user of this pointer and is bounded by
        // count.
        const ManagedCombineInstance* source = MeshArrayData<ManagedCombineInstance>(instances);
        for (uint32_t i = 0; i < count; ++i)
        {
            CombineInstance& out = natives[i];
            // The ID becomes a PPtr and is not resolved to a mesh at this point, so an ID with no
            // live mesh does not stop the loop.
            out.mesh = PPtr<Mesh>(source[i].meshInstanceID);
            out.subMeshIndex = source[i].subMeshIndex;
            std::memcpy(out.transform.GetPtr(), source[i].transform, sizeof(source[i].transform));
        }
        // The two script booleans arrive as bytes, and any nonzero value counts as true.
        CombineMeshes(natives, target, mergeSubMeshes != 0, useMatrices != 0);
    }

    MonoArray* Mesh_Get_boneWeights(MonoObject* self)
    {
        CheckMainThread("get_boneWeights", GraphicsSite(__LINE__));
        const Mesh& mesh = InstanceOrRaise<Mesh>(self);
        const dynamic_array<BoneInfluence>& skin = mesh.GetBoneWeights();
        MonoClass* boneWeight = GetCoreScriptingClasses().boneWeight;
        // A mesh without skin data gives an empty array before the vertex count is considered.
        if (skin.empty())
            return MeshEmptyArray(boneWeight, sizeof(BoneInfluence));
        // Skin data is per vertex; never read past what is stored.
        const uint32_t count = uint32_t(skin.size()) < mesh.GetVertexCount() ? uint32_t(skin.size()) : mesh.GetVertexCount();
        // Sized to the smaller of the two counts: 120 stored influences on a 100-vertex mesh give
        // 100 elements, and 80 stored give 80. The copy below uses the same count, so it stays
        // inside both buffers.
        MonoArray* array = scripting_array_new(boneWeight, sizeof(BoneInfluence), count);
        if (count != 0)
            std::memcpy(MeshArrayData<BoneInfluence>(array), skin.data(), count * sizeof(BoneInfluence));
        return array;
    }

    // Passes the managed array's storage straight to the mesh, relying on BoneInfluence having the
    // managed BoneWeight's size, as asserted at the top.
    void Mesh_Set_boneWeights(MonoObject* self, MonoArray* weights)
    {
        CheckMainThread("set_boneWeights", GraphicsSite(__LINE__));
        InstanceOrRaise<Mesh>(self).SetBoneWeights(MeshArrayData<BoneInfluence>(weights), MeshArrayLength(weights));
    }

    // Returns as many matrices as are stored, with no tie to the vertex count. The block copy
    // needs the managed matrix to have the same 16-float layout as Matrix4x4f. The script gets a
    // copy, so it must assign the array back to change the mesh.
    MonoArray* Mesh_Get_bindposes(MonoObject* self)
    {
        CheckMainThread("get_bindposes", GraphicsSite(__LINE__));
        const dynamic_array<Matrix4x4f>& poses = InstanceOrRaise<Mesh>(self).GetBindposes();
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().matrix4x4, sizeof(Matrix4x4f), uint32_t(poses.size()));
        if (!poses.empty())
            std::memcpy(MeshArrayData<Matrix4x4f>(array), poses.data(), poses.size() * sizeof(Matrix4x4f));
        return array;
    }

    void Mesh_Set_bindposes(MonoObject* self, MonoArray* poses)
    {
        CheckMainThread("set_bindposes", GraphicsSite(__LINE__));
        InstanceOrRaise<Mesh>(self).SetBindposes(MeshArrayData<Matrix4x4f>(poses), MeshArrayLength(poses));
    }

    // An unreadable mesh is skipped without a log, unlike the accessors that go through
    // MeshAccessOrLog.
    void Mesh_CUSTOM_MarkDynamic(MonoObject* self)
    {
        CheckMainThread("MarkDynamic", GraphicsSite(__LINE__));
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (mesh.CanAccessFromScript())
            mesh.MarkDynamic();
    }

    // Also silent on an unreadable mesh. The byte flag is turned into a bool and passed on, so
    // giving up readability is the script's choice at each call.
    void Mesh_CUSTOM_UploadMeshData(MonoObject* self, unsigned char markNoLongerReadable)
    {
        CheckMainThread("UploadMeshData", GraphicsSite(__LINE__));
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        if (mesh.CanAccessFromScript())
            mesh.UploadMeshData(markNoLongerReadable != 0);
    }

    // ---- Mesh: blend shapes

    const char* const kBlendShapeIndexMessage = "Blend shape index out of range.";
    // Used for a frame outside its channel, so a script can tell it from a bad shape index.
    const char* const kBlendShapeFrameMessage = "Blend shape frame index out of range.";

    int Mesh_CUSTOM_GetBlendShapeIndex(MonoObject* self, MonoString* name)
    {
        CheckMainThread("GetBlendShapeIndex", GraphicsSite(__LINE__));
        const Mesh& mesh = InstanceOrRaise<Mesh>(self);
        // The converted string is a named local because GetChannelIndex receives only its
        // character pointer, which has to stay valid through the call.
        const std::string utf8 = ICallString(name).AsUTF8();
        // The result is a position in the channels array, the same index the other blend shape
        // calls take. AddBlendShapeFrame reads a negative result as "no such name".
        return GetChannelIndex(mesh.GetBlendShapeData(), utf8.c_str());
    }

    // Counts channels, that is, named shapes. Frames are counted per channel by
    // GetBlendShapeFrameCount.
    int Mesh_Get_blendShapeCount(MonoObject* self)
    {
        CheckMainThread("get_blendShapeCount", GraphicsSite(__LINE__));
        return int(InstanceOrRaise<Mesh>(self).GetBlendShapeData().channels.size());
    }

    // Looks up a channel by script index and raises when it is out of range. The negative test
    // must come first, before the conversion to size_t. The reference points into the mesh's own
    // data, so it must not be kept across a change to the blend shapes.
    const BlendShapeChannel& MeshChannelOrRaise(const Mesh& mesh, int index)
    {
        const BlendShapeData& shapes = mesh.GetBlendShapeData();
        if (index < 0 || size_t(index) >= shapes.channels.size())
            Scripting::RaiseArgumentException("%s", kBlendShapeIndexMessage);
        return shapes.channels[size_t(index)];
    }

    // Index, then frame: the frame's shape.
    const BlendShape& MeshFrameOrRaise(const Mesh& mesh, int index, int frame)
    {
        const BlendShapeChannel& channel = MeshChannelOrRaise(mesh, index);
        const BlendShapeData& shapes = mesh.GetBlendShapeData();
        // Frames of all channels share one array, and a channel owns a run of it. With frameIndex
        // 4 and frameCount 3, frame 2 is element 6. A negative frame wraps here harmlessly, since
        // the next test refuses it before the sum is used.
        const size_t frameIndex = size_t(channel.frameIndex) + size_t(frame);
        // Frame is checked against its channel, so it cannot run into the next channel's frames.
        // The sum is then checked against both parallel arrays, which is what lets
        // GetBlendShapeFrameWeight index fullWeights without a test of its own.
        if (frame < 0 || frame >= channel.frameCount || frameIndex >= shapes.shapes.size() || frameIndex >= shapes.fullWeights.size())
            Scripting::RaiseArgumentException("%s", kBlendShapeFrameMessage);
        return shapes.shapes[frameIndex];
    }

    MonoString* Mesh_CUSTOM_GetBlendShapeName(MonoObject* self, int index)
    {
        CheckMainThread("GetBlendShapeName", GraphicsSite(__LINE__));
        // Tested ahead of InstanceOrRaise, so a negative index raises the index error even if self
        // could not be resolved. An index that is too large is found later, by MeshChannelOrRaise,
        // once the mesh is known.
        if (index < 0)
            Scripting::RaiseArgumentException("%s", kBlendShapeIndexMessage);
        return scripting_string_new(MeshChannelOrRaise(InstanceOrRaise<Mesh>(self), index).name.c_str());
    }

    // Gives the length of the channel's run of frames; valid frame arguments for the neighbouring
    // calls are 0 up to this number minus 1.
    int Mesh_CUSTOM_GetBlendShapeFrameCount(MonoObject* self, int index)
    {
        CheckMainThread("GetBlendShapeFrameCount", GraphicsSite(__LINE__));
        if (index < 0)
            Scripting::RaiseArgumentException("%s", kBlendShapeIndexMessage);
        return MeshChannelOrRaise(InstanceOrRaise<Mesh>(self), index).frameCount;
    }

    float Mesh_CUSTOM_GetBlendShapeFrameWeight(MonoObject* self, int index, int frame)
    {
        CheckMainThread("GetBlendShapeFrameWeight", GraphicsSite(__LINE__));
        const Mesh& mesh = InstanceOrRaise<Mesh>(self);
        // Called for its checks alone, and the returned shape is not needed. If it does not raise,
        // the channel index and the summed frame index below are both in range.
        MeshFrameOrRaise(mesh, index, frame);
        const BlendShapeData& shapes = mesh.GetBlendShapeData();
        return shapes.fullWeights[size_t(shapes.channels[size_t(index)].frameIndex) + size_t(frame)];
    }

    // A given array must hold exactly one element per vertex.
    bool MeshDeltaArrayFits(MonoArray* array, uint32_t vertexCount, bool required)
    {
        // Null is accepted for optional deltas. For required ones it passes only when the mesh has
        // no vertices, where there is nothing to write.
        if (array == nullptr)
            return !required || vertexCount == 0;
        return MeshArrayLength(array) == vertexCount;
    }

    void Mesh_CUSTOM_GetBlendShapeFrameVertices(MonoObject* self, int index, int frame, MonoArray* deltaVertices, MonoArray* deltaNormals,
                                                MonoArray* deltaTangents)
    {
        CheckMainThread("GetBlendShapeFrameVertices", GraphicsSite(__LINE__));
        const Mesh& mesh = InstanceOrRaise<Mesh>(self);
        // The indices are checked before the array sizes, so a call wrong in both respects raises
        // the index error.
        const BlendShape& shape = MeshFrameOrRaise(mesh, index, frame);
        const uint32_t vertexCount = mesh.GetVertexCount();
        // Vertices are required, normals and tangents may be null. The sizes must match exactly,
        // because the copy below is told only the vertex count and not how long each array is.
        if (!MeshDeltaArrayFits(deltaVertices, vertexCount, true) || !MeshDeltaArrayFits(deltaNormals, vertexCount, false) ||
            !MeshDeltaArrayFits(deltaTangents, vertexCount, false))
            Scripting::RaiseArgumentException("GetBlendShapeFrameVertices() output arrays size must match mesh vertex count");
        if (vertexCount == 0)
            return;
        // Null normals or tangents go through as null pointers. Tangent deltas are Vector3f here,
        // unlike the four-component tangents of the mesh itself.
        GetBlendShapeVertices(MeshArrayData<Vector3f>(deltaVertices), MeshArrayData<Vector3f>(deltaNormals), MeshArrayData<Vector3f>(deltaTangents),
                              mesh.GetBlendShapeData().vertices, shape, int(vertexCount));
    }

    void Mesh_CUSTOM_AddBlendShapeFrame(MonoObject* self, MonoString* name, float weight, MonoArray* deltaVertices, MonoArray* deltaNormals,
                                        MonoArray* deltaTangents)
    {
        CheckMainThread("AddBlendShapeFrame", GraphicsSite(__LINE__));
        Mesh& mesh = InstanceOrRaise<Mesh>(self);
        const uint32_t vertexCount = mesh.GetVertexCount();
        // Sizes are compared before the name is converted or the stored shapes are looked at.
        // Normals and tangents may be null; given arrays need one element per vertex.
        if (MeshArrayLength(deltaVertices) != vertexCount || !MeshDeltaArrayFits(deltaNormals, vertexCount, false) ||
            !MeshDeltaArrayFits(deltaTangents, vertexCount, false))
            Scripting::RaiseArgumentException("AddBlendShape() input arrays size must match mesh vertex count");

        // Every refusal is decided on the stored shapes before anything is built.
        const BlendShapeData& stored = mesh.GetBlendShapeData();
        const std::string utf8 = ICallString(name).AsUTF8();
        // The starting values describe the first shape of a mesh that has none: channel 0, whose
        // run starts at frame 0 and is one frame long.
        int channelIndex = 0;
        int firstFrame = 0;
        int frameCount = 1;
        bool newChannel = true;
        if (!stored.channels.empty())
        {
            const int found = GetChannelIndex(stored, utf8.c_str());
            const int last = int(stored.channels.size()) - 1;
            const BlendShapeChannel& lastChannel = stored.channels.back();
            // Only the last channel can take another frame. Its run ends the shared frame array,
            // so appending there moves nothing, while growing an earlier channel would run into
            // the frames of the next one.
            if (found >= 0 && found != last)
                Scripting::RaiseArgumentException("Blend shape name already exists");
            if (found == last)
            {
                const size_t previous = size_t(lastChannel.frameIndex + lastChannel.frameCount - 1);
                // Weights within a channel must rise strictly: after a frame of 50, another 50 is
                // refused and 100 is accepted. Only the last frame needs comparing, as the earlier
                // ones passed the same test when added here.
                if (previous < stored.fullWeights.size() && stored.fullWeights[previous] >= weight)
                    Scripting::RaiseArgumentException("Blend shape frame weight must be greather than previous frame weight");
                // The run keeps its start and grows by one. If the last channel is number 1 with
                // frameIndex 2 and one frame, firstFrame stays 2 and frameCount becomes 2.
                channelIndex = last;
                firstFrame = lastChannel.frameIndex;
                frameCount = lastChannel.frameCount + 1;
                newChannel = false;
            }
            else
            {
                // A new name starts a new channel right behind the last run. After a last channel
                // number 1 with frameIndex 2 and one frame, this is channel 2 with firstFrame 3.
                channelIndex = last + 1;
                firstFrame = lastChannel.frameIndex + lastChannel.frameCount;
            }
        }
        // The slot for the new frame, the last of its run. Continuing the two examples, an
        // extended channel gives 2 + 2 - 1 = 3 and a new one gives 3 + 1 - 1 = 3: either way the
        // next slot after the stored frames.
        const int frameIndex = firstFrame + frameCount - 1;

        // Work is done on a copy, so the mesh keeps its complete old shapes until the swap at the
        // end.
        BlendShapeData shapes = stored;
        if (newChannel)
            shapes.channels.resize(size_t(channelIndex) + 1);
        // Shapes and weights grow together to the same length, which keeps them parallel. With
        // frameIndex 3 both end up with four elements, and the new one starts from a default
        // value.
        shapes.shapes.resize_initialized(size_t(frameIndex) + 1, BlendShape{});
        shapes.fullWeights.resize_initialized(size_t(frameIndex) + 1, 0.0f);
        // Must follow the resize, because it fills in the shape slot that the resize created and
        // adds the deltas to the vertices shared by all shapes.
        SetBlendShapeVertices(MeshArrayData<Vector3f>(deltaVertices), MeshArrayData<Vector3f>(deltaNormals), MeshArrayData<Vector3f>(deltaTangents),
                              shapes.vertices, shapes.shapes[size_t(frameIndex)], int(vertexCount));
        shapes.fullWeights[size_t(frameIndex)] = weight;
        // Writes the whole run, start and length, so the same line serves a new channel and one
        // that has gained a frame. For an existing channel the name is written again unchanged in
        // meaning.
        InitializeChannel(core::string(utf8.c_str()), firstFrame, frameCount, shapes.channels[size_t(channelIndex)]);
        // The last step, since the mesh takes the finished data here. The stored and lastChannel
        // references lead into the mesh's old data and must not be used after it.
        mesh.SwapBlendShapeData(shapes);
    }

    // The mesh property goes straight to the instantiated-mesh members through the Get and Set
    // templates, while sharedMesh uses the functions above, which work with wrappers and instance
    // IDs themselves.
    const ICallEntry kMeshFilterCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.MeshFilter::get_mesh", kGraphicsUnit, Get<&MeshFilter::GetInstantiatedMesh>),
        NORVO_ICALL_OF_AT("NorvoEngine.MeshFilter::set_mesh", kGraphicsUnit, Set<&MeshFilter::SetInstantiatedMesh>),
        NORVO_ICALL("NorvoEngine.MeshFilter::get_sharedMesh", MeshFilter_Get_sharedMesh),
        NORVO_ICALL("NorvoEngine.MeshFilter::set_sharedMesh", MeshFilter_Set_sharedMesh),
    };

    // One row: the managed struct calls in only to turn its stored mesh ID into an object.
    const ICallEntry kCombineInstanceCalls[] = {
        NORVO_ICALL("NorvoEngine.CombineInstance::InternalGetMesh", CombineInstance_CUSTOM_InternalGetMesh),
    };

    // SetBounds has a per-submesh overload; the row sets the whole mesh's.
    constexpr void (Mesh::*kSetMeshBounds)(const AABB&) = &Mesh::SetBounds;

    // Ties each managed method name to its native function. The functions have internal linkage,
    // so one without a row here cannot be reached by scripts. Rows built from Get, Set and Invoke
    // bind a Mesh member directly and have no hand-written function in which to add a check or a
    // log message.
    const ICallEntry kMeshCalls[] = {
        NORVO_ICALL("NorvoEngine.Mesh::get_vertices", Mesh_Get_vertices),
        NORVO_ICALL("NorvoEngine.Mesh::set_vertices", Mesh_Set_vertices),
        NORVO_ICALL("NorvoEngine.Mesh::SetVerticesInternal", Mesh_CUSTOM_SetVerticesInternal),
        NORVO_ICALL("NorvoEngine.Mesh::get_normals", Mesh_Get_normals),
        NORVO_ICALL("NorvoEngine.Mesh::set_normals", Mesh_Set_normals),
        NORVO_ICALL("NorvoEngine.Mesh::SetNormalsInternal", Mesh_CUSTOM_SetNormalsInternal),
        NORVO_ICALL("NorvoEngine.Mesh::get_tangents", Mesh_Get_tangents),
        NORVO_ICALL("NorvoEngine.Mesh::set_tangents", Mesh_Set_tangents),
        NORVO_ICALL("NorvoEngine.Mesh::SetTangentsInternal", Mesh_CUSTOM_SetTangentsInternal),
        NORVO_ICALL("NorvoEngine.Mesh::get_colors", Mesh_Get_colors),
        NORVO_ICALL("NorvoEngine.Mesh::set_colors", Mesh_Set_colors),
        NORVO_ICALL("NorvoEngine.Mesh::SetColorsInternal", Mesh_CUSTOM_SetColorsInternal),
        NORVO_ICALL("NorvoEngine.Mesh::get_colors32", Mesh_Get_colors32),
        NORVO_ICALL("NorvoEngine.Mesh::set_colors32", Mesh_Set_colors32),
        NORVO_ICALL("NorvoEngine.Mesh::SetColors32Internal", Mesh_CUSTOM_SetColors32Internal),
        NORVO_ICALL("NorvoEngine.Mesh::get_uv", Mesh_Get_uv),
        NORVO_ICALL("NorvoEngine.Mesh::get_uv2", Mesh_Get_uv2),
        NORVO_ICALL("NorvoEngine.Mesh::get_uv3", Mesh_Get_uv3),
        NORVO_ICALL("NorvoEngine.Mesh::get_uv4", Mesh_Get_uv4),
        NORVO_ICALL("NorvoEngine.Mesh::set_uv", Mesh_Set_uv),
        NORVO_ICALL("NorvoEngine.Mesh::set_uv2", Mesh_Set_uv2),
        NORVO_ICALL("NorvoEngine.Mesh::set_uv3", Mesh_Set_uv3),
        NORVO_ICALL("NorvoEngine.Mesh::set_uv4", Mesh_Set_uv4),
        NORVO_ICALL("NorvoEngine.Mesh::SetUVsInternal", Mesh_CUSTOM_SetUVsInternal),
        NORVO_ICALL("NorvoEngine.Mesh::GetUVsInternal", Mesh_CUSTOM_GetUVsInternal),
        NORVO_ICALL("NorvoEngine.Mesh::CheckCanAccessUVChannel", Mesh_CUSTOM_CheckCanAccessUVChannel),
        NORVO_ICALL("NorvoEngine.Mesh::ExtractListData", Mesh_CUSTOM_ExtractListData),
        NORVO_ICALL("NorvoEngine.Mesh::ResizeList", Mesh_CUSTOM_ResizeList),
        NORVO_ICALL("NorvoEngine.Mesh::get_triangles", Mesh_Get_triangles),
        NORVO_ICALL("NorvoEngine.Mesh::set_triangles", Mesh_Set_triangles),
        NORVO_ICALL("NorvoEngine.Mesh::GetTriangles", Mesh_CUSTOM_GetTriangles),
        NORVO_ICALL("NorvoEngine.Mesh::SetTriangles", Mesh_CUSTOM_SetTriangles),
        NORVO_ICALL("NorvoEngine.Mesh::SetTrianglesInternal", Mesh_CUSTOM_SetTrianglesInternal),
        NORVO_ICALL("NorvoEngine.Mesh::GetIndices", Mesh_CUSTOM_GetIndices),
        NORVO_ICALL("NorvoEngine.Mesh::SetIndices", Mesh_CUSTOM_SetIndices),
        NORVO_ICALL("NorvoEngine.Mesh::GetTopology", Mesh_CUSTOM_GetTopology),
        NORVO_ICALL("NorvoEngine.Mesh::get_subMeshCount", Mesh_Get_subMeshCount),
        NORVO_ICALL("NorvoEngine.Mesh::set_subMeshCount", Mesh_Set_subMeshCount),
        NORVO_ICALL("NorvoEngine.Mesh::Internal_Create", Mesh_CUSTOM_Internal_Create),
        NORVO_ICALL_OF_AT("NorvoEngine.Mesh::Clear", kGraphicsUnit, Invoke<&Mesh::Clear>),
        NORVO_ICALL_OF_AT("NorvoEngine.Mesh::get_isReadable", kGraphicsUnit, Get<&Mesh::IsReadable>),
        NORVO_ICALL_OF_AT("NorvoEngine.Mesh::get_canAccess", kGraphicsUnit, Get<&Mesh::CanAccessFromScript>),
        NORVO_ICALL_OF_AT("NorvoEngine.Mesh::INTERNAL_get_bounds", kGraphicsUnit, Get<&Mesh::GetLocalAABB>),
        NORVO_ICALL_OF_AT("NorvoEngine.Mesh::INTERNAL_set_bounds", kGraphicsUnit, Set<kSetMeshBounds>),
        NORVO_ICALL("NorvoEngine.Mesh::RecalculateBounds", Mesh_CUSTOM_RecalculateBounds),
        NORVO_ICALL("NorvoEngine.Mesh::RecalculateNormals", Mesh_CUSTOM_RecalculateNormals),
        NORVO_ICALL("NorvoEngine.Mesh::Optimize", Mesh_CUSTOM_Optimize),
        NORVO_ICALL("NorvoEngine.Mesh::get_vertexCount", Mesh_Get_vertexCount),
        NORVO_ICALL("NorvoEngine.Mesh::CombineMeshes", Mesh_CUSTOM_CombineMeshes),
        NORVO_ICALL("NorvoEngine.Mesh::get_boneWeights", Mesh_Get_boneWeights),
        NORVO_ICALL("NorvoEngine.Mesh::set_boneWeights", Mesh_Set_boneWeights),
        NORVO_ICALL("NorvoEngine.Mesh::get_bindposes", Mesh_Get_bindposes),
        NORVO_ICALL("NorvoEngine.Mesh::set_bindposes", Mesh_Set_bindposes),
        NORVO_ICALL("NorvoEngine.Mesh::MarkDynamic", Mesh_CUSTOM_MarkDynamic),
        NORVO_ICALL("NorvoEngine.Mesh::UploadMeshData", Mesh_CUSTOM_UploadMeshData),
        NORVO_ICALL("NorvoEngine.Mesh::GetBlendShapeIndex", Mesh_CUSTOM_GetBlendShapeIndex),
        NORVO_ICALL("NorvoEngine.Mesh::get_blendShapeCount", Mesh_Get_blendShapeCount),
        NORVO_ICALL("NorvoEngine.Mesh::GetBlendShapeName", Mesh_CUSTOM_GetBlendShapeName),
        NORVO_ICALL("NorvoEngine.Mesh::GetBlendShapeFrameCount", Mesh_CUSTOM_GetBlendShapeFrameCount),
        NORVO_ICALL("NorvoEngine.Mesh::GetBlendShapeFrameWeight", Mesh_CUSTOM_GetBlendShapeFrameWeight),
        NORVO_ICALL("NorvoEngine.Mesh::GetBlendShapeFrameVertices", Mesh_CUSTOM_GetBlendShapeFrameVertices),
        NORVO_ICALL_OF_AT("NorvoEngine.Mesh::ClearBlendShapes", kGraphicsUnit, Invoke<&Mesh::ClearBlendShapes>),
        NORVO_ICALL("NorvoEngine.Mesh::AddBlendShapeFrame", Mesh_CUSTOM_AddBlendShapeFrame),
    };
}

namespace bindings
{
    // The three group functions stand outside the unnamed namespace, so they are what other code
    // can link to; the tables and call functions stay private.
    ICallGroup MeshFilterICalls()
    {
        return MakeICallGroup(kMeshFilterCalls);
    }
    ICallGroup CombineInstanceICalls()
    {
        return MakeICallGroup(kCombineInstanceCalls);
    }
    // Covers the whole mesh table, so a new row needs no change here.
    ICallGroup MeshICalls()
    {
        return MakeICallGroup(kMeshCalls);
    }
}
