#include <UnitTest++/UnitTest++.h>
#include "Runtime/Application/PlayerInput.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/Application/PlayerPause.h"
#include "Runtime/Application/PlayerShutdown.h"
#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include <filesystem>
#include <vector>

using namespace messagetest;

namespace
{
    // A command line and an application path of the test's own; the
    // process's own and the kept data folder come back after.
    struct DataFolderFixture
    {
        // The old argument pointer and application path are read in the initializer list, before
        // the body replaces the path and a later Select replaces the arguments.
        DataFolderFixture() : savedArgc(GetArgc()), savedArgv(GetArgv()), savedApplication(GetApplicationPath())
        {
            application = AppendPathName(folder.Path(), "Game.app");
            // The three folders searched without the option, and Chosen, all start empty and
            // therefore invalid; a test makes one valid by touching a file in it.
            CreateDirectoryRecursive(AppendPathName(application, "Contents/Resources/Data"));
            CreateDirectoryRecursive(AppendPathName(application, "Contents/Data"));
            CreateDirectoryRecursive(AppendPathName(folder.Path(), "Data"));
            CreateDirectoryRecursive(AppendPathName(folder.Path(), "Chosen"));
            SetApplicationPath(application);
        }
        ~DataFolderFixture()
        {
            // The destructor body runs while args still exists, so the pointers given to SetupArgv
            // stay valid until the old ones are back.
            SetupArgv(savedArgc, savedArgv);
            SetApplicationPath(savedApplication);
            // The kept choice may name a path inside this fixture's temporary folder, so a later
            // test must not inherit it.
            ResetSelectedDataFolderForTests();
        }

        void Touch(const std::string& folderPath, const char* name)
        {
            // One byte is enough: the cases expect a folder to count as a game's by the file's
            // name, whatever the file holds.
            WriteBytesToFile("x", 1, AppendPathName(folderPath, name));
        }

        // Starts a fresh selection with the given options. The vector holds bare pointers, so the
        // strings behind them must outlive the use of the command line, including later calls that
        // read the option again.
        std::string Select(const std::vector<const char*>& arguments)
        {
            args = arguments;
            // Index 0 of an argument list is the program's name, so the options start at 1:
            // {"-datafolder", path} gives a count of 3.
            args.insert(args.begin(), "norvo-player");
            SetupArgv(int(args.size()), args.data());
            // Without the reset SelectDataFolder would return the choice kept from an earlier call
            // and ignore the new arguments.
            ResetSelectedDataFolderForTests();
            return SelectDataFolder();
        }

        logtest::TemporaryFolder folder;
        std::string application;
        int savedArgc;
        const char** savedArgv;
        std::string savedApplication;
        std::vector<const char*> args;
    };

    // The same ID types the component and keys the handler's registrations in PauseFixture; the
    // two must agree for the messages to reach the receiver.
    const ClassIDType kReceiverID = ClassIDType(33);
    typedef TestComponent<kReceiverID> Receiver;

    // The callbacks are plain functions without a fixture pointer, so what they record lives at
    // namespace scope and PauseFixture's constructor clears it for each test.
    int gPauseCallbacks = 0;
    std::vector<bool> gPauseArguments;
    void CountPause(bool paused)
    {
        ++gPauseCallbacks;
        gPauseArguments.push_back(paused);
    }

    // Set by a test to make OnQuit refuse the quit.
    bool gCancelQuit = false;
    int gQuitMessages = 0;
    // A listener refuses a quit by clearing the should-quit flag while the message is being
    // delivered. The count goes up first, so refused quits are counted too.
    void OnQuit(void*, int, MessageData&)
    {
        ++gQuitMessages;
        if (gCancelQuit)
            PlayerInput::SetShouldQuit(false);
    }

    // An enabled device that reports its focus and records its pauses.
    class PauseVRDevice : public IVRDevice
    {
    public:
        void RequestRecreateEyeTextures() override {}
        // Fixed at true, so a test makes the device inactive through present alone.
        bool GetEnabled() const override { return true; }
        bool GetDevicePresent() const override { return present; }
        bool GetApplicationHasVRFocus() const override { return focus; }
        bool GetForceRunInbackground() const override { return forceRunInBackground; }
        void SetPause(bool paused) override { pauses.push_back(paused); }

        bool present = true;
        bool focus = true;
        bool forceRunInBackground = false;
        // The arguments of SetPause in call order: one pause and one resume leave {true, false}.
        std::vector<bool> pauses;
    };

    // Installs a device for a scope and puts the former one back. The pointer is not owned, so the
    // device must be declared before this object and thus outlive it.
    struct ScopedVRDevice
    {
        explicit ScopedVRDevice(IVRDevice* device) : previous(GetIVRDevice()) { SetIVRDevice(device); }
        ~ScopedVRDevice() { SetIVRDevice(previous); }
        IVRDevice* previous;
    };

    // A game object whose component hears the pause and quit messages.
    struct PauseFixture : TestFixtureBase
    {
        PauseFixture()
        {
            // The letter 'P' marks pause messages in the shared log; PauseMessages filters on it,
            // so both places must use the same one.
            handler.Register(kReceiverID, kPlayerPause, &Record<'P'>, kMessageParamBool);
            handler.Register(kReceiverID, kPlayerQuit, &OnQuit);
            // Build follows the registrations it has to cover, and comes before any test sends a
            // message.
            handler.Build();
            // The game object is built by hand in the order produce, reset, awake, and takes its
            // component after that.
            gameObject = static_cast<Norvo::GameObject*>(Object::Produce(Norvo::GameObject::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            gameObject->Reset();
            gameObject->AwakeFromLoad(kAwakeDefault);
            receiver = NewTestObject<Receiver>(false);
            gameObject->AddComponentInternal(receiver);

            // Cleared before CountPause is registered, so each test counts from zero.
            gPauseCallbacks = 0;
            gPauseArguments.clear();
            gQuitMessages = 0;
            gCancelQuit = false;
            GlobalCallbacks::Get().playerPauseChanged.Register(&CountPause);
            // Pause state and should-quit flag belong to the process; resetting them here keeps an
            // earlier test's pause from making the first SetPlayerPause look like a repeat.
            ResetPlayerPauseForTests();
            PlayerInput::SetShouldQuit(false);
        }
        ~PauseFixture() override
        {
            // The callback is removed before the state is reset, so CountPause hears nothing of
            // the clean-up and does not stay registered after the test.
            GlobalCallbacks::Get().playerPauseChanged.Unregister(&CountPause);
            ResetPlayerPauseForTests();
            PlayerInput::SetShouldQuit(false);
            // The component is destroyed before the game object it was added to.
            DestroySingleObject(receiver);
            DestroySingleObject(gameObject);
        }

        // The pause messages the receiver got, as 't'/'f' per message.
        std::string PauseMessages()
        {
            // Turns the log into a short string that shows number, order and value at once: a
            // pause followed by a resume reads "tf", and a repeat that was wrongly sent would read
            // "ttf".
            std::string messages;
            for (const Received& received : Log())
            {
                // The log can hold entries of other receivers and callbacks, so both the instance
                // and the letter must match.
                if (received.receiverID == receiver->GetInstanceID() && received.callback == 'P')
                    messages += received.data.data != 0 ? 't' : 'f';
            }
            return messages;
        }

        // Takes the cursor requests that the quit test reads back.
        RecordingScreenManager screen;
        ScopedMessageHandler handler;
        Norvo::GameObject* gameObject;
        Receiver* receiver;
    };
}

namespace
{
    // Preferences in a fresh domain, player settings with known defaults.
    struct StartResolutionFixture
    {
        // settings refers to the live player settings, so saved copies the values before the body
        // changes them. The member order matters: saved is built from settings and must be
        // declared after it.
        StartResolutionFixture()
            : settings(*GetPlayerSettingsPtr()), saved(settings)
        {
            // A domain of its own lets the tests call DeleteAll without touching other
            // preferences.
            PlayerPrefs::SetDomainForTests("com.example.startresolution");
            // The default size, 1024 by 768, differs from the screen's 1680 by 1050, so a result
            // tells which of the two it came from.
            settings.defaultScreenWidth = 1024;
            settings.defaultScreenHeight = 768;
            screen.width = 1680;
            screen.height = 1050;
        }
        ~StartResolutionFixture()
        {
            // DeleteAll must come before the domain changes, or it would clear the domain set next
            // and leave the test's values behind.
            PlayerPrefs::DeleteAll();
            PlayerPrefs::SetDomainForTests("");
            settings.defaultScreenWidth = saved.width;
            settings.defaultScreenHeight = saved.height;
            settings.defaultIsFullScreen = saved.fullScreen;
            settings.defaultIsNativeResolution = saved.native;
        }

        logtest::ScopedConfigHome configHome;
        RecordingScreenManager screen;
        PlayerSettings& settings;
        // The four defaults the cases change.
        struct SavedDefaults
        {
            explicit SavedDefaults(const PlayerSettings& from)
                : width(from.defaultScreenWidth), height(from.defaultScreenHeight), fullScreen(from.defaultIsFullScreen),
                  native(from.defaultIsNativeResolution)
            {
            }
            int width, height;
            bool fullScreen, native;
        } saved;
    };
}

namespace
{
    // A bundle's contents folder and a data folder that is the current
    // directory, each with or without a built-in resource file.
    struct BuiltinResourceFolderFixture : PersistentManagerFixture
    {
        // The former directory is read before the body enters the data folder, which makes Data
        // the place beside the bundle for the lookup.
        BuiltinResourceFolderFixture() : savedDirectory(File::GetCurrentDirectory())
        {
            CreateDirectoryRecursive(folder / "Game.app/Contents/Resources");
            CreateDirectoryRecursive(folder / "Data/Resources");
            File::SetCurrentDirectory(folder / "Data");
        }
        // Leaves the temporary data folder before the base fixture's destructor runs.
        ~BuiltinResourceFolderFixture() override { File::SetCurrentDirectory(savedDirectory); }

        // Sets up one combination of files, adds the remap and returns the absolute path the
        // built-in resource name then resolves to.
        std::string RemapWith(bool bundled, bool beside)
        {
            const std::string bundledPath = folder / "Game.app/Contents/Resources/norvo default resources";
            const std::string besidePath = folder / "Data/Resources/norvo default resources";
            // Both files are removed first, so a row does not find what the row before it wrote.
            DeleteFile(bundledPath);
            DeleteFile(besidePath);
            if (bundled)
                WriteBytesToFile("x", 1, bundledPath);
            if (beside)
                WriteBytesToFile("x", 1, besidePath);
            // A remap once set stays; each row starts without one.
            manager.SetPathRemap("library/norvo default resources", "");
            AddPathRemapsForBuiltinResources(folder / "Game.app/Contents");
            return manager.RemapToAbsolutePath("library/norvo default resources");
        }

        std::string savedDirectory;
    };
}

SUITE(PlayerStartupTests)
{
    TEST_FIXTURE(BuiltinResourceFolderFixture, AddPathRemapsForBuiltinResources_UsesTheDataFolderOnlyWhenTheBundleHasNoFile)
    {
        // Cases hold references to these two strings, which therefore have to be declared before
        // the table.
        const std::string bundled = folder / "Game.app/Contents/Resources/norvo default resources";
        const std::string beside = folder / "Data/Resources/norvo default resources";
        struct Case
        {
            bool bundled;
            bool beside;
            const std::string& expected;
        };
        const Case cases[] = {
            {true, false, bundled},
            {false, true, beside},
            {true, true, bundled},
            {false, false, bundled}, // neither: the bundle's place, where loading then reports it missing
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, RemapWith(test.bundled, test.beside));
    }

    TEST_FIXTURE(StartResolutionFixture, SwitchToStandaloneDefaultSettings_StoredSizeElseDefaultsElseNativeWhenFullScreen)
    {
        // A row gives what is stored in the preferences and the size and mode expected. With width
        // 800 stored but no height, the stored size is dropped as a whole: full screen with native
        // resolution then gives 1680 by 1050, not 800 by anything.
        struct Case
        {
            int storedWidth, storedHeight, storedFullScreen;  // -1: not stored
            bool nativeResolution;
            int width, height;
            bool fullScreen;
        } cases[] = {
            {-1, -1, -1, true, 1024, 768, false},
            {-1, -1, 1, true, 1680, 1050, true},
            {-1, -1, 1, false, 1024, 768, true},
            {800, -1, 1, true, 1680, 1050, true},
            {800, 600, 1, true, 800, 600, true},
            {800, 600, 0, true, 800, 600, false},
        };
        for (const Case& test : cases)
        {
            // Clears the row before, so that -1 really means no stored value.
            PlayerPrefs::DeleteAll();
            const std::pair<const char*, int> stored[] = {{"Screenmanager Resolution Width", test.storedWidth},
                                                          {"Screenmanager Resolution Height", test.storedHeight},
                                                          {"Screenmanager Is Fullscreen mode", test.storedFullScreen}};
            // Zero counts as stored: the last row stores 0 for full screen to ask for a window.
            for (const auto& preference : stored)
                if (preference.second >= 0)
                    PlayerPrefs::SetInt(preference.first, preference.second);
            // The default is windowed, so a full screen result can come only from the stored
            // preference. In the first row native resolution is on but the mode is windowed, and
            // 1024 by 768 stays.
            settings.defaultIsFullScreen = false;
            settings.defaultIsNativeResolution = test.nativeResolution;
            screen.switches.clear();

            CHECK(SwitchToStandaloneDefaultSettings());
            CHECK_EQUAL(1u, screen.switches.size());
            // CHECK_EQUAL records a failure and goes on, so this guards the indexing below when no
            // switch was made.
            if (screen.switches.size() != 1)
                continue;
            CHECK_EQUAL(test.width, screen.switches[0].width);
            CHECK_EQUAL(test.height, screen.switches[0].height);
            CHECK_EQUAL(test.fullScreen, screen.switches[0].fullscreen);
        }
    }

    TEST_FIXTURE(DataFolderFixture, SelectDataFolder_TakesOnlyTheOptionWhenGivenElseTheBundleFoldersInOrder)
    {
        const std::string resources = AppendPathName(application, "Contents/Resources/Data");
        const std::string contents = AppendPathName(application, "Contents/Data");
        const std::string beside = AppendPathName(folder.Path(), "Data");
        const std::string chosen = AppendPathName(folder.Path(), "Chosen");

        // Nothing valid anywhere.
        CHECK_EQUAL("", Select({"-datafolder", chosen.c_str()}));

        // The folders become valid from the last in the search order to the first, so at each step
        // the newly filled one has to win over those already valid.
        Touch(beside, "globalgamemanagers");
        CHECK_EQUAL(beside, Select({}));
        Touch(contents, "data.norvo3d");
        CHECK_EQUAL(contents, Select({}));
        Touch(resources, "globalgamemanagers");
        CHECK_EQUAL(resources, Select({}));
        // A folder named on the command line is the only one tried.
        CHECK_EQUAL("", Select({"-datafolder", chosen.c_str()}));
        // An empty or absent value still counts as the option being given: the result is empty
        // although all three bundle folders are valid by now.
        CHECK_EQUAL("", Select({"-datafolder", ""}));
        CHECK_EQUAL("", Select({"-datafolder"}));

        // A folder with only the data archive counts.
        Touch(chosen, "data.norvo3d");
        CHECK_EQUAL(chosen, Select({"-datafolder", chosen.c_str()}));

        // The first choice is kept for the run.
        std::filesystem::remove(AppendPathName(chosen, "data.norvo3d"));
        // Called directly, because Select would reset the choice. The folder no longer holds a
        // game's file, so only a kept answer can still name it.
        CHECK_EQUAL(chosen, SelectDataFolder());
    }

    TEST_FIXTURE(DataFolderFixture, DataFolderOptionProblem_NamesThePathAndWhy)
    {
        const std::string chosen = AppendPathName(folder.Path(), "Chosen");
        const std::string missing = AppendPathName(folder.Path(), "Missing");
        const std::string notGame = AppendPathName(folder.Path(), "NotAGame");
        const std::string file = AppendPathName(folder.Path(), "file.txt");
        CreateDirectoryRecursive(notGame);
        // An unrelated file makes this folder neither empty nor a game's, which separates the last
        // two problems in the table.
        Touch(notGame, "readme.txt");
        WriteBytesToFile("x", 1, file);
        struct Case
        {
            std::vector<const char*> arguments;
            std::string problem;
        };
        // The first row has no option and expects no problem, even though no default folder is
        // valid in this test either.
        const Case cases[] = {
            {{}, ""},
            {{"-datafolder"}, "-datafolder needs the path of a game's data folder"},
            {{"-datafolder", ""}, "-datafolder was given an empty path"},
            {{"-datafolder", missing.c_str()}, "The data folder '" + missing + "' (-datafolder) does not exist"},
            {{"-datafolder", file.c_str()}, "The data folder '" + file + "' (-datafolder) is a file, not a folder"},
            {{"-datafolder", chosen.c_str()}, "The data folder '" + chosen + "' (-datafolder) is empty"},
            {{"-datafolder", notGame.c_str()},
             "The data folder '" + notGame +
                 "' (-datafolder) is not a game's: it holds neither globalgamemanagers nor data.norvo3d"},
        };
        for (const Case& c : cases)
        {
            // Called for its effect on the command line and the kept choice; the folder it returns
            // is not needed.
            Select(c.arguments);
            CHECK_EQUAL(c.problem, GetDataFolderOptionProblem());
        }
        // The folder reported as empty above becomes usable with one file, and the problem goes
        // away.
        Touch(chosen, "globalgamemanagers");
        Select({"-datafolder", chosen.c_str()});
        CHECK_EQUAL("", GetDataFolderOptionProblem());
    }

    TEST_FIXTURE(DataFolderFixture, SelectDataFolder_ReadsARelativeOptionFromTheLaunchDirectory)
    {
        const std::string chosen = AppendPathName(folder.Path(), "Chosen");
        Touch(chosen, "globalgamemanagers");
        const std::string relative =
            std::filesystem::relative(chosen, GetLaunchDirectory()).string();
        // REQUIRE ends the test here if the path is empty or absolute, since the rest would then
        // say nothing about relative paths.
        REQUIRE CHECK(!relative.empty() && relative[0] != '/');

        // Start-up has entered another folder by the time the option is read.
        const std::string saved = std::filesystem::current_path().string();
        std::filesystem::current_path(application);
        const std::string selected = Select({"-datafolder", relative.c_str()});
        // The directory is put back before the checks, so the relative path is resolved elsewhere
        // only during the selection.
        std::filesystem::current_path(saved);

        CHECK_EQUAL(AppendPathName(GetLaunchDirectory(), relative), selected);
        CHECK(IsValidDataFolder(selected));
    }

    TEST_FIXTURE(PauseFixture, SetPlayerPause_IgnoresRepeatsAndFocusLossWhilePaused)
    {
        CHECK(GetBuildSettingsPtr() != nullptr);
        SetPlayerPause(kPlayerPaused, true);
        CHECK_EQUAL(kPlayerPaused, GetPlayerPause());
        CHECK_EQUAL("t", PauseMessages());
        CHECK_EQUAL(1, gPauseCallbacks);

        // Repeating it, or losing VR focus while paused, does nothing.
        SetPlayerPause(kPlayerPaused, true);
        SetPlayerPause(kPlayerPausedVRFocusLost, true);
        CHECK_EQUAL(kPlayerPaused, GetPlayerPause());
        CHECK_EQUAL("t", PauseMessages());
        CHECK_EQUAL(1, gPauseCallbacks);

        // Back to running tells everyone; focus loss from running is silent.
        SetPlayerPause(kPlayerRunning, true);
        SetPlayerPause(kPlayerPausedVRFocusLost, true);
        CHECK_EQUAL(kPlayerPausedVRFocusLost, GetPlayerPause());
        // Leaving the focus-lost state with false as second argument is silent too. The totals
        // stay at the first pause and its resume: "tf" and two callbacks.
        SetPlayerPause(kPlayerRunning, false);
        CHECK_EQUAL("tf", PauseMessages());
        CHECK_EQUAL(2, gPauseCallbacks);
    }

    // While an active VR device has the application's focus nothing pauses
    // the player; without focus a pause holds until focus returns. The device
    // is told of each pause and resume, and a device that forces running in
    // the background keeps the setting.
    TEST_FIXTURE(PauseFixture, ActiveVRDevice_DecidesPauseByItsFocusAndHearsEachChange)
    {
        // Declared before the scope object, so it is uninstalled before it is destroyed.
        PauseVRDevice device;
        ScopedVRDevice installed(&device);
        SetPlayerPause(kPlayerPaused, true);
        CHECK_EQUAL(kPlayerRunning, GetPlayerPause());
        CHECK_EQUAL("", PauseMessages());

        device.focus = false;
        // Entering the focus-lost state and then the full pause counts as one pause: the receiver
        // gets a single 't' and the device a single true, as the checks after the resume show.
        SetPlayerPause(kPlayerPausedVRFocusLost, true);
        CHECK_EQUAL(kPlayerPausedVRFocusLost, GetPlayerPause());
        SetPlayerPause(kPlayerPaused, true);
        CHECK_EQUAL(kPlayerPaused, GetPlayerPause());
        // Resuming without focus is refused.
        SetPlayerPause(kPlayerRunning, true);
        CHECK_EQUAL(kPlayerPaused, GetPlayerPause());
        device.focus = true;
        SetPlayerPause(kPlayerRunning, true);
        CHECK_EQUAL(kPlayerRunning, GetPlayerPause());
        CHECK_EQUAL("tf", PauseMessages());
        CHECK(device.pauses == (std::vector<bool>{true, false}));

        // Inactive, the device follows the player's own pauses.
        device.present = false;
        // The device still reports focus, but as it is not present that no longer blocks the
        // pause. It is told all the same, which adds the second true and false.
        SetPlayerPause(kPlayerPaused, true);
        CHECK_EQUAL(kPlayerPaused, GetPlayerPause());
        SetPlayerPause(kPlayerRunning, true);
        CHECK(device.pauses == (std::vector<bool>{true, false, true, false}));

        const bool before = GetPlayerRunInBackground();
        device.forceRunInBackground = true;
        // The expected warning is announced before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "Cannot set Application.runInBackground. runInBackground is always true "
                                        "while Virtual Reality is enabled.");
        // Asks for the opposite of the current value, so an unchanged setting proves that the
        // request was refused.
        SetPlayerRunInBackground(!before);
        CHECK_EQUAL(before, GetPlayerRunInBackground());
    }

    TEST_FIXTURE(PauseFixture, CancelledQuit_KeepsThePlayerRunning_ForcedQuitProceeds)
    {
        gCancelQuit = true;
        // Without force, the listener's refusal makes the clean-up return false, and the player
        // has to be back in the running state.
        CHECK(!PlayerCleanup(false));
        CHECK_EQUAL(kPlayerRunning, GetPlayerPause());
        CHECK_EQUAL(1, gQuitMessages);
        // Paused for the quit, running again after the refusal.
        CHECK_EQUAL("tf", PauseMessages());
        // Drops the requests recorded so far, so the checks below see only what the forced quit
        // asks for.
        screen.shownRequests.clear();
        screen.lockRequests.clear();

        // The listener still refuses here, but force overrides it. The message is sent
        // nonetheless, which brings the count to 2.
        CHECK(NotifyPlayerQuit(true));
        CHECK_EQUAL(2, gQuitMessages);
        // The shutdown shows the cursor and releases its lock.
        CHECK(!screen.shownRequests.empty() && screen.shownRequests.back());
        CHECK(!screen.lockRequests.empty() && screen.lockRequests.back() == 0);
        CHECK(!screen.GetAllowCursorLock());

        gCancelQuit = false;
        // Unforced and not refused, the quit goes through and the should-quit flag stays set.
        CHECK(NotifyPlayerQuit(false));
        CHECK(PlayerInput::GetShouldQuit());
    }
}
