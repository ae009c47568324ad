/*
 * Checks when a change of the master texture limit reaches the reload hook, by installing a hook
 * that records the limits it is given.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/TextureLimits.h"
#include <vector>

namespace
{
    std::vector<int> gReloads;

    void RecordReload(int limit)
    {
        gReloads.push_back(limit);
    }

    struct TextureLimitsFixture
    {
        TextureLimitsFixture() : savedLimit(TextureLimits::GetMasterTextureLimit()) { gReloads.clear(); }
        // Members outlive this body, so the recording hook is still installed here.
        ~TextureLimitsFixture() { TextureLimits::SetMasterTextureLimit(savedLimit, false); }
        int savedLimit;
        ScopedHook<TextureLimits::ReloadAllTexturesHook> recordReloads{gReloadAllTexturesHook, &RecordReload};
    };
}

SUITE(TextureLimitsTests)
{
    TEST_FIXTURE(TextureLimitsFixture, SetMasterTextureLimit_ReloadsOnlyOnAChangeWithReload)
    {
        // Only the third call records: 3 is stored without reload, then repeated; 1 reloads, then
        // is repeated; 2 is stored silently.
        TextureLimits::SetMasterTextureLimit(3, false);
        TextureLimits::SetMasterTextureLimit(3, true);
        TextureLimits::SetMasterTextureLimit(1, true);
        TextureLimits::SetMasterTextureLimit(1, true);
        TextureLimits::SetMasterTextureLimit(2, false);
        CHECK_EQUAL(2, TextureLimits::GetMasterTextureLimit());
        CHECK(gReloads == std::vector<int>{1});
    }
}
