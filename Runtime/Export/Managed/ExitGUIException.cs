using System;

namespace NorvoEngine
{
    // Thrown by GUI code to leave the current OnGUI call at once; the engine
    // ends the GUI cleanly and logs nothing.
    public sealed class ExitGUIException : Exception
    {
    }
}
