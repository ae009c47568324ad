namespace NorvoEngineInternal
{
    // The GI textures the debug overlay can show (0 shows nothing here).
    public enum GITextureType
    {
        Charting = 0,
        Albedo = 1,
        Emissive = 2,
        Irradiance = 3,
        Directionality = 4,
        Baked = 5,
        BakedDirectional = 6,
        InputWorkspace = 7
    }
}
