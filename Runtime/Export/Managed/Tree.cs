using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // A tree placed as its own game object. Its editor data never reaches
    // the player: data reads null and setting it does nothing.
    public sealed class Tree : Component
    {
        public extern ScriptableObject data
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public extern bool hasSpeedTreeWind
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
