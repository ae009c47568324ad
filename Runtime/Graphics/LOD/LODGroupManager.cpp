/*
 * Keeps one selection record per registered LOD group and turns it, for each camera, into a mask
 * of shown levels and a fade value. Registration stores switch distances and fade markers in the
 * record; CalculateLODDataArray later compares them with the camera's scaled distance. The record
 * array and each camera's mask and fade arrays run in parallel, so an add, a removal or a clear
 * has to touch them all in the same way. The stored masks and fades are also the state of the
 * animated cross-fades, which read the previous result to choose the next. CalculateLODFade
 * finally converts a record's result into the value for one renderer.
 */
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    const float kFadeTimeResolution = 0.001f;

    // Created by the first manager that asks for an ID and shared by all managers; null again
    // after the global cleanup.
    UniqueIDGenerator* gLODGroupManagerIDPool = nullptr;
    ProfilerInformation gComputeLOD("LOD.ComputeLOD", kGroupRender);
    RegisterRuntimeInitializeAndCleanup s_RegisterLODGroupManager(InitializeLODGroupManager, CleanupLODGroupManager, 0, nullptr);

    UniqueIDGenerator& IDPool()
    {
        if (gLODGroupManagerIDPool == nullptr)
            gLODGroupManagerIDPool = NORVO_NEW(UniqueIDGenerator, kMemRenderer)(kMemRenderer);
        return *gLODGroupManagerIDPool;
    }

    // With no levels such a record selects nothing, and its null group keeps RemoveLODGroup from
    // notifying anybody.
    LODGroupManager::LODSelectionData EmptyRecord()
    {
        LODGroupManager::LODSelectionData record = {};
        record.worldReferencePoint = Vector3f(0, 0, 0);
        return record;
    }

    unsigned CountBits(unsigned value)
    {
        return unsigned(__builtin_popcount(value));
    }
}

// The markers have to be compared as bits: the SpeedTree pattern 0x80000000 is negative zero,
// which as a float equals the plain 0.0 that stands for no fade.
uint32_t LODFadeBits(float fade)
{
    uint32_t bits;
    std::memcpy(&bits, &fade, sizeof(bits));
    return bits;
}

float LODFadeFromBits(uint32_t bits)
{
    float fade;
    std::memcpy(&fade, &bits, sizeof(fade));
    return fade;
}

// Clearing bit 1 folds the two animated markers into one: 0x80000003 becomes 0x80000001, while
// 0x80000000 stays different.
bool IsLODFadeAnimated(float fade)
{
    return (LODFadeBits(fade) & ~2u) == kLODFadeAnimatedBits;
}

// The shifts smear the top bit downwards, so v + 1 is the next power of two. For 6 (levels 1 and
// 2), v becomes 7, next is 8 and the result 2; for 4, next is also 8 but the result is 8 / 2 = 4.
uint8_t PrevPowerOfTwo(uint8_t value)
{
    uint32_t v = value;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    const uint32_t next = v + 1;
    const bool isPowerOfTwo = (value & (value - 1)) == 0;
    return uint8_t(isPowerOfTwo ? next / 2 : next / 4);
}

// Camera data

CameraLODData::CameraLODData(const Camera* owner, size_t recordCount, MemLabelId label)
    : camera(owner), lodMasks(label), lodFades(label)
{
    // One entry for each record that exists now; later records arrive through AddAtBack.
    lodMasks.resize_initialized(recordCount, 0);
    lodFades.resize_initialized(recordCount, kLODFadeDisabled);
}

bool CameraLODData::HasNotBeenUsedFor(float seconds) const
{
    // Subtracts as doubles and narrows only the difference, so a long uptime does not cost
    // precision.
    return float(GetTimeSinceStartup() - lastUsedTime) > seconds;
}

// The pointers lead straight into this object's arrays, so they hold only until a record is added
// or removed or this camera's data is deleted. A false result leaves the previous masks and fades
// in use, which keeps a second call within the same millisecond from advancing an animated fade
// twice.
bool CameraLODData::Extract(LODDataArray& out)
{
    out.lodMasks = lodMasks.data();
    out.lodFades = lodFades.data();
    out.count = uint32_t(lodMasks.size());
    const double now = GetTimeSinceStartup();
    if (now - lastUsedTime <= double(kFadeTimeResolution))
        return false;
    lastUsedTime = now;
    return true;
}

// An empty mask matches no animation case, so a new group shows its level at once instead of
// fading in.
void CameraLODData::AddAtBack()
{
    lodMasks.push_back(0);
    lodFades.push_back(kLODFadeDisabled);
}

// Has to fill the gap from the back exactly as RemoveLODGroup does with the records; otherwise
// masks would belong to other groups.
void CameraLODData::RemoveAtIndex(size_t index)
{
    lodMasks[index] = lodMasks.back();
    lodFades[index] = lodFades.back();
    lodMasks.pop_back();
    lodFades.pop_back();
}

void CameraLODData::Reserve(size_t size)
{
    lodMasks.reserve(size);
    lodFades.reserve(size);
}

void CameraLODData::Clear()
{
    lodMasks.resize_uninitialized(1);
    lodFades.resize_uninitialized(1);
}

// Manager

LODGroupManager::LODGroupManager(MemLabelId label)
    : m_Label(label), m_ManagerID(int(IDPool().CreatePureIndex()) - 1), m_SelectionData(label), m_CameraLODData(label)
{
    // Occupies index 0, so the first group added gets index 1.
    m_SelectionData.push_back(EmptyRecord());
}

LODGroupManager::~LODGroupManager()
{
    for (CameraLODData* data : m_CameraLODData)
        NORVO_DELETE(data, m_Label);
    m_CameraLODData.clear_and_free();
    // The pool is already gone when a manager outlives the global cleanup. The ID was stored as
    // the pool's index less one, hence the one added back.
    if (gLODGroupManagerIDPool != nullptr)
        gLODGroupManagerIDPool->DestroyPureIndex(uint32_t(m_ManagerID + 1));
}

void LODGroupManager::CollectAllLODGroupManagers(const Camera* camera, dynamic_array<LODGroupManager*>& managers, bool globalOnly)
{
    // At least one slot, because the global manager is written to slot 0 regardless of the pool.
    const size_t slots = std::max<size_t>(IDPool().GetSlotCount(), 1);
    managers.resize_initialized(slots, nullptr);
    // A reused array may still hold managers of an earlier call; slots that nobody fills below
    // have to read as null.
    for (size_t i = 0; i < slots; ++i)
        managers[i] = nullptr;
    managers[0] = GetLODGroupManagerPtr();
    if (globalOnly)
        return;
    if (const ITerrainManager* terrain = GetITerrainManager())
        terrain->CollectLODGroupManagers(camera, managers.data(), managers.size());
}

unsigned LODGroupManager::AddLODGroup(const LODGroupParameters& group, const Vector3f& worldReferencePoint,
                                      float worldSpaceSize)
{
    // Taken before the push, so it is the index of the record about to be added.
    const unsigned index = unsigned(m_SelectionData.size());
    m_SelectionData.push_back(EmptyRecord());
    UpdateLODGroupParameters(int(index), group, worldReferencePoint, worldSpaceSize);
    // Every camera grows with the records, so that the new index is valid in its arrays too.
    for (CameraLODData* data : m_CameraLODData)
        data->AddAtBack();
    m_SelectionData[index].forceLODMask = 0;
    return index;
}

// Rewrites the record in place and leaves forceLODMask alone, so a forced level survives an
// update. Distance and fade entries past lodCount keep old values, which is harmless as readers
// stop at lodCount.
void LODGroupManager::UpdateLODGroupParameters(int index, const LODGroupParameters& group, const Vector3f& worldReferencePoint,
                                               float worldSpaceSize)
{
    LODSelectionData& record = m_SelectionData[size_t(index)];
    // A longer list never reaches the record: the mask has 8 bits.
    const int lodCount = std::min(group.lodCount, int(kMaximumLODLevels));
    record.worldReferencePoint = worldReferencePoint;
    record.worldSpaceSize = worldSpaceSize;
    record.lodGroup = group.group;
    record.notifyIndexChange = group.notifyIndexChange;
    record.lodCount = uint32_t(lodCount);

    const int fadeMode = group.fadeMode;
    int speedTreeCount = 0;
    if (fadeMode == LODGroupParameters::kFadeModeSpeedTree && lodCount > 0)
    {
        const bool billboard = group.lastLevelIsBillboard;
        // Levels below this count blend within themselves; those from it on cross-fade. Of 4
        // levels, 0 to 2 are SpeedTree levels, but with a billboard at the end only 0 and 1, so
        // that level 2 can cross-fade into the billboard.
        speedTreeCount = std::max(billboard ? lodCount - 2 : lodCount - 1, 0);
    }

    bool animate = group.animateCrossFading;
    // An animated group needs one mask bit past its last level to stand for culled, and 8 levels
    // use up all 8 bits.
    if (animate && lodCount == kMaximumLODLevels)
    {
        DebugStringToFile(Format("Animated Cross-fading is disabled for LODGroups with %d LODs.", int(kMaximumLODLevels)),
                          0, __FILE__, __LINE__, kLogModeWarning, group.instanceID);
        animate = false;
    }

    float maxDistance = 0.0f;
    for (int i = 0; i < lodCount; ++i)
    {
        const float h = group.screenRelativeHeights[i];
        const float w = group.fadeTransitionWidths[i];
        // The scaled distance at which the group's relative height has shrunk to h: size 2 and
        // height 0.5 give 4.
        record.lodDistances[i] = worldSpaceSize / h;
        record.fadeData[i] = 0.0f;
        const bool sizeIsZero = worldSpaceSize >= -0.000001f && worldSpaceSize <= 0.000001f;
        if (!sizeIsZero)
        {
            if (i >= speedTreeCount && fadeMode != LODGroupParameters::kFadeModeNone)
            {
                // The first cross-fading level has no cross-fading level before it, so only the
                // later ones get the marker that animates in from the previous level.
                if (animate)
                    record.fadeData[i] = LODFadeFromBits(i > speedTreeCount ? kLODFadeAnimatedFromPreviousBits : kLODFadeAnimatedBits);
                else if (w > 0.00001f)
                {
                    const float previousHeight = i == 0 ? 1.0f : group.screenRelativeHeights[i - 1];
                    // The width of the fade zone that ends at the switch distance. With size 2,
                    // previous height 1, h 0.5 and w 0.5, the fade starts at height 0.75, which is
                    // distance 2.667, so the width is 4 - 2.667 = 1.333.
                    record.fadeData[i] = record.lodDistances[i] - worldSpaceSize / (w * (previousHeight - h) + h);
                }
            }
            else if (i < speedTreeCount && fadeMode == LODGroupParameters::kFadeModeSpeedTree)
                record.fadeData[i] = LODFadeFromBits(kLODFadeSpeedTreeBits);
        }
        maxDistance = std::max(maxDistance, record.lodDistances[i]);
    }
    // Lets CalculateLODMask dismiss a far group with one comparison.
    record.maxDistance = maxDistance;
}

void LODGroupManager::UpdateLODGroupReferencePoint(int index, const Vector3f& worldReferencePoint)
{
    m_SelectionData[size_t(index)].worldReferencePoint = worldReferencePoint;
}

// With records 0 to 5, removing 2 tells the group of record 5 that it is now at 2, then moves it
// there. The notifier runs before the copy, so during the call slot 2 still holds the removed
// record. The removed group itself is not told.
void LODGroupManager::RemoveLODGroup(int index)
{
    const size_t last = m_SelectionData.size() - 1;
    const LODSelectionData& moved = m_SelectionData[last];
    if (size_t(index) != last && moved.lodGroup != nullptr && moved.notifyIndexChange != nullptr)
        moved.notifyIndexChange(*moved.lodGroup, index);
    m_SelectionData[size_t(index)] = m_SelectionData[last];
    m_SelectionData.pop_back();
    for (CameraLODData* data : m_CameraLODData)
        data->RemoveAtIndex(size_t(index));
}

void LODGroupManager::ReserveInternalArrays(size_t size)
{
    m_SelectionData.reserve(size);
    for (CameraLODData* data : m_CameraLODData)
        data->Reserve(size);
}

// No group is notified, so indices handed out earlier must not be used afterwards.
void LODGroupManager::ClearInternalArrays()
{
    m_SelectionData.resize_uninitialized(1);
    for (CameraLODData* data : m_CameraLODData)
        data->Clear();
}

void LODGroupManager::ClearAllForceLODMask()
{
    for (LODSelectionData& record : m_SelectionData)
        record.forceLODMask = 0;
}

// Per camera

CameraLODData* LODGroupManager::FindCameraLODData(const Camera* camera)
{
    for (CameraLODData* data : m_CameraLODData)
        if (data->camera == camera)
            return data;
    return nullptr;
}

// Creates a camera's data on its first request. The returned pointers refer to that data and are
// subject to the limits of CameraLODData::Extract.
LODDataArray LODGroupManager::CalculateLODDataArray(const LODViewParameters& view, const Camera* camera, float deltaTime)
{
    PROFILER_AUTO(gComputeLOD);
    CameraLODData* data = FindCameraLODData(camera);
    if (data == nullptr)
    {
        data = NORVO_NEW(CameraLODData, m_Label)(camera, m_SelectionData.size(), m_Label);
        m_CameraLODData.push_back(data);
    }
    LODDataArray result;
    if (data->Extract(result))
        CalculateLODMasks(view, deltaTime, result.lodMasks, result.lodFades);
    return result;
}

// Data idle for longer than a whole cross-fade is dropped. A camera that returns later starts with
// empty masks and so shows its levels without animation.
void LODGroupManager::GarbageCollectCameraLODData()
{
    size_t i = 0;
    while (i < m_CameraLODData.size())
    {
        if (!m_CameraLODData[i]->HasNotBeenUsedFor(m_CrossFadeAnimationDuration))
        {
            ++i;
            continue;
        }
        // The last entry takes the freed place, and i stays put because that entry has not been
        // tested yet.
        NORVO_DELETE(m_CameraLODData[i], m_Label);
        m_CameraLODData[i] = m_CameraLODData.back();
        m_CameraLODData.pop_back();
    }
}

void LODGroupManager::DestroyCameraLODData(const Camera* camera)
{
    for (size_t i = 0; i < m_CameraLODData.size(); ++i)
    {
        if (m_CameraLODData[i]->camera != camera)
            continue;
        NORVO_DELETE(m_CameraLODData[i], m_Label);
        m_CameraLODData[i] = m_CameraLODData.back();
        m_CameraLODData.pop_back();
        // A camera has at most one entry, since a new one is made only when the search finds none.
        return;
    }
}

// Scales distances so that they compare directly with the records' lodDistances. A field of view
// of 60 degrees gives k = 2 * 0.577 = 1.155 at bias 1, so a group 10 units away has d = 11.55. A
// bias of 2 halves d, and each level reaches twice as far.
void LODGroupManager::CalculateLODMasks(const LODViewParameters& view, float deltaTime, uint8_t* masks, float* fades)
{
    float k;
    if (view.isOrthographic)
        k = view.orthoSize;
    else
    {
        const float halfAngle = view.fieldOfView / 360.0f * 2.0f * 3.1415927f * 0.5f;
        k = float(std::tan(double(halfAngle)));
    }
    k = (k + k) / m_LODBias;

    fades[0] = kLODFadeDisabled;
    // Quality data may hold any value: outside 0..7 the bit is the top one,
    // and the unsigned level comparison culls negatives.
    const bool levelInRange = m_MaximumLODLevel >= 0 && m_MaximumLODLevel < kMaximumLODLevels;
    const uint8_t levelBit = levelInRange ? uint8_t(1u << m_MaximumLODLevel) : uint8_t(0x80);
    // The share of a cross-fade that passes in this frame: 0.125 s of a 0.5 s duration is 0.25.
    const float fadeStep = deltaTime / m_CrossFadeAnimationDuration;

    for (size_t r = 1; r < m_SelectionData.size(); ++r)
    {
        const LODSelectionData& record = m_SelectionData[r];
        // Without perspective the distance does not matter: every record gets the same d, 10 for
        // an orthographic size of 5 at bias 1.
        float d = k;
        if (!view.isOrthographic)
            d = std::sqrt(k * k * SqrMagnitude(record.worldReferencePoint - view.position));
        CalculateLODMask(record, d, unsigned(m_MaximumLODLevel), levelBit, fadeStep, &masks[r], &fades[r]);
    }
}

// On entry mask and fade hold this camera's previous result, and b is the level chosen now. In a
// two-level mask the fade is the weight of the lower bit, the finer level. With a step of 0.25,
// going from level 1 to 2 gives mask 6 with fades 1, 0.75, 0.5 and 0.25, then mask 4 alone. False
// means that the level is unchanged or not adjacent, and the caller then sets it directly.
bool LODGroupManager::CalculateAnimatedCrossFade(uint32_t fadeBits, uint8_t b, float fadeStep, uint8_t* mask, float* fade)
{
    const uint8_t m = *mask;
    const uint8_t previous = uint8_t(b >> 1);
    // Moving to a coarser level: the previous one starts at full weight and fades out.
    if ((fadeBits & 2u) != 0)
    {
        if (m == previous)
        {
            *mask = uint8_t(previous | b);
            *fade = 1.0f;
            return true;
        }
        if (m == uint8_t(previous | b))
        {
            *fade -= fadeStep;
            if (*fade <= 0.0f)
            {
                *mask = b;
                *fade = 0.0f;
            }
            return true;
        }
    }
    // Moving back to a finer level: its weight rises from 0. A fade turned round halfway also
    // lands here, because the mask already holds both bits, and continues from its present value
    // without a jump.
    const uint8_t next = uint8_t(b << 1);
    if (m == next)
    {
        *mask = uint8_t(b | next);
        *fade = 0.0f;
        return true;
    }
    if (m == uint8_t(b | next))
    {
        *fade += fadeStep;
        if (*fade >= 1.0f)
        {
            *mask = b;
            *fade = 0.0f;
        }
        return true;
    }
    return false;
}

// Fades the last level out against the bit above it, which belongs to no level. That bit stays set
// while the group is culled, so when the last level is chosen again CalculateAnimatedCrossFade
// sees it as the next level and fades back in.
void LODGroupManager::CalculateAnimatedCrossFadeCulled(uint8_t c, float fadeStep, uint8_t* mask, float* fade)
{
    const uint8_t m = *mask;
    const uint8_t last = uint8_t(c >> 1);
    if (m == last)
    {
        *mask = uint8_t(last | c);
        *fade = 1.0f;
    }
    else if (m == uint8_t(last | c))
    {
        *fade -= fadeStep;
        if (*fade <= 0.0f)
        {
            *mask = c;
            *fade = 0.0f;
        }
    }
    else
    {
        *mask = c;
        *fade = kLODFadeDisabled;
    }
}

void LODGroupManager::CalculateLODMask(const LODSelectionData& record, float d, unsigned maximumLevel, uint8_t maximumLevelBit,
                                       float fadeStep, uint8_t* mask, float* fade)
{
    // A forced mask overrides distance, maximum level and fades.
    if (record.forceLODMask != 0)
    {
        *mask = uint8_t(record.forceLODMask & 0xFF);
        *fade = kLODFadeDisabled;
        return;
    }

    // The negated comparison lets a distance that is not a number through to the search below.
    if (record.lodCount > maximumLevel && !(d > record.maxDistance))
    {
        uint8_t b = maximumLevelBit;
        // Starts at the maximum level, so a group close to the camera shows that level instead of
        // the finer ones. The bit b moves along with i.
        for (unsigned i = maximumLevel; i < record.lodCount; ++i, b = uint8_t(b << 1))
        {
            // A distance that is not a number picks the first level searched.
            if (!(d < record.lodDistances[i]) && !std::isnan(d))
                continue;
            const float f = record.fadeData[i];
            const uint32_t bits = LODFadeBits(f);
            if (f > 0.0f)
            {
                // Within the fade zone both levels show. With a switch distance of 4 and a width
                // of 1.333, d = 3 leaves delta = 1 and a fade of 0.75.
                const float delta = record.lodDistances[i] - d;
                if (f > delta)
                {
                    *mask = uint8_t(b | (b << 1));
                    *fade = delta / f;
                }
                else
                {
                    *mask = b;
                    *fade = kLODFadeDisabled;
                }
            }
            else if (bits == kLODFadeSpeedTreeBits)
            {
                // Progress through the level's own range; level 0 begins where the relative height
                // is 1. With size 2 and a switch distance of 4, d = 3 gives 0.5. A nearer d gives
                // a negative value, which CalculateLODFade raises to 0.
                const float q = i == 0 ? record.worldSpaceSize : record.lodDistances[i - 1];
                *mask = b;
                *fade = (d - q) / (record.lodDistances[i] - q);
            }
            else if (IsLODFadeAnimated(f) && fadeStep > 0.0f)
            {
                if (!CalculateAnimatedCrossFade(bits, b, fadeStep, mask, fade))
                {
                    *mask = b;
                    *fade = kLODFadeDisabled;
                }
            }
            else
            {
                *mask = b;
                *fade = kLODFadeDisabled;
            }
            return;
        }
        *mask = 0;
        *fade = kLODFadeDisabled;
        return;
    }

    // Beyond the last level.
    const unsigned n = record.lodCount;
    // Only an animated last level needs the culled bit; other groups simply get an empty mask.
    if (n == 0 || !IsLODFadeAnimated(record.fadeData[n - 1]))
    {
        *mask = 0;
        *fade = kLODFadeDisabled;
        return;
    }
    // Fits in the mask because animation is turned off for groups with 8 levels, so n is at most 7
    // here.
    const uint8_t culledBit = uint8_t(1u << n);
    if (fadeStep <= 0.0f)
    {
        *mask = culledBit;
        *fade = kLODFadeDisabled;
        return;
    }
    CalculateAnimatedCrossFadeCulled(culledBit, fadeStep, mask, fade);
}

float LODGroupManager::CalculateLODFade(unsigned recordIndex, unsigned rendererLODMask, const LODDataArray& data)
{
    // A record added after the arrays were handed out has no entry in them.
    if (rendererLODMask == 0 || recordIndex >= data.count)
        return kLODFadeDisabled;
    const uint8_t m = data.lodMasks[recordIndex];
    float v = data.lodFades[recordIndex];
    const unsigned bits = CountBits(m);
    // A single level passes on its progress with the sign flipped, which keeps it apart from the
    // positive cross-fade weights below: 0.5 becomes -0.5.
    if (bits == 1)
        return v < 0.0f ? 0.0f : -v;
    if (bits != 2)
        return kLODFadeDisabled;
    // A renderer that belongs to both levels stays fully visible through the transition.
    if ((rendererLODMask & m) == m)
        return kLODFadeDisabled;
    const uint8_t lower = PrevPowerOfTwo(m);
    // The stored fade is the lower level's weight, so a renderer of the upper level takes the
    // rest: 0.75 becomes 0.25.
    if ((rendererLODMask & lower) == 0)
        v = 1.0f - v;
    // Keeps the result off 0, 0.5 and 1: an exact 0.5 becomes 0.4999 and a 1 becomes 0.9999.
    if (v <= 0.5f)
        return v < 0.0001f ? 0.0001f : std::min(0.4999f, v);
    return v < 0.5001f ? 0.5001f : std::min(0.9999f, v);
}

// Global manager

namespace
{
    const LODGroupManagerQualitySetters kQualitySetters = {
        [](LODGroupManager& manager, float bias) { manager.SetLODBias(bias); },
        [](LODGroupManager& manager, int level) { manager.SetMaximumLODLevel(level); },
    };
}

void InitializeLODGroupManager(void*)
{
    // A repeated call keeps the existing manager and its records.
    if (GetLODGroupManagerPtr() == nullptr)
        SetLODGroupManagerPtr(NORVO_NEW(LODGroupManager, kMemRenderer)(kMemRenderer), &kQualitySetters);
}

// The manager has to go before the pool, because its destructor returns its ID there. The global
// pointer is cleared first, so nobody can fetch the manager while it is being destroyed.
void CleanupLODGroupManager(void*)
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    SetLODGroupManagerPtr(nullptr);
    NORVO_DELETE(manager, kMemRenderer);
    if (gLODGroupManagerIDPool != nullptr)
    {
        gLODGroupManagerIDPool->Cleanup();
        NORVO_DELETE(gLODGroupManagerIDPool, kMemRenderer);
        gLODGroupManagerIDPool = nullptr;
    }
}
