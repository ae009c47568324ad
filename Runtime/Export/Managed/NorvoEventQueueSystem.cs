using System;
using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // There is no global event queue in this player.
    public sealed class NorvoEventQueueSystem
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern IntPtr GetGlobalEventQueue();
    }
}
