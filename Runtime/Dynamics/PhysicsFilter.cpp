/*
 * Decides for one pair of shapes whether the world drops it or simulates it, and with which report
 * and sweep flags, from the layer matrix, the ignore lists and both shapes' filter words.
 */
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

uint32_t PhysicsFilterShader(uint32_t attributes0, physicssdk::FilterData filterData0, uint32_t attributes1,
                             physicssdk::FilterData filterData1, uint32_t& pairFlags, const void*, uint32_t)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const uint32_t combined = filterData0.word0 | filterData1.word0;
    bool layersIgnore = false;
    if ((combined & 0xE0) != 0)
        ErrorString(Format("layer numbers must be between 0 and %d", PhysicsManager::kNumLayers - 1));
    else if (manager != nullptr)
    {
        const int layer0 = int(filterData0.word0 & kFilterLayerMask);
        const int layer1 = int(filterData1.word0 & kFilterLayerMask);
        // Reading one row is enough for either shape order, because IgnoreCollision changes both
        // layers' rows together.
        layersIgnore = (manager->GetLayerCollisionMask(layer0) & (1u << layer1)) == 0;
    }

    const Collider* collider0 = FilterDataCollider(filterData0);
    const Collider* collider1 = FilterDataCollider(filterData1);
    const bool collidersIgnore = manager != nullptr && manager->ShouldIgnoreCollision(collider0, collider1);
    if (((filterData0.word2 | filterData1.word2) & kFilterDisabled) != 0 || layersIgnore || collidersIgnore)
        return physicssdk::kFilterSuppress;

    pairFlags = combined & kFilterReportFlagsMask;
    pairFlags >>= 8;
    if (((attributes0 | attributes1) & physicssdk::kFilterObjectTrigger) != 0)
        pairFlags |= physicssdk::kPairNotifyTouchFound | physicssdk::kPairNotifyTouchLost;
    else
        pairFlags |= physicssdk::kPairContactDefault;

    // Continuous bits moved down two places land on the other shape's actor bits: 6 (dynamic,
    // continuous) becomes 1, which meets a static actor's 1 but not a dynamic actor's 2. The mask
    // drops bits 2 and 3, so higher bits cannot meet the continuous ones.
    if ((((filterData1.word2 >> 2) & filterData0.word2) | ((filterData0.word2 >> 2) & filterData1.word2)) & 0x3FF3)
        pairFlags |= physicssdk::kPairResolveContacts | physicssdk::kPairDetectCcdContact;
    return physicssdk::kFilterDefault;
}
