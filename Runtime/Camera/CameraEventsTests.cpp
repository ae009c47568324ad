/*
 * Checks that command buffers which a script attaches to a camera run at their own points of the
 * forward render, whatever order they were added in. The fixture puts the saved rendering hooks in
 * place and sizes the screen, the probe attaches one buffer per event, and the render manager then
 * renders the cameras. The recording device keeps its calls as text lines, which the fixture boils
 * down to one short string for the comparison.
 */
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// Command buffers a script attaches to a camera's events, run by the render
// manager's pass over the cameras with the rendering steps the engine's
// start-up installed, on the recording device.
namespace CameraEventsTestsDetail
{
    struct RecordedEventsFixture : cameratest::CameraFixture
    {
        // The hooks go in before the test body runs, since RenderCameras depends on them for its
        // rendering steps.
        RecordedEventsFixture()
        {
            gCameraRenderingHooks.Install(savedHooks);
            gRenderPathLoopHooks.Install(savedLoops);
            screen.width = 64;
            screen.height = 64;
        }

        // "<profile event>:<clears inside>" for each command buffer event
        // the device saw, in order.
        std::string CommandBufferEvents() const
        {
            // While open is empty the scan is outside a command buffer event, and clears met
            // there, such as the camera's own, are not counted.
            std::string text, open;
            int clears = 0;
            // The prefix includes the opening quote, so its size is the index where the event's
            // name starts.
            const std::string begin = "BeginProfileEvent(\"CommandBuffer.";
            for (const std::string& line : device.GetLines())
            {
                if (line.compare(0, begin.size(), begin) == 0)
                {
                    // The search for the closing quote starts after the prefix; a line with
                    // "CommandBuffer.AfterEverything" in quotes yields AfterEverything.
                    open = line.substr(begin.size(), line.find('"', begin.size()) - begin.size());
                    clears = 0;
                }
                else if (!open.empty() && line.compare(0, 6, "Clear(") == 0)
                    ++clears;
                else if (!open.empty() && line.compare(0, 16, "EndProfileEvent(") == 0)
                {
                    // The entry is written at the first end line after its begin, so an event that
                    // is never closed leaves no entry.
                    text += (text.empty() ? "" : " ") + open + ":" + std::to_string(clears);
                    open.clear();
                }
            }
            return text;
        }

        scriptframetest::ScriptFrameFixture script;
    };
}

using CameraEventsTestsDetail::RecordedEventsFixture;

SUITE(CameraEventsTests)
{
    TEST_FIXTURE(RecordedEventsFixture, CommandBuffers_RunAtTheirForwardEvents_InRenderOrder)
    {
        Camera* camera = NewCamera("Main");
        REQUIRE CHECK(camera != nullptr);
        camera->SetClearFlags(Camera::kSolidColor);
        // Added in another order than the render's.
        const int events[] = {kRenderCameraEventAfterEverything, kRenderCameraEventBeforeForwardAlpha,
                              kRenderCameraEventAfterForwardOpaque, kRenderCameraEventAfterForwardAlpha,
                              kRenderCameraEventBeforeForwardOpaque};
        // Raised before each use, so the five probes get the numbers 1 to 5.
        int index = 0;
        for (int event : events)
            CHECK_EQUAL(
                "1", runtimebindingstest::ProbeOf("CameraEventProbe", "ClearAtEvent",
                                                  runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(camera)),
                                                  runtimebindingstest::Int(event), runtimebindingstest::Int(++index)));
        // Drops what the set-up recorded, so that the string describes this one render.
        device.ClearEntries();
        manager.RenderCameras(0);
        CHECK_EQUAL(
            "BeforeForwardOpaque:1 AfterForwardOpaque:1 BeforeForwardAlpha:1 AfterForwardAlpha:1 AfterEverything:1",
            CommandBufferEvents());
    }
}
