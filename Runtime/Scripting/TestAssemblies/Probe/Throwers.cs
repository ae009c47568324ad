using System;
using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // Throws at fixed script locations: the log takes file and line from the trace.
    public static class Throwers
    {
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static void ForwardSlashes()
        {
#line 42 "Assets/Scripts/Player.cs"
            throw new InvalidOperationException("thrown by the player");
#line default
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        public static void Backslashes()
        {
#line 42 "Assets\Scripts\Player.cs"
            throw new InvalidOperationException("thrown by the player");
#line default
        }
    }
}
