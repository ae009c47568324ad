namespace NorvoEngine
{
    // Run once after the engine assembly loads.
    internal static class ClassLibraryInitializer
    {
        // How often the engine ran it in this process.
        static int s_InitCount;

        static void Init()
        {
            s_InitCount++;
        }
    }
}
