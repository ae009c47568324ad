using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // The engine side of the collision-event extensions.
    internal sealed class ParticleSystemExtensionsImpl
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetSafeCollisionEventSize(ParticleSystem system);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetCollisionEvents(ParticleSystem system, GameObject gameObject, ParticleCollisionEvent[] collisionEvents);
    }
}
