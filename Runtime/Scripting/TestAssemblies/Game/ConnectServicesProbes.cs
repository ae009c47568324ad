using System;
using System.Threading;
using NorvoEngine;
using NorvoEngine.Advertisements;
using NorvoEngine.Analytics;
using NorvoEngine.Connect;
using static ProbeCall;

// Scenarios over the ads, connect and analytics settings calls; each returns
// what it saw, an exception as "Type: message".
public static class ConnectServicesProbe
{
    static string B(bool value)
    {
        return value ? "1" : "0";
    }

    static string Quoted(string text)
    {
        return text == null ? "null" : "'" + text + "'";
    }

    // The platforms 0 to 31 that are off, or "all".
    static string PlatformsOff()
    {
        string off = "";
        for (int platform = 0; platform < 32; ++platform)
            if (!NorvoAdsManager.IsPlatformEnabled((RuntimePlatform)platform))
                off += (off.Length == 0 ? "" : ",") + platform;
        return off.Length == 0 ? "all" : "off " + off;
    }

    // "enabled start test | platforms | iOS id Android id"
    public static string Ads()
    {
        return B(NorvoAdsManager.enabled) + B(NorvoAdsManager.initializeOnStartup) + B(NorvoAdsManager.testMode) + " " +
               PlatformsOff() + " " + Quoted(NorvoAdsManager.GetGameId(RuntimePlatform.IPhonePlayer)) + " " +
               Quoted(NorvoAdsManager.GetGameId(RuntimePlatform.Android));
    }

    public static string AdsSetFlags(bool enabled, bool initializeOnStartup, bool testMode)
    {
        NorvoAdsManager.enabled = enabled;
        NorvoAdsManager.initializeOnStartup = initializeOnStartup;
        NorvoAdsManager.testMode = testMode;
        return Ads();
    }

    public static string AdsSetPlatform(int platform, bool value)
    {
        NorvoAdsManager.SetPlatformEnabled((RuntimePlatform)platform, value);
        return PlatformsOff() + " " + B(NorvoAdsManager.IsPlatformEnabled((RuntimePlatform)platform));
    }

    public static string AdsGameId(int platform)
    {
        return Quoted(NorvoAdsManager.GetGameId((RuntimePlatform)platform));
    }

    public static string AdsSetGameId(int platform, string id)
    {
        NorvoAdsManager.SetGameId((RuntimePlatform)platform, id);
        return Ads();
    }

    // Every bridge call; only the two answers show.
    public static string AdsBridge()
    {
        NorvoAdsInternal.RegisterNative();
        NorvoAdsInternal.Init("game", true, false, "1.0");
        NorvoAdsInternal.SetLogLevel(3);
        NorvoAdsInternal.SetCampaignDataURL("http://127.0.0.1/campaign");
        return B(NorvoAdsInternal.Show("zone", "reward", "")) + B(NorvoAdsInternal.CanShowAds("zone"));
    }

    // "purchasing enabled test | analytics enabled start test | event url | config url"
    public static string Connect()
    {
        return B(NorvoPurchasingSettings.enabled) + B(NorvoPurchasingSettings.testMode) + " " + B(NorvoAnalyticsSettings.enabled) +
               B(NorvoAnalyticsSettings.initializeOnStartup) + B(NorvoAnalyticsSettings.testMode) + " " +
               Quoted(NorvoAnalyticsSettings.testEventUrl) + " " + Quoted(NorvoAnalyticsSettings.testConfigUrl);
    }

    public static string ConnectSetAll(bool value, string eventUrl, string configUrl)
    {
        NorvoPurchasingSettings.enabled = value;
        NorvoPurchasingSettings.testMode = value;
        NorvoAnalyticsSettings.enabled = value;
        NorvoAnalyticsSettings.initializeOnStartup = !value;
        NorvoAnalyticsSettings.testMode = value;
        NorvoAnalyticsSettings.testEventUrl = eventUrl;
        NorvoAnalyticsSettings.testConfigUrl = configUrl;
        return Connect();
    }

    // "ads id | tracking | device id"
    public static string AnalyticsManager()
    {
        return Quoted(NorvoAnalyticsManager.norvoAdsId) + " " + B(NorvoAnalyticsManager.norvoAdsTrackingEnabled) + " " +
               Quoted(NorvoAnalyticsManager.deviceUniqueIdentifier);
    }

    static string OnOtherThread(Func<string> body) { return ProbeThread.Run(body); }

    // The named call made on another thread.
    public static string OffMainThread(string call)
    {
        switch (call)
        {
            case "adsEnabled": return OnOtherThread(() => B(NorvoAdsManager.enabled));
            case "testMode": return OnOtherThread(() => B(NorvoAdsManager.testMode));
            case "GetGameId": return OnOtherThread(() => NorvoAdsManager.GetGameId(RuntimePlatform.Android));
            case "Show": return OnOtherThread(() => B(NorvoAdsInternal.Show("zone", "reward", "")));
            case "CanShowAds": return OnOtherThread(() => B(NorvoAdsInternal.CanShowAds("zone")));
            case "connect": return OnOtherThread(() => Connect());
            case "norvoAdsId": return OnOtherThread(() => Quoted(NorvoAnalyticsManager.norvoAdsId));
            case "tracking": return OnOtherThread(() => B(NorvoAnalyticsManager.norvoAdsTrackingEnabled));
            case "deviceId": return OnOtherThread(() => NorvoAnalyticsManager.deviceUniqueIdentifier);
        }
        return "unknown call " + call;
    }
}
