/*
 * Keeps a list of attached mice, keyboards, joysticks and game pads, and feeds the reports of the
 * last two to the input manager. InputInitHID builds the records, numbers joysticks, buttons and
 * axes, and has each listed device queue its events. InputReadJoysticks then drains the queues and
 * sets key states and axis positions. The records point into the devices held by hid, so the list
 * is emptied before those are released. gHIDListMutex guards the list, and the helpers that walk
 * it or return pointers into it rely on the caller holding the lock.
 */
#include "PlatformDependent/OSX/Input/HIDInput.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>

std::vector<tHIDDevice> gHIDDevices;
Mutex gHIDListMutex;
// Set when the device list is rebuilt and cleared by the next InputReadJoysticks, which resets the
// input first.
volatile unsigned char gInputForceReset = 0;

namespace
{
    const std::uint32_t kListedUsages[] = {hid::kUsageMouse, hid::kUsageJoystick, hid::kUsageGamePad,
                                           hid::kUsageKeyboard};
    // A mouse that lists more elements than this is left out of the device list.
    const size_t kMaxMouseElements = 128;

    bool IsListedUsage(std::uint32_t usage)
    {
        return std::find(std::begin(kListedUsages), std::end(kListedUsages), usage) != std::end(kListedUsages);
    }

    bool IsHatswitch(const hid::Element& element)
    {
        return element.usagePage == hid::kUsagePageGenericDesktop && element.usage == hid::kUsageHatSwitch;
    }

    // An element counts by its type or by its usage, so one that is not typed as an axis still
    // qualifies through the usage range.
    bool IsAxis(const hid::Element& element)
    {
        return element.type == hid::kElementTypeAxis ||
               (element.usagePage == hid::kUsagePageGenericDesktop && element.usage >= 0x30 && element.usage <= 0x38);
    }

    bool IsButton(const hid::Element& element)
    {
        return element.type == hid::kElementTypeButton;
    }

    // Replaces the axis marks by numbers. Plain axes take one number and a hat takes two, for x
    // and y: if three plain axes sort ahead of a hat, they get 0, 1 and 2, and the hat gets 3 and
    // also uses 4.
    void NumberAxes(std::vector<tHIDElement>& elements)
    {
        // The stable sort keeps the device's own order among elements with equal marks, so the
        // numbering follows that order.
        std::stable_sort(elements.begin(), elements.end(), SortByAxisID);
        int next = 0;
        for (tHIDElement& element : elements)
        {
            if (element.axis == kAxisMarkPlain)
                element.axis = next++;
            else if (element.axis == kAxisMarkHat)
            {
                if (next + 1 <= kMaxJoystickAxis)
                {
                    element.axis = next;
                    next += 2;
                }
                else
                    // No room for both halves: the hat reports nothing.
                    element.axis = -1;
            }
        }
    }

    // Matches by address, which works because records and queued values both refer to the device's
    // own elements.
    tHIDElement* FindElement(tHIDDevice& device, const hid::Element* element)
    {
        for (tHIDElement& record : device.elements)
            if (record.element == element)
                return &record;
        return nullptr;
    }

    // Every button drives two keys, one for its joystick and one shared: button 3 of joystick 2
    // sets "joystick 2 button 3" and "joystick button 3".
    void SetJoystickButtonKeys(InputManager& input, int joystick, int button, bool down)
    {
        // Names the key table lacks resolve to 0, which sets nothing.
        input.SetKeyState(StringToKey(Format("joystick %d button %d", joystick, button).c_str()), down);
        input.SetKeyState(StringToKey(Format("joystick button %d", button).c_str()), down);
    }

    // Eight steps around the circle: 0 gives (0, -1), 2 gives (1, 0), 3 gives (1, 1). Values from
    // 8 up mean centred. A negative value must be filtered out by the caller, since it would index
    // before the table.
    void HatToAxes(int value, float& x, float& y)
    {
        static const float kHat[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
        if (value >= 8)
            x = y = 0.0f;
        else
        {
            x = kHat[value][0];
            y = kHat[value][1];
        }
    }

    void ApplyJoystickReport(InputManager& input, tHIDDevice& device, tHIDElement& record)
    {
        const int value = record.lastValue;
        if (record.axis == -1 || device.joystickNumber == -1)
        {
            // Only the first report of a button is applied until the flag is cleared. A press and
            // release drained in one call therefore leaves the key down until the next call, so a
            // quick tap is not lost.
            if (record.button != -1 && device.joystickNumber != -1 && record.handledThisFrame == 0)
            {
                SetJoystickButtonKeys(input, device.joystickNumber, record.button, value != 0);
                record.handledThisFrame = 1;
            }
            return;
        }
        if (IsHatswitch(*record.element))
        {
            // A negative hat value leaves both axes at their last position.
            if (value < 0)
                return;
            float x, y;
            HatToAxes(value, x, y);
            input.SetJoystickPosition(device.joystickNumber, record.axis, x);
            input.SetJoystickPosition(device.joystickNumber, record.axis + 1, y);
            return;
        }
        // Maps the logical range onto -1 to 1. With limits -100 and 100, a value of 50 gives
        // offset 150 and range 200, so 150 / 200 * 2 - 1 = 0.5.
        const float range = float(record.element->logicalMax - record.element->logicalMin);
        const float offset = float(value - record.element->logicalMin);
        // An element without a range has no position to report.
        const float scaled = range != 0.0f ? offset / range * 2.0f - 1.0f : 0.0f;
        input.SetJoystickPosition(device.joystickNumber, record.axis, scaled);
    }

    const tHIDDevice* FindJoystick(int joystick)
    {
        for (const tHIDDevice& device : gHIDDevices)
            if (device.joystickNumber == joystick)
                return &device;
        return nullptr;
    }

    void DrainQueue(tHIDDevice& device)
    {
        hid::Value value;
        while (hid::GetNextEvent(device.device, value)) {}
    }
}

std::uint32_t GetDeviceUsage(const hid::Device& device)
{
    // The primary usage stands in unless both usage and usage page are set.
    if (device.usage == 0 || device.usagePage == 0)
        return device.primaryUsage;
    return device.usage;
}

bool IsJoystickOrGamePad(const tHIDDevice& device)
{
    const std::uint32_t usage = GetDeviceUsage(*device.device);
    return usage == hid::kUsageJoystick || usage == hid::kUsageGamePad;
}

bool SortByAxisID(const tHIDElement& a, const tHIDElement& b)
{
    return a.axis < b.axis;
}

// A value with a length outside 0 to 4 is refused, and the element keeps its last value.
bool HIDElement_GetValue(tHIDElement& element, const hid::Value& value)
{
    if (value.length < 0 || value.length > 4)
        return false;
    element.lastValue = int(value.integerValue);
    return true;
}

void InputInitHID()
{
    if (!hid::BuildDeviceList(hid::kUsagePageGenericDesktop, 0))
        return;
    Mutex::AutoLock lock(gHIDListMutex);
    // Joystick numbers start at 1, so 0 is free for the names that mean no particular joystick.
    int nextJoystick = 1;
    for (hid::Device* device = hid::GetFirstDevice(); device != nullptr; device = hid::GetNextDevice(device))
    {
        const std::uint32_t usage = GetDeviceUsage(*device);
        if (!IsListedUsage(usage))
            continue;
        if (usage == hid::kUsageMouse && device->elements.size() > kMaxMouseElements)
            continue;

        tHIDDevice record;
        record.device = device;
        const bool joystick = usage == hid::kUsageJoystick || usage == hid::kUsageGamePad;
        int buttons = 0;
        for (const hid::Element& element : device->elements)
        {
            tHIDElement entry;
            // Points into the device rather than into the record, so it stays valid when the
            // record is copied into the list.
            entry.element = &element;
            if (joystick)
            {
                // The hat is tested first: a hat typed as an axis would also pass IsAxis and then
                // get one number instead of two.
                if (IsHatswitch(element))
                    entry.axis = kAxisMarkHat;
                else if (IsAxis(element))
                    entry.axis = kAxisMarkPlain;
                // Buttons are numbered in device order before the axis sort moves the records.
                // Those past the limit get no number.
                if (IsButton(element) && buttons < kMaxButtonsPerDevice)
                    entry.button = buttons++;
            }
            record.elements.push_back(entry);
        }
        NumberAxes(record.elements);
        if (joystick)
            record.joystickNumber = nextJoystick++;
        gHIDDevices.push_back(record);
        hid::QueueDevice(device);
    }
}

void RebuildHIDDeviceList()
{
    {
        // The block ends the lock before InputInitHID, which takes the same lock itself.
        Mutex::AutoLock lock(gHIDListMutex);
        gHIDDevices.clear();
    }
    hid::ReleaseDeviceList();
    InputInitHID();
    gInputForceReset = 1;
}

void ShutdownHIDDeviceList()
{
    {
        Mutex::AutoLock lock(gHIDListMutex);
        gHIDDevices.clear();
    }
    hid::ReleaseDeviceList();
}

void InputReadJoysticks()
{
    if (gInputForceReset)
    {
        ResetInput();
        gInputForceReset = 0;
    }
    InputManager* input = GetInputManagerPtr();
    Mutex::AutoLock lock(gHIDListMutex);
    // Runs before the queues are read, to send the releases that the last call held back. Buttons
    // whose last value is not 0 stay marked, and so stay down.
    for (tHIDDevice& device : gHIDDevices)
    {
        if (!IsJoystickOrGamePad(device))
            continue;
        for (tHIDElement& record : device.elements)
        {
            if (record.handledThisFrame && record.lastValue == 0)
            {
                record.handledThisFrame = 0;
                if (input != nullptr && record.button != -1)
                    SetJoystickButtonKeys(*input, device.joystickNumber, record.button, false);
            }
        }
    }
    for (tHIDDevice& device : gHIDDevices)
    {
        if (!IsJoystickOrGamePad(device))
            continue;
        hid::Value value;
        // Reads until the queue is empty, even without an input manager: last values are stored
        // then, but nothing is applied.
        while (hid::GetNextEvent(device.device, value))
        {
            tHIDElement* record = FindElement(device, value.element);
            if (record == nullptr || !HIDElement_GetValue(*record, value))
                continue;
            if (input != nullptr)
                ApplyJoystickReport(*input, device, *record);
        }
    }
}

// Throws away waiting events of all listed devices, mice and keyboards included. The stored last
// values are not touched.
void ClearInputEvents()
{
    Mutex::AutoLock lock(gHIDListMutex);
    for (tHIDDevice& device : gHIDDevices)
        DrainQueue(device);
}

void GetJoystickNames(std::vector<std::string>& names)
{
    names.clear();
    Mutex::AutoLock lock(gHIDListMutex);
    // Records are added in numbering order, so after one InputInitHID names[0] belongs to joystick
    // 1.
    for (const tHIDDevice& device : gHIDDevices)
        if (device.joystickNumber != -1)
            names.push_back(device.device->manufacturer + " " + device.device->product);
}

std::string GetJoystickAxisName(int joystick, int axis)
{
    {
        Mutex::AutoLock lock(gHIDListMutex);
        if (const tHIDDevice* device = FindJoystick(joystick))
            for (const tHIDElement& record : device->elements)
                if (record.axis == axis)
                    return record.element->name + " " + device->device->product;
    }
    // Reached when no device or axis matches. Joystick 0 gets the unnumbered form, such as
    // "joystick axis 3".
    if (joystick == 0)
        return Format("joystick axis %d", axis);
    return Format("joystick %d axis %d", joystick, axis);
}

std::string GetNiceKeyname(int key)
{
    switch (key)
    {
        case kFirstMouseButtonKey: return "Left Mouse";
        case kFirstMouseButtonKey + 1: return "Right Mouse";
        case kFirstMouseButtonKey + 2: return "Middle Mouse";
        default: break;
    }
    if (key >= kFirstJoystickButtonKey && key < kKeyCodeCount)
    {
        // Joystick keys lie in equal blocks, one per joystick: the key at offset 2 *
        // kJoystickButtonsPerJoystick + 3 is button 3 of joystick 2. Block 0 matches no numbered
        // joystick and falls through to KeyToString.
        const int joystick = (key - kFirstJoystickButtonKey) / kJoystickButtonsPerJoystick;
        const int button = (key - kFirstJoystickButtonKey) % kJoystickButtonsPerJoystick;
        Mutex::AutoLock lock(gHIDListMutex);
        if (const tHIDDevice* device = FindJoystick(joystick))
            for (const tHIDElement& record : device->elements)
                if (record.button == button)
                    return record.element->name + " " + device->device->product;
    }
    return KeyToString(key);
}
