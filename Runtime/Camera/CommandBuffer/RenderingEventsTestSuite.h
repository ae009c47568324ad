#pragma once
// The rendering events suite spans RenderEventsContextTests.cpp and
// RenderingCommandBufferTests.cpp. Its name is defined here once, so both
// files can share a translation unit; each adds its tests inside namespace
// SuiteRenderingEventsTests.
#include <UnitTest++/UnitTest++.h>

SUITE(RenderingEventsTests)
{
}
