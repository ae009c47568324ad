/*
 * Declares the engine's implementation of the IUmbra interface, plus free functions that install
 * it, remove it and help with queries. LoadUmbraTome turns baked bytes into a tome, which most
 * other calls then take as their key to object counts, user IDs and portals, until
 * CleanupUmbraTomeData ends it. A visibility object is allocated for one tome, filled by portal
 * queries that can be split over jobs, merged into one list and then freed. The class declares no
 * fields, so the state lives in the tomes, visibilities, cullers and buffers that callers pass in.
 */
#pragma once
// The only code that talks to the occlusion-culling kit: thin adapters that
// fix which kit call each engine operation makes, with which engine data.
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Math/Vector3.h"

namespace Umbra
{
    class CameraTransform;
}
struct CullingParameters;

class UmbraModule : public IUmbra
{
public:
    const Umbra::Tome* LoadUmbraTome(const unsigned char* data, unsigned long size) override;
    void CleanupUmbraTomeData(const Umbra::Tome* tome) override;
    size_t GetTomeSize(const Umbra::Tome* tome) override;
    int GetUmbraObjectCount(const Umbra::Tome* tome) override;
    int GetObjectUserID(const Umbra::Tome* tome, int objectIndex) override;
    Umbra::ShadowCullerExt* CreateShadowCuller() override;
    void DeleteShadowCuller(Umbra::ShadowCullerExt* culler) override;
    Umbra::OcclusionBuffer* GetUmbraVisibilityOutputBuffer(Umbra::Visibility* visibility) override;
    // With null objectIndices the visibility gets an index array of its own; otherwise results go
    // straight into the caller's array. FreeVisibility must be told which case applies through
    // freeObjectIndices, and given the same label.
    Umbra::Visibility* AllocateVisibility(const Umbra::Tome* tome, int* objectIndices, MemLabelId label) override;
    void FreeVisibility(Umbra::Visibility* visibility, bool freeObjectIndices, MemLabelId label) override;
    void SetOcclusionPortalEnabled(const Umbra::Tome* tome, void* gateStates, unsigned portalIndex, bool open) override;
    void* SetupPortals() override;
    void OcclusionCullLocalLights(LocalLightCullJobData& data, BlockRange& range) override;
    int CullShadowCastersWithUmbraThreaded(ShadowCullingJobData& data, BlockRange& range, int block) override;
    void RemoveDuplicatesFromMultipleIndexLists(CullingOutput& output, const Umbra::Tome* tome,
                                                Umbra::Visibility** visibilities, int count) override;
    bool QueryPortalVisibility(Umbra::Visibility* visibility, const SceneCullingParameters& parameters,
                               unsigned queryFlags, int job, int jobCount) override;
    int BuildMaskShadowCuller(Umbra::ShadowCullerExt* culler, const Umbra::Visibility* cameraVisibility,
                              const SceneCullingParameters& lightParameters, const Vector3f* lightDirection,
                              const Vector3f* boxCorners, int boxCount) override;
    void CullDynamicObjectsUmbra(const AABB* boxes, const Umbra::OcclusionBuffer* buffer, IndexList& list) override;
    // Works on the half-open range from begin up to but not including end, so equal bounds change
    // nothing. Visible spheres gain visibleMask on top of the flag bits they already have.
    void CullBoundingSpheresUmbra(const Vector4f* spheres, const Umbra::OcclusionBuffer* buffer, unsigned long begin,
                                  unsigned long end, unsigned char* flags, unsigned char visibleMask,
                                  bool clearHidden) override;
};

// Creates the module and installs it; the clean-up frees and uninstalls it.
void InitializeUmbraModule();
void CleanupUmbraModule();

// The camera the portal query sees: planes past the frustum's six clip as
// user planes.
void ExtractUmbraCameraTransformFromCullingParameters(const CullingParameters& parameters,
                                                      Umbra::CameraTransform& camera);
bool TestAABBVisibility(const Umbra::OcclusionBuffer* buffer, Vector3f minimum, Vector3f maximum);
