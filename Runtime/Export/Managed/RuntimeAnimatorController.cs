using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // The controller asset an animator runs.
    public class RuntimeAnimatorController : Object
    {
        // Every clip the controller plays; an override controller answers
        // with its replacements in place of the originals.
        public extern AnimationClip[] animationClips { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
