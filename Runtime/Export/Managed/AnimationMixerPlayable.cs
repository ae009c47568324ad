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
            ClearInputs();
            if (clips == null)
                return true;
            bool connected = true;
            foreach (AnimationClip clip in clips)
                connected &= AddInput(new AnimationClipPlayable(clip)) >= 0;
            return connected;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InstantiateEnginePlayable();
    }
}
