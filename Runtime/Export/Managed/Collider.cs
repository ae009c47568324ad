using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // The base of every 3D collider.
    public class Collider : Component
    {
        public extern Rigidbody attachedRigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
