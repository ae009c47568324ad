namespace NorvoEngine
{
    // Mouse messages to scripts; the engine calls these each frame. Without
    // a camera module there is nothing under the mouse.
    internal class SendMouseEvents
    {
        static bool s_MouseUsed;

        static void SetMouseMoved() { s_MouseUsed = true; }

        static void DoSendMouseEvents(int skipRTCameras) { s_MouseUsed = false; }

        internal static bool MouseUsedForTesting() { return s_MouseUsed; }
    }
}
