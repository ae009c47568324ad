namespace NorvoEngine
{
    // A controller's clip and the clip an override controller plays instead.
    public sealed class AnimationClipPair
    {
        public AnimationClip originalClip;
        public AnimationClip overrideClip;
    }
}
