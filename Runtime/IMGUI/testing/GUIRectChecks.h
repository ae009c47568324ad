#pragma once
// Rectangle comparison of the GUI suites. A macro, so that the CHECKs
// report the caller's line.
#include "Runtime/Math/Rect.h"
#include <UnitTest++/UnitTest++.h>

#define GUI_CHECK_RECT(expected, actual)                               \
    do                                                                 \
    {                                                                  \
        const Rectf guiExpected = (expected), guiActual = (actual);    \
        CHECK_CLOSE(guiExpected.x, guiActual.x, 1e-4F);                \
        CHECK_CLOSE(guiExpected.y, guiActual.y, 1e-4F);                \
        CHECK_CLOSE(guiExpected.width, guiActual.width, 1e-4F);        \
        CHECK_CLOSE(guiExpected.height, guiActual.height, 1e-4F);      \
    } while (0)
