// Seeds of the stored ads and connect settings reader: fresh settings of
// each (also read swapped), and settings with every value set.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/NorvoAds/NorvoAdsSettings.h"
#include "Runtime/NorvoConnect/NorvoConnectSettings.h"

namespace
{
    // Control bit 1 picks the connect settings.
    const std::uint8_t kConnect = 2;

    template<class Settings>
    Settings& Produce()
    {
        return *static_cast<Settings*>(Object::Produce(Settings::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    }
}

void WriteServiceSettingsSeeds(SeedSet& seeds)
{
    NorvoAdsSettings& ads = Produce<NorvoAdsSettings>();
    SeedBytes fresh = StoredObjectSeed(0, ads);
    seeds.AddValid("ads-default", fresh);
    fresh[0] = 1;
    seeds.AddHostile("ads-native-bytes-read-swapped", fresh);
    ads.SetEnabled(true);
    ads.SetTestMode(true);
    ads.SetPlatformEnabled(NorvoAdsSettings::kAndroidPlatform, false);
    ads.SetGameId(NorvoAdsSettings::kIPhonePlatform, "1234567");
    ads.SetGameId(NorvoAdsSettings::kAndroidPlatform, "7654321");
    seeds.AddValid("ads-every-value", StoredObjectSeed(0, ads));
    DestroySingleObject(&ads);

    NorvoConnectSettings& connect = Produce<NorvoConnectSettings>();
    fresh = StoredObjectSeed(kConnect, connect);
    seeds.AddValid("connect-default", fresh);
    fresh[0] = kConnect | 1;
    seeds.AddHostile("connect-native-bytes-read-swapped", fresh);
    connect.GetPurchasingSettings().SetEnabled(true);
    connect.GetAnalyticsSettings().SetEnabled(true);
    connect.GetAnalyticsSettings().SetTestEventUrl("http://127.0.0.1/events");
    connect.GetAnalyticsSettings().SetTestConfigUrl("http://127.0.0.1/config");
    seeds.AddValid("connect-every-value", StoredObjectSeed(kConnect, connect));
    DestroySingleObject(&connect);
}
