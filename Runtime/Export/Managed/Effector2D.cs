using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // The base of the 2D effectors: the collider mask that can replace the
    // layer matrix for the effector's colliders.
    public class Effector2D : Behaviour
    {
        public extern bool useColliderMask { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int colliderMask { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        internal extern bool requiresCollider { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal extern bool designedForTrigger { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal extern bool designedForNonTrigger { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
