#pragma once
// The interface through which the engine core reaches occlusion culling.
// Null while the module is absent; callers skip it then.
#include "Runtime/Allocator/MemoryLabels.h"

class AABB;
struct CullingOutput;
struct IndexList;
struct SceneCullingParameters;
namespace Umbra
{
    class Tome;
    class Visibility;
    class OcclusionBuffer;
    class ShadowCullerExt;
}

class IUmbra
{
public:
    virtual ~IUmbra() = default;

    virtual int GetUmbraObjectCount(const Umbra::Tome* tome) = 0;
    virtual int GetObjectUserID(const Umbra::Tome* tome, int objectIndex) = 0;
    virtual void DeleteShadowCuller(Umbra::ShadowCullerExt* culler) = 0;
    virtual Umbra::OcclusionBuffer* GetUmbraVisibilityOutputBuffer(Umbra::Visibility* visibility) = 0;
    // A null object buffer makes the module allocate one of the tome's object count.
    virtual Umbra::Visibility* AllocateVisibility(const Umbra::Tome* tome, int* objectBuffer, MemLabelId label) = 0;
    virtual void FreeVisibility(Umbra::Visibility* visibility, bool freeObjectBuffer, MemLabelId label) = 0;
    virtual void SetOcclusionPortalEnabled(const Umbra::Tome* tome, void* gateStates, unsigned int portal, bool open) = 0;
    // Null without gates.
    virtual void* SetupPortals() = 0;
    // Joins the object lists of several portal queries into the first
    // visibility and the output's static list, each index once.
    virtual void RemoveDuplicatesFromMultipleIndexLists(CullingOutput& output, const Umbra::Tome* tome,
                                                        Umbra::Visibility** visibilities, int count) = 0;
    // True when the query failed and the camera must cull without occlusion.
    virtual bool QueryPortalVisibility(Umbra::Visibility* visibility, const SceneCullingParameters& parameters,
                                       unsigned int queryFlags, int jobIndex, int jobCount) = 0;
    // Removes, in place and in order, the indices whose box the buffer hides.
    virtual void CullDynamicObjectsUmbra(const AABB* boxes, const Umbra::OcclusionBuffer* buffer, IndexList& list) = 0;
};

IUmbra* GetIUmbra();
void SetIUmbra(IUmbra* instance);
