/*
 * Holds a constant table of managed methods, one entry for each, giving where the method is
 * declared, how its body is to be judged and which source files call it. The array is inline
 * constexpr, so it can be included in several source files and still be one object, with no set-up
 * at run time. It has no closing entry: readers take its length from the array type, as a
 * range-based for loop does. The entries are plain text and are not tied to the managed code by
 * the compiler, so a method renamed there must be renamed here by hand.
 */
#pragma once
// Every method of the engine assembly that the player looks up by its name
// and calls, with the place that calls it. PlayerManagedMethodBodiesTests
// fails on one the assembly lacks or whose body does nothing (returns at
// once, or only a constant); scripts/check-managed-methods-listed.py fails on
// a lookup in the player's code that this table does not list.

namespace startupprobe
{
    // One row of the table, filled by position and without field names. Four of the five fields
    // are strings, so two of them swapped in a row still compile and merely name the wrong method;
    // a new field belongs at the end, or every row has to change with it. The strings are literals
    // that live as long as the program, so a row owns nothing and can be copied freely. Namespace,
    // class and method name together identify an entry. There is no field for parameters, so a row
    // cannot tell one overload from another.
    struct ManagedMethodCalledByName
    {
        // Says what may be expected of the method's body, which depends on who supplies the code
        // that runs. The choice matters when adding a row: kBody on a virtual with an empty
        // default would demand work the base class leaves to its subclasses, while kOverridable on
        // an ordinary engine method would excuse a body that does nothing. DownloadHandler's
        // ReceiveData is kOverridable, and OnBeforeSerialize of ISerializationCallbackReceiver is
        // kInterface, having no body to look at.
        enum Kind
        {
            // Its body is the engine's work: it must do something.
            kBody,
            // A virtual of a base class that a game's subclass overrides; the
            // base's own body is the default and may be a constant.
            kOverridable,
            // A member of an interface the game implements: no body.
            kInterface,
        };

        // The full dotted namespace, written apart from the class name. SceneManager, for example,
        // is under "NorvoEngine.SceneManagement", not under "NorvoEngine" with a longer class
        // name.
        const char* nameSpace;
        // The class or interface that declares the method, without its namespace. For an
        // overridable or interface method this is the declaring base type, not a game's own class:
        // the row for GetProgress names DownloadHandler, whatever subclass ends up being called.
        const char* className;
        // The bare method name, with no parameter list or return type. Near-identical names are
        // separate methods with rows of their own, as EndGUI and EndGUIFromException are, or
        // SetUserImage and SafeSetUserImage, so the spelling must be exact, including suffixes
        // such as "_Internal".
        const char* methodName;
        // Has to be given in every row: the string that follows it cannot convert to the enum, so
        // leaving the kind out while keeping the caller stops the build.
        Kind kind;
        // The source path of the native caller, starting from the top folder as in
        // "Runtime/Audio/AudioModule.cpp". A method looked up in two files still has one row, with
        // both paths in this string separated by a comma and a space, as for
        // GetRequiredComponents; code that wants single paths must split it. Being the last field,
        // it would silently become null if a row left it out, so each row spells it out.
        const char* calledFrom;
    };

    // In the order of their callers' files.
    // One row a line, as the listing check reads them.
    // clang-format off
    inline constexpr ManagedMethodCalledByName kManagedMethodsCalledByName[] = {
        {"NorvoEngine", "AudioClip", "InvokePCMReaderCallback_Internal", ManagedMethodCalledByName::kBody, "Runtime/Audio/AudioModule.cpp"},
        {"NorvoEngine", "AudioClip", "InvokePCMSetPositionCallback_Internal", ManagedMethodCalledByName::kBody, "Runtime/Audio/AudioModule.cpp"},
        {"NorvoEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged", ManagedMethodCalledByName::kBody, "Runtime/Audio/AudioModule.cpp"},
        {"NorvoEngine", "Event", "Internal_MakeMasterEventCurrent", ManagedMethodCalledByName::kBody, "Runtime/IMGUI/IMGUIScriptingClasses.cpp"},
        {"NorvoEngine", "GUI", "CallWindowDelegate", ManagedMethodCalledByName::kBody, "Runtime/IMGUI/IMGUIScriptingClasses.cpp"},
        {"NorvoEngine", "GUITargetAttribute", "GetGUITargetAttrValue", ManagedMethodCalledByName::kBody, "Runtime/IMGUI/IMGUIScriptingClasses.cpp"},
        {"NorvoEngine", "GUIUtility", "EndGUIFromException", ManagedMethodCalledByName::kBody, "Runtime/IMGUI/IMGUIScriptingClasses.cpp"},
        {"NorvoEngine", "GUIUtility", "BeginGUI", ManagedMethodCalledByName::kBody, "Runtime/IMGUI/IMGUIScriptingClasses.cpp"},
        {"NorvoEngine", "GUIUtility", "EndGUI", ManagedMethodCalledByName::kBody, "Runtime/IMGUI/IMGUIScriptingClasses.cpp"},
        {"NorvoEngine", "ClassLibraryInitializer", "Init", ManagedMethodCalledByName::kBody, "Runtime/Mono/MonoManager.cpp"},
        {"NorvoEngine", "GUIStyle", "InternalOnAfterDeserialize", ManagedMethodCalledByName::kBody, "Runtime/Mono/SerializationBackend_DirectMemoryAccess/NativeValueWrappers.cpp"},
        {"NorvoEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", ManagedMethodCalledByName::kInterface, "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationScriptingClasses.cpp"},
        {"NorvoEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", ManagedMethodCalledByName::kInterface, "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationScriptingClasses.cpp"},
        {"NorvoEngine", "Application", "CallLogCallback", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "AttributeHelperEngine", "CheckIsEditorScript", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp, Runtime/Scripting/MonoScriptingClassSeam.cpp"},
        {"NorvoEngine", "AttributeHelperEngine", "GetRequiredComponents", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp, Runtime/Scripting/MonoScriptingClassSeam.cpp"},
        {"NorvoEngine", "Camera", "FireOnPostRender", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "Camera", "FireOnPreCull", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "Camera", "FireOnPreRender", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "CullingGroup", "SendEvents", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "Display", "FireDisplaysUpdated", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "Display", "RecreateDisplayList", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "RectTransform", "SendReapplyDrivenProperties", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine.SceneManagement", "SceneManager", "Internal_SceneLoaded", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine.SceneManagement", "SceneManager", "Internal_SceneUnloaded", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine.SceneManagement", "SceneManager", "Internal_ActiveSceneChanged", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "SendMouseEvents", "DoSendMouseEvents", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "SendMouseEvents", "SetMouseMoved", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "SetupCoroutine", "InvokeMember", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "StackTraceUtility", "ExtractStackTrace", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "StackTraceUtility", "PostprocessStacktrace", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "StackTraceUtility", "SetProjectFolder", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine", "Font", "InvokeTextureRebuilt_Internal", ManagedMethodCalledByName::kBody, "Runtime/TextRendering/TextRenderingBindings.cpp"},
        {"NorvoEngine", "Canvas", "SendWillRenderCanvases", ManagedMethodCalledByName::kBody, "Runtime/UI/Bindings/UIScriptingClasses.cpp"},
        {"NorvoEngine.Experimental.Networking", "DownloadHandler", "ReceiveData", ManagedMethodCalledByName::kOverridable, "Runtime/WebRequest/Bindings/DownloadHandlerBindings.cpp"},
        {"NorvoEngine.Experimental.Networking", "DownloadHandler", "GetProgress", ManagedMethodCalledByName::kOverridable, "Runtime/WebRequest/Bindings/DownloadHandlerBindings.cpp"},
        {"NorvoEngine.Experimental.Networking", "DownloadHandler", "ReceiveContentLength", ManagedMethodCalledByName::kOverridable, "Runtime/WebRequest/Bindings/DownloadHandlerBindings.cpp"},
        {"NorvoEngine.Experimental.Networking", "DownloadHandler", "CompleteContent", ManagedMethodCalledByName::kOverridable, "Runtime/WebRequest/Bindings/DownloadHandlerBindings.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "AchievementCallbackWrapper", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcAchievement.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearAchievementDescriptions", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcAchievement.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ProgressCallbackWrapper", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcAchievement.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetAchievementDescription", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcAchievement.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetAchievementDescriptionImage", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcAchievement.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerAchievementDescriptionCallback",
         ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcAchievement.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerResetAchievementCallback", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcAchievement.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "LeaderboardCallbackWrapper", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLeaderboard.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreCallbackWrapper", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLeaderboard.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreLoaderCallbackWrapper", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLeaderboard.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "AuthenticateCallbackWrapper", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLocalUser.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearFriends", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLocalUser.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearUsers", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLocalUser.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "FriendsCallbackWrapper", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLocalUser.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriendImage", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLocalUser.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriends", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLocalUser.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUser", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLocalUser.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUserImage", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLocalUser.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerFriendsCallbackWrapper", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLocalUser.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerUsersCallbackWrapper", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/GcLocalUser.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "PopulateLocalUser", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SafeSetUserImage", ManagedMethodCalledByName::kBody, "Runtime/Scripting/CoreScriptingClasses.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GcLeaderboard", "SetScores", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/MonoGameCenterBridge.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GcLeaderboard", "SetLocalScore", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/MonoGameCenterBridge.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GcLeaderboard", "SetMaxRange", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/MonoGameCenterBridge.cpp"},
        {"NorvoEngine.SocialPlatforms.GameCenter", "GcLeaderboard", "SetTitle", ManagedMethodCalledByName::kBody, "PlatformDependent/OSX/GameCenter/MonoGameCenterBridge.cpp"},
    };
    // clang-format on
}
