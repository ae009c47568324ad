namespace NorvoEngine
{
    // What an animator skips while none of its renderers is visible.
    public enum AnimatorCullingMode
    {
        AlwaysAnimate = 0,
        CullUpdateTransforms = 1,
        CullCompletely = 2
    }
}
