// The internal calls of NorvoEngine.Input, Gyroscope, Compass and
// LocationService: key, button, axis, mouse and text state from the input
// manager; fixed answers for the sensors, touches and location this player
// does not have.
#include "Runtime/Bindings/BindingsUtility.h"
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
    const unsigned kLastKeyCode = 569;
    const int kFirstMouseButtonKey = 323;
    const unsigned kLastMouseButton = 6;
    const int kLocationServiceStopped = 0;

    // The script layouts of the records these calls hand back.
    struct LocationInfo
    {
        double timestamp = 0.0;
        float latitude = 0.0f;
        float longitude = 0.0f;
        float altitude = 0.0f;
        float horizontalAccuracy = 0.0f;
        float verticalAccuracy = 0.0f;
    };
    struct AccelerationEvent
    {
        Vector3f acceleration;
        float deltaTime;
    };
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
    bool Pressed(int code) { return GetInputManager().GetKeyDown(code); }
    bool Released(int code) { return GetInputManager().GetKeyUp(code); }

    int KeyCodeOrRaise(MonoString* name)
    {
        // The message is made before the raise, which skips destructors.
        char message[Scripting::kExceptionMessageBufferSize];
        int code = 0;
        {
            const std::string text = ICallString(name).AsUTF8();
            code = StringToKey(text.c_str());
            if (code == 0)
                snprintf(message, sizeof(message), "Input Key named: %s is unknown", text.c_str());
        }
        if (code == 0)
            Scripting::RaiseArgumentException("%s", message);
        return code;
    }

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

    void Gyroscope_CUSTOM_INTERNAL_CALL_attitude_Internal(int, Quaternionf* value)
    {
        CheckMainThread("attitude_Internal");
        *value = Quaternionf();
    }

    unsigned char Gyroscope_CUSTOM_getEnabled_Internal(int)
    {
        CheckMainThread("getEnabled_Internal");
        return 0;
    }

    void Gyroscope_CUSTOM_setEnabled_Internal(int, unsigned char)
    {
        CheckMainThread("setEnabled_Internal");
    }

    float Gyroscope_CUSTOM_getUpdateInterval_Internal(int)
    {
        CheckMainThread("getUpdateInterval_Internal");
        return 0.0f;
    }

    void Gyroscope_CUSTOM_setUpdateInterval_Internal(int, float)
    {
        CheckMainThread("setUpdateInterval_Internal");
    }

    unsigned char LocationService_Get_Custom_PropIsEnabledByUser(MonoObject*)
    {
        CheckMainThread("get_isEnabledByUser");
        return 1;
    }

    int LocationService_Get_Custom_PropStatus(MonoObject*)
    {
        CheckMainThread("get_status");
        return kLocationServiceStopped;
    }

    LocationInfo LocationService_Get_Custom_PropLastData(MonoObject*)
    {
        CheckMainThread("get_lastData");
        printf_console("Location service updates are not enabled. Check LocationService.status before querying last location.\n");
        return LocationInfo();
    }

    void LocationService_CUSTOM_Start(MonoObject*, float, float)
    {
        CheckMainThread("Start");
    }

    void LocationService_CUSTOM_Stop(MonoObject*)
    {
        CheckMainThread("Stop");
    }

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

    void Compass_CUSTOM_INTERNAL_get_rawVector(MonoObject*, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_rawVector");
        *value = Vector3f(0.0f, 0.0f, 0.0f);
    }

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

    void Compass_Set_Custom_PropEnabled(MonoObject*, unsigned char)
    {
        CheckMainThread("set_enabled");
    }

    int Input_CUSTOM_mainGyroIndex_Internal()
    {
        CheckMainThread("mainGyroIndex_Internal");
        return 0;
    }

    unsigned char Input_CUSTOM_GetKeyInt(int code)
    {
        CheckMainThread("GetKeyInt");
        if (code == 0)
            return 0;
        if (unsigned(code) > kLastKeyCode)
            Scripting::RaiseArgumentException("Invalid KeyCode enum.");
        return ToBool(Held(code));
    }

    unsigned char Input_CUSTOM_GetKeyString(MonoString* name)
    {
        CheckMainThread("GetKeyString");
        return ToBool(Held(KeyCodeOrRaise(name)));
    }

    unsigned char Input_CUSTOM_GetKeyUpInt(int code)
    {
        CheckMainThread("GetKeyUpInt");
        if (code == 0)
            return 0;
        if (unsigned(code) > kLastKeyCode)
            Scripting::RaiseArgumentException("Invalid KeyCode enum.");
        return ToBool(Released(code));
    }

    unsigned char Input_CUSTOM_GetKeyUpString(MonoString* name)
    {
        CheckMainThread("GetKeyUpString");
        return ToBool(Released(KeyCodeOrRaise(name)));
    }

    unsigned char Input_CUSTOM_GetKeyDownInt(int code)
    {
        CheckMainThread("GetKeyDownInt");
        if (code == 0)
            return 0;
        if (unsigned(code) > kLastKeyCode)
            Scripting::RaiseArgumentException("Invalid KeyCode enum.");
        return ToBool(Pressed(code));
    }

    unsigned char Input_CUSTOM_GetKeyDownString(MonoString* name)
    {
        CheckMainThread("GetKeyDownString");
        return ToBool(Pressed(KeyCodeOrRaise(name)));
    }

    float Input_CUSTOM_GetAxis(MonoString* name)
    {
        CheckMainThread("GetAxis");
        const std::string text = ICallString(name).AsUTF8();
        return GetInputManager().GetAxis(text.c_str());
    }

    float Input_CUSTOM_GetAxisRaw(MonoString* name)
    {
        CheckMainThread("GetAxisRaw");
        const std::string text = ICallString(name).AsUTF8();
        return GetInputManager().GetAxisRaw(text.c_str());
    }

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

    MonoArray* Input_CUSTOM_GetJoystickNames()
    {
        CheckMainThread("GetJoystickNames");
        std::vector<std::string> names;
        GetJoystickNames(names);
        MonoArray* array = scripting_array_new(mono_get_string_class(), sizeof(MonoString*), uint32_t(names.size()));
        for (uint32_t i = 0; i < names.size(); ++i)
            mono_array_setref(array, i, scripting_string_new(names[i].c_str()));
        return array;
    }

    unsigned char Input_CUSTOM_GetMouseButton(int button)
    {
        CheckMainThread("GetMouseButton");
        if (unsigned(button) > kLastMouseButton)
            Scripting::RaiseArgumentException("Invalid mouse button index.");
        return ToBool(Held(kFirstMouseButtonKey + button));
    }

    unsigned char Input_CUSTOM_GetMouseButtonDown(int button)
    {
        CheckMainThread("GetMouseButtonDown");
        if (unsigned(button) > kLastMouseButton)
            Scripting::RaiseArgumentException("Invalid mouse button index.");
        return ToBool(Pressed(kFirstMouseButtonKey + button));
    }

    unsigned char Input_CUSTOM_GetMouseButtonUp(int button)
    {
        CheckMainThread("GetMouseButtonUp");
        if (unsigned(button) > kLastMouseButton)
            Scripting::RaiseArgumentException("Invalid mouse button index.");
        return ToBool(Released(kFirstMouseButtonKey + button));
    }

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
        const Vector2f& position = GetInputManager().GetMousePosition();
        *value = Vector3f(position.x, position.y, 0.0f);
    }

    void Input_CUSTOM_INTERNAL_get_mouseScrollDelta(Vector2f* value)
    {
        CheckMainThread("INTERNAL_get_mouseScrollDelta");
        const InputManager::MouseDelta& delta = GetInputManager().GetMouseDelta();
        *value = Vector2f(delta.scrollX, delta.scrollY);
    }

    unsigned char Input_Get_Custom_PropMousePresent()
    {
        CheckMainThread("get_mousePresent");
        return 1;
    }

    unsigned char Input_Get_Custom_PropSimulateMouseWithTouches()
    {
        CheckMainThread("get_simulateMouseWithTouches");
        return ToBool(GetInputManager().GetSimulateMouseWithTouches());
    }

    void Input_Set_Custom_PropSimulateMouseWithTouches(unsigned char value)
    {
        CheckMainThread("set_simulateMouseWithTouches");
        GetInputManager().SetSimulateMouseWithTouches(value != 0);
    }

    unsigned char Input_Get_Custom_PropAnyKey()
    {
        CheckMainThread("get_anyKey");
        return ToBool(GetInputManager().GetAnyKey());
    }

    unsigned char Input_Get_Custom_PropAnyKeyDown()
    {
        CheckMainThread("get_anyKeyDown");
        return ToBool(GetInputManager().GetAnyKeyThisFrame());
    }

    MonoString* Input_Get_Custom_PropInputString()
    {
        CheckMainThread("get_inputString");
        return scripting_string_new(GetInputManager().GetInputString().c_str());
    }

    void Input_CUSTOM_INTERNAL_get_acceleration(Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_acceleration");
        *value = Vector3f(0.0f, 0.0f, 0.0f);
    }

    // No accelerometer: there is never an event to hand out.
    AccelerationEvent Input_CUSTOM_GetAccelerationEvent(int)
    {
        CheckMainThread("GetAccelerationEvent");
        Scripting::RaiseArgumentException("Index out of bounds.");
    }

    int Input_Get_Custom_PropAccelerationEventCount()
    {
        CheckMainThread("get_accelerationEventCount");
        return 0;
    }

    // No touch screen: the touch count is always 0.
    TouchRecord Input_CUSTOM_GetTouch(int)
    {
        CheckMainThread("GetTouch");
        Scripting::RaiseArgumentException("Index out of bounds.");
    }

    int Input_Get_Custom_PropTouchCount()
    {
        CheckMainThread("get_touchCount");
        return 0;
    }

    unsigned char Input_Get_Custom_PropEatKeyPressOnTextFieldFocus()
    {
        CheckMainThread("get_eatKeyPressOnTextFieldFocus");
        return ToBool(GetInputManager().GetEatKeyPressOnTextFieldFocus());
    }

    void Input_Set_Custom_PropEatKeyPressOnTextFieldFocus(unsigned char value)
    {
        CheckMainThread("set_eatKeyPressOnTextFieldFocus");
        GetInputManager().SetEatKeyPressOnTextFieldFocus(value != 0);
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

    void Input_Set_Custom_PropMultiTouchEnabled(unsigned char)
    {
        CheckMainThread("set_multiTouchEnabled");
    }

    int Input_Get_Custom_PropDeviceOrientation()
    {
        CheckMainThread("get_deviceOrientation");
        return 0;
    }

    int Input_Get_Custom_PropImeCompositionMode()
    {
        CheckMainThread("get_imeCompositionMode");
        return GetInputManager().GetIMECompositionMode();
    }

    void Input_Set_Custom_PropImeCompositionMode(int mode)
    {
        CheckMainThread("set_imeCompositionMode");
        GetInputManager().SetIMECompositionMode(mode);
    }

    MonoString* Input_Get_Custom_PropCompositionString()
    {
        CheckMainThread("get_compositionString");
        return scripting_string_new(GetInputManager().GetCompositionString().c_str());
    }

    unsigned char Input_Get_Custom_PropImeIsSelected()
    {
        CheckMainThread("get_imeIsSelected");
        return ToBool(GetInputManager().GetIMEIsSelected());
    }

    void Input_CUSTOM_INTERNAL_get_compositionCursorPos(Vector2f* value)
    {
        CheckMainThread("INTERNAL_get_compositionCursorPos");
        *value = GetInputManager().GetCompositionCursorPos();
    }

    void Input_CUSTOM_INTERNAL_set_compositionCursorPos(Vector2f* value)
    {
        CheckMainThread("INTERNAL_set_compositionCursorPos");
        GetInputManager().SetCompositionCursorPos(*value);
    }

    unsigned char Input_Get_Custom_PropBackButtonLeavesApp()
    {
        CheckMainThread("get_backButtonLeavesApp");
        return 0;
    }

    void Input_Set_Custom_PropBackButtonLeavesApp(unsigned char)
    {
        CheckMainThread("set_backButtonLeavesApp");
    }

    const char* const s_NorvoEngineInput_IcallNames[] = {
        "NorvoEngine.Gyroscope::INTERNAL_CALL_rotationRate_Internal",
        "NorvoEngine.Gyroscope::INTERNAL_CALL_rotationRateUnbiased_Internal",
        "NorvoEngine.Gyroscope::INTERNAL_CALL_gravity_Internal",
        "NorvoEngine.Gyroscope::INTERNAL_CALL_userAcceleration_Internal",
        "NorvoEngine.Gyroscope::INTERNAL_CALL_attitude_Internal",
        "NorvoEngine.Gyroscope::getEnabled_Internal",
        "NorvoEngine.Gyroscope::setEnabled_Internal",
        "NorvoEngine.Gyroscope::getUpdateInterval_Internal",
        "NorvoEngine.Gyroscope::setUpdateInterval_Internal",
        "NorvoEngine.LocationService::get_isEnabledByUser",
        "NorvoEngine.LocationService::get_status",
        "NorvoEngine.LocationService::get_lastData",
        "NorvoEngine.LocationService::Start",
        "NorvoEngine.LocationService::Stop",
        "NorvoEngine.Compass::get_magneticHeading",
        "NorvoEngine.Compass::get_trueHeading",
        "NorvoEngine.Compass::get_headingAccuracy",
        "NorvoEngine.Compass::INTERNAL_get_rawVector",
        "NorvoEngine.Compass::get_timestamp",
        "NorvoEngine.Compass::get_enabled",
        "NorvoEngine.Compass::set_enabled",
        "NorvoEngine.Input::mainGyroIndex_Internal",
        "NorvoEngine.Input::GetKeyInt",
        "NorvoEngine.Input::GetKeyString",
        "NorvoEngine.Input::GetKeyUpInt",
        "NorvoEngine.Input::GetKeyUpString",
        "NorvoEngine.Input::GetKeyDownInt",
        "NorvoEngine.Input::GetKeyDownString",
        "NorvoEngine.Input::GetAxis",
        "NorvoEngine.Input::GetAxisRaw",
        "NorvoEngine.Input::GetButton",
        "NorvoEngine.Input::get_compensateSensors",
        "NorvoEngine.Input::set_compensateSensors",
        "NorvoEngine.Input::get_isGyroAvailable",
        "NorvoEngine.Input::GetButtonDown",
        "NorvoEngine.Input::GetButtonUp",
        "NorvoEngine.Input::GetJoystickNames",
        "NorvoEngine.Input::GetMouseButton",
        "NorvoEngine.Input::GetMouseButtonDown",
        "NorvoEngine.Input::GetMouseButtonUp",
        "NorvoEngine.Input::ResetInputAxes",
        "NorvoEngine.Input::INTERNAL_get_mousePosition",
        "NorvoEngine.Input::INTERNAL_get_mouseScrollDelta",
        "NorvoEngine.Input::get_mousePresent",
        "NorvoEngine.Input::get_simulateMouseWithTouches",
        "NorvoEngine.Input::set_simulateMouseWithTouches",
        "NorvoEngine.Input::get_anyKey",
        "NorvoEngine.Input::get_anyKeyDown",
        "NorvoEngine.Input::get_inputString",
        "NorvoEngine.Input::INTERNAL_get_acceleration",
        "NorvoEngine.Input::GetAccelerationEvent",
        "NorvoEngine.Input::get_accelerationEventCount",
        "NorvoEngine.Input::GetTouch",
        "NorvoEngine.Input::get_touchCount",
        "NorvoEngine.Input::get_eatKeyPressOnTextFieldFocus",
        "NorvoEngine.Input::set_eatKeyPressOnTextFieldFocus",
        "NorvoEngine.Input::get_touchPressureSupported",
        "NorvoEngine.Input::get_stylusTouchSupported",
        "NorvoEngine.Input::get_multiTouchEnabled",
        "NorvoEngine.Input::set_multiTouchEnabled",
        "NorvoEngine.Input::get_deviceOrientation",
        "NorvoEngine.Input::get_imeCompositionMode",
        "NorvoEngine.Input::set_imeCompositionMode",
        "NorvoEngine.Input::get_compositionString",
        "NorvoEngine.Input::get_imeIsSelected",
        "NorvoEngine.Input::INTERNAL_get_compositionCursorPos",
        "NorvoEngine.Input::INTERNAL_set_compositionCursorPos",
        "NorvoEngine.Input::get_backButtonLeavesApp",
        "NorvoEngine.Input::set_backButtonLeavesApp",
    };

    const void* const s_NorvoEngineInput_IcallFuncs[] = {
        reinterpret_cast<const void*>(&Gyroscope_CUSTOM_INTERNAL_CALL_rotationRate_Internal),
        reinterpret_cast<const void*>(&Gyroscope_CUSTOM_INTERNAL_CALL_rotationRateUnbiased_Internal),
        reinterpret_cast<const void*>(&Gyroscope_CUSTOM_INTERNAL_CALL_gravity_Internal),
        reinterpret_cast<const void*>(&Gyroscope_CUSTOM_INTERNAL_CALL_userAcceleration_Internal),
        reinterpret_cast<const void*>(&Gyroscope_CUSTOM_INTERNAL_CALL_attitude_Internal),
        reinterpret_cast<const void*>(&Gyroscope_CUSTOM_getEnabled_Internal),
        reinterpret_cast<const void*>(&Gyroscope_CUSTOM_setEnabled_Internal),
        reinterpret_cast<const void*>(&Gyroscope_CUSTOM_getUpdateInterval_Internal),
        reinterpret_cast<const void*>(&Gyroscope_CUSTOM_setUpdateInterval_Internal),
        reinterpret_cast<const void*>(&LocationService_Get_Custom_PropIsEnabledByUser),
        reinterpret_cast<const void*>(&LocationService_Get_Custom_PropStatus),
        reinterpret_cast<const void*>(&LocationService_Get_Custom_PropLastData),
        reinterpret_cast<const void*>(&LocationService_CUSTOM_Start),
        reinterpret_cast<const void*>(&LocationService_CUSTOM_Stop),
        reinterpret_cast<const void*>(&Compass_Get_Custom_PropMagneticHeading),
        reinterpret_cast<const void*>(&Compass_Get_Custom_PropTrueHeading),
        reinterpret_cast<const void*>(&Compass_Get_Custom_PropHeadingAccuracy),
        reinterpret_cast<const void*>(&Compass_CUSTOM_INTERNAL_get_rawVector),
        reinterpret_cast<const void*>(&Compass_Get_Custom_PropTimestamp),
        reinterpret_cast<const void*>(&Compass_Get_Custom_PropEnabled),
        reinterpret_cast<const void*>(&Compass_Set_Custom_PropEnabled),
        reinterpret_cast<const void*>(&Input_CUSTOM_mainGyroIndex_Internal),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetKeyInt),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetKeyString),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetKeyUpInt),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetKeyUpString),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetKeyDownInt),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetKeyDownString),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetAxis),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetAxisRaw),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetButton),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropCompensateSensors),
        reinterpret_cast<const void*>(&Input_Set_Custom_PropCompensateSensors),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropIsGyroAvailable),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetButtonDown),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetButtonUp),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetJoystickNames),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetMouseButton),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetMouseButtonDown),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetMouseButtonUp),
        reinterpret_cast<const void*>(&Input_CUSTOM_ResetInputAxes),
        reinterpret_cast<const void*>(&Input_CUSTOM_INTERNAL_get_mousePosition),
        reinterpret_cast<const void*>(&Input_CUSTOM_INTERNAL_get_mouseScrollDelta),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropMousePresent),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropSimulateMouseWithTouches),
        reinterpret_cast<const void*>(&Input_Set_Custom_PropSimulateMouseWithTouches),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropAnyKey),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropAnyKeyDown),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropInputString),
        reinterpret_cast<const void*>(&Input_CUSTOM_INTERNAL_get_acceleration),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetAccelerationEvent),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropAccelerationEventCount),
        reinterpret_cast<const void*>(&Input_CUSTOM_GetTouch),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropTouchCount),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropEatKeyPressOnTextFieldFocus),
        reinterpret_cast<const void*>(&Input_Set_Custom_PropEatKeyPressOnTextFieldFocus),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropTouchPressureSupported),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropStylusTouchSupported),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropMultiTouchEnabled),
        reinterpret_cast<const void*>(&Input_Set_Custom_PropMultiTouchEnabled),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropDeviceOrientation),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropImeCompositionMode),
        reinterpret_cast<const void*>(&Input_Set_Custom_PropImeCompositionMode),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropCompositionString),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropImeIsSelected),
        reinterpret_cast<const void*>(&Input_CUSTOM_INTERNAL_get_compositionCursorPos),
        reinterpret_cast<const void*>(&Input_CUSTOM_INTERNAL_set_compositionCursorPos),
        reinterpret_cast<const void*>(&Input_Get_Custom_PropBackButtonLeavesApp),
        reinterpret_cast<const void*>(&Input_Set_Custom_PropBackButtonLeavesApp),
    };

    static_assert(sizeof(s_NorvoEngineInput_IcallNames) / sizeof(s_NorvoEngineInput_IcallNames[0]) ==
                      sizeof(s_NorvoEngineInput_IcallFuncs) / sizeof(s_NorvoEngineInput_IcallFuncs[0]),
                  "one function per name");
}

void ExportNorvoEngineInputBindings()
{
    for (size_t i = 0; i < sizeof(s_NorvoEngineInput_IcallNames) / sizeof(s_NorvoEngineInput_IcallNames[0]); ++i)
        scripting_add_internal_call(s_NorvoEngineInput_IcallNames[i], s_NorvoEngineInput_IcallFuncs[i]);
}
