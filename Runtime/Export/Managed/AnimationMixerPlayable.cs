using System.Runtime.CompilerServices;

namespace NorvoEngine.Experimental.Director
{
    // Blends its inputs by their input weights.
    public class AnimationMixerPlayable : AnimationPlayable
    {
        public AnimationMixerPlayable() : base(false) { InstantiateEnginePlayable(); }

        // One clip playable per clip, connected in order.
        public bool SetInputs(AnimationClip[] clips)
        {
            if (clips == null)
                return SetInputs((Playable[])null);
            Playable[] sources = new Playable[clips.Length];
            for (int i = 0; i < clips.Length; ++i)
                sources[i] = new AnimationClipPlayable(clips[i]);
            return SetInputs(sources);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InstantiateEnginePlayable();
    }
}
