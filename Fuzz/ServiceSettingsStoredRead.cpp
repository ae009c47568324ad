// Stored ads and connect settings through the streamed readers into live
// settings, then every value scripts read of them.
//   byte 0: bit 0 the byte-swapping reader, bit 1 the connect settings
//           (else the ads settings)
//   the rest: the settings' stored bytes
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/NorvoAds/NorvoAdsSettings.h"
#include "Runtime/NorvoConnect/NorvoConnectSettings.h"

#include <cstring>

namespace
{
    // Every text read is walked to its end, where the sanitizer sees a bad
    // pointer or a missing end; the sink keeps the walk from being dropped.
    volatile size_t gTextBytesWalked = 0;
    void Walk(const char* text)
    {
        gTextBytesWalked = gTextBytesWalked + std::strlen(text);
    }

    void QueryAds(NorvoAdsSettings& settings)
    {
        for (int platform = -1; platform <= 32; ++platform)
            settings.IsPlatformEnabled(platform);
        Walk(settings.GetGameId(NorvoAdsSettings::kIPhonePlatform).c_str());
        Walk(settings.GetGameId(NorvoAdsSettings::kAndroidPlatform).c_str());
        settings.Reset();
    }

    void QueryConnect(NorvoConnectSettings& settings)
    {
        Walk(settings.GetAnalyticsSettings().GetTestEventUrl().c_str());
        Walk(settings.GetAnalyticsSettings().GetTestConfigUrl().c_str());
        settings.GetPurchasingSettings().IsEnabled();
        settings.Reset();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    if (size < 1)
        return 0;
    const bool connect = (data[0] & 2) != 0;
    Object* object = fuzz::ProduceStoredObject(connect ? NorvoConnectSettings::kClassID : NorvoAdsSettings::kClassID, data, size);
    if (object == nullptr)
        return 0;
    if (connect)
        QueryConnect(*static_cast<NorvoConnectSettings*>(object));
    else
        QueryAds(*static_cast<NorvoAdsSettings*>(object));
    DestroySingleObject(object);
    return 0;
}
