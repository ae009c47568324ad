// The internal calls of NorvoEngine.Application and
// NorvoEngine.WeakListenerBindings: mostly reads and writes of state other
// subsystems own; the log callback, listener calls, command-line values,
// user authorization and forced crashes have logic of their own.
#include "Runtime/Bindings/ApplicationBindingServices.h"
#include "Runtime/Bindings/AsyncOperationBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/AdsIdHandler.h"
#include "Runtime/Misc/ApplicationInfo.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/SystemInfo.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptRuntimeNames.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "PlatformDependent/OSX/OpenURL.h"
#include "Platform/SystemInfo/SystemInfo.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <unistd.h>

using namespace bindings;

namespace
{
    // Returned unchanged by get_norvoVersion. GetBuildNorvoVersion takes its number from the build
    // settings instead, so the two need not agree.
    const char* const kNorvoVersion = "1.0.0f1";
    // This player always reports reachability through the local area network.
    const int kInternetReachability = 2;

    // Both overloads pass on c_str(), so the script string ends at the first zero byte in the
    // text.
    MonoString* NewString(const std::string& text) { return scripting_string_new(text.c_str()); }
    MonoString* NewString(const NorvoStr& text) { return scripting_string_new(text.c_str()); }

    // An engine thread the runtime does not know (a job worker, the async
    // reader, the audio, render and web threads) is attached for the one
    // call, outside the attachment slots, so that a burst of entries from
    // many workers loses none. The detach asks the runtime for the thread's
    // object again: the call's collections may have moved it.
    class LogThreadAttachScope
    {
    public:
        // Attaches only when the runtime has no object for this thread, and remembers whether that
        // worked. The && keeps a known thread from being attached again: m_Attached stays false,
        // and a managed thread that logs is still attached after the entry. A failed attach is
        // false too, so there is no detach without an attach.
        explicit LogThreadAttachScope(MonoDomain* domain)
            : m_Attached(scripting_thread_current() == nullptr && scripting_thread_attach(domain) != nullptr)
        {}
        ~LogThreadAttachScope()
        {
            if (m_Attached)
                scripting_thread_detach(scripting_thread_current());
        }
        // A copy would carry m_Attached along and detach the same thread a second time.
        LogThreadAttachScope(const LogThreadAttachScope&) = delete;
        LogThreadAttachScope& operator=(const LogThreadAttachScope&) = delete;

    private:
        bool m_Attached;
    };

    // Called by the logging core for every entry, on the logging thread.
    void LogCallbackImplementation(const char* message, const char* stackTrace, LogType type, bool isMainThread)
    {
        const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
        // The thread's own domain is unset until it attaches: the root domain is the scripts' one.
        MonoDomain* domain = mono_get_root_domain();
        // There is a script method to call only while the manager, the root domain and the core
        // classes all exist. An entry logged before or after that ends here and does not reach
        // scripts.
        if (GetMonoManagerPtr() == nullptr || domain == nullptr || core == nullptr)
            return;
        // Stays empty on the main thread. It is declared ahead of the invocation because locals
        // are destroyed in reverse order: the call and its arguments go first, while the thread is
        // still attached, and the detach comes last.
        std::optional<LogThreadAttachScope> attach;
        if (!isMainThread)
        {
            // A thread attached while the runtime shuts down would outlive it.
            if (mono_runtime_is_shutting_down())
                return;
            attach.emplace(domain);
        }
        ScriptingInvocation call(core->application_CallLogCallback);
        // Arguments go by position, so this order must match the parameters of the script method:
        // message, stack trace, type as a number, main-thread flag.
        call.arguments.AddString(message);
        call.arguments.AddString(stackTrace);
        call.arguments.AddInt(int(type));
        call.arguments.AddBoolean(isMainThread);
        // The invocation catches what the script throws; its report is
        // dropped by the logging core's re-entry guard.
        MonoException* exception = nullptr;
        call.Invoke(&exception);
    }

    // Calls a list of methods on one target, in array order and with the same argument array. The
    // listeners number is not a count but a GC handle, whose target is an array of method
    // pointers. A null target means no calls at all.
    void WeakListenerBindings_CUSTOM_InvokeCallbacks(MonoObject* target, int listeners, MonoArray* arguments)
    {
        // Comes before any engine state is read, here and in the other calls that have it, and is
        // given the name of the script member.
        CheckMainThread("InvokeCallbacks");
        if (target == nullptr)
            return;
        MonoArray* methods = reinterpret_cast<MonoArray*>(scripting_gchandle_get_target(ScriptingGCHandle(listeners)));
        const uint32_t count = scripting_array_length_safe(methods);
        for (uint32_t i = 0; i < count; ++i)
        {
            // The elements are raw MonoMethod pointers, not object references, so the array is
            // stepped through by pointer size and the element's address is read as a MonoMethod**.
            MonoMethod* method = *static_cast<MonoMethod**>(scripting_array_element_ptr(methods, i, sizeof(MonoMethod*)));
            // Null again for each listener, so that one listener's exception is not logged again
            // after the next. If the second of three throws, one exception is logged and the third
            // still runs.
            MonoObject* exception = nullptr;
            mono_runtime_invoke_array(method, target, arguments, &exception);
            if (exception != nullptr)
                Scripting::LogException(reinterpret_cast<MonoException*>(exception), 0, "Error Invoking NorvoEvent");
        }
    }

    // A load that is queued but has not begun counts as loading too. Without a preload manager the
    // answer is no.
    unsigned char Application_Get_Custom_PropIsLoadingLevel()
    {
        CheckMainThread("get_isLoadingLevel");
        PreloadManager* preload = GetPreloadManagerPtr();
        return ToBool(preload != nullptr && preload->IsLoadingOrQueued());
    }

    // Has no thread check of its own; its three callers make theirs first, under their own names.
    // Without build settings the count is 0, so the index tests below refuse every level.
    int LevelCount()
    {
        const BuildSettings* settings = GetBuildSettingsPtr();
        return settings != nullptr ? settings->GetLevelCount() : 0;
    }

    int Application_Get_Custom_PropLevelCount()
    {
        CheckMainThread("get_levelCount");
        return LevelCount();
    }

    // Answers 1 for any name, even one that no level has. The call by index below does look at the
    // level: with three levels, 0 to 2 give 1, while -1 and 3 give 0.
    float Application_CUSTOM_GetStreamProgressForLevelByName(MonoString*)
    {
        CheckMainThread("GetStreamProgressForLevelByName");
        return 1.0f;
    }

    float Application_CUSTOM_GetStreamProgressForLevel(int level)
    {
        CheckMainThread("GetStreamProgressForLevel");
        return level >= 0 && level < LevelCount() ? 1.0f : 0.0f;
    }

    int Application_Get_Custom_PropStreamedBytes()
    {
        CheckMainThread("get_streamedBytes");
        return 0;
    }

    // Looks in the build's scene list first, where -1 means not found, and then among the scenes
    // that asset bundles have brought in. Missing build settings skip the first step only, so a
    // bundle scene can still be found.
    unsigned char Application_CUSTOM_CanStreamedLevelBeLoadedByName(MonoString* levelName)
    {
        CheckMainThread("CanStreamedLevelBeLoadedByName");
        const std::string name = ICallString(levelName).AsUTF8();
        const BuildSettings* settings = GetBuildSettingsPtr();
        if (settings != nullptr && settings->GetSceneIndex(name.c_str()) != -1)
            return 1;
        return ToBool(GetHasLateBoundSceneFromAssetBundle(name.c_str()));
    }

    // An index counts build levels only, so a scene that comes from an asset bundle has to be
    // asked for by name. With three levels, 2 is accepted and 3 is not.
    unsigned char Application_CUSTOM_CanStreamedLevelBeLoaded(int level)
    {
        CheckMainThread("CanStreamedLevelBeLoaded");
        return ToBool(level >= 0 && level < LevelCount());
    }

    unsigned char Application_Get_Custom_PropIsPlaying()
    {
        CheckMainThread("get_isPlaying");
        return ToBool(IsWorldPlaying());
    }

    unsigned char Application_Get_Custom_PropIsEditor()
    {
        CheckMainThread("get_isEditor");
        return 0;
    }

    unsigned char Application_Get_Custom_PropIsWebPlayer()
    {
        CheckMainThread("get_isWebPlayer");
        const int platform = systeminfo::GetRuntimePlatform();
        return ToBool(platform == 3 || platform == 5);
    }

    // Has no main-thread check, unlike most calls here, so a script may ask from any managed
    // thread.
    int Application_Get_Custom_PropPlatform() { return systeminfo::GetRuntimePlatform(); }

    void Application_CUSTOM_CaptureScreenshot(MonoString* fileName, int superSize)
    {
        CheckMainThread("CaptureScreenshot");
        // The hook is read once into a local, so the pointer tested is the one called. The other
        // hook calls here do the same. The player core does the work; without it the request is
        // dropped.
        if (const auto queueScreenshot = gApplicationBindingHooks.Get().queueScreenshot)
            queueScreenshot(ICallString(fileName).AsUTF8(), superSize);
    }

    // Reads the player settings, while the setter below goes through a hook of the player core. A
    // new value shows up here only if that hook writes it to the settings; without the hook this
    // keeps giving the stored value.
    unsigned char Application_Get_Custom_PropRunInBackground()
    {
        CheckMainThread("get_runInBackground");
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return ToBool(settings != nullptr && settings->runInBackground);
    }

    void Application_Set_Custom_PropRunInBackground(unsigned char value)
    {
        CheckMainThread("set_runInBackground");
        if (const auto setRunInBackground = gApplicationBindingHooks.Get().setRunInBackground)
            setRunInBackground(value != 0);
    }

    unsigned char Application_Get_Custom_PropIsBatchmode()
    {
        CheckMainThread("get_isBatchmode");
        return ToBool(IsBatchmode());
    }

    unsigned char Application_Get_Custom_PropIsHumanControllingUs()
    {
        CheckMainThread("get_isHumanControllingUs");
        return ToBool(IsHumanControllingUs());
    }

    unsigned char Application_Get_Custom_PropIsRunningUnitTests()
    {
        CheckMainThread("get_isRunningUnitTests");
        return ToBool(IsRunningUnitTests());
    }

    unsigned char Application_CUSTOM_HasARGV(MonoString* name)
    {
        CheckMainThread("HasARGV");
        return ToBool(HasARGV(ICallString(name).AsUTF8()));
    }

    // Gives the first value only: an option with the values a and b returns a. An option that is
    // absent and one that has no values both return an empty string; HasARGV tells the two apart.
    MonoString* Application_CUSTOM_GetValueForARGV(MonoString* name)
    {
        CheckMainThread("GetValueForARGV");
        const std::string option = ICallString(name).AsUTF8();
        std::string value;
        if (HasARGV(option))
        {
            const std::vector<std::string> values = GetValuesForARGV(option);
            if (!values.empty())
                value = values.front();
        }
        return NewString(value);
    }

    // Does nothing when the script object has no native object behind it, or when there is no
    // scene manager.
    void Application_CUSTOM_DontDestroyOnLoad(MonoObject* target)
    {
        CheckMainThread("DontDestroyOnLoad");
        Object* object = NativeOf<Object>(target);
        RuntimeSceneManager* scenes = GetSceneManager();
        if (object != nullptr && scenes != nullptr)
            scenes->DontDestroyOnLoad(*object);
    }

    // Takes the hook itself and not its result, so the test for a missing one is made here for all
    // four folder getters. A missing hook gives an empty text.
    MonoString* Folder(std::string (*service)()) { return NewString(service != nullptr ? service() : std::string()); }

    MonoString* Application_Get_Custom_PropDataPath()
    {
        CheckMainThread("get_dataPath");
        return Folder(gApplicationBindingHooks.Get().dataPath);
    }

    MonoString* Application_Get_Custom_PropStreamingAssetsPath()
    {
        CheckMainThread("get_streamingAssetsPath");
        return Folder(gApplicationBindingHooks.Get().streamingAssetsPath);
    }

    MonoString* Application_Get_Custom_PropPersistentDataPath()
    {
        CheckMainThread("get_persistentDataPath");
        return Folder(gApplicationBindingHooks.Get().persistentDataPath);
    }

    MonoString* Application_Get_Custom_PropTemporaryCachePath()
    {
        CheckMainThread("get_temporaryCachePath");
        return Folder(gApplicationBindingHooks.Get().temporaryCachePath);
    }

    // Win32 codes, as the runtime's file calls report them.
    int32_t RuntimeIOError(int error)
    {
        // 2 is file not found, 5 access denied, 206 name too long and 31 a general failure. An
        // errno of 0 also ends in the default, so an empty path that came without a reason is
        // still reported as a failure.
        switch (error)
        {
            case ENOENT: return 2;
            case EACCES: return 5;
            case ENAMETOOLONG: return 206;
            default: return 31;
        }
    }

    // Takes the runtime's own call, which stops the process on a current
    // directory not named in UTF-8; any managed thread calls it.
    MonoString* MonoIO_GetCurrentDirectory(int32_t* error)
    {
        // Has no main-thread check, as file code on any managed thread may need the directory. An
        // installed service is the sole source: getcwd is asked only when there is none, not when
        // the service fails.
        const auto service = gApplicationBindingHooks.Get().currentDirectory;
        // A call that succeeds need not reset errno, so without this an old error could be
        // reported below as the reason for an empty path.
        errno = 0;
        std::string path;
        if (service != nullptr)
            path = service();
        else if (char* current = getcwd(nullptr, 0))
        {
            path = current;
            // getcwd was given no buffer and allocated this one, which makes it the caller's to
            // free. The text is already copied into path. When getcwd returns null this branch is
            // skipped, path stays empty and errno holds its reason.
            free(current);
            // Script strings are made from UTF-8, so a directory whose name is not valid UTF-8
            // cannot be passed on. It is treated as not found: ENOENT becomes code 2 below. Set
            // errno after the free, which may change it.
            if (!IsWellFormedUTF8(path))
            {
                path.clear();
                errno = ENOENT;
            }
        }
        // Both ways out write the error code: null goes with a nonzero one, a path with 0. Nothing
        // may come between the failure and this test that could change errno.
        if (path.empty())
        {
            *error = RuntimeIOError(errno);
            return nullptr;
        }
        *error = 0;
        return NewString(path);
    }

    MonoString* Application_Get_Custom_PropSrcValue()
    {
        CheckMainThread("get_srcValue");
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? NewString(settings->GetSrcValue()) : NewString(std::string());
    }

    MonoString* Application_Get_Custom_PropAbsoluteURL()
    {
        CheckMainThread("get_absoluteURL");
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? NewString(settings->GetAbsoluteURL()) : NewString(std::string());
    }

    // Does not run the text; it goes to the log as an ordinary entry. A script text of foo() is
    // logged as "External Call: foo()".
    void Application_CUSTOM_Internal_ExternalCall(MonoString* script)
    {
        CheckMainThread("Internal_ExternalCall");
        const std::string text = "External Call: " + ICallString(script).AsUTF8();
        DebugStringToFile(text.c_str(), 0, __FILE__, __LINE__, kLogModeLog);
    }

    MonoString* Application_Get_Custom_PropNorvoVersion()
    {
        CheckMainThread("get_norvoVersion");
        return scripting_string_new(kNorvoVersion);
    }

    // The version number kept in the build settings, or 0 when there are none, which a script can
    // tell from a real version.
    int Application_CUSTOM_GetBuildNorvoVersion()
    {
        CheckMainThread("GetBuildNorvoVersion");
        const BuildSettings* settings = GetBuildSettingsPtr();
        return settings != nullptr ? int(settings->GetVersionNumber()) : 0;
    }

    int Application_CUSTOM_GetNumericNorvoVersion(MonoString* version)
    {
        CheckMainThread("GetNumericNorvoVersion");
        return int(GetNumericVersion(ICallString(version).AsUTF8()));
    }

    MonoString* Application_Get_Custom_PropVersion()
    {
        CheckMainThread("get_version");
        ApplicationInfo* info = GetApplicationInfo();
        return info != nullptr ? NewString(info->GetVersion()) : NewString(std::string());
    }

    MonoString* Application_Get_Custom_PropBundleIdentifier()
    {
        CheckMainThread("get_bundleIdentifier");
        ApplicationInfo* info = GetApplicationInfo();
        return info != nullptr ? NewString(info->GetBundleIdentifier()) : NewString(std::string());
    }

    int Application_Get_Custom_PropInstallMode()
    {
        CheckMainThread("get_installMode");
        ApplicationInfo* info = GetApplicationInfo();
        return info != nullptr ? info->GetInstallMode() : 0;
    }

    int Application_Get_Custom_PropSandboxType()
    {
        CheckMainThread("get_sandboxType");
        ApplicationInfo* info = GetApplicationInfo();
        return info != nullptr ? info->GetSandboxType() : 0;
    }

    // Takes a pointer to a member, so the null test on the settings is written once for the
    // product, company and project texts. Without settings the result is an empty text.
    MonoString* PlayerSettingsText(NorvoStr PlayerSettings::*field)
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? NewString(settings->*field) : NewString(std::string());
    }

    MonoString* Application_Get_Custom_PropProductName()
    {
        CheckMainThread("get_productName");
        return PlayerSettingsText(&PlayerSettings::productName);
    }

    MonoString* Application_Get_Custom_PropCompanyName()
    {
        CheckMainThread("get_companyName");
        return PlayerSettingsText(&PlayerSettings::companyName);
    }

    MonoString* Application_Get_Custom_PropCloudProjectId()
    {
        CheckMainThread("get_cloudProjectId");
        return PlayerSettingsText(&PlayerSettings::cloudProjectId);
    }

    // The result tells whether the request was taken up, not what the identifier is; that is left
    // to the callback. A missing handler gives 0.
    unsigned char Application_CUSTOM_RequestAdvertisingIdentifierAsync(MonoObject* callback)
    {
        CheckMainThread("RequestAdvertisingIdentifierAsync");
        AdsIdHandler* handler = GetAdsIdHandler();
        return ToBool(handler != nullptr && handler->RequestAdsIdAsync(callback));
    }

    // This answer and the host URL below are constants that read no engine state, and neither call
    // checks the thread.
    unsigned char Application_Get_Custom_PropWebSecurityEnabled() { return 0; }

    MonoString* Application_Get_Custom_PropWebSecurityHostUrl() { return scripting_string_new(""); }

    void Application_CUSTOM_OpenURL(MonoString* url)
    {
        CheckMainThread("OpenURL");
        OpenURL(ICallString(url).AsUTF8());
    }

    // Each mode fails in its own way: 0 by signal, 1 through the log, 2 by abort. Any other number
    // does nothing.
    void Application_CUSTOM_ForceCrash(int mode)
    {
        CheckMainThread("ForceCrash");
        switch (mode)
        {
            case 0:
                printf_console("Forcing a crash -- Intentionally Dereferencing NULL pointer\n");
                // Raising the signal delivers it for certain, whereas a real null dereference is
                // undefined behaviour that a compiler may drop. If a handler returns, the call
                // ends normally.
                std::raise(SIGSEGV);
                break;
            case 1:
                // Does not stop the process itself; what follows is up to how the logging core
                // treats an entry with the fatal flag.
                DebugStringToFile("Intentionally caused fatal error", 0, __FILE__, __LINE__,
                                  kLogModeFatal | kLogModeFailedCheck | kLogModeError);
                break;
            case 2:
                // Does not return, so this case needs no break.
                std::abort();
            default:
                break;
        }
    }

    int Application_Get_Custom_PropTargetFrameRate()
    {
        CheckMainThread("get_targetFrameRate");
        const auto getTargetFrameRate = gApplicationBindingHooks.Get().getTargetFrameRate;
        return getTargetFrameRate != nullptr ? getTargetFrameRate() : -1;
    }

    void Application_Set_Custom_PropTargetFrameRate(int rate)
    {
        CheckMainThread("set_targetFrameRate");
        if (const auto setTargetFrameRate = gApplicationBindingHooks.Get().setTargetFrameRate)
            setTargetFrameRate(rate);
    }

    int Application_Get_Custom_PropSystemLanguage()
    {
        CheckMainThread("get_systemLanguage");
        return systeminfo::GetSystemLanguage();
    }

    // Turns the path from the log into scripts on and off. The callback is known by its address,
    // so the same function must be passed to both calls. While it is removed, entries logged on
    // any thread stay out of scripts by this path.
    void Application_CUSTOM_SetLogCallbackDefined(unsigned char defined)
    {
        CheckMainThread("SetLogCallbackDefined");
        if (defined != 0)
            AddLogMessageCallback(&LogCallbackImplementation);
        else
            RemoveLogMessageCallback(&LogCallbackImplementation);
    }

    // The type crosses as a plain number and is cast back in the setter, so the script enum and
    // StackTraceLogType must keep the same values. The loading priority below depends on
    // ThreadPriority in the same way.
    int Application_Get_Custom_PropStackTraceLogType()
    {
        CheckMainThread("get_stackTraceLogType");
        return int(GetStackTraceLogType());
    }

    void Application_Set_Custom_PropStackTraceLogType(int type)
    {
        CheckMainThread("set_stackTraceLogType");
        SetStackTraceLogType(StackTraceLogType(type));
    }

    int Application_Get_Custom_PropBackgroundLoadingPriority()
    {
        CheckMainThread("get_backgroundLoadingPriority");
        PreloadManager* preload = GetPreloadManagerPtr();
        return preload != nullptr ? int(preload->GetThreadPriority()) : 0;
    }

    // Without a preload manager the value is dropped, not kept for later, and the getter goes on
    // answering 0.
    void Application_Set_Custom_PropBackgroundLoadingPriority(int priority)
    {
        CheckMainThread("set_backgroundLoadingPriority");
        if (PreloadManager* preload = GetPreloadManagerPtr())
            preload->SetThreadPriority(ThreadPriority(priority));
    }

    int Application_Get_Custom_PropInternetReachability()
    {
        CheckMainThread("get_internetReachability");
        return kInternetReachability;
    }

    // Returns the operation as a script object, not the user's answer. The reply has an entry of
    // its own in the table, ReplyToUserAuthorizationRequest, and so does the query,
    // HasUserAuthorization.
    MonoObject* Application_CUSTOM_RequestUserAuthorization(int mode)
    {
        CheckMainThread("RequestUserAuthorization");
        return AsyncOperationToScript(GetUserAuthorizationManager().RequestUserAuthorization(unsigned(mode)));
    }

    unsigned char Application_Get_Custom_PropSubmitAnalytics()
    {
        CheckMainThread("get_submitAnalytics");
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return ToBool(settings != nullptr && settings->GetSubmitAnalytics());
    }

    // The text is the key by which the script runtime finds a function, so it must match the
    // script declaration letter for letter, and the parameters must match as well. Entries made
    // with Invoke have no function above: the template fetches the object through the getter and
    // calls the member on it. A call that needs a check or a conversion of its own gets a written
    // function instead. One entry belongs to System.IO and not to the engine.
    const ICallEntry s_NorvoEngineApplication_Icalls[] = {
        NORVO_ICALL("NorvoEngine.WeakListenerBindings::InvokeCallbacks", WeakListenerBindings_CUSTOM_InvokeCallbacks),
        NORVO_ICALL_OF("NorvoEngine.Application::Quit", Invoke<&InputManager::QuitApplication, &GetInputManager>),
        NORVO_ICALL_OF("NorvoEngine.Application::CancelQuit",
                       Invoke<&InputManager::CancelQuitApplication, &GetInputManager>),
        NORVO_ICALL("NorvoEngine.Application::get_isLoadingLevel", Application_Get_Custom_PropIsLoadingLevel),
        NORVO_ICALL("NorvoEngine.Application::get_levelCount", Application_Get_Custom_PropLevelCount),
        NORVO_ICALL("NorvoEngine.Application::GetStreamProgressForLevelByName",
                    Application_CUSTOM_GetStreamProgressForLevelByName),
        NORVO_ICALL("NorvoEngine.Application::GetStreamProgressForLevel", Application_CUSTOM_GetStreamProgressForLevel),
        NORVO_ICALL("NorvoEngine.Application::get_streamedBytes", Application_Get_Custom_PropStreamedBytes),
        NORVO_ICALL("NorvoEngine.Application::CanStreamedLevelBeLoadedByName",
                    Application_CUSTOM_CanStreamedLevelBeLoadedByName),
        NORVO_ICALL("NorvoEngine.Application::CanStreamedLevelBeLoaded", Application_CUSTOM_CanStreamedLevelBeLoaded),
        NORVO_ICALL("NorvoEngine.Application::get_isPlaying", Application_Get_Custom_PropIsPlaying),
        NORVO_ICALL("NorvoEngine.Application::get_isEditor", Application_Get_Custom_PropIsEditor),
        NORVO_ICALL("NorvoEngine.Application::get_isWebPlayer", Application_Get_Custom_PropIsWebPlayer),
        NORVO_ICALL("NorvoEngine.Application::get_platform", Application_Get_Custom_PropPlatform),
        NORVO_ICALL("NorvoEngine.Application::CaptureScreenshot", Application_CUSTOM_CaptureScreenshot),
        NORVO_ICALL("NorvoEngine.Application::get_runInBackground", Application_Get_Custom_PropRunInBackground),
        NORVO_ICALL("NorvoEngine.Application::set_runInBackground", Application_Set_Custom_PropRunInBackground),
        NORVO_ICALL("NorvoEngine.Application::get_isBatchmode", Application_Get_Custom_PropIsBatchmode),
        NORVO_ICALL("NorvoEngine.Application::get_isHumanControllingUs",
                    Application_Get_Custom_PropIsHumanControllingUs),
        NORVO_ICALL("NorvoEngine.Application::get_isRunningUnitTests", Application_Get_Custom_PropIsRunningUnitTests),
        NORVO_ICALL("NorvoEngine.Application::HasARGV", Application_CUSTOM_HasARGV),
        NORVO_ICALL("NorvoEngine.Application::GetValueForARGV", Application_CUSTOM_GetValueForARGV),
        NORVO_ICALL("NorvoEngine.Application::DontDestroyOnLoad", Application_CUSTOM_DontDestroyOnLoad),
        NORVO_ICALL("NorvoEngine.Application::get_dataPath", Application_Get_Custom_PropDataPath),
        NORVO_ICALL("NorvoEngine.Application::get_streamingAssetsPath", Application_Get_Custom_PropStreamingAssetsPath),
        NORVO_ICALL("NorvoEngine.Application::get_persistentDataPath", Application_Get_Custom_PropPersistentDataPath),
        NORVO_ICALL("NorvoEngine.Application::get_temporaryCachePath", Application_Get_Custom_PropTemporaryCachePath),
        NORVO_ICALL("System.IO.MonoIO::GetCurrentDirectory", MonoIO_GetCurrentDirectory),
        NORVO_ICALL("NorvoEngine.Application::get_srcValue", Application_Get_Custom_PropSrcValue),
        NORVO_ICALL("NorvoEngine.Application::get_absoluteURL", Application_Get_Custom_PropAbsoluteURL),
        NORVO_ICALL("NorvoEngine.Application::Internal_ExternalCall", Application_CUSTOM_Internal_ExternalCall),
        NORVO_ICALL("NorvoEngine.Application::get_norvoVersion", Application_Get_Custom_PropNorvoVersion),
        NORVO_ICALL("NorvoEngine.Application::GetBuildNorvoVersion", Application_CUSTOM_GetBuildNorvoVersion),
        NORVO_ICALL("NorvoEngine.Application::GetNumericNorvoVersion", Application_CUSTOM_GetNumericNorvoVersion),
        NORVO_ICALL("NorvoEngine.Application::get_version", Application_Get_Custom_PropVersion),
        NORVO_ICALL("NorvoEngine.Application::get_bundleIdentifier", Application_Get_Custom_PropBundleIdentifier),
        NORVO_ICALL("NorvoEngine.Application::get_installMode", Application_Get_Custom_PropInstallMode),
        NORVO_ICALL("NorvoEngine.Application::get_sandboxType", Application_Get_Custom_PropSandboxType),
        NORVO_ICALL("NorvoEngine.Application::get_productName", Application_Get_Custom_PropProductName),
        NORVO_ICALL("NorvoEngine.Application::get_companyName", Application_Get_Custom_PropCompanyName),
        NORVO_ICALL("NorvoEngine.Application::get_cloudProjectId", Application_Get_Custom_PropCloudProjectId),
        NORVO_ICALL("NorvoEngine.Application::RequestAdvertisingIdentifierAsync",
                    Application_CUSTOM_RequestAdvertisingIdentifierAsync),
        NORVO_ICALL("NorvoEngine.Application::get_webSecurityEnabled", Application_Get_Custom_PropWebSecurityEnabled),
        NORVO_ICALL("NorvoEngine.Application::get_webSecurityHostUrl", Application_Get_Custom_PropWebSecurityHostUrl),
        NORVO_ICALL("NorvoEngine.Application::OpenURL", Application_CUSTOM_OpenURL),
        NORVO_ICALL("NorvoEngine.Application::ForceCrash", Application_CUSTOM_ForceCrash),
        NORVO_ICALL("NorvoEngine.Application::get_targetFrameRate", Application_Get_Custom_PropTargetFrameRate),
        NORVO_ICALL("NorvoEngine.Application::set_targetFrameRate", Application_Set_Custom_PropTargetFrameRate),
        NORVO_ICALL("NorvoEngine.Application::get_systemLanguage", Application_Get_Custom_PropSystemLanguage),
        NORVO_ICALL("NorvoEngine.Application::SetLogCallbackDefined", Application_CUSTOM_SetLogCallbackDefined),
        NORVO_ICALL("NorvoEngine.Application::get_stackTraceLogType", Application_Get_Custom_PropStackTraceLogType),
        NORVO_ICALL("NorvoEngine.Application::set_stackTraceLogType", Application_Set_Custom_PropStackTraceLogType),
        NORVO_ICALL("NorvoEngine.Application::get_backgroundLoadingPriority",
                    Application_Get_Custom_PropBackgroundLoadingPriority),
        NORVO_ICALL("NorvoEngine.Application::set_backgroundLoadingPriority",
                    Application_Set_Custom_PropBackgroundLoadingPriority),
        NORVO_ICALL("NorvoEngine.Application::get_internetReachability",
                    Application_Get_Custom_PropInternetReachability),
        NORVO_ICALL("NorvoEngine.Application::RequestUserAuthorization", Application_CUSTOM_RequestUserAuthorization),
        NORVO_ICALL_OF("NorvoEngine.Application::HasUserAuthorization",
                       Invoke<&UserAuthorizationManager::HasUserAuthorization, &GetUserAuthorizationManager>),
        NORVO_ICALL_OF(
            "NorvoEngine.Application::ReplyToUserAuthorizationRequest",
            Invoke<&UserAuthorizationManager::ReplyToUserAuthorizationRequest, &GetUserAuthorizationManager>),
        NORVO_ICALL_OF("NorvoEngine.Application::GetUserAuthorizationRequestMode_Internal",
                       Invoke<&UserAuthorizationManager::GetRequestedModes, &GetUserAuthorizationManager>),
        NORVO_ICALL("NorvoEngine.Application::get_submitAnalytics", Application_Get_Custom_PropSubmitAnalytics),
    };
}

// constinit makes the compiler prove that this is set up before any code runs. A hook installed
// early, even from another file's static initializer, is therefore not wiped by a later
// constructor.
constinit HookSlot<ApplicationBindingServices> gApplicationBindingHooks;

// Has to run before scripts make their first call to any of these members, because the runtime
// looks the functions up by the names registered here.
void ExportNorvoEngineApplicationBindings()
{
    RegisterICalls(s_NorvoEngineApplication_Icalls);
}
