#pragma once
// The local player as the scripts see it: sign-in, name, photo, friends and
// other players. One instance, created on first use from any thread.
#include "PlatformDependent/OSX/GameCenter/GameCenterScriptBridge.h"
#include <mutex>
#include <string>
#include <vector>

namespace GameCenter
{
    class GcLocalUser
    {
    public:
        static GcLocalUser* GetInstance();

        bool IsGameCenterSupported() const;

        void Authenticate();
        bool GetAuthenticated() const;
        std::string GetUserName() const;
        std::string GetUserID() const;
        bool GetIsUnderage() const;

        // The stored photo when signed in; otherwise a new placeholder,
        // which is stored.
        GcTextureRef GetUserImage();
        void SetUserImage(const GcTextureRef& image);

        void LoadFriends();
        void LoadUsers(const std::vector<std::string>& ids);

        static void DestroyForTests();

    private:
        GcLocalUser();

        bool m_GameCenterSupported = false;
        // Written by the photo's completion on a service thread.
        mutable std::mutex m_ImageMutex;
        GcTextureRef m_UserImage;
        // Made once: a script asking every frame gets the same placeholder.
        GcTextureRef m_Placeholder;
    };
}
