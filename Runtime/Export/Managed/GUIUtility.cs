using System;
using System.Reflection;

namespace NorvoEngine
{
    // The scripts' side of the bracket the engine puts around every OnGUI call.
    public class GUIUtility
    {
        internal static int s_SkinMode;
        internal static int s_OriginalID;

        internal static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
        {
            s_SkinMode = skinMode;
            s_OriginalID = instanceID;
        }

        internal static void EndGUI(int layoutType)
        {
        }

        // True when the exception was a deliberate exit from the GUI.
        internal static bool EndGUIFromException(Exception exception)
        {
            while (exception is TargetInvocationException && exception.InnerException != null)
                exception = exception.InnerException;
            return exception is ExitGUIException;
        }
    }
}
