/*
 * Carries sign-in, friend and user requests to the service and reports back through named script
 * callbacks. Loaded player lists go through ProcessUsers, which announces a count, sends each
 * profile with a placeholder picture and triggers the closing callback once every photo request
 * has answered. A sign-in that completes through the handler stores the photo before it reports
 * success. The single instance remembers whether the service is supported and guards its picture
 * with a mutex of its own.
 */
#include "PlatformDependent/OSX/GameCenter/GcLocalUser.h"
#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterCallbacks.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterClasses.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterImages.h"
#include <algorithm>
#include <atomic>
#include <functional>
#include <set>

namespace GameCenter
{
    namespace
    {
        std::mutex s_InstanceMutex;
        GcLocalUser* s_Instance = nullptr;

        typedef std::function<bool(const gamekit::Player&)> IsFriendTest;

        // Closes a request. Empty and failed player loads come here as well, so the closing
        // callback says that the request is over, not that it found anyone.
        void QueueFinalTrigger(bool friends)
        {
            if (friends)
                TriggerCallbackOnMainThread("TriggerFriendsCallbackWrapper", 1);
            else
                TriggerCallbackOnMainThread("TriggerUsersCallbackWrapper");
        }

        // Each request counts its own photos, so overlapping requests do not
        // finish each other early.
        void ProcessUsers(const std::vector<gamekit::PlayerRef>& players, bool friends, const IsFriendTest& isFriend)
        {
            const int count = int(players.size());
            InvokeGameCenterCallback(friends ? "ClearFriends" : "ClearUsers", count);
            if (count == 0)
            {
                // With no players there is no photo completion to close the request, so it is
                // closed here.
                QueueFinalTrigger(friends);
                return;
            }
            // Shared by the photo completions, which may outlive this function, and atomic because
            // they can run on service threads. With 3 players fetch_add returns 0, 1 and 2, so
            // only the last completion finds 2 + 1 == 3 and closes the request.
            auto delivered = std::make_shared<std::atomic<int>>(0);
            for (int i = 0; i < count; ++i)
            {
                const gamekit::PlayerRef& player = players[size_t(i)];
                GcUserProfile profile;
                profile.userName = player->alias;
                profile.userID = player->playerID;
                profile.isFriend = isFriend(*player) ? 1 : 0;
                profile.image = CreatePlaceholderImage();
                // Sent before the photo is requested, so the entry at this index is announced
                // before its picture can arrive.
                InvokeGameCenterCallback(friends ? "SetFriends" : "SetUser", profile, i);
                gamekit::LoadPhoto(player, [friends, i, count, delivered](gamekit::ImageRef image, gamekit::ErrorRef) {
                    // The error is ignored: a failed photo still delivers a picture and still
                    // counts, otherwise the closing callback would never come. The count goes up
                    // only after the image call, so the request closes after the last picture was
                    // handed over.
                    InvokeGameCenterCallback(friends ? "SetFriendImage" : "SetUserImage", PhotoOrPlaceholder(image), i);
                    if (delivered->fetch_add(1) + 1 == count)
                        QueueFinalTrigger(friends);
                });
            }
        }

        // Sends the requested players, friends or not, and uses the friend list only to set their
        // isFriend flag. For players A and B with friends B and C, A is sent with 0, B with 1, and
        // C is not sent.
        void ProcessNonFriendUsers(const std::vector<gamekit::PlayerRef>& players, const std::vector<gamekit::PlayerRef>& friendList)
        {
            std::set<std::string> friendIDs;
            for (const gamekit::PlayerRef& player : friendList)
                friendIDs.insert(player->playerID);
            ProcessUsers(players, false,
                         [friendIDs](const gamekit::Player& player) { return friendIDs.count(player.playerID) != 0; });
        }

        void LoadUserIds(const std::vector<std::string>& ids, bool friends)
        {
            if (ids.empty())
            {
                QueueFinalTrigger(friends);
                return;
            }
            // Without the framework the request goes nowhere and nothing answers.
            if (QueryGKPlayerClass() == nullptr)
                return;
            gamekit::LoadPlayers(ids, [friends](std::vector<gamekit::PlayerRef> players, gamekit::ErrorRef error) {
                if (error != nullptr || players.empty())
                {
                    QueueFinalTrigger(friends);
                    return;
                }
                if (friends)
                {
                    ProcessUsers(players, true, [](const gamekit::Player&) { return true; });
                    return;
                }
                // The friend list is fetched just for the flags. The players are captured by value
                // to last until it arrives, and if it comes back empty they are all sent with
                // isFriend 0.
                gamekit::localplayer::LoadFriendPlayers(
                    [players](std::vector<gamekit::PlayerRef> friendList, gamekit::ErrorRef) {
                        ProcessNonFriendUsers(players, friendList);
                    });
            });
        }

        // Errors of the friend list are not looked at: a missing list is empty.
        void LoadFriendPlayers()
        {
            gamekit::localplayer::LoadFriendPlayers([](std::vector<gamekit::PlayerRef> friendList, gamekit::ErrorRef) {
                ProcessUsers(friendList, true, [](const gamekit::Player&) { return true; });
            });
        }

        void LoadLocalPlayerPhoto()
        {
            gamekit::PlayerRef local = std::make_shared<gamekit::Player>(
                gamekit::Player{gamekit::localplayer::Alias(), gamekit::localplayer::PlayerID(), false});
            gamekit::LoadPhoto(local, [](gamekit::ImageRef image, gamekit::ErrorRef) {
                // Stored before the callback is triggered, so a script that asks for the picture
                // on success finds this one.
                GcLocalUser::GetInstance()->SetUserImage(PhotoOrPlaceholder(image));
                TriggerCallbackOnMainThread("AuthenticateCallbackWrapper", 1);
            });
        }

        void HandleAuthentication(bool showsSignInView)
        {
            // The sign-in view would be presented by the dialog controller,
            // which this host does not have.
            if (showsSignInView)
            {
                QueryGKDialogControllerClass();
                return;
            }
            if (gamekit::localplayer::IsAuthenticated())
                LoadLocalPlayerPhoto();
            else
                TriggerCallbackOnMainThread("AuthenticateCallbackWrapper", 0);
        }
    }

    // Looked up once; the methods below rely on this flag instead of asking for the class again.
    GcLocalUser::GcLocalUser() { m_GameCenterSupported = QueryGKLocalPlayerClass() != nullptr; }

    GcLocalUser* GcLocalUser::GetInstance()
    {
        std::lock_guard<std::mutex> lock(s_InstanceMutex);
        if (s_Instance == nullptr)
        {
            s_Instance = new GcLocalUser();
            // Done with the creation, so that callbacks arriving on service threads later have a
            // script domain to attach to.
            CaptureScriptingDomain();
        }
        return s_Instance;
    }

    // Pointers from earlier GetInstance calls dangle after this; the next call creates a new
    // instance.
    void GcLocalUser::DestroyForTests()
    {
        std::lock_guard<std::mutex> lock(s_InstanceMutex);
        delete s_Instance;
        s_Instance = nullptr;
    }

    bool GcLocalUser::IsGameCenterSupported() const { return m_GameCenterSupported; }

    // Answers directly when the result is already known, 0 for no support and 1 for a player
    // already signed in, without loading the photo again. Otherwise the answer comes later from
    // the handler.
    void GcLocalUser::Authenticate()
    {
        if (!m_GameCenterSupported)
        {
            InvokeGameCenterCallback("AuthenticateCallbackWrapper", 0);
            return;
        }
        if (gamekit::localplayer::IsAuthenticated())
        {
            InvokeGameCenterCallback("AuthenticateCallbackWrapper", 1);
            return;
        }
        gamekit::localplayer::SetAuthenticateHandler(
            [](bool showsSignInView, gamekit::ErrorRef) { HandleAuthentication(showsSignInView); });
    }

    // In these four getters the flag is tested first, so the service is not asked when its class
    // is missing; they then return false or an empty string.
    bool GcLocalUser::GetAuthenticated() const { return m_GameCenterSupported && gamekit::localplayer::IsAuthenticated(); }
    std::string GcLocalUser::GetUserName() const { return m_GameCenterSupported ? gamekit::localplayer::Alias() : std::string(); }
    std::string GcLocalUser::GetUserID() const { return m_GameCenterSupported ? gamekit::localplayer::PlayerID() : std::string(); }
    bool GcLocalUser::GetIsUnderage() const { return m_GameCenterSupported && gamekit::localplayer::IsUnderage(); }

    GcTextureRef GcLocalUser::GetUserImage()
    {
        std::lock_guard<std::mutex> lock(m_ImageMutex);
        if (GetAuthenticated() && m_UserImage != nullptr)
            return m_UserImage;
        if (m_Placeholder == nullptr)
            m_Placeholder = CreatePlaceholderImage();
        // Replaces a stored photo when the player is not signed in. After that the placeholder is
        // returned even to a signed-in player, until SetUserImage stores another picture.
        m_UserImage = m_Placeholder;
        return m_UserImage;
    }

    void GcLocalUser::SetUserImage(const GcTextureRef& image)
    {
        std::lock_guard<std::mutex> lock(m_ImageMutex);
        m_UserImage = image;
    }

    void GcLocalUser::LoadFriends()
    {
        if (GetAuthenticated())
            LoadFriendPlayers();
        else
            InvokeGameCenterCallback("FriendsCallbackWrapper", 0);
    }

    void GcLocalUser::LoadUsers(const std::vector<std::string>& ids) { LoadUserIds(ids, false); }
}
