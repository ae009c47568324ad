#pragma once
// Local and remote notifications of handheld devices. The desktop player
// has no notification centre: every getter answers empty and every command
// does nothing.
#include "Runtime/Utilities/NorvoStr.h"
#include <vector>

class iPhoneLocalNotification
{
public:
    iPhoneLocalNotification() : m_Notification(nullptr) {}
    iPhoneLocalNotification(const iPhoneLocalNotification&) : m_Notification(nullptr) {}
    ~iPhoneLocalNotification() { m_Notification = nullptr; }
    iPhoneLocalNotification& operator=(const iPhoneLocalNotification&) { return *this; }

    double GetFireDate() const { return 0.0; }
    const char* GetTimeZone() const { return nullptr; }
    int GetRepeatInterval() const { return 0; }
    int GetRepeatCalendar() const { return 0; }
    const char* GetAlertBody() const { return nullptr; }
    const char* GetAlertAction() const { return nullptr; }
    bool HasAction() const { return false; }
    const char* GetAlertLaunchImage() const { return nullptr; }
    int GetApplicationIconBadgeNumber() const { return 0; }
    const char* GetSoundName() const { return nullptr; }
    static const char* GetDefaultSoundName() { return nullptr; }
    const void* GetUserInfo() const { return nullptr; }

    void SetFireDate(double) {}
    void SetTimeZone(const char*) {}
    void SetRepeatInterval(int) {}
    void SetRepeatCalendar(int) {}
    void SetAlertBody(const char*) {}
    void SetAlertAction(const char*) {}
    void SetHasAction(bool) {}
    void SetAlertLaunchImage(const char*) {}
    void SetApplicationIconBadgeNumber(int) {}
    void SetSoundName(const char*) {}
    void SetUserInfo(const void*) {}

    void Schedule() {}
    void PresentNow() {}
    void Cancel() {}
    static void CancelAll() {}
    static std::vector<iPhoneLocalNotification*> GetScheduled() { return std::vector<iPhoneLocalNotification*>(); }

private:
    // The platform's notification object; there is none here.
    void* m_Notification;
};

int GetLocalNotificationCount();

class iPhoneRemoteNotification
{
public:
    iPhoneRemoteNotification() : m_BadgeNumber(0), m_Types(0) {}
    iPhoneRemoteNotification(const iPhoneRemoteNotification&) : iPhoneRemoteNotification() {}
    ~iPhoneRemoteNotification();
    iPhoneRemoteNotification& operator=(const iPhoneRemoteNotification&) { return *this; }

    const char* GetAlertBody() const { return nullptr; }
    bool HasAction() const { return false; }
    int GetApplicationIconBadgeNumber() const { return 0; }
    const char* GetSoundName() const { return nullptr; }
    const void* GetUserInfo() const { return nullptr; }

    static void Register(int, bool) {}
    static void Unregister() {}
    static int GetEnabledTypes() { return 0; }
    static const void* GetDeviceToken() { return nullptr; }
    static int GetDeviceTokenLength() { return 0; }
    static void SetDeviceToken(const void*, int) {}
    static const char* GetError() { return nullptr; }
    static void SetError(const char*) {}

private:
    NorvoStr m_AlertBody;
    int m_BadgeNumber;
    NorvoStr m_SoundName;
    int m_Types;
};

iPhoneRemoteNotification* CopyRemoteNotification(int index);
