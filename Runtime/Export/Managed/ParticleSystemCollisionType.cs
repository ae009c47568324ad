namespace NorvoEngine
{
    public enum ParticleSystemCollisionType
    {
        Planes = 0,
        World = 1
    }
}
