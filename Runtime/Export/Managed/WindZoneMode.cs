namespace NorvoEngine
{
    public enum WindZoneMode
    {
        Directional = 0,
        Spherical = 1,
    }
}
