using System.Runtime.CompilerServices;

namespace NorvoEngine.Advertisements
{
    // The bridge to an ads service; the player has none, so nothing shows.
    public static class NorvoAdsInternal
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterNative();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Init(string gameId, bool testMode, bool debugMode, string norvoVersion);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool Show(string zoneId, string rewardItemKey, string options);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CanShowAds(string zoneId);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetLogLevel(int logLevel);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetCampaignDataURL(string url);
    }
}
