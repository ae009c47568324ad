#pragma once
// Location and compass, as handheld games ask for them. This desktop player
// has neither: every query answers "nothing available" and every command
// does nothing, so such games run unchanged.
#include "Runtime/Math/Vector3.h"

struct LocationInfo
{
    double timestamp = 0.0;
    float latitude = 0.0f;
    float longitude = 0.0f;
    float altitude = 0.0f;
    float horizontalAccuracy = 0.0f;
    float verticalAccuracy = 0.0f;
};

struct HeadingInfo
{
    float magneticHeading = 0.0f;
    float trueHeading = 0.0f;
    float headingAccuracy = 0.0f;
    Vector3f raw = Vector3f::zero;
    double timestamp = 0.0;
};

class LocationService
{
public:
    enum LocationServiceStatus
    {
        kServiceStopped = 0
    };

    static LocationInfo GetLastLocation() { return LocationInfo(); }
    static int GetLocationStatus() { return kServiceStopped; }
    static bool IsServiceEnabledByUser() { return true; }
    static void StartUpdatingLocation() {}
    static void StopUpdatingLocation() {}
    static void SetDesiredAccuracy(float) {}
    static void SetDistanceFilter(float) {}
    static void SetHeadingUpdatesEnabled(bool) {}
    static bool IsHeadingUpdatesEnabled() { return false; }
    static bool IsHeadingAvailable() { return false; }
    static int GetHeadingStatus() { return kServiceStopped; }
    // One record shared by every caller.
    static const HeadingInfo& GetLastHeading();
};
