#include "PlatformDependent/OSX/Input/HIDTestFixture.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/Input/KeyNames.h"
#include <UnitTest++/UnitTest++.h>

namespace
{
    int Key(const char* name) { return StringToKey(name); }

    hid::Element Axis(std::int32_t min, std::int32_t max)
    {
        hid::Element element;
        element.type = hid::kElementTypeAxis;
        element.usagePage = hid::kUsagePageGenericDesktop;
        element.usage = hid::kUsageX;
        element.logicalMin = min;
        element.logicalMax = max;
        element.name = "Throttle";
        return element;
    }

    hid::Device FakeJoystick(std::vector<hid::Element> elements)
    {
        hid::Device device;
        device.usagePage = hid::kUsagePageGenericDesktop;
        device.usage = hid::kUsageJoystick;
        device.manufacturer = "Acme";
        device.product = "Stick";
        device.elements = std::move(elements);
        return device;
    }

    hid::Device* ListedDevice(int index)
    {
        hid::Device* device = hid::GetFirstDevice();
        for (int i = 0; i < index && device != nullptr; ++i)
            device = hid::GetNextDevice(device);
        return device;
    }
}

SUITE(HIDInput)
{
    TEST_FIXTURE(HIDTestFixture, GamePadWith24Buttons_NumbersTheFirst20AndTheRestReportNothing)
    {
        SDL_Joystick* pad = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 24, 0);
        CHECK(pad != nullptr);
        REQUIRE CHECK_EQUAL(1u, gHIDDevices.size());
        CHECK_EQUAL(1, gHIDDevices[0].joystickNumber);
        CHECK_EQUAL(std::uint32_t(hid::kUsageGamePad), GetDeviceUsage(*gHIDDevices[0].device));
        for (int i = 0; i < 24; ++i)
            CHECK_EQUAL(i < 20 ? i : -1, gHIDDevices[0].elements[size_t(i)].button);

        for (int button = 20; button < 24; ++button)
            SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
        Pump();
        Frame();
        CHECK(!input->GetAnyKey());

        SDL_JoystickSetVirtualButton(pad, 19, SDL_PRESSED);
        Pump();
        Frame();
        CHECK(input->GetKey(Key("joystick 1 button 19")));
        CHECK(input->GetKey(Key("joystick button 19")));
    }

    TEST_FIXTURE(HIDTestFixture, SticksThenHat_TakeAxesInOrderAndTheHatTwo)
    {
        SDL_Joystick* stick = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 0, 1);
        REQUIRE CHECK_EQUAL(1u, gHIDDevices.size());
        const std::vector<tHIDElement>& elements = gHIDDevices[0].elements;
        REQUIRE CHECK_EQUAL(5u, elements.size());
        for (int i = 0; i < 4; ++i)
            CHECK_EQUAL(i, elements[size_t(i)].axis);
        CHECK_EQUAL(4, elements[4].axis);

        SDL_JoystickSetVirtualAxis(stick, 0, -32768);
        SDL_JoystickSetVirtualAxis(stick, 3, 32767);
        SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHTDOWN);
        Pump();
        Frame();
        CHECK_CLOSE(-1.0f, input->GetJoystickPosition(1, 0), 1e-6f);
        CHECK_CLOSE(1.0f, input->GetJoystickPosition(1, 3), 1e-6f);
        CHECK_EQUAL(1.0f, input->GetJoystickPosition(1, 4));
        CHECK_EQUAL(1.0f, input->GetJoystickPosition(1, 5));

        SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_CENTERED);
        Pump();
        Frame();
        CHECK_EQUAL(0.0f, input->GetJoystickPosition(1, 4));
        CHECK_EQUAL(0.0f, input->GetJoystickPosition(1, 5));
    }

    TEST(HatPositions_RunClockwiseFromUpAndCentreIsEight)
    {
        const std::uint8_t hats[] = {SDL_HAT_UP,   SDL_HAT_RIGHTUP,  SDL_HAT_RIGHT, SDL_HAT_RIGHTDOWN, SDL_HAT_DOWN,
                                     SDL_HAT_LEFTDOWN, SDL_HAT_LEFT, SDL_HAT_LEFTUP, SDL_HAT_CENTERED};
        for (int i = 0; i < 9; ++i)
            CHECK_EQUAL(i, hid::HatPositionFromSDL(hats[i]));
    }

    TEST_FIXTURE(HIDTestFixture, ButtonPressedAndReleasedBetweenFrames_ReadsPressedForOneFrame)
    {
        SDL_Joystick* pad = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 2, 0);
        SDL_JoystickSetVirtualButton(pad, 1, SDL_PRESSED);
        Pump();
        SDL_JoystickSetVirtualButton(pad, 1, SDL_RELEASED);
        Pump();

        Frame();
        CHECK(input->GetKeyDown(Key("joystick 1 button 1")));
        CHECK(input->GetKey(Key("joystick button 1")));
        EndFrame();

        Frame();
        CHECK(!input->GetKey(Key("joystick 1 button 1")));
        CHECK(input->GetKeyUp(Key("joystick button 1")));
        EndFrame();
        Frame();
        CHECK(!input->GetKeyUp(Key("joystick button 1")));
    }

    TEST_FIXTURE(HIDTestFixture, PluggingASecondJoystick_RenumbersBothAndResetsInputNextFrame)
    {
        SDL_Joystick* first = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
        SDL_JoystickSetVirtualAxis(first, 0, 32767);
        SDL_JoystickSetVirtualButton(first, 0, SDL_PRESSED);
        Pump();
        Frame();
        CHECK_CLOSE(1.0f, input->GetJoystickPosition(1, 0), 1e-6f);
        CHECK(input->GetKey(Key("joystick 1 button 0")));
        EndFrame();

        Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0, false);
        CHECK_EQUAL(1, int(gInputForceReset));
        REQUIRE CHECK_EQUAL(2u, gHIDDevices.size());
        CHECK_EQUAL(1, gHIDDevices[0].joystickNumber);
        CHECK_EQUAL(2, gHIDDevices[1].joystickNumber);

        Frame();
        CHECK_EQUAL(0, int(gInputForceReset));
        CHECK_EQUAL(0.0f, input->GetJoystickPosition(1, 0));
        CHECK(!input->GetAnyKey());
        std::vector<std::string> names;
        GetJoystickNames(names);
        REQUIRE CHECK_EQUAL(2u, names.size());
        // No manufacturer string on this host: the blank comes first.
        CHECK_EQUAL(' ', names[0][0]);
    }

    TEST_FIXTURE(HIDTestFixture, AxisScaling_FollowsTheLogicalRangeAndAnEmptyRangeReadsZero)
    {
        hid::AddExtraDevice(FakeJoystick({Axis(0, 255), Axis(7, 7)}));
        RebuildHIDDeviceList();
        Frame();
        hid::Device* device = ListedDevice(0);
        REQUIRE CHECK(device != nullptr);
        struct Case
        {
            std::int64_t value;
            float expected;
        };
        const Case cases[] = {{0, -1.0f}, {255, 1.0f}, {128, 128.0f / 255.0f * 2.0f - 1.0f}};
        for (const Case& c : cases)
        {
            hid::PushReport(device, 0, c.value, 1);
            hid::PushReport(device, 1, 7, 1);
            Frame();
            CHECK_CLOSE(c.expected, input->GetJoystickPosition(1, 0), 1e-6f);
            CHECK_EQUAL(0.0f, input->GetJoystickPosition(1, 1));
        }
        // Reports longer than four bytes are not taken.
        hid::PushReport(device, 0, 0, 5);
        Frame();
        CHECK_CLOSE(1.0f / 255.0f, input->GetJoystickPosition(1, 0), 1e-6f);
    }

    TEST_FIXTURE(HIDTestFixture, Enumeration_SkipsBigMiceAndOtherUsagesAndKeepsKeyboards)
    {
        hid::Device bigMouse = FakeJoystick(std::vector<hid::Element>(200, Axis(0, 1)));
        bigMouse.usage = hid::kUsageMouse;
        hid::Device keyboard = FakeJoystick({});
        keyboard.usage = hid::kUsageKeyboard;
        hid::Device pointer = FakeJoystick({});
        pointer.usage = 1;
        // A device without a usage falls back to its primary usage.
        hid::Device primary = FakeJoystick({Axis(0, 1)});
        primary.usage = 0;
        primary.primaryUsage = hid::kUsageGamePad;
        hid::AddExtraDevice(bigMouse);
        hid::AddExtraDevice(keyboard);
        hid::AddExtraDevice(pointer);
        hid::AddExtraDevice(primary);
        RebuildHIDDeviceList();

        REQUIRE CHECK_EQUAL(2u, gHIDDevices.size());
        CHECK_EQUAL(-1, gHIDDevices[0].joystickNumber);
        CHECK_EQUAL(1, gHIDDevices[1].joystickNumber);
        CHECK_EQUAL(0, gHIDDevices[1].elements[0].axis);
    }

    TEST_FIXTURE(HIDTestFixture, AxisAndKeyNames_FromTheDeviceOrTheKeyTable)
    {
        hid::Element button;
        button.type = hid::kElementTypeButton;
        button.usagePage = hid::kUsagePageButton;
        button.usage = 1;
        button.name = "Trigger";
        hid::AddExtraDevice(FakeJoystick({Axis(0, 255), button}));
        RebuildHIDDeviceList();

        struct AxisCase
        {
            int joystick;
            int axis;
            const char* name;
        };
        const AxisCase axes[] = {
            {0, 3, "joystick axis 3"}, {2, 3, "joystick 2 axis 3"}, {1, 0, "Throttle Stick"}, {1, 1, "joystick 1 axis 1"}};
        for (const AxisCase& c : axes)
            CHECK_EQUAL(std::string(c.name), GetJoystickAxisName(c.joystick, c.axis));

        struct KeyCase
        {
            int key;
            const char* name;
        };
        const KeyCase keys[] = {{323, "Left Mouse"},          {324, "Right Mouse"},
                                {325, "Middle Mouse"},        {330, "joystick button 0"},
                                {350, "Trigger Stick"},       {351, "joystick 1 button 1"},
                                {97, "a"},                    {569, "joystick 11 button 19"}};
        for (const KeyCase& c : keys)
            CHECK_EQUAL(std::string(c.name), GetNiceKeyname(c.key));

        std::vector<std::string> names(3, "stale");
        GetJoystickNames(names);
        REQUIRE CHECK_EQUAL(1u, names.size());
        CHECK_EQUAL(std::string("Acme Stick"), names[0]);
    }

    TEST_FIXTURE(HIDTestFixture, ReportQueue_Holds50AndDropsTheRest)
    {
        hid::AddExtraDevice(FakeJoystick({Axis(0, 255)}));
        RebuildHIDDeviceList();
        hid::Device* device = ListedDevice(0);
        int accepted = 0;
        for (int i = 0; i < 60; ++i)
            accepted += hid::PushReport(device, 0, i, 1) ? 1 : 0;
        CHECK_EQUAL(int(hid::kReportQueueDepth), accepted);
        hid::Value value;
        int taken = 0;
        while (hid::GetNextEvent(device, value))
            CHECK_EQUAL(std::int64_t(taken++), value.integerValue);
        CHECK_EQUAL(50, taken);
    }

    TEST_FIXTURE(HIDTestFixture, ResetInput_DropsQueuedReports)
    {
        hid::AddExtraDevice(FakeJoystick({Axis(0, 255)}));
        RebuildHIDDeviceList();
        Frame();
        hid::PushReport(ListedDevice(0), 0, 255, 1);
        ResetInput();
        Frame();
        CHECK_EQUAL(0.0f, input->GetJoystickPosition(1, 0));
    }
}
