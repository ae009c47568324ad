using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // A filter on its game object's source or listener; setters push unclamped.
    public sealed class AudioDistortionFilter : Behaviour
    {
        public extern float distortionLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
