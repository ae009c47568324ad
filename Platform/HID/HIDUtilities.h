#pragma once
// Human-interface devices in the shape of the HID Utilities: devices with
// their usages and strings, input elements with type, usage, logical range
// and name, and a non-blocking report queue per device. Joysticks and game
// controllers come from SDL; mice and keyboards are not listed (their state
// comes from the window system). Main thread only: SDL's joystick calls and
// events stay on the event thread. Includes no engine header.
#include "Runtime/Core/Hook.h"
#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

namespace hid
{
    enum
    {
        kUsagePageGenericDesktop = 1,
        kUsagePageButton = 9
    };

    enum
    {
        kUsageMouse = 2,
        kUsageJoystick = 4,
        kUsageGamePad = 5,
        kUsageKeyboard = 6,
        kUsageX = 0x30,
        kUsageSlider = 0x36,
        kUsageHatSwitch = 0x39
    };

    enum ElementType
    {
        kElementTypeMisc = 1,
        kElementTypeButton = 2,
        kElementTypeAxis = 3
    };

    enum
    {
        kReportQueueDepth = 50,
        // A hat at rest; 0 to 7 run clockwise from up.
        kHatCentred = 8
    };

    struct Element
    {
        ElementType type = kElementTypeMisc;
        std::uint32_t usagePage = 0;
        std::uint32_t usage = 0;
        std::int32_t logicalMin = 0;
        std::int32_t logicalMax = 0;
        std::string name;
    };

    // One queued report of an element.
    struct Value
    {
        const Element* element = nullptr;
        std::int64_t integerValue = 0;
        // Bytes of the report; readers refuse lengths outside 0..4.
        int length = 0;
    };

    struct Device
    {
        std::uint32_t usagePage = 0;
        std::uint32_t usage = 0;
        std::uint32_t primaryUsagePage = 0;
        std::uint32_t primaryUsage = 0;
        std::string manufacturer;
        std::string product;
        std::vector<Element> elements;
    };

    // Builds the device list for a usage page and usage (0: any usage).
    // False, with an empty list, when devices cannot be enumerated.
    bool BuildDeviceList(std::uint32_t usagePage, std::uint32_t usage);
    // Empties the list; devices and elements of the old list are gone.
    void ReleaseDeviceList();
    Device* GetFirstDevice();
    Device* GetNextDevice(const Device* device);

    // Starts the device's report queue; reports before that are not kept.
    bool QueueDevice(Device* device);
    // Takes the oldest queued report without waiting; false when none.
    bool GetNextEvent(Device* device, Value& out);
    // Appends a report of element `elementIndex`; a full queue drops it.
    bool PushReport(Device* device, size_t elementIndex, std::int64_t value, int length);

    // Joystick events append reports; device arrival and removal run the
    // devices-changed callback. False for events that are none of these.
    bool ProcessSDLEvent(const SDL_Event& event);
    // Installed by the input layer, which lists the devices again.
    typedef void (*DevicesChangedCallback)();
    extern HookSlot<DevicesChangedCallback> gDevicesChangedHook;

    // The SDL hat bitmask as the HID hat position.
    int HatPositionFromSDL(std::uint8_t sdlHat);

    // Devices that every later build lists after the SDL ones, for tests and
    // sources without SDL.
    void AddExtraDevice(const Device& device);
    void ClearExtraDevices();
}
