// The internal calls of GameCenterPlatform and GcLeaderboard: thin forwards
// to the Game Center wrappers, whose results reach the scripts later on the
// main thread. A script leaderboard owns one native leaderboard at a time.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "PlatformDependent/OSX/GameCenter/GcAchievement.h"
#include "PlatformDependent/OSX/GameCenter/GcLeaderboard.h"
#include "PlatformDependent/OSX/GameCenter/GcLeaderboardResults.h"
#include "PlatformDependent/OSX/GameCenter/GcLocalUser.h"

#include <mono/metadata/class.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace bindings;
using GameCenter::GcLocalUser;

namespace
{
    // Asks for the instance on each use and keeps no pointer, since the wrapper can be destroyed
    // and made again, as the tests do. The table below also passes this function to Invoke as the
    // supplier of the target object.
    GcLocalUser& LocalUser()
    {
        return *GcLocalUser::GetInstance();
    }
    // An empty text becomes an empty script string, not null. The text goes over as a C string, so
    // it would end at an embedded zero character.
    MonoString* Text(const std::string& text) { return scripting_string_new(text.c_str()); }

    // Copies the ids into native UTF-8 strings, one entry per element and in the same order, so
    // the wrappers never hold on to the script's array.
    std::vector<std::string> Strings(MonoArray* array)
    {
        std::vector<std::string> strings;
        const uint32_t count = scripting_array_length_safe(array);
        for (uint32_t i = 0; i < count; ++i)
            strings.push_back(ICallString(*Scripting::GetScriptingArrayStringElementImpl(array, i)).AsUTF8());
        return strings;
    }

    // The script leaderboard's native-pointer field.
    int NativeFieldOffset(MonoObject* self)
    {
        // Found by name, so renaming the script field means changing this text too. A missing
        // field gives -1; callers accept only offsets above 0, which loses nothing because an
        // instance field lies behind the object header.
        MonoClassField* field = mono_class_get_field_from_name(scripting_object_get_class(self), "m_InternalLeaderboard");
        return field != nullptr ? int(mono_field_get_offset(field)) : -1;
    }

    // Null when the object is null, the field is missing or no native leaderboard is held, so
    // callers need a single test.
    GameCenter::GcLeaderboard* NativeLeaderboardOf(MonoObject* self)
    {
        GameCenter::GcLeaderboard* native = nullptr;
        const int offset = self != nullptr ? NativeFieldOffset(self) : -1;
        if (offset > 0)
            std::memcpy(&native, reinterpret_cast<char*>(self) + offset, sizeof(native));
        return native;
    }

    // Does nothing for a null object or a missing field. The stored value is a native pointer and
    // not a reference to a script object, so a plain copy is enough and the collector needs no
    // notice.
    void SetNativeLeaderboard(MonoObject* self, GameCenter::GcLeaderboard* native)
    {
        const int offset = self != nullptr ? NativeFieldOffset(self) : -1;
        if (offset > 0)
            std::memcpy(reinterpret_cast<char*>(self) + offset, &native, sizeof(native));
    }

    // The field is cleared first, so the native leaderboard is given up once;
    // it is destroyed on the main thread, where its results are delivered.
    void DropNativeLeaderboard(MonoObject* self)
    {
        // A second call finds null here and returns, which is what lets a script dispose a
        // leaderboard that is disposed again later, or load anew after disposing it.
        GameCenter::GcLeaderboard* native = NativeLeaderboardOf(self);
        if (native == nullptr)
            return;
        SetNativeLeaderboard(self, nullptr);
        GameCenter::DestroyLeaderboardOnMainThread(native);
    }

    // The thread check comes first, as in the other checked calls here, so a call from a wrong
    // thread is refused before the wrapper is touched. The name passed in is the one the script's
    // error message shows.
    MonoString* GameCenterPlatform_CUSTOM_Internal_UserName()
    {
        CheckMainThread("Internal_UserName");
        return Text(LocalUser().GetUserName());
    }

    MonoString* GameCenterPlatform_CUSTOM_Internal_UserID()
    {
        CheckMainThread("Internal_UserID");
        return Text(LocalUser().GetUserID());
    }

    // The engine texture of the local user's picture, made once per picture
    // the wrapper holds (the photo, or the placeholder it keeps until one
    // arrives), so every call of a frame answers the same texture.
    struct ShownUserImage
    {
        // The picture the remembered texture was made from; when the wrapper holds another one,
        // the texture is out of date.
        GcTextureRef image;
        // A weak link: if the texture has been destroyed meanwhile, this reads as null and the
        // next call makes a new one.
        PPtr<Texture2D> texture;
    };
    // A single slot without a lock. Its one user runs after a main thread check, and any new
    // caller must keep to that.
    ShownUserImage gShownUserImage;

    // Remembers the last picture alone. Asking twice for the 76 x 76 placeholder gives one
    // texture; once a 48 x 48 photo is set, the picture differs and a second texture takes the
    // slot. No picture gives null and leaves the slot as it was.
    Texture2D* TextureOfUserImage(const GcTextureRef& image)
    {
        if (image == nullptr)
            return nullptr;
        Texture2D* shown = gShownUserImage.texture;
        if (image == gShownUserImage.image && shown != nullptr)
            return shown;
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        // The wrapper's format number is cast unchanged, so its values have to be those of
        // TextureFormat.
        texture->InitTexture(image->width, image->height, TextureFormat(image->format), Texture2D::kMipMapFlag,
                             image->imageCount);
        gShownUserImage = ShownUserImage{image, PPtr<Texture2D>(texture)};
        return texture;
    }

    MonoObject* GameCenterPlatform_CUSTOM_Internal_UserImage()
    {
        CheckMainThread("Internal_UserImage");
        return Scripting::ScriptingWrapperFor(TextureOfUserImage(LocalUser().GetUserImage()));
    }

    void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions()
    {
        CheckMainThread("Internal_LoadAchievementDescriptions");
        GameCenter::GcAchievementDescription::LoadAchievementDescriptions();
    }

    void GameCenterPlatform_CUSTOM_Internal_LoadAchievements()
    {
        CheckMainThread("Internal_LoadAchievements");
        GameCenter::GcAchievement::LoadAchievements();
    }

    // The progress is passed on as it came, with no range check at this level.
    void GameCenterPlatform_CUSTOM_Internal_ReportProgress(MonoString* identifier, double progress)
    {
        CheckMainThread("Internal_ReportProgress");
        GameCenter::GcAchievement::ReportProgress(ICallString(identifier).AsUTF8(), progress);
    }

    void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, MonoString* leaderboard)
    {
        CheckMainThread("Internal_ReportScore");
        GameCenter::GcScore::ReportScore(score, ICallString(leaderboard).AsUTF8());
    }

    // Works on a leaderboard name alone. The call of the same name on GcLeaderboard further down
    // is a different one: it ties the load to a script object and takes a range.
    void GameCenterPlatform_CUSTOM_Internal_LoadScores(MonoString* leaderboard)
    {
        CheckMainThread("Internal_LoadScores");
        GameCenter::GcScore::LoadScores(ICallString(leaderboard).AsUTF8());
    }

    void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI()
    {
        CheckMainThread("Internal_ShowAchievementsUI");
        GameCenter::GcAchievementDescription::ShowAchievementsUI();
    }

    void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI()
    {
        CheckMainThread("Internal_ShowLeaderboardUI");
        GameCenter::GcLeaderboard::ShowLeaderboardUI();
    }

    // The ids are copied before the request starts, so the script may change or drop its array
    // right after the call.
    void GameCenterPlatform_CUSTOM_Internal_LoadUsers(MonoArray* ids)
    {
        CheckMainThread("Internal_LoadUsers");
        LocalUser().LoadUsers(Strings(ids));
    }

    void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements()
    {
        CheckMainThread("Internal_ResetAllAchievements");
        GameCenter::GcAchievement::ResetAllAchievements();
    }

    // A script bool arrives as one byte, and any value other than 0 counts as true.
    void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(unsigned char show)
    {
        CheckMainThread("Internal_ShowDefaultAchievementBanner");
        GameCenter::GcAchievement::ShowDefaultAchievementBanner(show != 0);
    }

    void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(MonoString* leaderboard, int timeScope)
    {
        CheckMainThread("Internal_ShowSpecificLeaderboardUI");
        GameCenter::GcLeaderboard::ShowLeaderboardUI(ICallString(leaderboard).AsUTF8(), timeScope);
    }

    // The range is a start and a length, not two ends: 5 and 20 ask for twenty scores from the
    // fifth on. The null check has to come before the drop, which would quietly skip a null
    // object.
    void GcLeaderboard_CUSTOM_Internal_LoadScores(MonoObject* self, MonoString* leaderboard, int from, int count, int playerScope,
                                                  int timeScope)
    {
        CheckMainThread("Internal_LoadScores");
        Scripting::RaiseIfNull(self);
        // An earlier native leaderboard would leak, and its late results
        // would reach this script object too.
        DropNativeLeaderboard(self);
        const std::string identifier = ICallString(leaderboard).AsUTF8();
        // The script object owns the returned leaderboard from here on, through its field, until
        // the next load or Dispose gives it up.
        SetNativeLeaderboard(self, GameCenter::GcLeaderboard::StartLoadScores(self, identifier, from, count, playerScope, timeScope));
    }

    // Has no range or player scope, unlike the load above; the native side picks them. The rest
    // keeps the same order: check, drop the earlier leaderboard, start, store.
    void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(MonoObject* self, MonoString* leaderboard, int timeScope, MonoArray* ids)
    {
        CheckMainThread("Internal_LoadScoresWithUsers");
        Scripting::RaiseIfNull(self);
        // Without this the pointer to an earlier leaderboard would be overwritten below and nobody
        // could destroy it any more.
        DropNativeLeaderboard(self);
        const std::string identifier = ICallString(leaderboard).AsUTF8();
        SetNativeLeaderboard(self, GameCenter::GcLeaderboard::StartLoadScoresWithUsers(self, identifier, timeScope, Strings(ids)));
    }

    // False before the first load and after Dispose, when there is no native leaderboard to ask,
    // and for a null object as well.
    unsigned char GcLeaderboard_CUSTOM_Loading(MonoObject* self)
    {
        CheckMainThread("Loading");
        const GameCenter::GcLeaderboard* native = NativeLeaderboardOf(self);
        return ToBool(native != nullptr && native->Loading());
    }

    // Any thread, the finaliser's among them.
    void GcLeaderboard_CUSTOM_Dispose(MonoObject* self) { DropNativeLeaderboard(self); }

    // Each name must match the script declaration exactly, namespace and class included; the class
    // part is what keeps the two Internal_LoadScores entries apart. Rows with Invoke need no
    // function of their own: they name a wrapper method and where to get its object. A new script
    // call needs a row here and a higher count in the test that checks that all calls resolve.
    const ICallEntry s_GameCenterServices_Icalls[] = {
        NORVO_ICALL_OF("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate",
                       Invoke<&GcLocalUser::Authenticate, &LocalUser>),
        NORVO_ICALL_OF("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated",
                       Invoke<&GcLocalUser::GetAuthenticated, &LocalUser>),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName",
                    GameCenterPlatform_CUSTOM_Internal_UserName),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID",
                    GameCenterPlatform_CUSTOM_Internal_UserID),
        NORVO_ICALL_OF("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage",
                       Invoke<&GcLocalUser::GetIsUnderage, &LocalUser>),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage",
                    GameCenterPlatform_CUSTOM_Internal_UserImage),
        NORVO_ICALL_OF("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends",
                       Invoke<&GcLocalUser::LoadFriends, &LocalUser>),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions",
                    GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements",
                    GameCenterPlatform_CUSTOM_Internal_LoadAchievements),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress",
                    GameCenterPlatform_CUSTOM_Internal_ReportProgress),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore",
                    GameCenterPlatform_CUSTOM_Internal_ReportScore),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores",
                    GameCenterPlatform_CUSTOM_Internal_LoadScores),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI",
                    GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI",
                    GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers",
                    GameCenterPlatform_CUSTOM_Internal_LoadUsers),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements",
                    GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner",
                    GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI",
                    GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores",
                    GcLeaderboard_CUSTOM_Internal_LoadScores),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers",
                    GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading", GcLeaderboard_CUSTOM_Loading),
        NORVO_ICALL("NorvoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose", GcLeaderboard_CUSTOM_Dispose),
    };
}

// The one name this code offers to the rest of the engine; everything above has internal linkage.
void ExportGameCenterServicesBindings()
{
    // Passed as a whole array without a count, so a new row is registered with no change here.
    RegisterICalls(s_GameCenterServices_Icalls);
}
