// The internal calls of NorvoEngine.Input, Gyroscope, Compass and
// LocationService: key, button, axis, mouse and text state from the input
// manager; fixed answers for the sensors, touches and location this player
// does not have.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "PlatformDependent/OSX/Input/HIDInput.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <string>
#include <vector>

using namespace bindings;

namespace
{
    // Highest key code accepted from scripts, itself included: 569 passes and 570 raises.
    const unsigned kLastKeyCode = 569;
    // Mouse buttons share the key code space: button 0 is code 323, button 1 is 324 and button 6
    // is 329. This lets the mouse calls use the same three helpers as the keys.
    const int kFirstMouseButtonKey = 323;
    // An inclusive index, so there are seven buttons, 0 to 6.
    const unsigned kLastMouseButton = 6;
    const int kLocationServiceStopped = 0;

    // The script layouts of the records these calls hand back.
    struct LocationInfo
    {
        // The record is returned to the script by value, so the order and types of the fields are
        // part of the contract. The double comes first: 8 bytes and five floats make 28, padded to
        // 32.
        double timestamp = 0.0;
        float latitude = 0.0f;
        float longitude = 0.0f;
        float altitude = 0.0f;
        float horizontalAccuracy = 0.0f;
        float verticalAccuracy = 0.0f;
    };
    // Serves as the return type that gives GetAccelerationEvent its native shape. No instance is
    // filled in here, because that call raises for every index.
    struct AccelerationEvent
    {
        Vector3f acceleration;
        float deltaTime;
    };
    // Like AccelerationEvent, present for the shape of its call. Each member is 4 bytes wide or
    // built from 4-byte floats, so the record packs without padding to 68 bytes: 4 + 24 + 4 + 12 +
    // 24.
    struct TouchRecord
    {
        int fingerId;
        Vector2f position, rawPosition, positionDelta;
        float timeDelta;
        int tapCount, phase, type;
        float pressure, maximumPossiblePressure, radius, radiusVariance, altitudeAngle, azimuthAngle;
    };

    // A key pressed and released within one frame still reads as held in it.
    bool Held(int code) { return GetInputManager().IsKeyActive(code); }
    // Pressed and Released take the same codes as Held, for keys and mouse buttons alike. Callers
    // check the range first, or get the code from a key name.
    bool Pressed(int code) { return GetInputManager().GetKeyDown(code); }
    bool Released(int code) { return GetInputManager().GetKeyUp(code); }

    // Resolves a key name to its code. StringToKey answers 0 for a name it does not know, so 0 is
    // turned into a script exception and callers receive only nonzero codes.
    int KeyCodeOrRaise(MonoString* name)
    {
        // The message is made before the raise, which skips destructors.
        char message[Scripting::kExceptionMessageBufferSize];
        int code = 0;
        {
            // The inner braces end the string's life before the raise below. Were it still alive
            // there, its destructor would be skipped and its memory leaked. The message sits in a
            // plain char array because that needs no destructor.
            const std::string text = ICallString(name).AsUTF8();
            code = StringToKey(text.c_str());
            // The buffer is written only for an unknown name, the one case in which it is read. A
            // very long name is cut to the buffer's size.
            if (code == 0)
                snprintf(message, sizeof(message), "Input Key named: %s is unknown", text.c_str());
        }
        // The message goes through "%s" because it contains the script's own text: a percent sign
        // in a key name must not be taken for a format directive.
        if (code == 0)
            Scripting::RaiseArgumentException("%s", message);
        return code;
    }

    // The int is ignored, so every index gets the same answer. The result goes out through the
    // pointer and is written on each call, so the script's variable is never left unset. As in all
    // calls of this table written out here, CheckMainThread comes first, with the script-side
    // member name.
    void Gyroscope_CUSTOM_INTERNAL_CALL_rotationRate_Internal(int, Vector3f* value)
    {
        CheckMainThread("rotationRate_Internal");
        *value = Vector3f(0.0f, 0.0f, 0.0f);
    }

    void Gyroscope_CUSTOM_INTERNAL_CALL_rotationRateUnbiased_Internal(int, Vector3f* value)
    {
        CheckMainThread("rotationRateUnbiased_Internal");
        *value = Vector3f(0.0f, 0.0f, 0.0f);
    }

    void Gyroscope_CUSTOM_INTERNAL_CALL_gravity_Internal(int, Vector3f* value)
    {
        CheckMainThread("gravity_Internal");
        *value = Vector3f(0.0f, 0.0f, 0.0f);
    }

    void Gyroscope_CUSTOM_INTERNAL_CALL_userAcceleration_Internal(int, Vector3f* value)
    {
        CheckMainThread("userAcceleration_Internal");
        *value = Vector3f(0.0f, 0.0f, 0.0f);
    }

    // Hands out a default-constructed Quaternionf, where the vector readings around it write
    // explicit zeros.
    void Gyroscope_CUSTOM_INTERNAL_CALL_attitude_Internal(int, Quaternionf* value)
    {
        CheckMainThread("attitude_Internal");
        *value = Quaternionf();
    }

    // Booleans cross to Mono as one byte, hence unsigned char here and in the other yes-or-no
    // calls.
    unsigned char Gyroscope_CUSTOM_getEnabled_Internal(int)
    {
        CheckMainThread("getEnabled_Internal");
        return 0;
    }

    // The value is dropped: after a script enables the gyroscope, getEnabled_Internal still
    // answers 0.
    void Gyroscope_CUSTOM_setEnabled_Internal(int, unsigned char)
    {
        CheckMainThread("setEnabled_Internal");
    }

    float Gyroscope_CUSTOM_getUpdateInterval_Internal(int)
    {
        CheckMainThread("getUpdateInterval_Internal");
        return 0.0f;
    }

    // Accepted without effect, so the interval reads back as 0 whatever was set.
    void Gyroscope_CUSTOM_setUpdateInterval_Internal(int, float)
    {
        CheckMainThread("setUpdateInterval_Internal");
    }

    // Answers yes although the service never runs. Scripts that test this first go on to
    // get_status, which tells them that it is stopped.
    unsigned char LocationService_Get_Custom_PropIsEnabledByUser(MonoObject*)
    {
        CheckMainThread("get_isEnabledByUser");
        return 1;
    }

    // Start does not change this answer, so a script that waits for the service to leave the
    // stopped state needs its own time limit.
    int LocationService_Get_Custom_PropStatus(MonoObject*)
    {
        CheckMainThread("get_status");
        return kLocationServiceStopped;
    }

    // Prints the hint on every call, not just the first, then returns a record whose member
    // initialisers make every field 0. It does not raise, so a script that reads the location too
    // early keeps running.
    LocationInfo LocationService_Get_Custom_PropLastData(MonoObject*)
    {
        CheckMainThread("get_lastData");
        printf_console("Location service updates are not enabled. Check LocationService.status before querying last location.\n");
        return LocationInfo();
    }

    // Ignores both floats and starts nothing. No error is reported; the unchanged status is the
    // only sign.
    void LocationService_CUSTOM_Start(MonoObject*, float, float)
    {
        CheckMainThread("Start");
    }

    void LocationService_CUSTOM_Stop(MonoObject*)
    {
        CheckMainThread("Stop");
    }

    // A constant 0 looks like a real heading. Scripts can tell the difference by get_enabled,
    // which also stays 0.
    float Compass_Get_Custom_PropMagneticHeading(MonoObject*)
    {
        CheckMainThread("get_magneticHeading");
        return 0.0f;
    }

    float Compass_Get_Custom_PropTrueHeading(MonoObject*)
    {
        CheckMainThread("get_trueHeading");
        return 0.0f;
    }

    float Compass_Get_Custom_PropHeadingAccuracy(MonoObject*)
    {
        CheckMainThread("get_headingAccuracy");
        return 0.0f;
    }

    // This vector goes out through a pointer, while get_lastData returns its record by value. Each
    // form has to agree with the managed declaration of the call.
    void Compass_CUSTOM_INTERNAL_get_rawVector(MonoObject*, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_rawVector");
        *value = Vector3f(0.0f, 0.0f, 0.0f);
    }

    // A double, unlike the float headings. The return type is part of the shape that NORVO_ICALL
    // derives, so it cannot be narrowed here alone.
    double Compass_Get_Custom_PropTimestamp(MonoObject*)
    {
        CheckMainThread("get_timestamp");
        return 0.0;
    }

    unsigned char Compass_Get_Custom_PropEnabled(MonoObject*)
    {
        CheckMainThread("get_enabled");
        return 0;
    }

    // Drops the value; get_enabled keeps answering 0.
    void Compass_Set_Custom_PropEnabled(MonoObject*, unsigned char)
    {
        CheckMainThread("set_enabled");
    }

    // Any index would do, since the gyroscope calls ignore the one they are given.
    int Input_CUSTOM_mainGyroIndex_Internal()
    {
        CheckMainThread("mainGyroIndex_Internal");
        return 0;
    }

    // Code 0 is answered with "not held" before the range check and without asking the input
    // manager. Codes 1 to 569 are looked up and everything else raises.
    unsigned char Input_CUSTOM_GetKeyInt(int code)
    {
        CheckMainThread("GetKeyInt");
        if (code == 0)
            return 0;
        // The cast lets one comparison reject both ends: -1 becomes 4294967295, which is above
        // 569. The raise leaves the function, so a bad code never reaches the input manager.
        if (unsigned(code) > kLastKeyCode)
            Scripting::RaiseArgumentException("Invalid KeyCode enum.");
        return ToBool(Held(code));
    }

    // Stricter than the integer form about 0: a name that resolves to 0 raises, while the code 0
    // itself quietly reads as not held.
    unsigned char Input_CUSTOM_GetKeyString(MonoString* name)
    {
        CheckMainThread("GetKeyString");
        return ToBool(Held(KeyCodeOrRaise(name)));
    }

    // Same rules for the code as GetKeyInt: 0 gives no, and negative codes or those above 569
    // raise. Only the final question differs.
    unsigned char Input_CUSTOM_GetKeyUpInt(int code)
    {
        CheckMainThread("GetKeyUpInt");
        if (code == 0)
            return 0;
        if (unsigned(code) > kLastKeyCode)
            Scripting::RaiseArgumentException("Invalid KeyCode enum.");
        return ToBool(Released(code));
    }

    // The name is resolved before any state is read, so an unknown key raises even if nothing was
    // released.
    unsigned char Input_CUSTOM_GetKeyUpString(MonoString* name)
    {
        CheckMainThread("GetKeyUpString");
        return ToBool(Released(KeyCodeOrRaise(name)));
    }

    // Keeps the order of GetKeyInt, zero first and then the range, so that all three integer calls
    // treat a given code alike.
    unsigned char Input_CUSTOM_GetKeyDownInt(int code)
    {
        CheckMainThread("GetKeyDownInt");
        if (code == 0)
            return 0;
        if (unsigned(code) > kLastKeyCode)
            Scripting::RaiseArgumentException("Invalid KeyCode enum.");
        return ToBool(Pressed(code));
    }

    // Takes key names, not the button names that GetButtonDown takes; the two are looked up in
    // different places.
    unsigned char Input_CUSTOM_GetKeyDownString(MonoString* name)
    {
        CheckMainThread("GetKeyDownString");
        return ToBool(Pressed(KeyCodeOrRaise(name)));
    }

    // The converted name is held in a local so that the pointer from c_str() stays valid during
    // the lookup. The name is not checked here; the input manager's answer is returned as it is.
    float Input_CUSTOM_GetAxis(MonoString* name)
    {
        CheckMainThread("GetAxis");
        const std::string text = ICallString(name).AsUTF8();
        return GetInputManager().GetAxis(text.c_str());
    }

    // Differs from GetAxis only in the input manager method it asks, so changes to the name
    // handling belong in both.
    float Input_CUSTOM_GetAxisRaw(MonoString* name)
    {
        CheckMainThread("GetAxisRaw");
        const std::string text = ICallString(name).AsUTF8();
        return GetInputManager().GetAxisRaw(text.c_str());
    }

    // The name goes to the input manager's buttons and not through StringToKey. KeyCodeOrRaise is
    // not involved, so this function raises no unknown-key error.
    unsigned char Input_CUSTOM_GetButton(MonoString* name)
    {
        CheckMainThread("GetButton");
        const std::string text = ICallString(name).AsUTF8();
        return ToBool(GetInputManager().GetButton(text.c_str()));
    }

    unsigned char Input_Get_Custom_PropCompensateSensors()
    {
        CheckMainThread("get_compensateSensors");
        return 0;
    }

    // Has no effect; the getter stays at 0.
    void Input_Set_Custom_PropCompensateSensors(unsigned char)
    {
        CheckMainThread("set_compensateSensors");
    }

    unsigned char Input_Get_Custom_PropIsGyroAvailable()
    {
        CheckMainThread("get_isGyroAvailable");
        return 0;
    }

    unsigned char Input_CUSTOM_GetButtonDown(MonoString* name)
    {
        CheckMainThread("GetButtonDown");
        const std::string text = ICallString(name).AsUTF8();
        return ToBool(GetInputManager().GetButtonDown(text.c_str()));
    }

    unsigned char Input_CUSTOM_GetButtonUp(MonoString* name)
    {
        CheckMainThread("GetButtonUp");
        const std::string text = ICallString(name).AsUTF8();
        return ToBool(GetInputManager().GetButtonUp(text.c_str()));
    }

    // Copies the native list into a new managed string array, keeping its order. With no joystick
    // the script gets an array of length 0, not null, and can loop over it without a check.
    MonoArray* Input_CUSTOM_GetJoystickNames()
    {
        CheckMainThread("GetJoystickNames");
        std::vector<std::string> names;
        GetJoystickNames(names);
        MonoArray* array = scripting_array_new(mono_get_string_class(), sizeof(MonoString*), uint32_t(names.size()));
        // mono_array_setref stores the reference through the garbage collector's write barrier. A
        // plain pointer store could hide the new string from a generational collector.
        for (uint32_t i = 0; i < names.size(); ++i)
            mono_array_setref(array, i, scripting_string_new(names[i].c_str()));
        return array;
    }

    // Checks the button before adding the offset. Without that, button 7 would become code 330,
    // outside the mouse block, and -1 would become 322; both lie within the key codes and would
    // report some other input.
    unsigned char Input_CUSTOM_GetMouseButton(int button)
    {
        CheckMainThread("GetMouseButton");
        if (unsigned(button) > kLastMouseButton)
            Scripting::RaiseArgumentException("Invalid mouse button index.");
        return ToBool(Held(kFirstMouseButtonKey + button));
    }

    // The same range and offset as GetMouseButton: button 2 asks about code 325.
    unsigned char Input_CUSTOM_GetMouseButtonDown(int button)
    {
        CheckMainThread("GetMouseButtonDown");
        if (unsigned(button) > kLastMouseButton)
            Scripting::RaiseArgumentException("Invalid mouse button index.");
        return ToBool(Pressed(kFirstMouseButtonKey + button));
    }

    // The index is checked even if no release is pending, so a wrong button raises at once and not
    // just when something happens.
    unsigned char Input_CUSTOM_GetMouseButtonUp(int button)
    {
        CheckMainThread("GetMouseButtonUp");
        if (unsigned(button) > kLastMouseButton)
            Scripting::RaiseArgumentException("Invalid mouse button index.");
        return ToBool(Released(kFirstMouseButtonKey + button));
    }

    // Clears state in two places: ResetInput first, then the input manager's axes. The pointer
    // accessor allows for a manager that does not exist; in that case the first reset still takes
    // place.
    void Input_CUSTOM_ResetInputAxes()
    {
        CheckMainThread("ResetInputAxes");
        ResetInput();
        if (InputManager* input = GetInputManagerPtr())
            input->ResetInputAxes();
    }

    void Input_CUSTOM_INTERNAL_get_mousePosition(Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_mousePosition");
        // The position has two components, and the script's vector gets 0 as its third. The
        // reference is read at once and not kept beyond the call.
        const Vector2f& position = GetInputManager().GetMousePosition();
        *value = Vector3f(position.x, position.y, 0.0f);
    }

    void Input_CUSTOM_INTERNAL_get_mouseScrollDelta(Vector2f* value)
    {
        CheckMainThread("INTERNAL_get_mouseScrollDelta");
        // Only the two scroll components of the mouse delta are passed on, horizontal as x and
        // vertical as y.
        const InputManager::MouseDelta& delta = GetInputManager().GetMouseDelta();
        *value = Vector2f(delta.scrollX, delta.scrollY);
    }

    // A fixed answer: no device is queried, so it stays 1 even with no mouse attached.
    unsigned char Input_Get_Custom_PropMousePresent()
    {
        CheckMainThread("get_mousePresent");
        return 1;
    }

    // Builds a new managed string on every read. Scripts that need the text several times in a
    // frame can keep the first result.
    MonoString* Input_Get_Custom_PropInputString()
    {
        CheckMainThread("get_inputString");
        return scripting_string_new(GetInputManager().GetInputString().c_str());
    }

    // Zero on every axis, so gravity does not show either.
    void Input_CUSTOM_INTERNAL_get_acceleration(Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_acceleration");
        *value = Vector3f(0.0f, 0.0f, 0.0f);
    }

    // No accelerometer: there is never an event to hand out.
    AccelerationEvent Input_CUSTOM_GetAccelerationEvent(int)
    {
        CheckMainThread("GetAccelerationEvent");
        // Raised for every index, 0 included. The raise does not come back, which is why no return
        // statement follows.
        Scripting::RaiseArgumentException("Index out of bounds.");
    }

    // A script that loops from 0 up to this count never reaches GetAccelerationEvent and so never
    // meets its exception.
    int Input_Get_Custom_PropAccelerationEventCount()
    {
        CheckMainThread("get_accelerationEventCount");
        return 0;
    }

    // No touch screen: the touch count is always 0.
    TouchRecord Input_CUSTOM_GetTouch(int)
    {
        CheckMainThread("GetTouch");
        // No index is valid while the count is 0, so the argument is not even looked at.
        Scripting::RaiseArgumentException("Index out of bounds.");
    }

    // Must stay in step with GetTouch: a count above 0 would send scripts into its exception.
    int Input_Get_Custom_PropTouchCount()
    {
        CheckMainThread("get_touchCount");
        return 0;
    }

    unsigned char Input_Get_Custom_PropTouchPressureSupported()
    {
        CheckMainThread("get_touchPressureSupported");
        return 0;
    }

    unsigned char Input_Get_Custom_PropStylusTouchSupported()
    {
        CheckMainThread("get_stylusTouchSupported");
        return 0;
    }

    unsigned char Input_Get_Custom_PropMultiTouchEnabled()
    {
        CheckMainThread("get_multiTouchEnabled");
        return 0;
    }

    // Ignored, so a script that turns multi-touch on still reads it as off.
    void Input_Set_Custom_PropMultiTouchEnabled(unsigned char)
    {
        CheckMainThread("set_multiTouchEnabled");
    }

    // Constant; nothing here follows a device's rotation.
    int Input_Get_Custom_PropDeviceOrientation()
    {
        CheckMainThread("get_deviceOrientation");
        return 0;
    }

    // Follows get_inputString: the input manager's text is copied into a new managed string, and
    // empty text gives an empty string.
    MonoString* Input_Get_Custom_PropCompositionString()
    {
        CheckMainThread("get_compositionString");
        return scripting_string_new(GetInputManager().GetCompositionString().c_str());
    }

    unsigned char Input_Get_Custom_PropBackButtonLeavesApp()
    {
        CheckMainThread("get_backButtonLeavesApp");
        return 0;
    }

    // The setting is not stored, and the getter answers 0 whatever was set.
    void Input_Set_Custom_PropBackButtonLeavesApp(unsigned char)
    {
        CheckMainThread("set_backButtonLeavesApp");
    }

    // Mono finds an internal call by its full name, "Namespace.Class::Method", so each string must
    // match the managed declaration exactly. NORVO_ICALL takes the native shape from the
    // function's own type, so changing a signature above changes its row too. Rows with
    // NORVO_ICALL_OF bind an InputManager accessor directly and need no function above. It must
    // remain a true array, because RegisterICalls walks it with a range-based for.
    const ICallEntry s_NorvoEngineInput_Icalls[] = {
        NORVO_ICALL("NorvoEngine.Gyroscope::INTERNAL_CALL_rotationRate_Internal",
                    Gyroscope_CUSTOM_INTERNAL_CALL_rotationRate_Internal),
        NORVO_ICALL("NorvoEngine.Gyroscope::INTERNAL_CALL_rotationRateUnbiased_Internal",
                    Gyroscope_CUSTOM_INTERNAL_CALL_rotationRateUnbiased_Internal),
        NORVO_ICALL("NorvoEngine.Gyroscope::INTERNAL_CALL_gravity_Internal",
                    Gyroscope_CUSTOM_INTERNAL_CALL_gravity_Internal),
        NORVO_ICALL("NorvoEngine.Gyroscope::INTERNAL_CALL_userAcceleration_Internal",
                    Gyroscope_CUSTOM_INTERNAL_CALL_userAcceleration_Internal),
        NORVO_ICALL("NorvoEngine.Gyroscope::INTERNAL_CALL_attitude_Internal",
                    Gyroscope_CUSTOM_INTERNAL_CALL_attitude_Internal),
        NORVO_ICALL("NorvoEngine.Gyroscope::getEnabled_Internal", Gyroscope_CUSTOM_getEnabled_Internal),
        NORVO_ICALL("NorvoEngine.Gyroscope::setEnabled_Internal", Gyroscope_CUSTOM_setEnabled_Internal),
        NORVO_ICALL("NorvoEngine.Gyroscope::getUpdateInterval_Internal", Gyroscope_CUSTOM_getUpdateInterval_Internal),
        NORVO_ICALL("NorvoEngine.Gyroscope::setUpdateInterval_Internal", Gyroscope_CUSTOM_setUpdateInterval_Internal),
        NORVO_ICALL("NorvoEngine.LocationService::get_isEnabledByUser", LocationService_Get_Custom_PropIsEnabledByUser),
        NORVO_ICALL("NorvoEngine.LocationService::get_status", LocationService_Get_Custom_PropStatus),
        NORVO_ICALL("NorvoEngine.LocationService::get_lastData", LocationService_Get_Custom_PropLastData),
        NORVO_ICALL("NorvoEngine.LocationService::Start", LocationService_CUSTOM_Start),
        NORVO_ICALL("NorvoEngine.LocationService::Stop", LocationService_CUSTOM_Stop),
        NORVO_ICALL("NorvoEngine.Compass::get_magneticHeading", Compass_Get_Custom_PropMagneticHeading),
        NORVO_ICALL("NorvoEngine.Compass::get_trueHeading", Compass_Get_Custom_PropTrueHeading),
        NORVO_ICALL("NorvoEngine.Compass::get_headingAccuracy", Compass_Get_Custom_PropHeadingAccuracy),
        NORVO_ICALL("NorvoEngine.Compass::INTERNAL_get_rawVector", Compass_CUSTOM_INTERNAL_get_rawVector),
        NORVO_ICALL("NorvoEngine.Compass::get_timestamp", Compass_Get_Custom_PropTimestamp),
        NORVO_ICALL("NorvoEngine.Compass::get_enabled", Compass_Get_Custom_PropEnabled),
        NORVO_ICALL("NorvoEngine.Compass::set_enabled", Compass_Set_Custom_PropEnabled),
        NORVO_ICALL("NorvoEngine.Input::mainGyroIndex_Internal", Input_CUSTOM_mainGyroIndex_Internal),
        NORVO_ICALL("NorvoEngine.Input::GetKeyInt", Input_CUSTOM_GetKeyInt),
        NORVO_ICALL("NorvoEngine.Input::GetKeyString", Input_CUSTOM_GetKeyString),
        NORVO_ICALL("NorvoEngine.Input::GetKeyUpInt", Input_CUSTOM_GetKeyUpInt),
        NORVO_ICALL("NorvoEngine.Input::GetKeyUpString", Input_CUSTOM_GetKeyUpString),
        NORVO_ICALL("NorvoEngine.Input::GetKeyDownInt", Input_CUSTOM_GetKeyDownInt),
        NORVO_ICALL("NorvoEngine.Input::GetKeyDownString", Input_CUSTOM_GetKeyDownString),
        NORVO_ICALL("NorvoEngine.Input::GetAxis", Input_CUSTOM_GetAxis),
        NORVO_ICALL("NorvoEngine.Input::GetAxisRaw", Input_CUSTOM_GetAxisRaw),
        NORVO_ICALL("NorvoEngine.Input::GetButton", Input_CUSTOM_GetButton),
        NORVO_ICALL("NorvoEngine.Input::get_compensateSensors", Input_Get_Custom_PropCompensateSensors),
        NORVO_ICALL("NorvoEngine.Input::set_compensateSensors", Input_Set_Custom_PropCompensateSensors),
        NORVO_ICALL("NorvoEngine.Input::get_isGyroAvailable", Input_Get_Custom_PropIsGyroAvailable),
        NORVO_ICALL("NorvoEngine.Input::GetButtonDown", Input_CUSTOM_GetButtonDown),
        NORVO_ICALL("NorvoEngine.Input::GetButtonUp", Input_CUSTOM_GetButtonUp),
        NORVO_ICALL("NorvoEngine.Input::GetJoystickNames", Input_CUSTOM_GetJoystickNames),
        NORVO_ICALL("NorvoEngine.Input::GetMouseButton", Input_CUSTOM_GetMouseButton),
        NORVO_ICALL("NorvoEngine.Input::GetMouseButtonDown", Input_CUSTOM_GetMouseButtonDown),
        NORVO_ICALL("NorvoEngine.Input::GetMouseButtonUp", Input_CUSTOM_GetMouseButtonUp),
        NORVO_ICALL("NorvoEngine.Input::ResetInputAxes", Input_CUSTOM_ResetInputAxes),
        NORVO_ICALL("NorvoEngine.Input::INTERNAL_get_mousePosition", Input_CUSTOM_INTERNAL_get_mousePosition),
        NORVO_ICALL("NorvoEngine.Input::INTERNAL_get_mouseScrollDelta", Input_CUSTOM_INTERNAL_get_mouseScrollDelta),
        NORVO_ICALL("NorvoEngine.Input::get_mousePresent", Input_Get_Custom_PropMousePresent),
        NORVO_ICALL_OF("NorvoEngine.Input::get_simulateMouseWithTouches",
                       Get<&InputManager::GetSimulateMouseWithTouches, &GetInputManager>),
        NORVO_ICALL_OF("NorvoEngine.Input::set_simulateMouseWithTouches",
                       Set<&InputManager::SetSimulateMouseWithTouches, &GetInputManager>),
        NORVO_ICALL_OF("NorvoEngine.Input::get_anyKey", Get<&InputManager::GetAnyKey, &GetInputManager>),
        NORVO_ICALL_OF("NorvoEngine.Input::get_anyKeyDown", Get<&InputManager::GetAnyKeyThisFrame, &GetInputManager>),
        NORVO_ICALL("NorvoEngine.Input::get_inputString", Input_Get_Custom_PropInputString),
        NORVO_ICALL("NorvoEngine.Input::INTERNAL_get_acceleration", Input_CUSTOM_INTERNAL_get_acceleration),
        NORVO_ICALL("NorvoEngine.Input::GetAccelerationEvent", Input_CUSTOM_GetAccelerationEvent),
        NORVO_ICALL("NorvoEngine.Input::get_accelerationEventCount", Input_Get_Custom_PropAccelerationEventCount),
        NORVO_ICALL("NorvoEngine.Input::GetTouch", Input_CUSTOM_GetTouch),
        NORVO_ICALL("NorvoEngine.Input::get_touchCount", Input_Get_Custom_PropTouchCount),
        NORVO_ICALL_OF("NorvoEngine.Input::get_eatKeyPressOnTextFieldFocus",
                       Get<&InputManager::GetEatKeyPressOnTextFieldFocus, &GetInputManager>),
        NORVO_ICALL_OF("NorvoEngine.Input::set_eatKeyPressOnTextFieldFocus",
                       Set<&InputManager::SetEatKeyPressOnTextFieldFocus, &GetInputManager>),
        NORVO_ICALL("NorvoEngine.Input::get_touchPressureSupported", Input_Get_Custom_PropTouchPressureSupported),
        NORVO_ICALL("NorvoEngine.Input::get_stylusTouchSupported", Input_Get_Custom_PropStylusTouchSupported),
        NORVO_ICALL("NorvoEngine.Input::get_multiTouchEnabled", Input_Get_Custom_PropMultiTouchEnabled),
        NORVO_ICALL("NorvoEngine.Input::set_multiTouchEnabled", Input_Set_Custom_PropMultiTouchEnabled),
        NORVO_ICALL("NorvoEngine.Input::get_deviceOrientation", Input_Get_Custom_PropDeviceOrientation),
        NORVO_ICALL_OF("NorvoEngine.Input::get_imeCompositionMode",
                       Get<&InputManager::GetIMECompositionMode, &GetInputManager>),
        NORVO_ICALL_OF("NorvoEngine.Input::set_imeCompositionMode",
                       Set<&InputManager::SetIMECompositionMode, &GetInputManager>),
        NORVO_ICALL("NorvoEngine.Input::get_compositionString", Input_Get_Custom_PropCompositionString),
        NORVO_ICALL_OF("NorvoEngine.Input::get_imeIsSelected", Get<&InputManager::GetIMEIsSelected, &GetInputManager>),
        NORVO_ICALL_OF("NorvoEngine.Input::INTERNAL_get_compositionCursorPos",
                       Get<&InputManager::GetCompositionCursorPos, &GetInputManager>),
        NORVO_ICALL_OF("NorvoEngine.Input::INTERNAL_set_compositionCursorPos",
                       Set<&InputManager::SetCompositionCursorPos, &GetInputManager>),
        NORVO_ICALL("NorvoEngine.Input::get_backButtonLeavesApp", Input_Get_Custom_PropBackButtonLeavesApp),
        NORVO_ICALL("NorvoEngine.Input::set_backButtonLeavesApp", Input_Set_Custom_PropBackButtonLeavesApp),
    };
}

// Makes every call in the table known to the script runtime. This has to happen before a script
// first uses one of them, because Mono looks the function up by name at that point.
void ExportNorvoEngineInputBindings()
{
    RegisterICalls(s_NorvoEngineInput_Icalls);
}
