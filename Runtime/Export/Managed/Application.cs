namespace NorvoEngine
{
    public sealed class Application
    {
        public delegate void LogCallback(string condition, string stackTrace, int type);

        static LogCallback s_LogCallbackHandler;

        internal static void SetLogCallbackForTesting(LogCallback handler) { s_LogCallbackHandler = handler; }

        // The engine hands every log message to the script's handler.
        static void CallLogCallback(string logString, string stackTrace, int type, bool invokedOnMainThread)
        {
            if (invokedOnMainThread && s_LogCallbackHandler != null)
                s_LogCallbackHandler(logString, stackTrace, type);
        }
    }
}
