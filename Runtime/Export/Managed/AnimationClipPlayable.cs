using System.Runtime.CompilerServices;

namespace NorvoEngine.Experimental.Director
{
    // Plays one clip at its own speed.
    public sealed class AnimationClipPlayable : AnimationPlayable
    {
        public AnimationClipPlayable(AnimationClip clip) : base(false) { InstantiateEnginePlayable(clip); }

        public extern AnimationClip clip
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float speed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InstantiateEnginePlayable(AnimationClip clip);
    }
}
