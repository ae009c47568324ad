/*
 * Checks that converting a null script content logs the warning and still yields usable content
 * without an image.
 */
#include "Runtime/IMGUI/GUIContent.h"

#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

SUITE(GUIContentTests)
{
    struct Fixture
    {
    };

    TEST_FIXTURE(Fixture, AccessingProperties_OnNullGUIContent_DoesNotCrash)
    {
        ExpectLogMessageTriggeredByTest(LogType_Warning, "GUIContent is null. Use GUIContent.none.");
        // Copied out of the shared buffer, which the next conversion overwrites.
        GUIContent content = MonoGUIContentToTempNative(nullptr);
        CHECK((UTF16String)"" == content.m_Text);
        CHECK((UTF16String)"" == content.m_Tooltip);
        CHECK(content.m_Image.IsNull());
    }
}
