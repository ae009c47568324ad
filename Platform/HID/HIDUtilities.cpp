/*
 * Presents SDL joysticks, plus devices that are added by hand, as a list of HID devices with
 * elements and queued input reports. BuildDeviceList opens and describes the joysticks; after
 * QueueDevice, SDL events passed to ProcessSDLEvent become reports that GetNextEvent takes out in
 * arrival order. Device pointers given to callers point into the list, so they are valid until the
 * next build or release. The list has no lock, so its callers must keep to one thread at a time.
 */
#include "Platform/HID/HIDUtilities.h"
#include <SDL2/SDL.h>
#include <cstdio>
#include <deque>
#include <memory>

namespace hid
{
    namespace
    {
        // A listed device with what the list keeps beside the public record.
        struct ListedDevice
        {
            Device device;
            // Stays null for an extra device, which has no SDL handle to close and receives
            // reports through PushReport alone.
            SDL_Joystick* joystick = nullptr;
            SDL_JoystickID instanceID = -1;
            // These counts locate an element from an SDL index: axes start at 0, hats at
            // axisCount, buttons at axisCount + hatCount.
            int axisCount = 0;
            int hatCount = 0;
            int buttonCount = 0;
            bool queued = false;
            std::deque<Value> queue;
        };

        // Held by pointer so that growing the vector does not move a device whose address a caller
        // already has.
        std::vector<std::unique_ptr<ListedDevice>> gDevices;
        std::vector<Device> gExtraDevices;

        ListedDevice* Find(const Device* device)
        {
            // Compares addresses without reading through the argument, so a null or unlisted
            // pointer simply finds nothing.
            for (auto& listed : gDevices)
                if (&listed->device == device)
                    return listed.get();
            return nullptr;
        }

        ListedDevice* FindByInstance(SDL_JoystickID id)
        {
            // Extra devices all carry the ID -1, so the handle check keeps them from matching an
            // event.
            for (auto& listed : gDevices)
                if (listed->joystick != nullptr && listed->instanceID == id)
                    return listed.get();
            return nullptr;
        }

        const char* AxisName(int index)
        {
            static const char* const kNames[] = {"X", "Y", "Z", "Rx", "Ry", "Rz", "Slider", "Dial", "Wheel"};
            return index < 9 ? kNames[index] : "Slider";
        }

        bool Matches(const Device& device, std::uint32_t usagePage, std::uint32_t usage)
        {
            // A usage of 0 accepts every usage on the page; the page itself must match in either
            // case.
            return device.usagePage == usagePage && (usage == 0 || device.usage == usage);
        }

        // Axes first (X, Y, ... by SDL axis), then hats, then buttons, as
        // the device reports them.
        void AddJoystickElements(ListedDevice& listed)
        {
            std::vector<Element>& elements = listed.device.elements;
            for (int i = 0; i < listed.axisCount; ++i)
            {
                Element axis;
                axis.type = kElementTypeAxis;
                axis.usagePage = kUsagePageGenericDesktop;
                // Past the ninth axis more sliders: the next usage would be the hat's.
                axis.usage = i < 9 ? std::uint32_t(kUsageX + i) : std::uint32_t(kUsageSlider);
                // The range of SDL's signed 16-bit axis value, so reports carry it unscaled.
                axis.logicalMin = -32768;
                axis.logicalMax = 32767;
                axis.name = AxisName(i);
                elements.push_back(axis);
            }
            for (int i = 0; i < listed.hatCount; ++i)
            {
                Element hat;
                hat.type = kElementTypeMisc;
                hat.usagePage = kUsagePageGenericDesktop;
                hat.usage = kUsageHatSwitch;
                // Eight directions, numbered 0 to 7 as HatPositionFromSDL returns them.
                hat.logicalMin = 0;
                hat.logicalMax = 7;
                hat.name = "Hat Switch";
                elements.push_back(hat);
            }
            for (int i = 0; i < listed.buttonCount; ++i)
            {
                Element button;
                button.type = kElementTypeButton;
                button.usagePage = kUsagePageButton;
                // Button usages count from 1 while SDL counts from 0: SDL button 0 has usage 1 and
                // the name "Button 1".
                button.usage = std::uint32_t(i + 1);
                button.logicalMin = 0;
                button.logicalMax = 1;
                char name[32];
                snprintf(name, sizeof(name), "Button %d", i + 1);
                button.name = name;
                elements.push_back(button);
            }
        }

        void AppendSDLJoysticks(std::uint32_t usagePage, std::uint32_t usage)
        {
            const int count = SDL_NumJoysticks();
            for (int index = 0; index < count; ++index)
            {
                // The joystick has to be open for its counts to be read and for its events to
                // arrive. One that fails to open is left out and the rest are still listed.
                SDL_Joystick* joystick = SDL_JoystickOpen(index);
                if (joystick == nullptr)
                    continue;
                auto listed = std::make_unique<ListedDevice>();
                listed->joystick = joystick;
                // The loop index can change when devices come and go; the instance ID is what
                // later events carry.
                listed->instanceID = SDL_JoystickInstanceID(joystick);
                listed->axisCount = SDL_JoystickNumAxes(joystick);
                listed->hatCount = SDL_JoystickNumHats(joystick);
                listed->buttonCount = SDL_JoystickNumButtons(joystick);
                Device& device = listed->device;
                device.usagePage = device.primaryUsagePage = kUsagePageGenericDesktop;
                device.usage = device.primaryUsage = SDL_IsGameController(index) ? kUsageGamePad : kUsageJoystick;
                // SDL knows no manufacturer string.
                const char* name = SDL_JoystickName(joystick);
                device.product = name != nullptr ? name : "";
                AddJoystickElements(*listed);
                if (!Matches(device, usagePage, usage))
                {
                    // A rejected joystick is not in the list, so ReleaseDeviceList would not close
                    // it.
                    SDL_JoystickClose(joystick);
                    continue;
                }
                gDevices.push_back(std::move(listed));
            }
        }

        void Append(ListedDevice& listed, const Value& value)
        {
            // Reports are dropped until the device is queued. At full depth the new report is lost
            // and the older ones stay.
            if (!listed.queued || listed.queue.size() >= kReportQueueDepth)
                return;
            listed.queue.push_back(value);
        }

        void AppendReport(SDL_JoystickID id, int elementIndex, std::int64_t value, int length)
        {
            ListedDevice* listed = FindByInstance(id);
            // The element index comes from SDL event fields, so it is checked before use; an event
            // from an unlisted joystick ends here too.
            if (listed == nullptr || elementIndex < 0 || size_t(elementIndex) >= listed->device.elements.size())
                return;
            Value report;
            // Points into the device's own element vector, which must not be resized while reports
            // are waiting.
            report.element = &listed->device.elements[size_t(elementIndex)];
            report.integerValue = value;
            report.length = length;
            Append(*listed, report);
        }
    }

    bool BuildDeviceList(std::uint32_t usagePage, std::uint32_t usage)
    {
        // Closes the old handles first. Every Device pointer from the earlier list, its queue and
        // its queued flag end here.
        ReleaseDeviceList();
        // Without the joystick subsystem the list holds just the matching extra devices, and the
        // build still succeeds.
        if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0)
            AppendSDLJoysticks(usagePage, usage);
        for (const Device& extra : gExtraDevices)
        {
            if (!Matches(extra, usagePage, usage))
                continue;
            auto listed = std::make_unique<ListedDevice>();
            // A copy, so its address differs from the one in gExtraDevices, and clearing the
            // extras leaves the current list intact.
            listed->device = extra;
            gDevices.push_back(std::move(listed));
        }
        return true;
    }

    void ReleaseDeviceList()
    {
        for (auto& listed : gDevices)
            if (listed->joystick != nullptr)
                SDL_JoystickClose(listed->joystick);
        gDevices.clear();
    }

    Device* GetFirstDevice()
    {
        return gDevices.empty() ? nullptr : &gDevices.front()->device;
    }

    Device* GetNextDevice(const Device* device)
    {
        // Written as i + 1 < size because size - 1 would wrap round on an empty list. The last
        // device and an unknown one both give null.
        for (size_t i = 0; i + 1 < gDevices.size(); ++i)
            if (&gDevices[i]->device == device)
                return &gDevices[i + 1]->device;
        return nullptr;
    }

    bool QueueDevice(Device* device)
    {
        ListedDevice* listed = Find(device);
        if (listed == nullptr)
            return false;
        // Stays set until the list is rebuilt, after which the device must be queued again.
        listed->queued = true;
        return true;
    }

    bool GetNextEvent(Device* device, Value& out)
    {
        ListedDevice* listed = Find(device);
        if (listed == nullptr || listed->queue.empty())
            return false;
        out = listed->queue.front();
        listed->queue.pop_front();
        return true;
    }

    bool PushReport(Device* device, size_t elementIndex, std::int64_t value, int length)
    {
        ListedDevice* listed = Find(device);
        // Find comes first, so device is dereferenced only once it is known to be listed. Unlike
        // the SDL path, a dropped report is told to the caller by false.
        if (listed == nullptr || elementIndex >= device->elements.size() || !listed->queued ||
            listed->queue.size() >= kReportQueueDepth)
            return false;
        Value report;
        report.element = &device->elements[elementIndex];
        report.integerValue = value;
        report.length = length;
        listed->queue.push_back(report);
        return true;
    }

    int HatPositionFromSDL(std::uint8_t sdlHat)
    {
        // Positions run clockwise from up in steps of 45 degrees, so right is 2, or 90 degrees.
        // The centred state and combinations such as up with down take the default.
        switch (sdlHat)
        {
            case SDL_HAT_UP: return 0;
            case SDL_HAT_RIGHTUP: return 1;
            case SDL_HAT_RIGHT: return 2;
            case SDL_HAT_RIGHTDOWN: return 3;
            case SDL_HAT_DOWN: return 4;
            case SDL_HAT_LEFTDOWN: return 5;
            case SDL_HAT_LEFT: return 6;
            case SDL_HAT_LEFTUP: return 7;
            default: return kHatCentred;
        }
    }

    bool ProcessSDLEvent(const SDL_Event& event)
    {
        // The result says whether the event was a joystick event, not whether a report was queued;
        // it is true even for an unlisted device.
        switch (event.type)
        {
            case SDL_JOYAXISMOTION:
                AppendReport(event.jaxis.which, event.jaxis.axis, event.jaxis.value, 2);
                return true;
            case SDL_JOYHATMOTION:
            {
                ListedDevice* listed = FindByInstance(event.jhat.which);
                if (listed != nullptr)
                    AppendReport(event.jhat.which, listed->axisCount + event.jhat.hat,
                                 HatPositionFromSDL(event.jhat.value), 1);
                return true;
            }
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP:
            {
                ListedDevice* listed = FindByInstance(event.jbutton.which);
                // On a pad with 6 axes and 1 hat, SDL button 3 is element 6 + 1 + 3 = 10, the one
                // named "Button 4".
                if (listed != nullptr)
                    AppendReport(event.jbutton.which, listed->axisCount + listed->hatCount + event.jbutton.button,
                                 event.jbutton.state == SDL_PRESSED ? 1 : 0, 1);
                return true;
            }
            // No element is made for a trackball, so its motion is consumed without a report.
            case SDL_JOYBALLMOTION:
                return true;
            case SDL_JOYDEVICEADDED:
            case SDL_JOYDEVICEREMOVED:
                // The list is left as it is; rebuilding is up to the callback. The hook is read
                // once, so the pointer tested is the pointer called.
                if (const DevicesChangedCallback devicesChanged = gDevicesChangedHook.Get())
                    devicesChanged();
                return true;
            default:
                return false;
        }
    }

    // constinit makes the compiler guarantee constant initialisation, so the slot is usable before
    // any dynamic initialiser runs.
    constinit HookSlot<DevicesChangedCallback> gDevicesChangedHook;

    void AddExtraDevice(const Device& device)
    {
        // Takes effect at the next BuildDeviceList, where it is listed after the SDL joysticks if
        // it matches.
        gExtraDevices.push_back(device);
    }

    void ClearExtraDevices()
    {
        gExtraDevices.clear();
    }
}
