using System.Runtime.CompilerServices;

namespace NorvoEngine.Experimental.Director
{
    // A behaviour that plays one playable graph.
    public class DirectorPlayer : Behaviour
    {
        public void Play(Playable playable, object customData) { PlayInternal(playable, customData); }
        public void Play(Playable playable) { PlayInternal(playable, null); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void PlayInternal(Playable playable, object customData);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Stop();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTime(double time);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern double GetTime();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTimeUpdateMode(DirectorUpdateMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern DirectorUpdateMode GetTimeUpdateMode();
    }
}
