using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // Flattens and restores the transform hierarchy under an animated game object.
    public class AnimatorUtility
    {
        // Keeps only the named transforms (paths below the game object) besides the renderers.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OptimizeTransformHierarchy(GameObject go, string[] exposedTransforms);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeoptimizeTransformHierarchy(GameObject go);
    }
}
