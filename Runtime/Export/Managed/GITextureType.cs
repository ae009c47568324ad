namespace NorvoEngineInternal
{
    // The GI textures the debug overlay can show.
    public enum GITextureType
    {
        Charting = 0,
        Albedo = 1,
        Emissive = 2,
        Irradiance = 3,
        Directionality = 4,
        Baked = 5,
        BakedDirectional = 6,
        InputWorkspace = 7,
        BakedShadowMask = 8,
        BakedAlbedo = 9,
        BakedEmissive = 10,
        BakedCharting = 11,
        BakedTexelValidity = 12,
        BakedUVOverlap = 13,
        BakedLightmapCulling = 14
    }
}
