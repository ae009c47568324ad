namespace NorvoEngine
{
    // The collision events a system recorded in its last update.
    public static class ParticlePhysicsExtensions
    {
        public static int GetSafeCollisionEventSize(this ParticleSystem system)
        {
            return ParticleSystemExtensionsImpl.GetSafeCollisionEventSize(system);
        }

        public static int GetCollisionEvents(this ParticleSystem system, GameObject gameObject, ParticleCollisionEvent[] collisionEvents)
        {
            return ParticleSystemExtensionsImpl.GetCollisionEvents(system, gameObject, collisionEvents);
        }
    }
}
