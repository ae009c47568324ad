/*
 * Checks the event lists through what can be seen from outside: reference counts, entry counts,
 * logged errors and the calls a recording device receives. The first tests use a bare
 * RenderEventsContext with two small buffers from EventsFixture, and the last one goes through a
 * real camera. Each buffer starts with one reference of its own, so an expected count is 1 plus
 * the number of entries listing it. The buffers are plain objects, not heap ones, so the contexts
 * must hand back just what they took.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/CommandBuffer/RenderingEventsTestSuite.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>
#include <vector>

namespace
{
    typedef cameratest::CameraFixture CameraEventsFixture;

    // Buffers that each leave one float behind, so a replay shows in the
    // device's profile events and in the context.
    struct EventsFixture
    {
        // The device is declared before the scope and is therefore already built when the scope
        // takes its address.
        EventsFixture() : scope(&device)
        {
            first.SetName("First");
            second.SetName("Second");
            Prismal::FastPropertyName name;
            name.Init("_EventsValue");
            first.AddSetGlobalFloat(name, 1.0F);
            second.AddSetGlobalFloat(name, 2.0F);
        }

        // Keeps the begin and end lines in the order they were recorded and cuts each one at "
        // ->". A line without that mark is kept whole, because find then returns npos and substr
        // runs to the end.
        std::vector<std::string> ProfileEvents() const
        {
            std::vector<std::string> events;
            for (const std::string& line : device.GetLines())
                if (line.find("ProfileEvent") != std::string::npos)
                    events.push_back(line.substr(0, line.find(" ->")));
            return events;
        }

        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        ShaderPassContext context;
        RenderingCommandBuffer first;
        RenderingCommandBuffer second;
    };
}

namespace SuiteRenderingEventsTests
{
    TEST_FIXTURE(EventsFixture, AddingNull_IsAnErrorAndChangesNothing)
    {
        RenderEventsContext events(kRenderLightEventCount);
        // The expected message is registered before the call that logs it; the same order is used
        // for the range errors below.
        ExpectLogMessageTriggeredByTest(LogType_Error, "A null command buffer was passed to Camera.AddCommandBuffer");
        events.AddCommandBuffer(kRenderLightEventBeforeShadowMap, nullptr);
        CHECK_EQUAL(0, events.GetCommandBufferCount());
    }

    TEST_FIXTURE(EventsFixture, SameBufferTwice_CountsEachEntry_AndOneRemoveTakesBoth)
    {
        RenderEventsContext events(kRenderCameraEventCount);
        events.AddCommandBuffer(kRenderCameraEventBeforeGBuffer, &first);
        events.AddCommandBuffer(kRenderCameraEventBeforeForwardOpaque, &first);
        events.AddCommandBuffer(kRenderCameraEventBeforeForwardOpaque, &second);
        events.AddCommandBuffer(kRenderCameraEventBeforeForwardOpaque, &first);
        // Three entries plus the buffer's own reference make 4. The entry count is also 4, but for
        // another reason: three entries of the first buffer and one of the second.
        CHECK_EQUAL(4, first.GetRefCount());
        CHECK_EQUAL(4, events.GetCommandBufferCount());

        // A buffer that is not in the list changes nothing.
        RenderingCommandBuffer stranger;
        events.RemoveCommandBuffer(kRenderCameraEventBeforeForwardOpaque, &stranger);
        events.RemoveCommandBuffer(kRenderCameraEventBeforeForwardOpaque, nullptr);
        CHECK_EQUAL(1, stranger.GetRefCount());
        CHECK_EQUAL(4, events.GetCommandBufferCount());

        events.RemoveCommandBuffer(kRenderCameraEventBeforeForwardOpaque, &first);
        // Both entries of the first buffer are gone from this event. Its reference count falls
        // from 4 to 2, as its entry under BeforeGBuffer is still there.
        const RenderEventsContext::CommandBufferList& left = events.GetCommandBuffers(kRenderCameraEventBeforeForwardOpaque);
        REQUIRE CHECK_EQUAL(1u, left.size());
        CHECK(left[0] == &second);
        CHECK_EQUAL(2, first.GetRefCount());

        events.RemoveAllCommandBuffers();
        CHECK_EQUAL(0, events.GetCommandBufferCount());
        CHECK_EQUAL(1, first.GetRefCount());
        CHECK_EQUAL(1, second.GetRefCount());
    }

    TEST_FIXTURE(EventsFixture, EventsOutsideTheRange_AreRefusedAndChangeNothing)
    {
        RenderEventsContext events(kRenderLightEventCount);
        // This is the last valid light event, number 3, so the loop's -1 and 4 lie just outside
        // the range at either end.
        events.AddCommandBuffer(kRenderLightEventAfterScreenspaceMask, &first);
        for (int event : {-1, int(kRenderLightEventCount)})
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "AddCommandBuffer: event");
            events.AddCommandBuffer(event, &second);
            ExpectLogMessageTriggeredByTest(LogType_Error, "RemoveCommandBuffer: event");
            events.RemoveCommandBuffer(event, &first);
            ExpectLogMessageTriggeredByTest(LogType_Error, "RemoveCommandBuffers: event");
            events.RemoveCommandBuffers(event);
            // No message is registered for this call or the next: reading and replaying a bad
            // event are silent, unlike the three changes above.
            CHECK_EQUAL(0u, events.GetCommandBuffers(event).size());
            events.ExecuteCommandBuffers(event, context, kProfilerBlocksForRenderLightEvents, 0);
        }
        CHECK_EQUAL(1, events.GetCommandBufferCount());
        CHECK_EQUAL(1, second.GetRefCount());
        // Replaying a bad event must return before it touches the device or reads the marker
        // array, which has no row for these numbers.
        CHECK_EQUAL(0u, device.GetCallCount());
    }

    TEST_FIXTURE(EventsFixture, Execute_ReplaysTheEventsBuffersInOrderInsideTheEventsMarker)
    {
        RenderEventsContext events(kRenderCameraEventCount);
        // The event is still empty here, so not even its marker may reach the device.
        events.ExecuteCommandBuffers(kRenderCameraEventBeforeGBuffer, context, kProfilerBlocksForRenderCameraEvents, 0);
        CHECK_EQUAL(0u, device.GetCallCount());

        // The buffers go in as second, then first, so the replay order can only match if it
        // follows the list. The entry under AfterGBuffer must not appear in the replay of
        // BeforeGBuffer.
        events.AddCommandBuffer(kRenderCameraEventBeforeGBuffer, &second);
        events.AddCommandBuffer(kRenderCameraEventBeforeGBuffer, &first);
        events.AddCommandBuffer(kRenderCameraEventAfterGBuffer, &first);
        events.ExecuteCommandBuffers(kRenderCameraEventBeforeGBuffer, context, kProfilerBlocksForRenderCameraEvents, 0);
        // The event's marker encloses the whole replay, and each buffer opens and closes an event
        // under its own name inside it, which is why two end lines stand together at the finish.
        const std::vector<std::string> expected = {
            "BeginProfileEvent(\"CommandBuffer.BeforeGBuffer\")", "BeginProfileEvent(\"Second\")", "EndProfileEvent()",
            "BeginProfileEvent(\"First\")", "EndProfileEvent()", "EndProfileEvent()"};
        const std::vector<std::string> seen = ProfileEvents();
        REQUIRE CHECK_EQUAL(expected.size(), seen.size());
        for (size_t i = 0; i < expected.size(); ++i)
            CHECK_EQUAL(expected[i], seen[i]);
        events.RemoveAllCommandBuffers();
    }

    // Spot checks of the match between table rows and enumerators. Numbers 20 and 22 guard the
    // tail, where a row missing earlier in the table would shift the names.
    TEST(MarkerNames_FollowTheEventNumbers)
    {
        CHECK_EQUAL(std::string("CommandBuffer.BeforeDepthTexture"), kProfilerBlocksForRenderCameraEvents[0].name);
        CHECK_EQUAL(std::string("CommandBuffer.BeforeSkybox"), kProfilerBlocksForRenderCameraEvents[14].name);
        CHECK_EQUAL(std::string("CommandBuffer.AfterEverything"), kProfilerBlocksForRenderCameraEvents[20].name);
        CHECK_EQUAL(std::string("CommandBuffer.AfterReflections"), kProfilerBlocksForRenderCameraEvents[22].name);
        CHECK_EQUAL(std::string("CommandBuffer.BeforeScreenspaceMask"), kProfilerBlocksForRenderLightEvents[2].name);
    }

    TEST_FIXTURE(EventsFixture, Copy_SharesTheBuffers_AndReleasesItsReferencesWhenDestroyed)
    {
        RenderEventsContext events(kRenderLightEventCount);
        events.AddCommandBuffer(kRenderLightEventBeforeShadowMap, &first);
        {
            RenderEventsContext copy(events);
            const RenderEventsContext::CommandBufferList& listed = copy.GetCommandBuffers(kRenderLightEventBeforeShadowMap);
            REQUIRE CHECK_EQUAL(1u, listed.size());
            CHECK(listed[0] == &first);
            // One reference is the buffer's own, one belongs to the original context and one to
            // the copy.
            CHECK_EQUAL(3, first.GetRefCount());
            copy.RemoveAllCommandBuffers();
            CHECK_EQUAL(1u, events.GetCommandBuffers(kRenderLightEventBeforeShadowMap).size());
            // The copy has just emptied its lists, so this gives it a reference again, which its
            // destructor has to return at the end of the block.
            copy.AddCommandBuffer(kRenderLightEventAfterShadowMap, &first);
        }
        // The copy's destructor gave its reference back.
        CHECK_EQUAL(2, first.GetRefCount());
        events.RemoveAllCommandBuffers();
    }

    TEST_FIXTURE(CameraEventsFixture, Camera_CountsItsEventsBuffers_ReplaysThemUnderItsMarker_AndReleasesThemAtCleanup)
    {
        Camera* camera = NewCamera("Main");
        RenderingCommandBuffer buffer;
        Prismal::FastPropertyName name;
        name.Init("_CameraEventValue");
        buffer.AddSetGlobalFloat(name, 3.0F);
        camera->AddCommandBuffer(kRenderCameraEventBeforeGBuffer, &buffer);
        camera->AddCommandBuffer(kRenderCameraEventBeforeForwardOpaque, &buffer);
        camera->AddCommandBuffer(kRenderCameraEventBeforeForwardOpaque, &buffer);
        CHECK_EQUAL(3, camera->GetRenderEventsContext().GetCommandBufferCount());
        CHECK_EQUAL(4, buffer.GetRefCount());

        ShaderPassContext context;
        // Drops what creating the camera may have recorded, so that the counts below cover the
        // replay alone.
        device.ClearEntries();
        camera->ExecuteCommandBuffers(kRenderCameraEventBeforeForwardOpaque, context);
        // One marker for the event, and one for each of the buffer's two entries. The entry under
        // BeforeGBuffer adds nothing, as that event isn't replayed.
        CHECK_EQUAL(1u + 2u, device.CountOf("BeginProfileEvent"));
        const std::vector<std::string> lines = device.GetLines();
        REQUIRE CHECK(!lines.empty());
        // A find result of 0 means the line starts with this text, so the event's marker is the
        // first thing the device receives.
        CHECK_EQUAL(0u, lines.front().find("BeginProfileEvent(\"CommandBuffer.BeforeForwardOpaque\")"));

        // Destroying the camera's object must give back all three references, which leaves the
        // local buffer with just its own before it goes out of scope.
        DestroyObjectHighLevel(camera->GetGameObjectPtr());
        CHECK_EQUAL(1, buffer.GetRefCount());
    }
}
