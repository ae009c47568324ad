#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/ShadowMapJobHeader.h"
#include <UnitTest++/UnitTest++.h>

SUITE(ShadowsTests)
{
    TEST(ShadowMapJobHeader_WhenConstructed_DoesNotHaveUninitializedMembers)
    {
        CullResults results;
        results.shadowCullData = NORVO_NEW(ShadowCullData, kMemTempAlloc)();
        results.shadowCullData->replacementShader = nullptr;
        results.shadowCullData->replacementTagID = -1;
        const MinMaxAABB emptyBounds;

        ShadowMapJobHeader* header = new ShadowMapJobHeader(results, nullptr, &emptyBounds);
        CHECK_EQUAL(0, header->width);
        CHECK_EQUAL(0, header->resolutionShift);
        CHECK_EQUAL(0, header->lightType);
        CHECK_EQUAL(0.0f, header->lightPos.x);
        CHECK_EQUAL(0, header->atlasColumns);
        CHECK_EQUAL(0, header->cascadeCount);
        CHECK_EQUAL(0.0f, header->cubeFaceDirections[0].x);

        SyncFenceCullResults(results);
        header->Release();
    }
}
