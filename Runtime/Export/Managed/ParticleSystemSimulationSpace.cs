namespace NorvoEngine
{
    public enum ParticleSystemSimulationSpace
    {
        Local = 0,
        World = 1
    }
}
