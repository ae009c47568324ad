#pragma once
// The image operations suite spans ImageTests.cpp and GfxImage/ImageOpsTests.cpp.
// Its name is defined here once, so both files can share a translation unit;
// each adds its tests inside namespace SuiteImageOpsTests.
#include <UnitTest++/UnitTest++.h>

SUITE(ImageOpsTests)
{
}
