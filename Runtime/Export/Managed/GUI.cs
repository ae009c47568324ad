namespace NorvoEngine
{
    // The immediate-mode GUI's script entry.
    public class GUI
    {
        public delegate void WindowFunction(int id);

        // The window code calls this to run one window's function.
        internal static void CallWindowDelegate(WindowFunction func, int id, GUISkin skin, int forceRect, float width,
                                                float height, GUIStyle style)
        {
            if (func != null)
                func(id);
        }
    }
}
