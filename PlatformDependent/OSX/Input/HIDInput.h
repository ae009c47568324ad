#pragma once
// The HID devices the player reads itself, and the joystick and game-pad
// reports turned into joystick button keys and joystick axes once per frame.
// The list is rebuilt whenever a device arrives or leaves; the next read
// then resets all input. Readers, names and rebuilds take one mutex.
#include "Platform/HID/HIDUtilities.h"
#include <string>
#include "Runtime/Threads/Mutex.h"
#include <vector>

struct tHIDElement
{
    const hid::Element* element = nullptr;
    int axis = -1;
    int button = -1;
    int handledThisFrame = 0;
    int lastValue = 0;
};

struct tHIDDevice
{
    hid::Device* device = nullptr;
    int joystickNumber = -1;
    std::vector<tHIDElement> elements;
};

extern std::vector<tHIDDevice> gHIDDevices;
extern Mutex gHIDListMutex;
// Set after every rebuild; the next joystick read resets input.
extern volatile unsigned char gInputForceReset;

enum
{
    kMaxButtonsPerDevice = 20,
    kMaxJoystickAxis = 27,
    // Provisional axis marks before numbering.
    kAxisMarkPlain = 0,
    kAxisMarkHat = 10
};

// The device's usage, or its primary usage when the usage or page is 0.
std::uint32_t GetDeviceUsage(const hid::Device& device);
bool IsJoystickOrGamePad(const tHIDDevice& device);

void InputInitHID();
// Empties the list, rebuilds it and asks for an input reset.
void RebuildHIDDeviceList();
void InputReadJoysticks();
void ClearInputEvents();

// Takes a report's value into the element: lengths outside 0..4 are refused.
bool HIDElement_GetValue(tHIDElement& element, const hid::Value& value);
bool SortByAxisID(const tHIDElement& a, const tHIDElement& b);

void GetJoystickNames(std::vector<std::string>& names);
std::string GetJoystickAxisName(int joystick, int axis);
std::string GetNiceKeyname(int key);

// Empties the list and releases the helpers' devices (shutdown).
void ShutdownHIDDeviceList();
