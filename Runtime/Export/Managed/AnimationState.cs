namespace NorvoEngine
{
    // A clip playing on a legacy Animation component; members come with the
    // legacy animation component.
    public sealed class AnimationState : TrackedReference
    {
    }
}
