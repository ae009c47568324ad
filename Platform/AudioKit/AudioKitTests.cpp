#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"

#include <UnitTest++/UnitTest++.h>

SUITE(AudioKitTests)
{
TEST(ErrorTexts_InvalidParameterAndUnknown)
{
    CHECK_EQUAL("An invalid parameter was passed to this function. ", audiokit::errorString(37));
    CHECK_EQUAL("Unknown error.", audiokit::errorString(96));
    CHECK_EQUAL("Unknown error.", audiokit::errorString(-1));
}
}
