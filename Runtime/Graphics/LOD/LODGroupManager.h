#pragma once
// Turns registered LOD groups into per-camera decisions: one selection record
// per group, and per camera an 8-bit mask of the shown levels and a fade
// value per record, with animated cross-fades advanced by frame time. One
// global manager serves the LODGroup components; the terrain's tree renderers
// own further managers, each with an ID from one shared pool.
//
// The quality settings write the bias and the maximum level of the global
// manager; they sit below the camera library, so the global pointer lives in
// a library of its own (LODGroupManagerInstance.h) and they write through
// setters installed with the manager.
//
// The groups themselves (LODGroup, in the renderers library above) reach the
// manager as plain parameters, with the function that tells a group its
// record moved.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Camera/Culling/LODDataArray.h"
#include "Runtime/Graphics/LOD/LODGroupManagerInstance.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Camera;
class LODGroup;
class MinMaxAABB;

enum
{
    kMaximumLODLevels = 8,
    // A scene node names its group in 16 bits and record 0 is the manager's
    // own: the most groups one manager can hand out.
    kMaximumLODGroups = 0xFFFF
};

// The camera part of the culling parameters that LOD selection reads.
struct LODViewParameters
{
    bool isOrthographic = false;
    Vector3f position = Vector3f(0, 0, 0);
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
};

// Fade values, told apart by bit pattern: a positive float is a distance
// cross-fade width, the markers are negative patterns no width produces.
const uint32_t kLODFadeSpeedTreeBits = 0x80000000u;
const uint32_t kLODFadeAnimatedBits = 0x80000001u;
// Animated, and also animates in from the previous level.
const uint32_t kLODFadeAnimatedFromPreviousBits = 0x80000003u;

uint32_t LODFadeBits(float fade);
float LODFadeFromBits(uint32_t bits);
bool IsLODFadeAnimated(float fade);

// The mask itself for a power of two, else a quarter of the next power of
// two above it: for two adjacent bits, the lower one.
uint8_t PrevPowerOfTwo(uint8_t value);

class CameraLODData
{
public:
    CameraLODData(const Camera* camera, size_t recordCount, MemLabelId label);

    const Camera* camera;
    double lastUsedTime = 0.0;
    dynamic_array<uint8_t> lodMasks;
    dynamic_array<float> lodFades;

    bool HasNotBeenUsedFor(float seconds) const;
    // Hands out the arrays; true (and the time stamped) when more than a
    // millisecond passed since the last recomputation.
    bool Extract(LODDataArray& out);
    void AddAtBack();
    void RemoveAtIndex(size_t index);
    void Reserve(size_t size);
    // Back to entry 0 alone, its values kept.
    void Clear();
};

// What the manager reads of a LOD group when it registers or updates the
// group's record; LODGroup::GetLODGroupParameters fills it.
struct LODGroupParameters
{
    enum FadeMode
    {
        kFadeModeNone = 0,
        kFadeModeCrossFade = 1,
        kFadeModeSpeedTree = 2
    };

    // Kept in the record, and told when the record moves to another index.
    LODGroup* group = nullptr;
    void (*notifyIndexChange)(LODGroup& group, int index) = nullptr;
    // Named in the warnings.
    int instanceID = 0;
    int fadeMode = kFadeModeNone;
    bool animateCrossFading = false;
    // The group's levels, of which the manager keeps the first kMaximumLODLevels.
    int lodCount = 0;
    float screenRelativeHeights[kMaximumLODLevels] = {};
    float fadeTransitionWidths[kMaximumLODLevels] = {};
    // The last level kept is a billboard renderer alone.
    bool lastLevelIsBillboard = false;
};

class LODGroupManager
{
public:
    struct LODSelectionData
    {
        Vector3f worldReferencePoint;
        float worldSpaceSize;
        float maxDistance;
        uint32_t lodCount;
        float lodDistances[kMaximumLODLevels];
        float fadeData[kMaximumLODLevels];
        LODGroup* lodGroup;
        void (*notifyIndexChange)(LODGroup& group, int index);
        uint32_t forceLODMask;
    };

    explicit LODGroupManager(MemLabelId label);
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    int GetManagerID() const { return m_ManagerID; }

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }
    float GetCrossFadeAnimationDuration() const { return m_CrossFadeAnimationDuration; }
    void SetCrossFadeAnimationDuration(float seconds) { m_CrossFadeAnimationDuration = seconds; }

    // Entry 0 the global manager, the tree renderers' managers at their IDs
    // unless globalOnly is set.
    static void CollectAllLODGroupManagers(const Camera* camera, dynamic_array<LODGroupManager*>& managers, bool globalOnly);

    // Index of the new record, 1 or more.
    unsigned AddLODGroup(const LODGroupParameters& group, const Vector3f& worldReferencePoint, float worldSpaceSize);
    void UpdateLODGroupParameters(int index, const LODGroupParameters& group, const Vector3f& worldReferencePoint,
                                  float worldSpaceSize);
    void UpdateLODGroupReferencePoint(int index, const Vector3f& worldReferencePoint);
    // The last record moves into the gap; its group is told the new index.
    void RemoveLODGroup(int index);
    void ReserveInternalArrays(size_t size);
    void ClearInternalArrays();
    void ClearAllForceLODMask();
    void SetForceLODMask(int index, uint32_t mask) { m_SelectionData[size_t(index)].forceLODMask = mask; }

    size_t GetRecordCount() const { return m_SelectionData.size(); }
    // Whether AddLODGroup gives an index a scene node can hold; a record past
    // that would alias another group's renderers.
    bool HasRoomForLODGroup() const { return m_SelectionData.size() <= size_t(kMaximumLODGroups); }
    const LODSelectionData& GetRecord(size_t index) const { return m_SelectionData[index]; }
    size_t GetCameraDataCount() const { return m_CameraLODData.size(); }
    // The camera the entry's masks and fades were made for.
    const Camera* GetCameraOfData(size_t index) const { return m_CameraLODData[index]->camera; }

    LODDataArray CalculateLODDataArray(const LODViewParameters& view, const Camera* camera, float deltaTime);
    void GarbageCollectCameraLODData();
    void DestroyCameraLODData(const Camera* camera);
    void CalculateLODMasks(const LODViewParameters& view, float deltaTime, uint8_t* masks, float* fades);
    static void CalculateLODMask(const LODSelectionData& record, float relativeDistance, unsigned maximumLevel,
                                 uint8_t maximumLevelBit, float fadeStep, uint8_t* mask, float* fade);
    // The two animation steps; true when one of their cases applied.
    static bool CalculateAnimatedCrossFade(uint32_t fadeBits, uint8_t levelBit, float fadeStep, uint8_t* mask, float* fade);
    static void CalculateAnimatedCrossFadeCulled(uint8_t culledBit, float fadeStep, uint8_t* mask, float* fade);

    // The fade a renderer's shaders receive; safe for any record index.
    static float CalculateLODFade(unsigned recordIndex, unsigned rendererLODMask, const LODDataArray& data);

private:
    CameraLODData* FindCameraLODData(const Camera* camera);

    MemLabelId m_Label;
    int m_ManagerID;
    dynamic_array<LODSelectionData> m_SelectionData;
    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
    float m_CrossFadeAnimationDuration = 0.5f;
    dynamic_array<CameraLODData*> m_CameraLODData;
};

void InitializeLODGroupManager(void* userData = nullptr);
void CleanupLODGroupManager(void* userData = nullptr);

// Forcing a level and fitting a group to its renderers' bounds; LODUtility.cpp.
void ForceLODLevel(const LODGroup& group, int level);
void GetLODGroupAABB(MinMaxAABB& out, LODGroup& group);
void CalculateLODGroupBoundingBox(LODGroup& group);
