using System.Runtime.CompilerServices;

namespace NorvoEngine.Audio
{
    // A group of an audio mixer that sources may play into.
    public class AudioMixerGroup : Object
    {
        internal AudioMixerGroup() {}

        public extern AudioMixer audioMixer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
