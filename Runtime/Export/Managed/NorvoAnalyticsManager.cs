using System.Runtime.CompilerServices;

namespace NorvoEngine.Analytics
{
    // What the device tells analytics about itself.
    public static class NorvoAnalyticsManager
    {
        // Empty: the player has no advertising identifier.
        public static extern string norvoAdsId { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool norvoAdsTrackingEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string deviceUniqueIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
