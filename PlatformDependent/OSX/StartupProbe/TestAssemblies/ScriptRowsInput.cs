using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // Logs, each frame, what a game's controls read: the fire button by its
    // axis, the arrows by key code and name, the horizontal axis raw, the
    // first mouse button, the wheel and the typed text.
    public class InputWatcher : MonoBehaviour
    {
        public static List<string> Log = new List<string>();
        public static bool ResetNextFrame;
        int m_Frame;

        static string Flags(params bool[] flags)
        {
            string text = "";
            foreach (bool flag in flags)
                text += flag ? "1" : "0";
            return text;
        }

        void Update()
        {
            ++m_Frame;
            if (ResetNextFrame)
            {
                ResetNextFrame = false;
                Input.ResetInputAxes();
                Log.Add("reset");
            }
            Log.Add("f" + m_Frame + ":fire" + Flags(Input.GetButtonDown("Fire1"), Input.GetButton("Fire1"), Input.GetButtonUp("Fire1")) +
                    " right" + Flags(Input.GetKeyDown(KeyCode.RightArrow), Input.GetKey(KeyCode.RightArrow), Input.GetKeyUp(KeyCode.RightArrow)) +
                    Flags(Input.GetKeyDown("right"), Input.GetKey("right"), Input.GetKeyUp("right")) +
                    Flags(Input.GetKeyDown((int)KeyCode.RightArrow), Input.GetKey((int)KeyCode.RightArrow), Input.GetKeyUp((int)KeyCode.RightArrow)) +
                    " raw" + Text.Of(Input.GetAxisRaw("Horizontal")) +
                    " mouse" + Flags(Input.GetMouseButtonDown(0), Input.GetMouseButton(0), Input.GetMouseButtonUp(0)) +
                    " any" + Flags(Input.anyKeyDown, Input.anyKey) +
                    " wheel" + Text.Of(Input.mouseScrollDelta) +
                    " text\"" + Input.inputString + "\"");
        }
    }

    // The input rows: keys, buttons and axes through the player's frames,
    // and the sensors, touches and text input this player answers with
    // neutral values.
    public static class Inputs
    {
        static GameObject s_Watcher;

        public static string Clear()
        {
            if (s_Watcher != null)
                Object.DestroyImmediate(s_Watcher);
            InputWatcher.Log.Clear();
            InputWatcher.ResetNextFrame = false;
            return "ok";
        }

        public static string BuildWatcher()
        {
            s_Watcher = new GameObject("InputWatcher");
            s_Watcher.AddComponent<InputWatcher>();
            return "ok";
        }

        public static string ResetInTheNextFrame()
        {
            InputWatcher.ResetNextFrame = true;
            return "ok";
        }

        public static string Watched()
        {
            string log = string.Join(" | ", InputWatcher.Log.ToArray());
            InputWatcher.Log.Clear();
            return log;
        }

        public static string KeysOutsideTheirRange()
        {
            RowTable t = new RowTable();
            t.Expect("GetKey(0)", Input.GetKey(0), false);
            t.Expect("GetKeyDown(0)", Input.GetKeyDown(0), false);
            t.Expect("GetKeyUp(0)", Input.GetKeyUp(0), false);
            t.Expect("GetKey(569)", Input.GetKey(569), false);
            t.Throws("GetKey(570)", delegate { Input.GetKey(570); }, typeof(ArgumentException), "Invalid KeyCode enum.");
            t.Throws("GetKeyDown(-1)", delegate { Input.GetKeyDown(-1); }, typeof(ArgumentException), "Invalid KeyCode enum.");
            t.Throws("GetKeyUp(600)", delegate { Input.GetKeyUp(600); }, typeof(ArgumentException), "Invalid KeyCode enum.");
            t.Throws("GetKey(\"no such key\")", delegate { Input.GetKey("no such key"); }, typeof(ArgumentException),
                     "Input Key named: no such key is unknown");
            t.Throws("GetKeyDown(\"nokey\")", delegate { Input.GetKeyDown("nokey"); }, typeof(ArgumentException),
                     "Input Key named: nokey is unknown");
            t.Throws("GetKeyUp(\"nokey\")", delegate { Input.GetKeyUp("nokey"); }, typeof(ArgumentException),
                     "Input Key named: nokey is unknown");
            t.Throws("GetMouseButton(7)", delegate { Input.GetMouseButton(7); }, typeof(ArgumentException),
                     "Invalid mouse button index.");
            t.Throws("GetMouseButtonDown(-1)", delegate { Input.GetMouseButtonDown(-1); }, typeof(ArgumentException),
                     "Invalid mouse button index.");
            t.Throws("GetMouseButtonUp(9)", delegate { Input.GetMouseButtonUp(9); }, typeof(ArgumentException),
                     "Invalid mouse button index.");
            t.Expect("GetAxis of no axis", Input.GetAxis("No Such Axis"), 0.0f);
            t.Expect("GetAxisRaw of no axis", Input.GetAxisRaw("No Such Axis"), 0.0f);
            t.Expect("GetButton of no button", Input.GetButton("No Such Button"), false);
            t.Expect("GetButtonDown of no button", Input.GetButtonDown("No Such Button"), false);
            t.Expect("GetButtonUp of no button", Input.GetButtonUp("No Such Button"), false);
            return t.Result();
        }

        public static string DevicesThisPlayerLacks()
        {
            RowTable t = new RowTable();
            t.Expect("GetJoystickNames in batch mode", Input.GetJoystickNames(), new string[0]);
            Gyroscope gyro = Input.gyro;
            t.Expect("isGyroAvailable", Input.isGyroAvailable, false);
            t.Expect("gyro.rotationRate", gyro.rotationRate, Vector3.zero);
            t.Expect("gyro.rotationRateUnbiased", gyro.rotationRateUnbiased, Vector3.zero);
            t.Expect("gyro.gravity", gyro.gravity, Vector3.zero);
            t.Expect("gyro.userAcceleration", gyro.userAcceleration, Vector3.zero);
            t.Expect("gyro.attitude", gyro.attitude, Quaternion.identity);
            gyro.enabled = true;
            t.Expect("gyro.enabled", gyro.enabled, false);
            gyro.updateInterval = 0.5f;
            t.Expect("gyro.updateInterval", gyro.updateInterval, 0.0f);
            Compass compass = Input.compass;
            t.Expect("compass.magneticHeading", compass.magneticHeading, 0.0f);
            t.Expect("compass.trueHeading", compass.trueHeading, 0.0f);
            t.Expect("compass.headingAccuracy", compass.headingAccuracy, 0.0f);
            t.Expect("compass.rawVector", compass.rawVector, Vector3.zero);
            t.Expect("compass.timestamp", compass.timestamp, 0.0);
            compass.enabled = true;
            t.Expect("compass.enabled", compass.enabled, false);
            LocationService location = Input.location;
            t.Expect("location.isEnabledByUser", location.isEnabledByUser, true);
            location.Start();
            t.Expect("location.status after Start", location.status, LocationServiceStatus.Stopped);
            LocationInfo last = location.lastData;
            t.Expect("location.lastData", last.latitude + last.longitude + last.altitude + (float)last.timestamp, 0.0f);
            location.Stop();
            t.Expect("acceleration", Input.acceleration, Vector3.zero);
            t.Expect("accelerationEventCount", Input.accelerationEventCount, 0);
            t.Throws("GetAccelerationEvent(0)", delegate { Input.GetAccelerationEvent(0); }, typeof(ArgumentException),
                     "Index out of bounds.");
            t.Expect("touchCount", Input.touchCount, 0);
            t.Throws("GetTouch(0)", delegate { Input.GetTouch(0); }, typeof(ArgumentException), "Index out of bounds.");
            t.Expect("touchPressureSupported", Input.touchPressureSupported, false);
            t.Expect("stylusTouchSupported", Input.stylusTouchSupported, false);
            Input.multiTouchEnabled = true;
            t.Expect("multiTouchEnabled", Input.multiTouchEnabled, false);
            Input.compensateSensors = true;
            t.Expect("compensateSensors", Input.compensateSensors, false);
            Input.backButtonLeavesApp = true;
            t.Expect("backButtonLeavesApp", Input.backButtonLeavesApp, false);
            t.Expect("deviceOrientation", Input.deviceOrientation, DeviceOrientation.Unknown);
            t.Expect("mousePresent", Input.mousePresent, true);
            bool simulate = Input.simulateMouseWithTouches;
            Input.simulateMouseWithTouches = false;
            t.Expect("simulateMouseWithTouches stored", Input.simulateMouseWithTouches, false);
            Input.simulateMouseWithTouches = simulate;
            return t.Result();
        }

        public static string TextInput()
        {
            RowTable t = new RowTable();
            IMECompositionMode mode = Input.imeCompositionMode;
            Input.imeCompositionMode = (IMECompositionMode)7;
            t.Expect("imeCompositionMode stored unchecked", (int)Input.imeCompositionMode, 7);
            Input.imeCompositionMode = mode;
            t.Expect("compositionString", Input.compositionString, "");
            t.Expect("imeIsSelected", Input.imeIsSelected, false);
            Vector2 cursor = Input.compositionCursorPos;
            Input.compositionCursorPos = new Vector2(12, 34);
            t.Expect("compositionCursorPos stored", Input.compositionCursorPos, new Vector2(12, 34));
            Input.compositionCursorPos = cursor;
            bool eat = Input.eatKeyPressOnTextFieldFocus;
            t.Expect("eatKeyPressOnTextFieldFocus initially", eat, true);
            Input.eatKeyPressOnTextFieldFocus = false;
            t.Expect("eatKeyPressOnTextFieldFocus stored", Input.eatKeyPressOnTextFieldFocus, false);
            Input.eatKeyPressOnTextFieldFocus = eat;
            return t.Result();
        }
    }
}
