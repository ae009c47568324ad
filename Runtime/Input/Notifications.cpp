#include "Runtime/Input/Notifications.h"

iPhoneRemoteNotification::~iPhoneRemoteNotification()
{
    m_BadgeNumber = 0;
    m_Types = 0;
    NorvoStr().swap(m_AlertBody);
    NorvoStr().swap(m_SoundName);
}

int GetLocalNotificationCount()
{
    return 0;
}

iPhoneRemoteNotification* CopyRemoteNotification(int)
{
    return nullptr;
}
