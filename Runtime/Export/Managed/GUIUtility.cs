using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // The scripts' side of the bracket the engine puts around every OnGUI call,
    // and control IDs, focus and the mouse of the current display's GUI state.
    public class GUIUtility
    {
        // focus: 1 (and values above 2) can take keyboard focus, 0 and 2 not.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetControlID(int hint, int focus);

        public static int GetControlID(int hint, int focus, Rect position)
        {
            return INTERNAL_CALL_Internal_GetNextControlID2(hint, focus, ref position);
        }

        static readonly int s_PlainHint = "GUIUtility.GetControlID".GetHashCode();

        public static int GetControlID(FocusType focus) { return GetControlID(s_PlainHint, (int)focus); }
        public static int GetControlID(int hint, FocusType focus) { return GetControlID(hint, (int)focus); }
        public static int GetControlID(FocusType focus, Rect position) { return GetControlID(s_PlainHint, (int)focus, position); }
        public static int GetControlID(int hint, FocusType focus, Rect position) { return GetControlID(hint, (int)focus, position); }
        public static int GetControlID(GUIContent contents, FocusType focus)
        {
            return GetControlID(contents != null && contents.text != null ? contents.text.GetHashCode() : s_PlainHint, (int)focus);
        }
        public static int GetControlID(GUIContent contents, FocusType focus, Rect position)
        {
            return GetControlID(contents != null && contents.text != null ? contents.text.GetHashCode() : s_PlainHint, (int)focus, position);
        }

        // What a control keeps from one event to the next beside its ID: one
        // object of the asked type per control, made on first use.
        static readonly Dictionary<int, object> s_StateObjects = new Dictionary<int, object>();

        public static object GetStateObject(Type type, int controlID)
        {
            object state;
            if (!s_StateObjects.TryGetValue(controlID, out state) || state == null || state.GetType() != type)
            {
                state = Activator.CreateInstance(type);
                s_StateObjects[controlID] = state;
            }
            return state;
        }

        public static object QueryStateObject(Type type, int controlID)
        {
            object state;
            return s_StateObjects.TryGetValue(controlID, out state) && state != null && state.GetType() == type ? state : null;
        }

        // Between the screen (the GUI's absolute space, top left origin) and
        // the current clip's space.
        public static Vector2 GUIToScreenPoint(Vector2 guiPoint) { return GUIClip.Unclip(guiPoint); }
        public static Vector2 ScreenToGUIPoint(Vector2 screenPoint) { return GUIClip.Clip(screenPoint); }

        internal static Rect GUIToScreenRect(Rect guiRect)
        {
            Vector2 corner = GUIToScreenPoint(new Vector2(guiRect.x, guiRect.y));
            return new Rect(corner.x, corner.y, guiRect.width, guiRect.height);
        }

        // Turns the whole GUI drawn after it about a point of the current space.
        public static void RotateAroundPivot(float angle, Vector2 pivotPoint)
        {
            Matrix4x4 matrix = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector2 point = GUIClip.Unclip(pivotPoint);
            Matrix4x4 turn = Matrix4x4.TRS(point, Quaternion.Euler(0, 0, angle), Vector3.one) *
                             Matrix4x4.TRS(-point, Quaternion.identity, Vector3.one);
            GUI.matrix = turn * matrix;
        }

        public static void ScaleAroundPivot(Vector2 scale, Vector2 pivotPoint)
        {
            Matrix4x4 matrix = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector2 point = GUIClip.Unclip(pivotPoint);
            Matrix4x4 grow = Matrix4x4.TRS(point, Quaternion.identity, new Vector3(scale.x, scale.y, 1)) *
                             Matrix4x4.TRS(-point, Quaternion.identity, Vector3.one);
            GUI.matrix = grow * matrix;
        }

        // The GUI calls only work inside an OnGUI (or a window function).
        internal static void CheckOnGUI()
        {
            if (Internal_GetGUIDepth() <= 0)
                throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        }

        // The built-in skin, asked of the engine once (and again once a skin
        // it gave was destroyed): a player without one does not look it up
        // at every OnGUI.
        internal static GUISkin GetDefaultSkin()
        {
            if (!s_DefaultSkinLooked || ((object)s_DefaultSkin != null && s_DefaultSkin == null))
            {
                s_DefaultSkin = Internal_GetDefaultSkin(s_SkinMode);
                s_DefaultSkinLooked = true;
            }
            return s_DefaultSkin;
        }

        static GUISkin s_DefaultSkin;
        static bool s_DefaultSkinLooked;

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetNextControlID2(int hint, int focus, ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetPermanentControlID();

        public static float pixelsPerPoint { get { return Internal_GetPixelsPerPoint(); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetPixelsPerPoint();

        public static int hotControl
        {
            get { return Internal_GetHotControl(); }
            set { Internal_SetHotControl(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetHotControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetHotControl(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void UpdateUndoName();

        public static extern int keyboardControl
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDidGUIWindowsEatLastEvent(bool value);

        public static extern string systemCopyBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern GUISkin Internal_GetDefaultSkin(int skinMode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Object Internal_GetBuiltinSkin(int skin);

        public static void ExitGUI()
        {
            Internal_ExitGUI();
            throw new ExitGUIException();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ExitGUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int Internal_GetGUIDepth();

        internal static extern bool mouseUsed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool hasModalWindow
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        internal static extern bool textFieldInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        internal static int s_SkinMode;
        internal static int s_OriginalID;

        // Called by the engine before each OnGUI: the default skin, fresh
        // colours' companions, and the caller's layout, begun anew on a
        // layout event and replayed on the others.
        internal static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
        {
            s_SkinMode = skinMode;
            s_OriginalID = instanceID;
            GUI.DoSetSkin(null);
            GUI.ClearScrollViews();
            if (useGUILayout != 0)
            {
                GUILayoutUtility.SelectIDList(instanceID, false);
                GUILayoutUtility.Begin(instanceID);
            }
        }

        // Called by the engine after each OnGUI that returned: a layout event
        // lays the caller's controls out, and the shared contents let go of
        // what the script gave them.
        internal static void EndGUI(int layoutType)
        {
            try
            {
                if (Event.current != null && Event.current.type == EventType.Layout)
                {
                    if (layoutType == 1)
                        GUILayoutUtility.Layout();
                }
                GUIContent.ClearStaticCache();
            }
            finally
            {
                GUILayoutUtility.current = null;
            }
        }

        // True when the exception was a deliberate exit from the GUI.
        internal static bool EndGUIFromException(Exception exception)
        {
            GUILayoutUtility.current = null;
            GUI.ClearScrollViews();
            GUIContent.ClearStaticCache();
            while (exception is TargetInvocationException && exception.InnerException != null)
                exception = exception.InnerException;
            return exception is ExitGUIException;
        }
    }
}
