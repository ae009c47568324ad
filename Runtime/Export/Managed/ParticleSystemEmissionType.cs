namespace NorvoEngine
{
    public enum ParticleSystemEmissionType
    {
        Time = 0,
        Distance = 1
    }
}
