// The GL contexts take their anti-aliasing from the render-buffer side's
// choice, which fits the sample count to the video memory; the context layer
// cannot link it, so the player installs it at start-up.
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void InstallContextSampleChoice(void*)
    {
        gChooseFSAALevelHook.Install(&ChooseSuitableFSAALevel);
    }

    void RemoveContextSampleChoice(void*)
    {
        gChooseFSAALevelHook.Install(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup s_RegisterContextSampleChoice(InstallContextSampleChoice, RemoveContextSampleChoice);
}
