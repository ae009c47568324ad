using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // Calls each listener method (handles kept in an array behind a
    // collector handle) on the target; a throwing one does not stop the rest.
    internal sealed class WeakListenerBindings
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InvokeCallbacks(object inst, int gchandle, object[] parameters);
    }
}
