namespace NorvoEngine
{
    // Which clock advances an animator.
    public enum AnimatorUpdateMode
    {
        Normal = 0,
        AnimatePhysics = 1,
        UnscaledTime = 2
    }
}
