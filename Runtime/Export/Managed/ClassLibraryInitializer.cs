namespace NorvoEngine
{
    // Run once after the engine assembly loads.
    internal static class ClassLibraryInitializer
    {
        static void Init()
        {
        }
    }
}
