#pragma once
// The interface through which the engine core reaches occlusion culling.
// Null while the module is absent; callers skip it then. The module keeps no
// state: every operation works on the tome, visibilities and buffers its
// caller passes.
#include "Runtime/Allocator/MemoryLabels.h"
#include <cstddef>

namespace Umbra
{
    class Tome;
    class Visibility;
    class OcclusionBuffer;
    class ShadowCullerExt;
}

class AABB;
struct Vector3f;
struct Vector4f;
struct BlockRange;
struct IndexList;
struct CullingOutput;
struct SceneCullingParameters;
struct LocalLightCullJobData;
struct ShadowCullingJobData;

class IUmbra
{
public:
    // Null for null or empty data, and (with a warning) for data the kit rejects.
    virtual const Umbra::Tome* LoadUmbraTome(const unsigned char* data, unsigned long size) = 0;
    virtual void CleanupUmbraTomeData(const Umbra::Tome* tome) = 0;
    virtual size_t GetTomeSize(const Umbra::Tome* tome) = 0;
    virtual int GetUmbraObjectCount(const Umbra::Tome* tome) = 0;
    virtual int GetObjectUserID(const Umbra::Tome* tome, int objectIndex) = 0;
    virtual Umbra::ShadowCullerExt* CreateShadowCuller() = 0;
    virtual void DeleteShadowCuller(Umbra::ShadowCullerExt* culler) = 0;
    virtual Umbra::OcclusionBuffer* GetUmbraVisibilityOutputBuffer(Umbra::Visibility* visibility) = 0;
    // Without a buffer the object indices get one of their own.
    virtual Umbra::Visibility* AllocateVisibility(const Umbra::Tome* tome, int* objectIndices, MemLabelId label) = 0;
    virtual void FreeVisibility(Umbra::Visibility* visibility, bool freeObjectIndices, MemLabelId label) = 0;
    virtual void SetOcclusionPortalEnabled(const Umbra::Tome* tome, void* gateStates, unsigned portalIndex, bool open) = 0;
    // The gate states of the current scene settings' portals, or null.
    virtual void* SetupPortals() = 0;
    virtual void OcclusionCullLocalLights(LocalLightCullJobData& data, BlockRange& range) = 0;
    virtual int CullShadowCastersWithUmbraThreaded(ShadowCullingJobData& data, BlockRange& range, int block) = 0;
    virtual void RemoveDuplicatesFromMultipleIndexLists(CullingOutput& output, const Umbra::Tome* tome,
                                                        Umbra::Visibility** visibilities, int count) = 0;
    // True when the camera sees from outside the baked data: cull without occlusion.
    virtual bool QueryPortalVisibility(Umbra::Visibility* visibility, const SceneCullingParameters& parameters,
                                       unsigned queryFlags, int job, int jobCount) = 0;
    virtual int BuildMaskShadowCuller(Umbra::ShadowCullerExt* culler, const Umbra::Visibility* cameraVisibility,
                                      const SceneCullingParameters& lightParameters, const Vector3f* lightDirection,
                                      const Vector3f* boxCorners, int boxCount) = 0;
    virtual void CullDynamicObjectsUmbra(const AABB* boxes, const Umbra::OcclusionBuffer* buffer, IndexList& list) = 0;
    virtual void CullBoundingSpheresUmbra(const Vector4f* spheres, const Umbra::OcclusionBuffer* buffer,
                                          unsigned long begin, unsigned long end, unsigned char* flags,
                                          unsigned char visibleMask, bool clearHidden) = 0;
};

IUmbra* GetIUmbra();
void SetIUmbra(IUmbra* instance);
