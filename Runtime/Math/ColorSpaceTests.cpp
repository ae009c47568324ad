/*
 * Drives the colour space query through a fake settings hook, with file-level variables choosing
 * the fake's answer and counting its calls. The fixture clears the cache and resets the loaded
 * flag and the counter before each test body, then puts the saved cache value back. The tests
 * cover settings that do not exist yet, a cached value winning, and hook replacement.
 */
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/Argv.h"

#include <UnitTest++/UnitTest++.h>

SUITE(ColorSpaceTests)
{
// The settings a hook reports; settingsLoaded false while they do not exist.
bool gSettingsLoaded = false;
ColorSpace gSettingsColorSpace = kColorSpaceGamma;
int gHookCalls = 0;

bool FakeValidatedColorSpace(ColorSpace* colorSpace)
{
    ++gHookCalls;
    if (!gSettingsLoaded)
        return false;
    *colorSpace = gSettingsColorSpace;
    return true;
}

// Leaves the cache and the hook as the test found them.
struct ColorSpaceFixture
{
    // The old value is saved in the initialiser, before the body clears the cache. Without the
    // clearing, a value left there would be returned and the hook not called.
    ColorSpaceFixture() : savedCache(GetCachedActiveColorSpace())
    {
        SetActiveColorSpaceForTests(kColorSpaceUnset);
        gSettingsLoaded = false;
        gHookCalls = 0;
    }
    ~ColorSpaceFixture() { SetActiveColorSpaceForTests(savedCache); }

    ColorSpace savedCache;
    ScopedHook<ValidatedColorSpaceFunc> fakeSettings{gValidatedColorSpaceHook, FakeValidatedColorSpace};
};

TEST_FIXTURE(ColorSpaceFixture, GetActiveColorSpace_BeforeSettingsExist_ReturnsUnsetAndDoesNotCache)
{
    gValidatedColorSpaceHook.Install(nullptr);
    CHECK_EQUAL(kColorSpaceUnset, GetActiveColorSpace());
    CHECK_EQUAL(kColorSpaceUnset, GetCachedActiveColorSpace());

    gValidatedColorSpaceHook.Install(FakeValidatedColorSpace);
    CHECK_EQUAL(kColorSpaceUnset, GetActiveColorSpace());
    CHECK_EQUAL(kColorSpaceUnset, GetCachedActiveColorSpace());
    // One call, not two: the first query ran with no hook installed and so did not reach the fake.
    CHECK_EQUAL(1, gHookCalls);

    // Asked again once the settings exist.
    gSettingsLoaded = true;
    gSettingsColorSpace = kColorSpaceLinear;
    CHECK_EQUAL(kColorSpaceLinear, GetActiveColorSpace());
    CHECK_EQUAL(kColorSpaceLinear, GetCachedActiveColorSpace());
}

TEST_FIXTURE(ColorSpaceFixture, GetActiveColorSpace_UnderNativeTests_PrefersTheCachedValue)
{
    CHECK(IsRunningUnitTests());
    gSettingsLoaded = true;
    gSettingsColorSpace = kColorSpaceGamma;
    // Differs from the gamma the settings report, so the result shows which source was used.
    SetActiveColorSpaceForTests(kColorSpaceLinear);
    CHECK_EQUAL(kColorSpaceLinear, GetActiveColorSpace());
    CHECK_EQUAL(0, gHookCalls);
}

TEST_FIXTURE(ColorSpaceFixture, SetValidatedColorSpaceHook_ReturnsTheHookItReplaces)
{
    CHECK(gValidatedColorSpaceHook.Install(nullptr) == FakeValidatedColorSpace);
    CHECK(gValidatedColorSpaceHook.Install(FakeValidatedColorSpace) == nullptr);
}
}
