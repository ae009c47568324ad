namespace NorvoEngine.Rendering
{
    // The built-in deferred paths whose shader the graphics settings choose.
    public enum BuiltinShaderType
    {
        DeferredShading = 0,
        DeferredReflections = 1,
        LegacyDeferredLighting = 2,
    }
}
