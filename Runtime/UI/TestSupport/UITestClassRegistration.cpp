// The test host registers the canvas classes before the object model starts,
// so their message handlers and the canvas manager come up with the rest.
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void RegisterCanvasClasses(void*)
    {
        UI::RegisterClass_CanvasRenderer();
        UI::RegisterClass_CanvasGroup();
        UI::RegisterClass_Canvas();
    }

    // Before the object model's start-up (order 1000).
    RegisterRuntimeInitializeAndCleanup gCanvasClassRegistration(RegisterCanvasClasses, nullptr, 900);
}
