#include <UnitTest++/UnitTest++.h>
#include "Runtime/Input/LocationService.h"
#include "Runtime/Input/MobileSensors.h"
#include "Runtime/Input/Notifications.h"

SUITE(MobileInputServicesTests)
{
    TEST(Sensors_AttitudeIsTheIdentity_RotationIsAllZero)
    {
        const Quaternionf attitude = GetAttitude(0);
        CHECK(attitude.x == 0 && attitude.y == 0 && attitude.z == 0 && attitude.w == 1);
        const Vector4f rotation = GetRotation(3);
        CHECK(rotation.x == 0 && rotation.y == 0 && rotation.z == 0 && rotation.w == 0);
        CHECK(!IsGyroAvailable());
        CHECK_EQUAL(0, GetAccelerationCount());
        Acceleration untouched;
        untouched.deltaTime = 5.0f;
        GetAcceleration(0, untouched);
        CHECK_EQUAL(5.0f, untouched.deltaTime);
    }

    TEST(Location_EnabledByTheUserButNeverRunning)
    {
        LocationService::StartUpdatingLocation();
        CHECK(LocationService::IsServiceEnabledByUser());
        CHECK_EQUAL(0, LocationService::GetLocationStatus());
        CHECK_EQUAL(0.0f, LocationService::GetLastLocation().latitude);

        const HeadingInfo& first = LocationService::GetLastHeading();
        CHECK_EQUAL(&first, &LocationService::GetLastHeading());
        CHECK(first.raw.x == 0 && first.raw.y == 0 && first.raw.z == 0 && first.timestamp == 0.0);
    }

    TEST(Notifications_AnswerEmpty)
    {
        iPhoneLocalNotification local;
        local.SetAlertBody("ignored");
        CHECK(local.GetAlertBody() == nullptr);
        CHECK(iPhoneLocalNotification::GetScheduled().empty());
        CHECK_EQUAL(0, GetLocalNotificationCount());
        CHECK(CopyRemoteNotification(0) == nullptr);
        iPhoneRemoteNotification remote;
        iPhoneRemoteNotification copy(remote);
        CHECK_EQUAL(0, copy.GetApplicationIconBadgeNumber());
    }
}
