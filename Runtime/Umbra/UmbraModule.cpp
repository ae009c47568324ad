/*
 * Culls renderers, lights and shadow casters against baked occlusion data, the tome. A portal
 * query for the camera fills a Visibility with object indices, cluster indices and an occlusion
 * buffer; the box and sphere tests, the light query and the mask shadow culler then read those
 * results, so they have to run after it. A query split over several jobs leaves one Visibility per
 * job, which are merged into the first. Portal open states live in a separate block of gate states
 * that SetupPortals builds and queries read through the culling parameters. Kit objects are placed
 * in memory from labelled allocators and given back by hand.
 */
#include "Runtime/Umbra/UmbraModule.h"
#include "Platform/Occlusion/Query.h"
#include "Platform/Occlusion/Tome.h"
#include "Platform/Occlusion/Visibility.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Umbra/UmbraCullingRecords.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/dynamic_bitset.h"
#include <algorithm>
#include <cstring>
#include <new>

// BuildMaskShadowCuller reinterprets its box corners as kit vectors, so besides the size, the
// order x, y, z has to stay the same in both types.
static_assert(sizeof(Vector3f) == sizeof(Umbra::Vector3), "corner arrays are handed to the kit as they are");
// OcclusionCullLocalLights passes the whole sphere array through a cast, with the radius in w.
static_assert(sizeof(Vector4f) == sizeof(Umbra::Vector4), "light spheres are handed to the kit as they are");

namespace
{
    // Set on every portal query; the kit's own meaning.
    const uint32_t kPortalQueryFlag = 2;
    // The one result QueryPortalVisibility reports to its caller.
    const int kOutsideBakedData = Umbra::Query::ERROR_OUTSIDE_SCENE;

    Umbra::Vector3 ToKit(const Vector3f& v) { return Umbra::Vector3{{v.x, v.y, v.z}}; }

    // The plane's normal goes into the first three components and its distance into the fourth,
    // with no change of sign.
    Umbra::Vector4 ToKit(const Plane& plane)
    {
        return Umbra::Vector4{{plane.normal.x, plane.normal.y, plane.normal.z, plane.distance}};
    }

    // Copies the elements in stored order without transposing;
    // ExtractUmbraCameraTransformFromCullingParameters names that order to the kit as column
    // major.
    Umbra::Matrix4x4 ToKit(const Matrix4x4f& matrix)
    {
        Umbra::Matrix4x4 out;
        for (int i = 0; i < 16; ++i)
            out.m[i] = matrix.m_Data[i];
        return out;
    }

    bool IsBoxVisible(const Umbra::OcclusionBuffer& buffer, const Vector3f& minimum, const Vector3f& maximum)
    {
        return buffer.testAABBVisibility(ToKit(minimum), ToKit(maximum), 0, nullptr);
    }

    // Tests the cube around the sphere, so a sphere hidden behind an edge may still count as
    // visible, never the reverse. Centre (10, 0, 0) with radius 2 becomes the box (8, -2, -2) to
    // (12, 2, 2).
    bool IsSphereVisible(const Umbra::OcclusionBuffer& buffer, const Vector4f& sphere)
    {
        const Vector3f centre(sphere.x, sphere.y, sphere.z);
        const Vector3f radius(sphere.w, sphere.w, sphere.w);
        return IsBoxVisible(buffer, centre - radius, centre + radius);
    }

    // Constructs in place on labelled memory, so the result is released with NORVO_FREE under the
    // same label, not with delete. NORVO_FREE runs no destructor; a caller that needs one calls it
    // first, as ScopedQuery does.
    template<class T, class... Args>
    T* NewUnder(MemLabelId label, Args&&... args)
    {
        void* memory = NORVO_MALLOC_ALIGNED(label, sizeof(T), 16);
        return new (memory) T(static_cast<Args&&>(args)...);
    }

    // One kit query for one call: on the parameters' tome, bound to their
    // gate states and debug renderer, gone when the call returns.
    class ScopedQuery
    {
    public:
        explicit ScopedQuery(const SceneCullingParameters& parameters)
            : m_Gates(parameters.umbraGateState, 0, false),
              m_Query(NewUnder<Umbra::QueryExt>(kMemTempJobAlloc, parameters.umbraTome))
        {
            // The query is given the address of the member, so the gate vector has to outlive it.
            // It does: the destructor's body ends the query before the members are destroyed.
            m_Query->setGateStates(&m_Gates);
            m_Query->setDebugRenderer(parameters.umbraDebugRenderer);
        }
        ~ScopedQuery()
        {
            m_Query->~QueryExt();
            NORVO_FREE(kMemTempJobAlloc, m_Query);
        }
        // A copy would free the same query twice.
        ScopedQuery(const ScopedQuery&) = delete;
        ScopedQuery& operator=(const ScopedQuery&) = delete;

        Umbra::QueryExt* operator->() const { return m_Query; }

    private:
        Umbra::GateStateVector m_Gates;
        Umbra::QueryExt* m_Query;
    };

    // Appends to `list` each index of `source` whose bit is clear, and sets
    // it. Indices the bit set cannot hold are skipped: they name nothing.
    int AppendUnmarked(const int* source, int sourceCount, int* list, int count, int capacity, dynamic_bitset& marked)
    {
        // Stops once the list is full; the remaining source entries are dropped.
        for (int i = 0; i < sourceCount && count < capacity; ++i)
        {
            const int index = source[i];
            if (index < 0 || size_t(index) >= marked.size() || marked.test(size_t(index)))
                continue;
            // Marking at once also removes repeats within one source: with 3 already marked, the
            // source 3, 5, 5 appends a single 5.
            marked.set(size_t(index));
            list[count++] = index;
        }
        return count;
    }

    // Records what a list already holds, so that AppendUnmarked skips it. Out-of-range indices are
    // ignored here by the same test as there.
    void Mark(const int* indices, int count, dynamic_bitset& marked)
    {
        for (int i = 0; i < count; ++i)
            if (indices[i] >= 0 && size_t(indices[i]) < marked.size())
                marked.set(size_t(indices[i]));
    }
}

// Null means "no occlusion data", whether the scene has none, the loader rejects it or its status
// is not zero. A tome that is returned is released through CleanupUmbraTomeData.
const Umbra::Tome* UmbraModule::LoadUmbraTome(const unsigned char* data, unsigned long size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    const Umbra::Tome* tome = Umbra::TomeLoader::loadFromBuffer(data, size, nullptr);
    if (tome == nullptr)
        return nullptr;
    if (tome->getStatus() != 0)
    {
        // Baked data is in the authoring tools' occlusion format, which this
        // player's kit cannot read; rebaking would give the same bytes.
        WarningString(
            Format("The scene's baked occlusion culling data (%lu bytes) is in a format this player cannot read; "
                   "it is not used, and renderers are culled by the camera's view alone.",
                   size)
                .c_str());
        // The caller only gets null and could not free the tome later.
        Umbra::TomeLoader::freeTome(tome, nullptr);
        return nullptr;
    }
    return tome;
}

void UmbraModule::CleanupUmbraTomeData(const Umbra::Tome* tome)
{
    if (tome != nullptr)
        Umbra::TomeLoader::freeTome(tome, nullptr);
}

// This getter and the two below dereference the tome, so unlike the cleanup above they need one
// that loaded.
size_t UmbraModule::GetTomeSize(const Umbra::Tome* tome) { return tome->getSize(); }

int UmbraModule::GetUmbraObjectCount(const Umbra::Tome* tome) { return tome->getObjectCount(); }

int UmbraModule::GetObjectUserID(const Umbra::Tome* tome, int objectIndex) { return tome->getObjectUserID(objectIndex); }

Umbra::ShadowCullerExt* UmbraModule::CreateShadowCuller() { return NewUnder<Umbra::ShadowCullerExt>(kMemTempAlloc); }

// The label has to stay the one CreateShadowCuller allocates under.
void UmbraModule::DeleteShadowCuller(Umbra::ShadowCullerExt* culler) { NORVO_FREE(kMemTempAlloc, culler); }

Umbra::OcclusionBuffer* UmbraModule::GetUmbraVisibilityOutputBuffer(Umbra::Visibility* visibility)
{
    return visibility->getOutputBuffer();
}

// Both index arrays have room for the worst case, every object and every cluster of the tome, and
// both lists start empty. A caller that passes its own objectIndices must provide at least
// getObjectCount() entries, because the list is given that capacity without a check.
Umbra::Visibility* UmbraModule::AllocateVisibility(const Umbra::Tome* tome, int* objectIndices, MemLabelId label)
{
    const int clusterCount = tome->getClusterCount();
    const int objectCount = GetUmbraObjectCount(tome);
    if (objectIndices == nullptr)
        objectIndices = static_cast<int*>(NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(int) * size_t(objectCount), 16));
    int* clusterIndices = static_cast<int*>(NORVO_MALLOC_ALIGNED(label, sizeof(int) * size_t(clusterCount), 16));

    Umbra::IndexList* objects = NewUnder<Umbra::IndexList>(label, objectIndices, objectCount, 0);
    Umbra::OcclusionBuffer* buffer = NewUnder<Umbra::OcclusionBuffer>(label);
    Umbra::Visibility* visibility = NewUnder<Umbra::Visibility>(label, objects, buffer);
    Umbra::IndexList* clusters = NewUnder<Umbra::IndexList>(label, clusterIndices, clusterCount, 0);
    visibility->setOutputClusters(clusters);
    return visibility;
}

// Pass false for freeObjectIndices when the object index array belongs to someone else; the list
// around it is freed either way.
void UmbraModule::FreeVisibility(Umbra::Visibility* visibility, bool freeObjectIndices, MemLabelId label)
{
    if (visibility == nullptr)
        return;
    // Both lists are reached through the visibility and both arrays through their lists, so the
    // frees below go from the inside out, with the visibility last.
    Umbra::IndexList* objects = visibility->getOutputObjects();
    Umbra::IndexList* clusters = visibility->getOutputClusters();
    if (freeObjectIndices)
        NORVO_FREE(label, objects->getPtr());
    NORVO_FREE(label, clusters->getPtr());
    // The kit's objects are released without running their destructors.
    NORVO_FREE(label, objects);
    NORVO_FREE(label, GetUmbraVisibilityOutputBuffer(visibility));
    NORVO_FREE(label, clusters);
    NORVO_FREE(label, visibility);
}

// The index is a gate number of the tome, the one SetupPortals stores in each portal, and not a
// position in the scene's portal array.
void UmbraModule::SetOcclusionPortalEnabled(const Umbra::Tome* tome, void* gateStates, unsigned portalIndex, bool open)
{
    if (tome == nullptr)
        return;
    if (portalIndex < unsigned(tome->getGateCount()))
    {
        // Wraps the existing block without copying it, so the new state is written where later
        // queries over the same block find it.
        Umbra::GateStateVector gates(gateStates, 0, false);
        gates.setState(int(portalIndex), open);
    }
    else
        ErrorString("Invalid portal index");
}

// Builds the gate states for the scene's portals, or returns null when there is no tome, no gate
// or no portal. The block comes from kMemCulling and passes to the caller.
void* UmbraModule::SetupPortals()
{
    SceneSettings* settings = GetSceneSettingsPtr();
    const Umbra::Tome* tome = settings != nullptr ? settings->GetUmbraTome() : nullptr;
    if (tome == nullptr || tome->getGateCount() == 0 || settings->GetPVSPortalsArray().empty())
        return nullptr;

    const size_t size = tome->getGateStateSize();
    void* states = NORVO_MALLOC_ALIGNED(kMemCulling, size, 16);
    memset(states, 0, size);
    Umbra::GateStateVector gates(states, size, true);
    const SceneSettings::PortalArray& portals = settings->GetPVSPortalsArray();
    // Gate user IDs continue after the object IDs. With 100 objects, ID 102 is portal 2, while ID
    // 40 wraps round to 4294967236 and fails the range check below.
    const unsigned objectCount = unsigned(settings->GetPVSObjectsArray().size());
    for (int gate = 0; gate < tome->getGateCount(); ++gate)
    {
        // Unsigned, so user IDs below the objects' are skipped too.
        const unsigned portalIndex = unsigned(tome->getGateUserID(gate)) - objectCount;
        if (portalIndex >= portals.size())
            continue;
        // The stored ID may no longer lead to a live portal; such a gate is skipped and keeps its
        // initial state.
        OcclusionPortal* portal = dynamic_cast<OcclusionPortal*>(Object::IDToPointer(portals[portalIndex].GetInstanceID()));
        if (portal == nullptr)
            continue;
        // Gives the portal its gate number, which SetOcclusionPortalEnabled expects when the
        // portal opens or closes later.
        portal->SetPortalIndex(gate);
        gates.setState(gate, portal->CalculatePortalEnabled());
    }
    return states;
}

// Shrinks one block's slice of visible lights in place and stores the new count in
// range.rangeSize. Other blocks own the rest of the array, so nothing outside the slice is
// written.
void UmbraModule::OcclusionCullLocalLights(LocalLightCullJobData& data, BlockRange& range)
{
    const CullingOutput* output = data.cullingParameters->cullingOutput;
    // Without occlusion results the range stays as it was, and every light that passed the frustum
    // test stays visible.
    if (output == nullptr || !output->useOcclusion || output->umbraVisibility == nullptr)
        return;
    const Umbra::OcclusionBuffer& buffer = *GetUmbraVisibilityOutputBuffer(output->umbraVisibility);
    int* slice = data.visibleLights->indices + range.startIndex;
    const int count = int(range.rangeSize);

    // Shadowed lights stay in the slice for the kit's query; the others only
    // take the buffer test and follow them.
    int* unshadowed = static_cast<int*>(NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(int) * size_t(count > 0 ? count : 1), 16));
    // With the slice 4, 7, 9, 2, where 4 and 9 cast shadows and 2 is hidden, the slice begins 4, 9
    // and the side array holds 7. If the kit then keeps only 9, the slice ends as 9, 7 and the
    // range size is 2.
    int shadowed = 0, unshadowedCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const int light = slice[i];
        if (!IsSphereVisible(buffer, data.lightSpheres[light]))
            continue;
        // The write position never passes the read position, so no light is overwritten before it
        // is read. Unshadowed ones need the side array because the kit's result is written to the
        // front of the slice.
        if (data.shadowFlags[light] == 1)
            slice[shadowed++] = light;
        else
            unshadowed[unshadowedCount++] = light;
    }

    // Input and result wrap the same memory: the input starts full, the result empty with room for
    // every candidate.
    Umbra::IndexList input(slice, shadowed, shadowed);
    Umbra::IndexList kept(slice, shadowed, 0);
    // Stands in as an empty list when the visibility has no cluster list.
    Umbra::IndexList noClusters;
    const Umbra::IndexList* clusters = output->umbraVisibility->getOutputClusters();
    {
        ScopedQuery query(*data.cullingParameters);
        query->queryLocalLights(kept, 0, reinterpret_cast<const Umbra::Vector4*>(data.lightSpheres), data.lightCount,
                                clusters != nullptr ? *clusters : noClusters, &input);
    }
    // Known only after the query; the unshadowed lights close up behind the survivors, so the
    // slice has no gap.
    const int keptCount = kept.getSize();
    for (int i = 0; i < unshadowedCount; ++i)
        slice[keptCount + i] = unshadowed[i];
    range.rangeSize = unsigned(keptCount + unshadowedCount);
    NORVO_FREE(kMemTempJobAlloc, unshadowed);
}

// Writes the casters that survive to the block's own slice of outputIndices and returns their
// number. The range itself is not changed, so the returned count is the only record of how much of
// the slice is valid.
int UmbraModule::CullShadowCastersWithUmbraThreaded(ShadowCullingJobData& data, BlockRange& range, int block)
{
    const SceneCullingParameters& parameters = *data.cullingParameters;
    Umbra::IndexList output(data.outputIndices->indices + range.startIndex, int(range.rangeSize), 0);
    // Without a shadow culler the block yields no casters at all, rather than all of them.
    if (data.shadowCuller == nullptr)
        return 0;
    ScopedQuery query(parameters);
    // Renderers outside the static list are tested by their current bounds, one box at a time. The
    // range serves twice here, as the boxes to test and as the slots to write.
    if (data.rendererListIndex != kStaticRenderers)
    {
        const AABB* boxes = parameters.renderers[data.rendererListIndex].bounds;
        for (unsigned i = 0; i < range.rangeSize; ++i)
        {
            const AABB& box = boxes[range.startIndex + i];
            // Stores the index in the renderer list, not in the block: entry 3 of a block that
            // starts at 64 is written as 67.
            if (data.shadowCuller->isAABBActive(ToKit(box.GetMin()), ToKit(box.GetMax())))
                output.pushBack(int(range.startIndex + i));
        }
    }
    else
        query->queryStaticShadowCasters(*data.shadowCuller, output, nullptr, block, int(range.rangesTotal), nullptr);
    return output.getSize();
}

// Merges the results of a portal query split over several jobs into the first visibility: objects,
// clusters and occlusion buffer. Objects 1, 4 from the first job and 4, 6 from the second become
// 1, 4, 6.
void UmbraModule::RemoveDuplicatesFromMultipleIndexLists(CullingOutput& output, const Umbra::Tome* tome,
                                                         Umbra::Visibility** visibilities, int count)
{
    if (count <= 0)
        return;
    IndexList& visibleStatic = output.visible[kStaticRenderers];
    Umbra::IndexList& firstObjects = *visibilities[0]->getOutputObjects();
    // Only the count is taken over, so the first visibility must already have written its objects
    // into visibleStatic.indices. With a single job this is all there is to do.
    visibleStatic.size = firstObjects.getSize();
    if (count < 2)
        return;

    // One bit per slot the static list has reserved; an index beyond that is not added.
    dynamic_bitset marked(size_t(visibleStatic.reservedSize > 0 ? visibleStatic.reservedSize : 0), kMemTempAlloc);
    Mark(firstObjects.getPtr(), firstObjects.getSize(), marked);
    int size = visibleStatic.size;
    for (int v = 1; v < count; ++v)
    {
        const Umbra::IndexList& objects = *visibilities[v]->getOutputObjects();
        size = AppendUnmarked(objects.getPtr(), objects.getSize(), visibleStatic.indices, size,
                              visibleStatic.reservedSize, marked);
    }
    visibleStatic.size = size;
    // Keeps the first visibility's own count in step with the merged list.
    firstObjects.setSize(size);

    Umbra::IndexList* firstClusters = visibilities[0]->getOutputClusters();
    if (firstClusters != nullptr)
    {
        // Clusters have their own numbering and need their own bit set. The merged list matters
        // because the light query takes its clusters from a visibility.
        dynamic_bitset clusterMarks(size_t(tome->getClusterCount()), kMemTempAlloc);
        Mark(firstClusters->getPtr(), firstClusters->getSize(), clusterMarks);
        int clusterCount = firstClusters->getSize();
        for (int v = 1; v < count; ++v)
            if (const Umbra::IndexList* clusters = visibilities[v]->getOutputClusters())
                clusterCount = AppendUnmarked(clusters->getPtr(), clusters->getSize(), firstClusters->getPtr(), clusterCount,
                                              firstClusters->getCapacity(), clusterMarks);
        firstClusters->setSize(clusterCount);
    }

    // Later box and sphere tests read a single buffer, so it has to hold what every job found
    // visible.
    Umbra::OcclusionBuffer* combined = visibilities[0]->getOutputBuffer();
    for (int v = 1; v < count; ++v)
        combined->combine(*visibilities[v]->getOutputBuffer());
}

// True means the camera is outside the baked data, not that the query succeeded. Any other result,
// errors included, returns false. Each job of a split query passes its own number and the shared
// total.
bool UmbraModule::QueryPortalVisibility(Umbra::Visibility* visibility, const SceneCullingParameters& parameters,
                                        unsigned queryFlags, int job, int jobCount)
{
    Umbra::CameraTransform camera;
    ExtractUmbraCameraTransformFromCullingParameters(parameters, camera);
    ScopedQuery query(parameters);
    const Umbra::Query::ErrorCode result =
        query->queryPortalVisibility(queryFlags | kPortalQueryFlag, *visibility, camera, parameters.umbraPortalDistance,
                                     -1.0F, nullptr, job, jobCount, 0);
    return int(result) == kOutsideBakedData;
}

// Prepares the culler from what the camera sees, the light's direction and the given boxes. The
// direction is dereferenced and must not be null; the kit's result code is returned as a plain
// int.
int UmbraModule::BuildMaskShadowCuller(Umbra::ShadowCullerExt* culler, const Umbra::Visibility* cameraVisibility,
                                       const SceneCullingParameters& lightParameters, const Vector3f* lightDirection,
                                       const Vector3f* boxCorners, int boxCount)
{
    ScopedQuery query(lightParameters);
    return int(query->buildMaskShadowCuller(*culler, *cameraVisibility, ToKit(*lightDirection),
                                            reinterpret_cast<const Umbra::Vector3*>(boxCorners), boxCount, nullptr, 0,
                                            nullptr, 0));
}

// Compacts the list in place and keeps its order. The entries are indices into boxes, so boxes is
// addressed by renderer and not by list position.
void UmbraModule::CullDynamicObjectsUmbra(const AABB* boxes, const Umbra::OcclusionBuffer* buffer, IndexList& list)
{
    int kept = 0;
    for (int i = 0; i < list.size; ++i)
    {
        const AABB& box = boxes[list.indices[i]];
        if (IsBoxVisible(*buffer, box.GetMin(), box.GetMax()))
            list.indices[kept++] = list.indices[i];
    }
    list.size = kept;
}

// Handles spheres from begin up to but not including end, so callers can split one flags array
// into separate ranges. Only the bits of visibleMask are ever changed.
void UmbraModule::CullBoundingSpheresUmbra(const Vector4f* spheres, const Umbra::OcclusionBuffer* buffer,
                                           unsigned long begin, unsigned long end, unsigned char* flags,
                                           unsigned char visibleMask, bool clearHidden)
{
    // With clearHidden unset the mask is 0xFF and a hidden sphere keeps its flags. With it set and
    // a visibleMask of 4, the mask is 0xFB and flags of 7 become 3.
    const unsigned char clearMask = clearHidden ? static_cast<unsigned char>(~visibleMask) : 0xFF;
    for (unsigned long i = begin; i < end; ++i)
    {
        if (IsSphereVisible(*buffer, spheres[i]))
            flags[i] |= visibleMask;
        else
            flags[i] &= clearMask;
    }
}

void InitializeUmbraModule()
{
    SetIUmbra(NORVO_NEW_AS_ROOT(UmbraModule, kMemCulling, "Managers", "UmbraModuleInterface"));
}

void CleanupUmbraModule()
{
    // No destructor: the module holds nothing.
    NORVO_FREE(kMemCulling, GetIUmbra());
    // Comes after the free, which still needs the registered pointer, and leaves no stale one
    // behind.
    SetIUmbra(nullptr);
}

// The first six planes are not passed on, since the clip matrix already describes the frustum;
// only planes beyond them become user clip planes.
void ExtractUmbraCameraTransformFromCullingParameters(const CullingParameters& parameters, Umbra::CameraTransform& camera)
{
    if (parameters.cullingPlaneCount > kFrustumPlaneCount)
    {
        Umbra::Vector4 clipPlanes[kMaxCullingPlanes - kFrustumPlaneCount];
        // The clamp keeps the count within clipPlanes: eight culling planes give two clip planes,
        // and a count above kMaxCullingPlanes fills the array and no more.
        const int count = std::min(parameters.cullingPlaneCount, int(kMaxCullingPlanes)) - kFrustumPlaneCount;
        for (int i = 0; i < count; ++i)
            clipPlanes[i] = ToKit(parameters.cullingPlanes[kFrustumPlaneCount + i]);
        camera.setUserClipPlanes(clipPlanes, count);
    }
    camera.set(ToKit(parameters.worldToClipMatrix), ToKit(parameters.position), Umbra::CameraTransform::DEPTHRANGE_ZERO_TO_ONE,
               Umbra::CameraTransform::MF_COLUMN_MAJOR);
}

// Opens the file-local box test to other code; the buffer must not be null.
bool TestAABBVisibility(const Umbra::OcclusionBuffer* buffer, Vector3f minimum, Vector3f maximum)
{
    return IsBoxVisible(*buffer, minimum, maximum);
}
