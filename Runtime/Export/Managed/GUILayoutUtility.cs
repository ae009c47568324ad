using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // What the automatic layout asks of GUI windows.
    public class GUILayoutUtility
    {
        internal static Rect Internal_GetWindowRect(int windowID)
        {
            Rect result;
            INTERNAL_CALL_Internal_GetWindowRect(windowID, out result);
            return result;
        }

        internal static void Internal_MoveWindow(int windowID, Rect rect) { INTERNAL_CALL_Internal_MoveWindow(windowID, ref rect); }

        internal static Rect GetWindowsBounds()
        {
            Rect result;
            INTERNAL_CALL_GetWindowsBounds(out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetWindowRect(int windowID, out Rect result);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect rect);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetWindowsBounds(out Rect result);
    }
}
