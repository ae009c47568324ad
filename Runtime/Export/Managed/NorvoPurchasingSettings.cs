using System.Runtime.CompilerServices;

namespace NorvoEngine.Connect
{
    // The game's in-app purchasing settings; changes last for the run.
    public static class NorvoPurchasingSettings
    {
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool testMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
