// The internal calls of NorvoEngine.TerrainData: the height map, the detail,
// splat and tree databases of one terrain asset. Every call checks the
// thread, then its leading arguments, then the object. Bulk data goes
// straight between the managed array's storage and the database, so every
// region and array is checked against the map before anything is touched.
// A call that only calls one member of the data or of one of its parts is a
// Get, Set or Invoke row.
#include "Runtime/Terrain/TerrainDataBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/ScriptingClassArrayConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainScriptingClasses.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cstring>

using namespace bindings;

namespace
{
    // Shared by the thread checks and by the table rows that have no function of their own here,
    // so both report the same unit name.
    constexpr char kTerrainDataUnit[] = NORVO_BINDINGS_UNIT("Terrain");
    // Pairs the unit name with a line number supplied by the caller. The number has to come in as
    // an argument, because __LINE__ written in this body would give the same line for every call.
    BindingSite TerrainSite(int line)
    {
        return BindingSite{kTerrainDataUnit, line};
    }

// Has to be a macro: __LINE__ then expands inside the binding that uses it, so a failed check
// points at that binding. It is undefined again just before the call table, once the last binding
// has used it.
#define TERRAIN_MAIN_THREAD(member) CheckMainThread(member, TerrainSite(__LINE__))

    // Used for a region off the map and also for a heights array that is too short, so a script
    // sees the same text in both cases.
    const char kHeightsOutOfBounds[] = "Trying to access out-of-bounds terrain height information.";

    // Larger regions than any map holds are refused before allocating.
    const int64_t kMaxRegionElements = int64_t(1) << 28;

    // The way from a script object to its terrain data. The four accessors below go through it, so
    // a wrapper without a usable native object raises before any database is reached. Those
    // accessors also serve as template arguments in the call table, where they tell a row which
    // part of the data its member belongs to.
    TerrainData& DataOf(MonoObject* self) { return InstanceOrRaise<TerrainData>(self); }
    Heightmap& HeightmapOf(MonoObject* self) { return DataOf(self).GetHeightmap(); }
    DetailDatabase& DetailsOf(MonoObject* self) { return DataOf(self).GetDetailDatabase(); }
    SplatDatabase& SplatsOf(MonoObject* self) { return DataOf(self).GetSplatDatabase(); }
    TreeDatabase& TreesOf(MonoObject* self) { return DataOf(self).GetTreeDatabase(); }

    // Turns a script reference into the ID a PPtr stores. A reference with no native object behind
    // it becomes 0, so an unset texture or prefab converts to an empty PPtr and raises nothing.
    int InstanceIDOf(MonoObject* object)
    {
        Object* native = NativeOf<Object>(object);
        return native != nullptr ? native->GetInstanceID() : 0;
    }

    // True when [base, base + size) lies inside [0, limit).
    bool SpanInside(int base, int size, int limit) { return base >= 0 && size >= 0 && int64_t(base) + size <= limit; }

    // A region's elements, refused when negative or beyond any map.
    uint32_t RegionElements(int width, int height, int layers, const char* message)
    {
        // The first factor is widened, so the product is formed in 64 bits. A region of 65536 by
        // 65536 with one layer gives 4294967296, where 32 bits would wrap to 0 and look like an
        // empty region.
        const int64_t count = int64_t(width) * height * layers;
        // The limit itself is allowed: 16384 by 16384 with one layer is exactly 268435456 elements
        // and passes, one more column does not. The signs are tested one by one, since two
        // negative sizes multiply to a positive count.
        if (width < 0 || height < 0 || layers < 0 || count > kMaxRegionElements)
            Scripting::RaiseArgumentException("%s", message);
        // The cast loses nothing, because the count is at most 2^28 by now. Zero is a valid result
        // and means an empty region.
        return uint32_t(count);
    }

    // The first element of a script array that must cover count elements:
    // null raises NullReferenceException, a short one ArgumentException.
    template<class T>
    const T* CoveringElements(MonoArray* array, uint32_t count, const char* message)
    {
        // Comes before the length is read, and also applies when count is 0: an empty region still
        // needs an array object.
        Scripting::RaiseIfNull(reinterpret_cast<MonoObject*>(array));
        // Compares the total number of elements over all dimensions. A longer array is accepted,
        // and the elements past count are left to the caller to ignore.
        if (scripting_array_length(array) < count)
            Scripting::RaiseArgumentException("%s", message);
        // For an empty region the result is null and no element address is asked for, as element 0
        // may not exist. Whoever receives the pointer must pair it with a size of zero.
        return count != 0 ? static_cast<const T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
    }

    // Does no length check, unlike CoveringElements. It is for arrays whose length is already
    // known to be count, either because the binding has just allocated them or because count was
    // read from the array itself.
    template<class T>
    T* ElementsOf(MonoArray* array, uint32_t count)
    {
        return count != 0 ? static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
    }

    // Managed prototype records: the fields after the object header.
    struct MonoDetailPrototype
    {
        // The references must stay at the front of the record: PrototypesToScript treats the first
        // referenceCount pointers as references and copies everything after them as raw bytes.
        MonoObject* prototype;
        MonoObject* prototypeTexture;
        // From here on the order and widths must match the managed class, because these fields are
        // copied as one block and not by name. Swapping two floats here would compile and silently
        // swap their values in scripts.
        ColorRGBAf healthyColor;
        ColorRGBAf dryColor;
        float minWidth;
        float maxWidth;
        float minHeight;
        float maxHeight;
        float noiseSpread;
        float bendFactor;
        int renderMode;
        // A full int and not a bool, which keeps it four bytes wide like its neighbours and makes
        // it part of the 64 bytes counted below.
        int usePrototypeMesh;
    };
    // Two colours of 16 bytes, six floats and two ints make 32 + 24 + 8 = 64. With 8-byte
    // references the record is 80 bytes. The check catches a field added or removed, but not two
    // fields of equal size that trade places.
    static_assert(sizeof(MonoDetailPrototype) == 2 * sizeof(void*) + 64, "a managed DetailPrototype is two references and 64 bytes");

    // Has two leading references, so its getter passes a referenceCount of 2. The same layout rule
    // holds as for the detail record: references first, then the plain fields in managed order.
    struct MonoSplatPrototype
    {
        MonoObject* texture;
        MonoObject* normalMap;
        Vector2f tileSize;
        Vector2f tileOffset;
        Vector4f specularMetallic;
        // With 8-byte references, this last float leaves the record short of a multiple of 8, so
        // sizeof includes tail padding that the managed class may not have. PrototypesToScript
        // allows for that when it works out how much to copy.
        float smoothness;
    };

    // One reference and one float. With 8-byte references the fields end at byte 12 while sizeof
    // is 16, the plainest case of the tail padding that PrototypesToScript trims.
    struct MonoTreePrototype
    {
        MonoObject* prefab;
        float bendFactor;
    };

    // Must assign every field, as the other ToMono converters do: the caller hands over an
    // uninitialised record and then copies its bytes into a script object, so a forgotten field
    // would show up in scripts as garbage.
    void DetailPrototypeToMono(const DetailPrototype& source, MonoDetailPrototype& destination)
    {
        // The stored PPtr is resolved to a native pointer first, and the script side then receives
        // the wrapper for that object, not the ID.
        destination.prototype = Scripting::ScriptingWrapperFor(static_cast<Norvo::GameObject*>(source.prototype));
        destination.prototypeTexture = Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(source.prototypeTexture));
        destination.healthyColor = source.healthyColor;
        destination.dryColor = source.dryColor;
        destination.minWidth = source.minWidth;
        destination.maxWidth = source.maxWidth;
        destination.minHeight = source.minHeight;
        destination.maxHeight = source.maxHeight;
        destination.noiseSpread = source.noiseSpread;
        destination.bendFactor = source.bendFactor;
        destination.renderMode = source.renderMode;
        destination.usePrototypeMesh = source.usePrototypeMesh;
    }

    // The source is not const because the function's address must fit the convert parameter of
    // PrototypesFromScript, which takes a Mirror reference that can be written to.
    void DetailPrototypeToCpp(MonoDetailPrototype& source, DetailPrototype& destination)
    {
        // Only the instance ID is kept, not a pointer, so the prototype does not depend on the
        // script object that named it. An empty reference is stored as ID 0.
        destination.prototype = PPtr<Norvo::GameObject>(InstanceIDOf(source.prototype));
        destination.prototypeTexture = PPtr<Texture2D>(InstanceIDOf(source.prototypeTexture));
        destination.healthyColor = source.healthyColor;
        destination.dryColor = source.dryColor;
        destination.minWidth = source.minWidth;
        destination.maxWidth = source.maxWidth;
        destination.minHeight = source.minHeight;
        destination.maxHeight = source.maxHeight;
        destination.noiseSpread = source.noiseSpread;
        destination.bendFactor = source.bendFactor;
        destination.renderMode = source.renderMode;
        destination.usePrototypeMesh = source.usePrototypeMesh;
    }

    void SplatPrototypeToMono(const SplatPrototype& source, MonoSplatPrototype& destination)
    {
        destination.texture = Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(source.texture));
        destination.normalMap = Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(source.normalMap));
        destination.tileSize = source.tileSize;
        destination.tileOffset = source.tileOffset;
        destination.specularMetallic = source.specularMetallic;
        destination.smoothness = source.smoothness;
    }

    // The two textures go by instance ID, as in the detail converter. A prototype without a normal
    // map is therefore an ordinary case that ends up with ID 0.
    void SplatPrototypeToCpp(MonoSplatPrototype& source, SplatPrototype& destination)
    {
        destination.texture = PPtr<Texture2D>(InstanceIDOf(source.texture));
        destination.normalMap = PPtr<Texture2D>(InstanceIDOf(source.normalMap));
        destination.tileSize = source.tileSize;
        destination.tileOffset = source.tileOffset;
        destination.specularMetallic = source.specularMetallic;
        destination.smoothness = source.smoothness;
    }

    void TreePrototypeToMono(const TreePrototype& source, MonoTreePrototype& destination)
    {
        destination.prefab = Scripting::ScriptingWrapperFor(static_cast<Norvo::GameObject*>(source.prefab));
        destination.bendFactor = source.bendFactor;
    }

    // The prefab goes by instance ID as well, so an unset prefab is converted like any other
    // value. Whether such a prototype is acceptable is left to the tree database.
    void TreePrototypeToCpp(MonoTreePrototype& source, TreePrototype& destination)
    {
        destination.prefab = PPtr<Norvo::GameObject>(InstanceIDOf(source.prefab));
        destination.bendFactor = source.bendFactor;
    }

    // Fresh objects every call, built without a constructor. The
    // references go through the collector's write barrier, the rest as one
    // block.
    template<class Native, class Mirror>
    MonoArray* PrototypesToScript(MonoClass* klass, const dynamic_array<Native>& prototypes,
                                  void (*convert)(const Native&, Mirror&), int referenceCount)
    {
        const uint32_t count = uint32_t(prototypes.size());
        // The elements are references to objects of klass, not inline records, hence the pointer
        // size. An empty prototype list gives an array of length 0, not null.
        MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), count);
        // The record's tail padding may lie past the managed fields.
        const size_t instanceFields = size_t(scripting_class_instance_size(klass)) - Scripting::kScriptingObjectHeaderSize;
        // Takes the smaller of the two sizes so that the copy cannot run past the end of the
        // script object. For a tree prototype with 8-byte references, sizeof is 16; if the managed
        // fields take 12 bytes, 12 is used, and after the 8 bytes of reference just the 4 bytes of
        // bendFactor are copied.
        const size_t fieldBytes = std::min(sizeof(Mirror), instanceFields);
        for (uint32_t i = 0; i < count; ++i)
        {
            // Left uninitialised, which is sound only as long as the converter fills in every
            // field.
            Mirror mirror;
            convert(prototypes[i], mirror);
            MonoObject* object = scripting_object_new(klass);
            char* fields = reinterpret_cast<char*>(object) + Scripting::kScriptingObjectHeaderSize;
            // Reads the front of the record as an array of references. This is why the mirrors
            // start with their MonoObject pointers and why referenceCount must equal the number of
            // them: 2 for detail and splat prototypes, 1 for trees.
            MonoObject** references = reinterpret_cast<MonoObject**>(&mirror);
            const size_t referenceBytes = size_t(referenceCount) * sizeof(MonoObject*);
            // Skips the references on both sides and copies just the plain fields. Starting at 0
            // would write the references as raw bytes, and the collector would not be told about
            // them.
            std::memcpy(fields + referenceBytes, reinterpret_cast<char*>(&mirror) + referenceBytes, fieldBytes - referenceBytes);
            for (int r = 0; r < referenceCount; ++r)
                scripting_gc_wbarrier_set_field(object, fields + r * sizeof(MonoObject*), references[r]);
            // The object is stored once its fields are complete, so the array never holds a
            // half-filled prototype.
            Scripting::SetScriptingArrayObjectElementImpl(array, i, object);
        }
        return array;
    }

    // A prototype list crosses whole: fresh script objects out (above), a
    // converted list in (a null element refuses the whole list).
    template<class Native, class Mirror>
    dynamic_array<Native> PrototypesFromScript(MonoArray* prototypes, void (*convert)(Mirror&, Native&))
    {
        // The list becomes a temporary in the setter's call and is gone when that statement ends,
        // so a database must take over or copy whatever it wants to keep.
        dynamic_array<Native> converted(kMemTempAlloc);
        ScriptingClassArrayToDynamicArray<Native, Mirror>(prototypes, converted, convert);
        return converted;
    }

    // 1: creation
    void TerrainData_CUSTOM_Internal_Create(MonoObject* mono)
    {
        // The object gets its ID and its reset state first, is then tied to the script object that
        // is being constructed, and is awakened last. By the time AwakeFromLoad runs, the data
        // therefore already has its ID and its wrapper.
        TERRAIN_MAIN_THREAD("Internal_Create");
        TerrainData* data = static_cast<TerrainData*>(ProduceObjectOfClass<TerrainData>(kMemBaseObject, kObjectCreationMainThread));
        Object::AllocateAndAssignInstanceID(data);
        data->Reset();
        // Has to follow Reset, so that a resolution set by Reset cannot replace the 0 given here.
        // A script sets the real size later through set_heightmapResolution.
        data->GetHeightmap().SetResolution(0);
        Scripting::ConnectScriptingWrapperToObject(mono, data);
        data->AwakeFromLoad(kAwakeCreatedByCode);
    }

    // 5-21: the height map
    // GetHeight is overloaded with the sample read, so no row can name it.
    int TerrainData_Get_Custom_PropHeightmapHeight(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("get_heightmapHeight");
        return HeightmapOf(self).GetHeight();
    }

    float TerrainData_CUSTOM_GetHeight(MonoObject* self, int x, int y)
    {
        TERRAIN_MAIN_THREAD("GetHeight");
        return HeightmapOf(self).GetHeight(x, y);
    }

    // The region must lie on the map, its size counted too.
    void CheckHeightRegion(const Heightmap& heightmap, int xBase, int yBase, int width, int height)
    {
        // The end of a span may equal the map's size. On a map 513 wide, xBase 510 with width 3
        // ends at 513 and passes, while width 4 ends at 514 and raises. An empty span passes too,
        // even at xBase 513.
        if (!SpanInside(xBase, width, heightmap.GetWidth()) || !SpanInside(yBase, height, heightmap.GetHeight()))
            Scripting::RaiseArgumentException(kHeightsOutOfBounds);
    }

    MonoArray* TerrainData_CUSTOM_GetHeights(MonoObject* self, int xBase, int yBase, int width, int height)
    {
        // Bounds are checked in two steps. What can be judged from the arguments alone is refused
        // before the object is looked up, and the comparison with the map follows once the height
        // map is at hand.
        TERRAIN_MAIN_THREAD("GetHeights");
        // The sums are widened so that a large base plus a large size cannot wrap to a negative
        // number. A negative size can still get through here: base 5 with width -3 ends at 2.
        // CheckHeightRegion then refuses it.
        if (xBase < 0 || yBase < 0 || int64_t(xBase) + width < 0 || int64_t(yBase) + height < 0)
            Scripting::RaiseArgumentException(kHeightsOutOfBounds);
        const Heightmap& heightmap = HeightmapOf(self);
        CheckHeightRegion(heightmap, xBase, yBase, width, height);
        // Height is the first dimension, so a script indexes the result as [y, x], and the samples
        // of one row lie next to each other in memory.
        MonoArray* array = scripting_array_new_2d(GetScriptingManager().GetCommonClasses().singleClass, sizeof(float), uint32_t(height), uint32_t(width));
        heightmap.GetHeights(xBase, yBase, width, height, ElementsOf<float>(array, uint32_t(width) * uint32_t(height)));
        return array;
    }

    // Shared body of the two height setters. The region is checked before the array, and both
    // before the first sample is written, so a refused call leaves the height map as it was. A
    // null array raises even when the region is empty.
    void SetHeightsChecked(MonoObject* self, int xBase, int yBase, int width, int height, MonoArray* heights, bool delayLOD)
    {
        TerrainData& data = DataOf(self);
        Heightmap& heightmap = data.GetHeightmap();
        CheckHeightRegion(heightmap, xBase, yBase, width, height);
        const float* values = CoveringElements<float>(heights, uint32_t(width) * uint32_t(height), kHeightsOutOfBounds);
        heightmap.SetHeights(xBase, yBase, width, height, values, delayLOD);
        // Trees are placed again only for a full update. With delayLOD set they keep their old
        // positions, which lets a script write many regions in a row and call
        // RecalculateTreePositions once at the end.
        if (!delayLOD)
            data.GetTreeDatabase().RecalculateTreePositions();
    }

    void TerrainData_CUSTOM_Internal_SetHeights(MonoObject* self, int xBase, int yBase, int width, int height, MonoArray* heights)
    {
        TERRAIN_MAIN_THREAD("Internal_SetHeights");
        SetHeightsChecked(self, xBase, yBase, width, height, heights, false);
    }

    void TerrainData_CUSTOM_Internal_SetHeightsDelayLOD(MonoObject* self, int xBase, int yBase, int width, int height, MonoArray* heights)
    {
        TERRAIN_MAIN_THREAD("Internal_SetHeightsDelayLOD");
        SetHeightsChecked(self, xBase, yBase, width, height, heights, true);
    }

    int TerrainData_CUSTOM_GetAdjustedSize(MonoObject* self, int size)
    {
        TERRAIN_MAIN_THREAD("GetAdjustedSize");
        // Called just for its check, the result is dropped. GetAdjustedSize is static and needs no
        // object, but a call on a missing terrain data should raise here as it does in the other
        // bindings.
        DataOf(self);
        return Heightmap::GetAdjustedSize(size);
    }

    // 22-29: waving grass, stored as given

    // 30-41: detail layers

    void TerrainData_CUSTOM_RefreshPrototypes(MonoObject* self)
    {
        // Touches two databases, which is why it cannot be a single row of the table.
        TERRAIN_MAIN_THREAD("RefreshPrototypes");
        TerrainData& data = DataOf(self);
        data.GetDetailDatabase().RefreshPrototypes();
        data.GetTreeDatabase().RefreshPrototypes();
    }

    MonoArray* TerrainData_Get_Custom_PropDetailPrototypes(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("get_detailPrototypes");
        return PrototypesToScript<DetailPrototype, MonoDetailPrototype>(GetTerrainScriptingClasses().detailPrototype,
                                                                        DetailsOf(self).GetDetailPrototypes(),
                                                                        &DetailPrototypeToMono, 2);
    }
    void TerrainData_Set_Custom_PropDetailPrototypes(MonoObject* self, MonoArray* prototypes)
    {
        TERRAIN_MAIN_THREAD("set_detailPrototypes");
        // The database is looked up before the script array is read, so a missing terrain data
        // raises first, whatever the array holds.
        auto& database = DetailsOf(self);
        // The whole list is converted before the setter is entered. If an element is refused, the
        // database still has its old prototypes.
        database.SetDetailPrototypes(
            PrototypesFromScript<DetailPrototype, MonoDetailPrototype>(prototypes, &DetailPrototypeToCpp));
    }

    MonoArray* TerrainData_CUSTOM_GetSupportedLayers(MonoObject* self, int xBase, int yBase, int totalWidth, int totalHeight)
    {
        TERRAIN_MAIN_THREAD("GetSupportedLayers");
        // First of two passes: a null buffer asks only for the number of layers. Clamping at 0
        // matters because the count is cast to unsigned below, where -1 would become 4294967295
        // elements.
        const int count = std::max(DetailsOf(self).GetSupportedLayers(xBase, yBase, totalWidth, totalHeight, nullptr), 0);
        MonoArray* array = scripting_array_new(GetScriptingManager().GetCommonClasses().int32Class, sizeof(int), uint32_t(count));
        DetailDatabase& details = DetailsOf(self);
        // The second pass must use the same region as the first, because the array was sized from
        // that count. With no layers it is skipped and the script gets an empty array.
        if (count != 0)
            details.GetSupportedLayers(xBase, yBase, totalWidth, totalHeight, ElementsOf<int>(array, uint32_t(count)));
        return array;
    }

    // A region may reach past the detail map, as a brush at the terrain's
    // edge does: the database reads and writes only the cells on the map.
    MonoArray* TerrainData_CUSTOM_GetDetailLayer(MonoObject* self, int xBase, int yBase, int width, int height, int layer)
    {
        TERRAIN_MAIN_THREAD("GetDetailLayer");
        // Limits the size before anything is allocated. Where the region lies is deliberately not
        // checked, only that its sizes are not negative and not too large.
        const uint32_t count = RegionElements(width, height, 1, "Invalid argument for GetDetailLayer");
        // Indexed [y, x] like the heights. It has the full size that was asked for, even if part
        // of the region lies off the map.
        MonoArray* array = scripting_array_new_2d(GetScriptingManager().GetCommonClasses().int32Class, sizeof(int), uint32_t(height), uint32_t(width));
        DetailsOf(self).GetLayer(xBase, yBase, width, height, layer, ElementsOf<int>(array, count));
        return array;
    }

    void TerrainData_CUSTOM_Internal_SetDetailLayer(MonoObject* self, int xBase, int yBase, int width, int height, int layer, MonoArray* values)
    {
        TERRAIN_MAIN_THREAD("Internal_SetDetailLayer");
        DetailDatabase& details = DetailsOf(self);
        const char* message = "Invalid argument for SetDetailLayer";
        // There is one layer per call, so the element count is just width times height; the layer
        // number does not enter into it.
        const uint32_t count = RegionElements(width, height, 1, message);
        // The array is checked while the arguments are evaluated, that is, before SetLayer starts.
        // A null or short array therefore changes no cell.
        details.SetLayer(xBase, yBase, width, height, layer, CoveringElements<int>(values, count, message));
    }

    // 42-53: trees
    MonoArray* TerrainData_Get_Custom_PropTreeInstances(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("get_treeInstances");
        // Refers to the database's own list, not a copy. The script array filled below is a copy,
        // so changing its elements in a script has no effect until the array is assigned back.
        const dynamic_array<TreeInstance>& instances = TreesOf(self).GetInstances();
        const uint32_t count = uint32_t(instances.size());
        // Instances are stored inline in the array, and the copy below moves them as raw bytes.
        // The native TreeInstance must therefore have exactly the layout of the managed struct.
        MonoArray* array = scripting_array_new(GetTerrainScriptingClasses().treeInstance, sizeof(TreeInstance), count);
        if (count != 0)
            std::memcpy(ElementsOf<TreeInstance>(array, count), instances.data(), count * sizeof(TreeInstance));
        return array;
    }

    void TerrainData_Set_Custom_PropTreeInstances(MonoObject* self, MonoArray* instances)
    {
        TERRAIN_MAIN_THREAD("set_treeInstances");
        // Refuses null before the database is touched. An empty array is different: it is valid
        // and removes all trees.
        Scripting::RaiseIfNull(reinterpret_cast<MonoObject*>(instances));
        TreeDatabase& trees = TreesOf(self);
        const uint32_t count = scripting_array_length(instances);
        dynamic_array<TreeInstance>& stored = trees.GetInstances();
        // The new elements hold garbage until the copy below fills them, so nothing may read the
        // list between these two steps.
        stored.resize_uninitialized(count);
        if (count != 0)
            std::memcpy(stored.data(), ElementsOf<TreeInstance>(instances, count), count * sizeof(TreeInstance));
        // Needed because the list was overwritten directly through the reference, behind the back
        // of the database. It also runs for an empty array, so that the removal of all trees is
        // noticed.
        trees.UpdateTreeInstances();
    }

    void CheckTreeIndex(const TreeDatabase& trees, int index)
    {
        // Valid indices run from 0 to size - 1. With 3 trees, index 2 passes and index 3 raises;
        // with no trees, every index raises.
        if (index < 0 || size_t(index) >= trees.GetInstances().size())
            Scripting::RaiseOutOfRangeException("index");
    }

    void TerrainData_CUSTOM_INTERNAL_CALL_GetTreeInstance(MonoObject* self, int index, TreeInstance* value)
    {
        TERRAIN_MAIN_THREAD("INTERNAL_CALL_GetTreeInstance");
        const TreeDatabase& trees = TreesOf(self);
        CheckTreeIndex(trees, index);
        *value = trees.GetInstances()[index];
    }

    void TerrainData_CUSTOM_INTERNAL_CALL_SetTreeInstance(MonoObject* self, int index, const TreeInstance* value)
    {
        TERRAIN_MAIN_THREAD("INTERNAL_CALL_SetTreeInstance");
        TreeDatabase& trees = TreesOf(self);
        CheckTreeIndex(trees, index);
        // A reference into the live list, so the comparisons below are made against the current
        // values. They must come before SetTree, which replaces them.
        const TreeInstance& stored = trees.GetInstances()[index];
        // Prototype and position are fixed for an existing tree; only the other fields can be
        // changed through this call. To move a tree, a script has to assign the whole list or
        // remove the tree and add it again.
        if (value->index != stored.index)
            Scripting::RaiseArgumentException("Cannot change the tree prototype.");
        // Float equality on purpose: a NaN never matches.
        if (!(value->position.x == stored.position.x && value->position.y == stored.position.y && value->position.z == stored.position.z))
            Scripting::RaiseArgumentException("Cannot change the tree position.");
        trees.SetTree(index, *value);
    }

    int TerrainData_Get_Custom_PropTreeInstanceCount(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("get_treeInstanceCount");
        return int(TreesOf(self).GetInstances().size());
    }

    MonoArray* TerrainData_Get_Custom_PropTreePrototypes(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("get_treePrototypes");
        return PrototypesToScript<TreePrototype, MonoTreePrototype>(
            GetTerrainScriptingClasses().treePrototype, TreesOf(self).GetTreePrototypes(), &TreePrototypeToMono, 1);
    }
    void TerrainData_Set_Custom_PropTreePrototypes(MonoObject* self, MonoArray* prototypes)
    {
        TERRAIN_MAIN_THREAD("set_treePrototypes");
        auto& database = TreesOf(self);
        database.SetTreePrototypes(
            PrototypesFromScript<TreePrototype, MonoTreePrototype>(prototypes, &TreePrototypeToCpp));
    }

    void TerrainData_CUSTOM_UpgradeScaledTreePrototype(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("UpgradeScaledTreePrototype");
        // Only sets the database's flag to false and changes no prototype here. It cannot be a
        // table row, because the script call has no argument while the member needs one.
        TreesOf(self).SetNeedsUpgradeScaledPrototypes(false);
    }

    // 54-68: splat maps

    MonoArray* TerrainData_CUSTOM_GetAlphamaps(MonoObject* self, int x, int y, int width, int height)
    {
        TERRAIN_MAIN_THREAD("GetAlphamaps");
        const char* message = "Invalid argument for GetAlphaMaps";
        // Negative arguments are refused before the object is looked up. The size limit has to
        // wait, since it depends on the number of layers.
        if (x < 0 || y < 0 || width < 0 || height < 0)
            Scripting::RaiseArgumentException("%s", message);
        SplatDatabase& splats = SplatsOf(self);
        // The number of layers comes from the database, not from the script, and becomes the third
        // dimension. A region of 64 by 64 with 4 layers gives 16384 floats; with no layers the
        // result is an empty array.
        const int layers = splats.GetDepth();
        const uint32_t count = RegionElements(width, height, layers, message);
        // Indexed [y, x, layer], so the weights of all layers for one cell lie next to each other.
        MonoArray* array = scripting_array_new_3d(GetScriptingManager().GetCommonClasses().singleClass, sizeof(float), uint32_t(height), uint32_t(width),
                                                  uint32_t(layers));
        splats.GetAlphamaps(x, y, width, height, ElementsOf<float>(array, count));
        return array;
    }

    void TerrainData_CUSTOM_Internal_SetAlphamaps(MonoObject* self, int x, int y, int width, int height, MonoArray* map)
    {
        TERRAIN_MAIN_THREAD("Internal_SetAlphamaps");
        // A region off the alpha maps is the textures' to refuse: they log it
        // and keep their weights, and the script goes on.
        SplatDatabase& splats = SplatsOf(self);
        const char* message = "Invalid argument for SetAlphaMaps";
        // The database must be known first, since its depth is part of the count. An array made
        // for fewer layers than the terrain has now is too short and raises: 64 by 64 by 3 is
        // 12288 floats, where 4 layers need 16384.
        const uint32_t count = RegionElements(width, height, splats.GetDepth(), message);
        splats.SetAlphamaps(x, y, width, height, CoveringElements<float>(map, count, message));
    }

    MonoArray* TerrainData_Get_Custom_PropSplatPrototypes(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("get_splatPrototypes");
        return PrototypesToScript<SplatPrototype, MonoSplatPrototype>(
            GetTerrainScriptingClasses().splatPrototype, SplatsOf(self).GetSplatPrototypes(), &SplatPrototypeToMono, 2);
    }
    void TerrainData_Set_Custom_PropSplatPrototypes(MonoObject* self, MonoArray* prototypes)
    {
        TERRAIN_MAIN_THREAD("set_splatPrototypes");
        // Same order as for detail and tree prototypes: look up the database, convert the whole
        // list, then replace the old one in a single call.
        auto& database = SplatsOf(self);
        database.SetSplatPrototypes(
            PrototypesFromScript<SplatPrototype, MonoSplatPrototype>(prototypes, &SplatPrototypeToCpp));
    }

    // 69-70: tree editing

    int TerrainData_CUSTOM_INTERNAL_CALL_RemoveTrees(MonoObject* self, const Vector2f* position, float radius, int prototypeIndex)
    {
        TERRAIN_MAIN_THREAD("INTERNAL_CALL_RemoveTrees");
        // The position arrives by pointer and is copied to a local before the terrain is looked
        // up, so the database gets a value that belongs to this call.
        const Vector2f copied = *position;
        return TreesOf(self).RemoveTrees(copied, radius, prototypeIndex);
    }

#undef TERRAIN_MAIN_THREAD

    // Ties each script method name to its native function. The names must match the managed
    // declarations exactly. A row without an accessor calls TerrainData itself; one with an
    // accessor reaches that part first. The numbers in the section comments above are positions in
    // this table. Some names share a getter: the alpha map's width, height and resolution all read
    // GetAlphamapResolution, and get_detailResolution reads the detail width.
    const ICallEntry kTerrainDataCalls[] = {
        NORVO_ICALL("NorvoEngine.TerrainData::Internal_Create", TerrainData_CUSTOM_Internal_Create),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::HasUser", kTerrainDataUnit, Invoke<&TerrainData::HasUser>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::AddUser", kTerrainDataUnit, Invoke<&TerrainData::AddUser>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::RemoveUser", kTerrainDataUnit, Invoke<&TerrainData::RemoveUser>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_heightmapWidth", kTerrainDataUnit,
                          Get<&Heightmap::GetWidth, &HeightmapOf>),
        NORVO_ICALL("NorvoEngine.TerrainData::get_heightmapHeight", TerrainData_Get_Custom_PropHeightmapHeight),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_heightmapResolution", kTerrainDataUnit,
                          Get<&Heightmap::GetWidth, &HeightmapOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::set_heightmapResolution", kTerrainDataUnit,
                          Set<&Heightmap::SetResolution, &HeightmapOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::INTERNAL_get_heightmapScale", kTerrainDataUnit,
                          Get<&Heightmap::GetScale, &HeightmapOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::INTERNAL_get_size", kTerrainDataUnit,
                          Get<&Heightmap::GetSize, &HeightmapOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::INTERNAL_set_size", kTerrainDataUnit,
                          Set<&Heightmap::SetSize, &HeightmapOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_thickness", kTerrainDataUnit,
                          Get<&Heightmap::GetThickness, &HeightmapOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::set_thickness", kTerrainDataUnit,
                          Set<&Heightmap::SetThickness, &HeightmapOf>),
        NORVO_ICALL("NorvoEngine.TerrainData::GetHeight", TerrainData_CUSTOM_GetHeight),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::GetInterpolatedHeight", kTerrainDataUnit,
                          Invoke<&Heightmap::GetInterpolatedHeight, &HeightmapOf>),
        NORVO_ICALL("NorvoEngine.TerrainData::GetHeights", TerrainData_CUSTOM_GetHeights),
        NORVO_ICALL("NorvoEngine.TerrainData::Internal_SetHeights", TerrainData_CUSTOM_Internal_SetHeights),
        NORVO_ICALL("NorvoEngine.TerrainData::Internal_SetHeightsDelayLOD",
                    TerrainData_CUSTOM_Internal_SetHeightsDelayLOD),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::GetSteepness", kTerrainDataUnit,
                          Invoke<&Heightmap::GetSteepness, &HeightmapOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::INTERNAL_CALL_GetInterpolatedNormal", kTerrainDataUnit,
                          Invoke<&Heightmap::GetInterpolatedNormal, &HeightmapOf>),
        NORVO_ICALL("NorvoEngine.TerrainData::GetAdjustedSize", TerrainData_CUSTOM_GetAdjustedSize),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_wavingGrassStrength", kTerrainDataUnit,
                          Get<&DetailDatabase::GetWavingGrassStrength, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::set_wavingGrassStrength", kTerrainDataUnit,
                          Set<&DetailDatabase::SetWavingGrassStrength, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_wavingGrassAmount", kTerrainDataUnit,
                          Get<&DetailDatabase::GetWavingGrassAmount, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::set_wavingGrassAmount", kTerrainDataUnit,
                          Set<&DetailDatabase::SetWavingGrassAmount, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_wavingGrassSpeed", kTerrainDataUnit,
                          Get<&DetailDatabase::GetWavingGrassSpeed, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::set_wavingGrassSpeed", kTerrainDataUnit,
                          Set<&DetailDatabase::SetWavingGrassSpeed, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::INTERNAL_get_wavingGrassTint", kTerrainDataUnit,
                          Get<&DetailDatabase::GetWavingGrassTint, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::INTERNAL_set_wavingGrassTint", kTerrainDataUnit,
                          Set<&DetailDatabase::SetWavingGrassTint, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_detailWidth", kTerrainDataUnit,
                          Get<&DetailDatabase::GetWidth, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_detailHeight", kTerrainDataUnit,
                          Get<&DetailDatabase::GetHeight, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::SetDetailResolution", kTerrainDataUnit,
                          Invoke<&DetailDatabase::SetDetailResolution, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_detailResolution", kTerrainDataUnit,
                          Get<&DetailDatabase::GetWidth, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_detailResolutionPerPatch", kTerrainDataUnit,
                          Get<&DetailDatabase::GetPatchSamples, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::ResetDirtyDetails", kTerrainDataUnit,
                          Invoke<&DetailDatabase::ResetDirtyDetails, &DetailsOf>),
        NORVO_ICALL("NorvoEngine.TerrainData::RefreshPrototypes", TerrainData_CUSTOM_RefreshPrototypes),
        NORVO_ICALL("NorvoEngine.TerrainData::get_detailPrototypes", TerrainData_Get_Custom_PropDetailPrototypes),
        NORVO_ICALL("NorvoEngine.TerrainData::set_detailPrototypes", TerrainData_Set_Custom_PropDetailPrototypes),
        NORVO_ICALL("NorvoEngine.TerrainData::GetSupportedLayers", TerrainData_CUSTOM_GetSupportedLayers),
        NORVO_ICALL("NorvoEngine.TerrainData::GetDetailLayer", TerrainData_CUSTOM_GetDetailLayer),
        NORVO_ICALL("NorvoEngine.TerrainData::Internal_SetDetailLayer", TerrainData_CUSTOM_Internal_SetDetailLayer),
        NORVO_ICALL("NorvoEngine.TerrainData::get_treeInstances", TerrainData_Get_Custom_PropTreeInstances),
        NORVO_ICALL("NorvoEngine.TerrainData::set_treeInstances", TerrainData_Set_Custom_PropTreeInstances),
        NORVO_ICALL("NorvoEngine.TerrainData::INTERNAL_CALL_GetTreeInstance",
                    TerrainData_CUSTOM_INTERNAL_CALL_GetTreeInstance),
        NORVO_ICALL("NorvoEngine.TerrainData::INTERNAL_CALL_SetTreeInstance",
                    TerrainData_CUSTOM_INTERNAL_CALL_SetTreeInstance),
        NORVO_ICALL("NorvoEngine.TerrainData::get_treeInstanceCount", TerrainData_Get_Custom_PropTreeInstanceCount),
        NORVO_ICALL("NorvoEngine.TerrainData::get_treePrototypes", TerrainData_Get_Custom_PropTreePrototypes),
        NORVO_ICALL("NorvoEngine.TerrainData::set_treePrototypes", TerrainData_Set_Custom_PropTreePrototypes),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::RemoveTreePrototype", kTerrainDataUnit,
                          Invoke<&TreeDatabase::RemoveTreePrototype, &TreesOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::RecalculateTreePositions", kTerrainDataUnit,
                          Invoke<&TreeDatabase::RecalculateTreePositions, &TreesOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::RemoveDetailPrototype", kTerrainDataUnit,
                          Invoke<&DetailDatabase::RemoveDetailPrototype, &DetailsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::NeedUpgradeScaledTreePrototypes", kTerrainDataUnit,
                          Invoke<&TreeDatabase::HasScaledPrototypeToUpgrade, &TreesOf>),
        NORVO_ICALL("NorvoEngine.TerrainData::UpgradeScaledTreePrototype",
                    TerrainData_CUSTOM_UpgradeScaledTreePrototype),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_alphamapLayers", kTerrainDataUnit,
                          Get<&SplatDatabase::GetDepth, &SplatsOf>),
        NORVO_ICALL("NorvoEngine.TerrainData::GetAlphamaps", TerrainData_CUSTOM_GetAlphamaps),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_alphamapResolution", kTerrainDataUnit,
                          Get<&SplatDatabase::GetAlphamapResolution, &SplatsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::set_alphamapResolution", kTerrainDataUnit,
                          Set<&SplatDatabase::SetAlphamapResolution, &SplatsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_alphamapWidth", kTerrainDataUnit,
                          Get<&SplatDatabase::GetAlphamapResolution, &SplatsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_alphamapHeight", kTerrainDataUnit,
                          Get<&SplatDatabase::GetAlphamapResolution, &SplatsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_baseMapResolution", kTerrainDataUnit,
                          Get<&SplatDatabase::GetBaseMapResolution, &SplatsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::set_baseMapResolution", kTerrainDataUnit,
                          Set<&SplatDatabase::SetBaseMapResolution, &SplatsOf>),
        NORVO_ICALL("NorvoEngine.TerrainData::Internal_SetAlphamaps", TerrainData_CUSTOM_Internal_SetAlphamaps),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::RecalculateBasemapIfDirty", kTerrainDataUnit,
                          Invoke<&SplatDatabase::RecalculateBasemapIfDirty, &SplatsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::SetBasemapDirty", kTerrainDataUnit,
                          Invoke<&SplatDatabase::SetBasemapDirty, &SplatsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::GetAlphamapTexture", kTerrainDataUnit,
                          Invoke<&SplatDatabase::GetAlphaTexture, &SplatsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::get_alphamapTextureCount", kTerrainDataUnit,
                          Get<&SplatDatabase::GetAlphaTextureCount, &SplatsOf>),
        NORVO_ICALL("NorvoEngine.TerrainData::get_splatPrototypes", TerrainData_Get_Custom_PropSplatPrototypes),
        NORVO_ICALL("NorvoEngine.TerrainData::set_splatPrototypes", TerrainData_Set_Custom_PropSplatPrototypes),
        NORVO_ICALL_OF_AT("NorvoEngine.TerrainData::AddTree", kTerrainDataUnit,
                          Invoke<&TreeDatabase::AddTree, &TreesOf>),
        NORVO_ICALL("NorvoEngine.TerrainData::INTERNAL_CALL_RemoveTrees", TerrainData_CUSTOM_INTERNAL_CALL_RemoveTrees),
    };
    // Stops the build when a row is added or dropped without changing this number, which is also
    // the moment to adjust the numbers in the section comments.
    static_assert(sizeof(kTerrainDataCalls) / sizeof(kTerrainDataCalls[0]) == 70, "the terrain data has 70 calls");
}

// The only function here with external linkage, as the bindings and the table sit in an unnamed
// namespace. It has to run before a script makes its first call into TerrainData, because the
// names are not registered until then.
void ExportTerrainDataBindings()
{
    RegisterICalls(kTerrainDataCalls);
}
