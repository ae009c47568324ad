namespace NorvoEngine
{
    // Stands in for the engine's: extracting the trace logs on the way, as a
    // script's own code may.
    public static class StackTraceUtility
    {
        public static string ExtractStackTrace()
        {
            Probe.LogFromNative("logged while extracting");
            return "Nested:Frame () (at Nested.cs:5)\n";
        }
    }
}
