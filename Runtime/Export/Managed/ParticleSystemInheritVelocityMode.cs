namespace NorvoEngine
{
    public enum ParticleSystemInheritVelocityMode
    {
        Initial = 0,
        Current = 1
    }
}
