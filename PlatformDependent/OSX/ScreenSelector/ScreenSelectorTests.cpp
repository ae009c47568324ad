/*
 * Drives the dialog's controller and its start-up function with a scripted view, fake displays and
 * a fixed list of modes. The fixture replaces global state (player settings, screen manager,
 * command line, preference domain and quality settings) and puts it back when a test ends. Tests
 * of the whole start call NextRun and then DisplayScreenSelectorIfNecessary, with script.user
 * acting as the person at the dialog. Tests of single controller methods call AwakeView, which
 * skips the modal run. Key and joystick captures are fed by script.pollSteps, one step per poll.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/CoreGraphics/FakeDisplayServices.h"
#include "Platform/Foundation/UserDefaults.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/OSX/PlayerPrefsTestScope.h"
#include "PlatformDependent/OSX/ScreenSelector/KeyConfig.h"
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelector.h"
#include "PlatformDependent/OSX/ScreenSelector/ScriptedScreenSelectorView.h"
#include "PlatformDependent/OSX/ScreenSelector/UserConfiguredInput.h"
#include "PlatformDependent/OSX/SystemLog.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSX.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/InputTestFixture.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"
#include <string>
#include <vector>

namespace
{
    const char* const kDomain = "com.example.screenselector";

    // Global because the log hook takes a plain function. The fixture empties it before each test.
    std::vector<std::string> gSystemLog;
    void CaptureSystemLog(const std::string& text) { gSystemLog.push_back(text); }

    // A screen manager with a fixed list of modes.
    class ListScreenManager : public ScreenManagerOSX
    {
    public:
        // Both arguments are ignored, so the controller sees exactly the modes in the list, in
        // this order.
        Resolutions GetResolutionList(int, bool) const override { return list; }
        Resolutions list;
    };

    std::string Stored(const char* key, const char* fallback = "")
    {
        return PlayerPrefs::GetString(key, fallback).c_str();
    }

    ScreenManager::Resolution Mode(int width, int height) { return ScreenManager::Resolution{width, height, 60}; }

    // The stored form of the quality levels, for a list of the test's own.
    struct StoredQuality
    {
        int m_CurrentQuality = 0;
        QualitySettings::QualitySettingsList m_QualitySettings;
        int m_StrippedMaximumLODLevel = 0;

        // Version, fields and order have to match what QualitySettings reads, because
        // UseQualityLevels writes this type and reads the bytes back into a QualitySettings
        // object.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(5);
            TRANSFER(m_CurrentQuality);
            TRANSFER(m_QualitySettings);
            TRANSFER(m_StrippedMaximumLODLevel);
        }
    };

    struct ScreenSelectorFixture : InputTestFixture
    {
        // The initialisers copy the global state before the body overwrites it, so the destructor
        // has the true originals to restore.
        ScreenSelectorFixture()
            : settings(GetPlayerSettings()), savedSettings(SavedSettings(settings)), savedScreen(GetScreenManagerPtr()),
              savedArgc(GetArgc()), savedArgv(GetArgv()), platformScope(MakeScriptedScreenSelectorPlatform(script, optionKeyHeld))
        {
            PlayerPrefs::SetDomainForTests(kDomain);
            displays.screens = {FakeDisplayServices::MakeScreen(1920, 1080, 60, {})};
            // Row 1 is the 1024 x 768 that the settings below name as the default size, so a first
            // run opens with that row selected.
            screen.list = {Mode(640, 480), Mode(1024, 768), Mode(1920, 1080)};
            SetScreenManagerPtr(&screen);
            gSystemLog.clear();

            settings.productName = "Marble";
            settings.displayResolutionDialog = 1;
            settings.defaultScreenWidth = 1024;
            settings.defaultScreenHeight = 768;
            settings.defaultIsFullScreen = true;

            // Replaces the game's axes with four known ones. By index they are Horizontal 0, Mouse
            // X 1, Fire1 2 and Steer 3. By table row they are Horizontal 0 and 1, Fire1 2 and
            // Steer 3, because the mouse axis has no row.
            input->GetAxes().clear();
            InputAxis horizontal("Horizontal");
            // The order is positive, negative, alternate positive, alternate negative.
            horizontal.MakeAnalogKey(StringToKey("right"), StringToKey("left"), StringToKey("d"), StringToKey("a"));
            horizontal.SetDescriptiveName("Right");
            horizontal.SetDescriptiveNegativeName("Left");
            InputAxis mouse("Mouse X");
            mouse.MakeMouse(0);
            InputAxis fire("Fire1");
            // Fire1 has a primary and an alternate key but no negative one, so it takes one row.
            fire.MakeButton(StringToKey("left ctrl"), StringToKey("mouse 0"));
            InputAxis stick("Steer");
            // This is the axis number. Together with joystick 2 the cell reads "joystick 2 axis
            // 3".
            stick.MakeJoystick(3);
            stick.SetJoystickNumber(2);
            for (const InputAxis* axis : {&horizontal, &mouse, &fire, &stick})
                input->GetAxes().push_back(*axis);
        }

        // The body runs before the members are destroyed, so the global pointer no longer refers
        // to the fixture's screen manager when that goes away.
        ~ScreenSelectorFixture() override
        {
            SetupArgv(savedArgc, savedArgv);
            SetScreenManagerPtr(savedScreen);
            RestoreSettings(settings, savedSettings);
            // Null means that UseQualityLevels was not called and the context still has its own
            // object.
            if (savedQuality != nullptr)
                SetManagerPtrInContext(ManagerContext::kQualitySettings, savedQuality);
            PlayerPrefs::SetDomainForTests("");
        }

        // Holds the player settings that the tests change. A test that changes another one has to
        // add it here, in SavedSettings and in RestoreSettings.
        struct Settings
        {
            NorvoStr productName;
            int displayResolutionDialog;
            int defaultScreenWidth;
            int defaultScreenHeight;
            bool defaultIsFullScreen;
        };
        static Settings SavedSettings(const PlayerSettings& s)
        {
            return Settings{s.productName, s.displayResolutionDialog, s.defaultScreenWidth, s.defaultScreenHeight,
                            s.defaultIsFullScreen};
        }
        static void RestoreSettings(PlayerSettings& s, const Settings& saved)
        {
            s.productName = saved.productName;
            s.displayResolutionDialog = saved.displayResolutionDialog;
            s.defaultScreenWidth = saved.defaultScreenWidth;
            s.defaultScreenHeight = saved.defaultScreenHeight;
            s.defaultIsFullScreen = saved.defaultIsFullScreen;
        }

        // The next start of the player: stored values stay, registrations go.
        void NextRun(std::vector<const char*> arguments = {})
        {
            // Selecting the domain again drops the registered defaults but keeps the stored
            // values, as a restart would.
            PlayerPrefs::SetDomainForTests(kDomain);
            arguments.insert(arguments.begin(), "norvo-player");
            // The array handed to SetupArgv belongs to this member, so it outlives the call and
            // can be read while the dialog starts.
            commandLine = arguments;
            SetupArgv(int(commandLine.size()), commandLine.data());
        }

        // Quality levels named "Level 0"... in the context for the test.
        void UseQualityLevels(int count)
        {
            // The levels reach the new object by serialization: the list is written in its stored
            // form and then read into the QualitySettings.
            StoredQuality stored;
            for (int i = 0; i < count; ++i)
            {
                QualitySettings::QualitySetting level;
                level.name = Format("Level %d", i).c_str();
                stored.m_QualitySettings.push_back(level);
            }
            QualitySettings* quality = NewTestObject<QualitySettings>(true);
            dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
            WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);
            ReadObjectFromVector(quality, bytes, kNoTransferInstructionFlags);
            // Remembered on the first call alone. A test that calls this in a loop would otherwise
            // save its own object and restore that one at the end.
            if (savedQuality == nullptr)
                savedQuality = GetManagerPtrFromContext(ManagerContext::kQualitySettings);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        }

        // Takes the index in the axis list, which is not the table row: Steer is row 3 and index
        // 3, but Fire1 is row 2 because Horizontal has two rows and Mouse X has none.
        InputAxis& Axis(int index) { return input->GetAxes()[size_t(index)]; }

        // A view after the controller woke it, without the modal run.
        ScriptedScreenSelectorView& AwakeView()
        {
            view.reset(new ScriptedScreenSelectorView(script));
            selector.reset(new ScreenSelector(*view));
            // The view gets its controller before AwakeFromNib starts to fill it and reload its
            // tables.
            view->Load(*selector);
            selector->AwakeFromNib();
            return *view;
        }

        // A reference to the live settings. It is declared before savedSettings, whose initialiser
        // reads through it.
        PlayerSettings& settings;
        Settings savedSettings;
        Object* savedQuality = nullptr;
        ScreenManager* savedScreen;
        int savedArgc;
        const char** savedArgv;
        std::vector<const char*> commandLine;
        logtest::ScopedConfigHome configHome;
        FakeDisplayServices displays;
        ListScreenManager screen;
        ScreenSelectorScript script;
        bool optionKeyHeld = false;
        // Built from script and optionKeyHeld, so both have to be declared above it.
        ScreenSelectorPlatformScope platformScope;
        std::unique_ptr<ScriptedScreenSelectorView> view;
        // Holds a reference to the view. Being declared after it, the controller is destroyed
        // first.
        std::unique_ptr<ScreenSelector> selector;
        ScopedHook<SystemLogHandler> systemLog{gSystemLogHandlerHook, CaptureSystemLog};
    };

}

SUITE(ScreenSelectorTests)
{
    TEST_FIXTURE(ScreenSelectorFixture, DialogZero_ShowsNothingRegistersNothingAndKeepsTheGameAxes)
    {
        // With setting 0, neither the argument nor the held option key brings up the dialog.
        settings.displayResolutionDialog = 0;
        PlayerPrefs::SetString("__Input Key PosFire1", "space");
        NextRun({"-show-screen-selector"});
        optionKeyHeld = true;
        CHECK(DisplayScreenSelectorIfNecessary());
        CHECK_EQUAL(0, script.timesShown);
        CHECK(!PlayerPrefs::HasKey(kScreenSelectorWidthKey));
        CHECK(!PlayerPrefs::HasKey(kScreenSelectorPressAltKey));
        // The stored "space" for Fire1 is not applied either, so the axis keeps the key the game
        // gave it.
        CHECK_EQUAL(StringToKey("left ctrl"), Axis(2).GetPositiveButton());
    }

    TEST_FIXTURE(ScreenSelectorFixture, DialogOne_ShownOnFirstRun_ThenOnlyWithAltOnceTheOptionKeyIsOn)
    {
        // Play saves the option key as on, and that stored value decides the later runs.
        script.user = [](ScreenSelector& selector, ScriptedScreenSelectorView& view) {
            view.optionKey = true;
            selector.Play();
        };
        NextRun();
        DisplayScreenSelectorIfNecessary();
        CHECK_EQUAL(1, script.timesShown);
        CHECK_EQUAL("Marble Configuration", script.title);
        CHECK(script.exitStatuses.empty());

        // Neither a plain run nor one with the argument shows the dialog now: under setting 1 the
        // argument does not count, so the total stays at 1.
        NextRun();
        DisplayScreenSelectorIfNecessary();
        NextRun({"-show-screen-selector"});
        DisplayScreenSelectorIfNecessary();
        CHECK_EQUAL(1, script.timesShown);

        // Holding the key is what brings the dialog back.
        optionKeyHeld = true;
        NextRun();
        DisplayScreenSelectorIfNecessary();
        CHECK_EQUAL(2, script.timesShown);
    }

    TEST_FIXTURE(ScreenSelectorFixture, DialogTwo_ShownOnlyOnRequest_UntilTheOptionKeyIsSwitchedOff)
    {
        settings.displayResolutionDialog = 2;
        // The runs build on one another and shownAfter is the running total. The first plain run
        // shows nothing, the argument and the held key add one each, and the last plain run adds
        // none.
        const struct
        {
            std::vector<const char*> arguments;
            bool alt;
            int shownAfter;
        } runs[] = {
            {{}, false, 0},
            {{"-show-screen-selector"}, false, 1},
            {{}, true, 2},
            {{}, false, 2},
        };
        // Each time it shows, the user leaves the option key on.
        script.user = [](ScreenSelector& selector, ScriptedScreenSelectorView& view) {
            // True on the first showing as well, because setting 2 registers the option as on.
            CHECK(view.optionKey);
            selector.Play();
        };
        for (const auto& run : runs)
        {
            NextRun(run.arguments);
            optionKeyHeld = run.alt;
            DisplayScreenSelectorIfNecessary();
            CHECK_EQUAL(run.shownAfter, script.timesShown);
        }

        // From here on the user switches the option off, and Play stores that.
        script.user = [](ScreenSelector& selector, ScriptedScreenSelectorView& view) {
            view.optionKey = false;
            selector.Play();
        };
        NextRun({"-show-screen-selector"});
        DisplayScreenSelectorIfNecessary();
        // With the option stored as off, plain runs show the dialog again. Two shows from before,
        // one on request and these two make 5.
        for (int i = 0; i < 2; ++i)
        {
            NextRun();
            DisplayScreenSelectorIfNecessary();
        }
        CHECK_EQUAL(5, script.timesShown);
    }

    TEST_FIXTURE(ScreenSelectorFixture, StartRegistersTheGameDefaults_AndPlaySavesTheChoices)
    {
        script.user = [](ScreenSelector& selector, ScriptedScreenSelectorView& view) {
            // The registered size and full-screen flag are what the dialog opens with.
            CHECK_EQUAL(1, view.selectedRow);
            CHECK(!view.windowed);
            CHECK(!view.optionKey);
            // Every choice differs from what the dialog opened with, so a value that was not saved
            // would show up below.
            view.selectedRow = 2;
            view.windowed = true;
            view.qualityTag = 1;
            selector.Play();
            CHECK(view.stopped);
        };
        NextRun();
        DisplayScreenSelectorIfNecessary();
        REQUIRE CHECK_EQUAL(1, script.timesShown);
        CHECK(script.exitStatuses.empty());

        // Drops the registered defaults, so the values read below can only be the saved ones.
        NextRun();
        CHECK_EQUAL(1920, PlayerPrefs::GetInt(kScreenSelectorWidthKey));
        CHECK_EQUAL(1080, PlayerPrefs::GetInt(kScreenSelectorHeightKey));
        // The fallback of 7 tells a stored 0 from a missing value.
        CHECK_EQUAL(0, PlayerPrefs::GetInt(kScreenSelectorFullscreenKey, 7));
        // Read from the user defaults directly, the way Save writes it.
        PreferenceValue quality;
        CHECK(PlayerPrefs::GetUserDefaults().Get(kScreenSelectorQualityKey, quality));
        CHECK_EQUAL(1, quality.GetInteger());
    }

    TEST_FIXTURE(ScreenSelectorFixture, SaveWithoutSelectedRowKeepsTheStoredSize)
    {
        NextRun();
        PlayerPrefs::SetInt(kScreenSelectorWidthKey, 800);
        PlayerPrefs::SetInt(kScreenSelectorHeightKey, 600);
        ScriptedScreenSelectorView& view = AwakeView();
        // AwakeFromNib has already picked the mode closest to 800 x 600. Clearing the row makes
        // Save skip the size instead of storing that mode.
        view.selectedRow = -1;
        selector->Save();
        CHECK_EQUAL(800, PlayerPrefs::GetInt(kScreenSelectorWidthKey));
        CHECK_EQUAL(600, PlayerPrefs::GetInt(kScreenSelectorHeightKey));
    }

    TEST_FIXTURE(ScreenSelectorFixture, QuitClosingAndSaveAndQuitEndWithStatusOne_ReturnPlays)
    {
        // exits says whether the process is asked to end and saved whether the choices reach the
        // preferences. The close and other-key cases do nothing in the dialog, so its window
        // closes without Play and the exit comes from WindowWillClose.
        const struct
        {
            const char* action;
            std::function<void(ScreenSelector&)> act;
            size_t exits;
            bool saved;
        } cases[] = {
            {"Quit", [](ScreenSelector& s) { s.Quit(); }, 1, false},
            {"close", [](ScreenSelector&) {}, 1, false},
            {"SaveAndQuit", [](ScreenSelector& s) { s.SaveAndQuit(); }, 1, true},
            {"Return", [](ScreenSelector& s) { CHECK(s.TableKeyDown(13)); }, 0, true},
            {"Enter", [](ScreenSelector& s) { CHECK(s.TableKeyDown(3)); }, 0, true},
            {"other key", [](ScreenSelector& s) { CHECK(!s.TableKeyDown('a')); }, 1, false},
        };
        for (const auto& c : cases)
        {
            script.exitStatuses.clear();
            NextRun();
            // Removes what an earlier case saved. Without this, the check for a stored key would
            // find the value left by SaveAndQuit.
            PlayerPrefs::DeleteAll();
            script.user = [&c](ScreenSelector& selector, ScriptedScreenSelectorView&) { c.act(selector); };
            DisplayScreenSelectorIfNecessary();
            // Closing the window after an exit that did not end the test is
            // counted again; only the first status matters.
            CHECK_EQUAL(c.exits != 0, !script.exitStatuses.empty());
            if (!script.exitStatuses.empty())
                CHECK_EQUAL(1, script.exitStatuses.front());
            // Registered defaults are gone on the next start; only saved values remain.
            NextRun();
            // Save always writes the full-screen flag, whatever row is selected, which makes this
            // key a good sign that it ran.
            CHECK_EQUAL(c.saved, PlayerPrefs::HasKey(kScreenSelectorFullscreenKey));
            if (c.saved != PlayerPrefs::HasKey(kScreenSelectorFullscreenKey))
                printf("  after %s\n", c.action);
        }
    }

    TEST_FIXTURE(ScreenSelectorFixture, DialogThatCannotBeShownIsLoggedAndStartUpGoesOn)
    {
        // The first pass fails to load the window, the second loads it but can't show it. Both log
        // the same single line and return true without an exit.
        for (bool loads : {false, true})
        {
            gSystemLog.clear();
            script.loads = loads;
            script.shows = false;
            NextRun();
            CHECK(DisplayScreenSelectorIfNecessary());
            CHECK(std::vector<std::string>{"Couldn't load Screen selector nib!"} == gSystemLog);
            CHECK(script.exitStatuses.empty());
        }
    }

    TEST_FIXTURE(ScreenSelectorFixture, AwakeFromNib_SelectsTheClosestModeAndClampsTheStoredQuality)
    {
        // Four levels have tags 0 to 3, so -3 becomes 0, 99 becomes 3 and 2 stays. With seven
        // levels 6 is the last valid tag, and that case also passes the limit of six cells.
        const struct
        {
            int levels;
            int stored;
            int selected;
        } cases[] = {{4, -3, 0}, {4, 99, 3}, {4, 2, 2}, {7, 6, 6}};
        for (const auto& c : cases)
        {
            UseQualityLevels(c.levels);
            NextRun();
            // 1000 x 700 is not in the list. The closest mode is 1024 x 768, row 1.
            PlayerPrefs::SetInt(kScreenSelectorWidthKey, 1000);
            PlayerPrefs::SetInt(kScreenSelectorHeightKey, 700);
            PlayerPrefs::SetInt(kScreenSelectorFullscreenKey, 1);
            // These two go in through the user defaults because AwakeFromNib reads them there.
            PlayerPrefs::GetUserDefaults().Set(kScreenSelectorQualityKey, PreferenceValue::Int(c.stored));
            PlayerPrefs::GetUserDefaults().Set(kScreenSelectorPressAltKey, PreferenceValue::Boolean(true));
            ScriptedScreenSelectorView& view = AwakeView();
            CHECK_EQUAL(c.selected, view.qualityTag);
            CHECK_EQUAL(1, view.selectedRow);
            CHECK(!view.windowed);
            CHECK(view.optionKey);
            REQUIRE CHECK_EQUAL(size_t(c.levels), view.qualityCells.size());
            CHECK_EQUAL("Level 1", view.qualityCells[1].title);
            CHECK_EQUAL(1, view.qualityCells[1].tag);
            // More than six levels size their cells to the matrix.
            CHECK_EQUAL(c.levels > 6, view.sizeCellsToFit);
        }
    }

    TEST_FIXTURE(ScreenSelectorFixture, Tables_RowsPerAxisDirectionAndTheirCells)
    {
        AwakeView();
        // The three kinds of column: names can't be edited, primary keys have an empty identifier,
        // and alternate keys have a non-empty one.
        const ScreenSelectorColumn name{false, ""};
        const ScreenSelectorColumn primary{true, ""};
        const ScreenSelectorColumn alternate{true, "alt"};
        CHECK_EQUAL(3, selector->NumberOfRowsInTableView(ScreenSelectorView::kResolutionTableTag));
        // Horizontal twice, Fire1, Steer; the mouse axis has no row.
        CHECK_EQUAL(4, selector->NumberOfRowsInTableView(ScreenSelectorView::kInputTableTag));
        CHECK_EQUAL(0, selector->NumberOfRowsInTableView(5));

        // Tag 0 is the resolution table, 1 the input table, and 2 belongs to neither. Rows just
        // past the end, a negative row and the unknown tag all give "null", while the alternate
        // cell of the joystick row is empty.
        const struct
        {
            int tag;
            ScreenSelectorColumn column;
            int row;
            const char* text;
        } cells[] = {
            {0, name, 1, "1024 x 768"},
            {0, name, 3, "null"},
            {1, name, 0, "Right"},
            {1, name, 1, "Left"},
            {1, primary, 0, "right"},
            {1, primary, 1, "left"},
            {1, alternate, 0, "d"},
            {1, alternate, 1, "a"},
            {1, name, 2, "Fire1"},
            {1, alternate, 2, "Left Mouse"},
            {1, primary, 3, "joystick 2 axis 3"},
            {1, alternate, 3, ""},
            {1, name, 4, "null"},
            {1, primary, -1, "null"},
            {2, name, 0, "null"},
        };
        for (const auto& cell : cells)
            CHECK_EQUAL(cell.text, selector->ObjectValue(cell.tag, cell.column, cell.row));

        bool negative = false;
        // Row 1 is the negative direction of the first axis, so the flag turns true. Row 3 has to
        // set it back to false.
        CHECK(selector->GetRowAxis(1, negative) == &Axis(0));
        CHECK(negative);
        CHECK(selector->GetRowAxis(3, negative) == &Axis(3));
        CHECK(!negative);
    }

    TEST_FIXTURE(ScreenSelectorFixture, KeyCapture_AlternateColumnOfANegativeRowReplacesOnlyTheAltNegativeKey)
    {
        AwakeView();
        const int space = StringToKey("space");
        // The click that opened the capture is still down for two polls.
        input->SetKeyState(kFirstMouseButtonKey, true);
        // The first step releases and presses the mouse button within one poll, and the second
        // lets it go. Neither may be taken as the new key. Two idle polls follow, then the space
        // key that the capture should return.
        script.pollSteps = {
            [](InputManager& in) {
                in.SetKeyState(kFirstMouseButtonKey, false);
                in.SetKeyState(kFirstMouseButtonKey, true);
            },
            [](InputManager& in) { in.SetKeyState(kFirstMouseButtonKey, false); },
            nullptr,
            nullptr,
            [space](InputManager& in) { in.SetKeyState(space, true); },
        };
        // Row 1 is the "Left" direction of Horizontal. The result is false even though a key was
        // captured, since the cell text itself is never edited.
        CHECK(!selector->ShouldEditTableColumn(ScreenSelectorView::kInputTableTag, ScreenSelectorColumn{true, "alt"}, 1));
        CHECK(std::vector<std::string>{"Press the button or key for \"Left\""} == script.promptLabels);
        CHECK_EQUAL(1, script.promptsClosed);
        // Zero means the capture ended on the last scripted step and did not poll beyond it.
        CHECK_EQUAL(0, script.pollsPastScript);
        CHECK(script.promptSteps > 0);

        // Three keys keep their values in the axis, yet all four are stored, because the axis is
        // written as a whole.
        CHECK_EQUAL(StringToKey("right"), Axis(0).GetPositiveButton());
        CHECK_EQUAL(StringToKey("left"), Axis(0).GetNegativeButton());
        CHECK_EQUAL(StringToKey("d"), Axis(0).GetAltPositiveButton());
        CHECK_EQUAL(space, Axis(0).GetAltNegativeButton());
        CHECK_EQUAL("right", Stored("__Input Key PosHorizontal"));
        CHECK_EQUAL("left", Stored("__Input Key NegHorizontal"));
        CHECK_EQUAL("d", Stored("__Input Key Alt PosHorizontal"));
        CHECK_EQUAL("space", Stored("__Input Key Alt NegHorizontal"));

        // Fire1's prompt names the button; its empty negative slot stores the empty name.
        script.pollSteps = {nullptr, [](InputManager& in) { in.SetKeyState(StringToKey("x"), true); }};
        // Row 2 is Fire1, the third axis, since the mouse axis before it has no row.
        selector->ShouldEditTableColumn(ScreenSelectorView::kInputTableTag, ScreenSelectorColumn{true, ""}, 2);
        CHECK_EQUAL("Press the button or key for \"Fire1\"", script.promptLabels.back());
        CHECK_EQUAL(StringToKey("x"), Axis(2).GetPositiveButton());
        // The key has to exist and hold an empty text. The fallback "unset" would appear if it
        // were missing.
        CHECK(PlayerPrefs::HasKey("__Input Key NegFire1"));
        CHECK_EQUAL("", Stored("__Input Key NegFire1", "unset"));

        // The name column and other tables start no capture.
        const size_t prompts = script.promptLabels.size();
        selector->ShouldEditTableColumn(ScreenSelectorView::kInputTableTag, ScreenSelectorColumn{false, ""}, 0);
        selector->ShouldEditTableColumn(ScreenSelectorView::kResolutionTableTag, ScreenSelectorColumn{true, ""}, 0);
        // Row 9 is past the last row, so there is no axis to capture for.
        selector->ShouldEditTableColumn(ScreenSelectorView::kInputTableTag, ScreenSelectorColumn{true, ""}, 9);
        CHECK_EQUAL(prompts, script.promptLabels.size());
    }

    TEST_FIXTURE(ScreenSelectorFixture, JoystickCapture_IgnoresRowZeroAndMovesOfAtMostThreeTenths)
    {
        AwakeView();
        // The stick rests at 0.5 before the capture starts, so the capture has to measure movement
        // from there and not from zero.
        input->SetJoystickPosition(4, 5, 0.5f);
        // Full deflection in row 0 is ignored. 0.8 and 0.2 are both 0.3 from the resting 0.5,
        // which is not enough, and although they are 0.6 apart, a move is not measured from the
        // previous poll. The -0.31 on joystick 3, axis 7 is past the limit and wins.
        script.pollSteps = {
            nullptr,
            [](InputManager& in) { in.SetJoystickPosition(0, 1, 1.0f); },
            [](InputManager& in) { in.SetJoystickPosition(4, 5, 0.8f); },
            [](InputManager& in) { in.SetJoystickPosition(4, 5, 0.2f); },
            [](InputManager& in) { in.SetJoystickPosition(3, 7, -0.31f); },
        };
        CHECK(!selector->ShouldEditTableColumn(ScreenSelectorView::kInputTableTag, ScreenSelectorColumn{true, ""}, 3));
        CHECK_EQUAL("Move the Joystick Axis for \"Steer\" or press escape.", script.promptLabels.back());
        CHECK_EQUAL(0, script.pollsPastScript);
        CHECK_EQUAL(3, Axis(3).GetJoystickNumber());
        CHECK_EQUAL(7, Axis(3).GetAxis());
        // Joystick number and axis are stored as text under separate keys.
        CHECK_EQUAL("3", Stored("__Input Joystick Number Steer"));
        CHECK_EQUAL("7", Stored("__Input Joystick Axis Steer"));
    }

    TEST_FIXTURE(ScreenSelectorFixture, JoystickCapture_EscapeOrLeftMouseCancelsStoringNothing)
    {
        AwakeView();
        for (const char* key : {"escape", "mouse 0"})
        {
            const int code = StringToKey(key);
            // An idle poll comes first, so the key is seen going down during the capture.
            script.pollSteps = {nullptr, [code](InputManager& in) { in.SetKeyState(code, true); }};
            CHECK(!selector->ShouldEditTableColumn(ScreenSelectorView::kInputTableTag, ScreenSelectorColumn{true, ""}, 3));
            // Releases the key so that it is not still held when the next pass starts.
            input->SetKeyState(code, false);
            CHECK_EQUAL(0, script.pollsPastScript);
            // Steer keeps the joystick 2 and axis 3 it was given by the fixture.
            CHECK_EQUAL(2, Axis(3).GetJoystickNumber());
            CHECK_EQUAL(3, Axis(3).GetAxis());
            CHECK(!PlayerPrefs::HasKey("__Input Joystick Number Steer"));
            CHECK(!PlayerPrefs::HasKey("__Input Joystick Axis Steer"));
        }
    }

    TEST_FIXTURE(ScreenSelectorFixture, CaptureWithoutPromptStillWaitsForInput)
    {
        AwakeView();
        // The prompt window can't be loaded, so no label is recorded, but the polling goes on and
        // returns the key.
        script.promptLoads = false;
        script.pollSteps = {nullptr, [](InputManager& in) { in.SetKeyState(StringToKey("q"), true); }};
        CHECK_EQUAL(StringToKey("q"), GetConfigureButton(*input, "Jump"));
        CHECK(script.promptLabels.empty());
    }

    TEST_FIXTURE(ScreenSelectorFixture, LoadUserConfiguredInput_AppliesOnlyKnownNamesAndNumbers)
    {
        // Each slot is judged on its own. An unknown key name, an empty name and a number that
        // can't be parsed leave the game's value, while valid neighbours on the same axis are
        // still applied.
        const struct
        {
            const char* key;
            const char* value;
        } stored[] = {
            {"__Input Key PosFire1", "space"},
            {"__Input Key Alt PosFire1", "no such key"},
            {"__Input Key NegHorizontal", ""},
            {"__Input Key Alt NegHorizontal", "z"},
            {"__Input Joystick Number Steer", "5"},
            {"__Input Joystick Axis Steer", "two"},
            // The mouse axis takes no stored keys.
            {"__Input Key PosMouse X", "space"},
        };
        for (const auto& s : stored)
            PlayerPrefs::SetString(s.key, s.value);
        LoadUserConfiguredInput(*input);
        // 32 is the key code of the space key.
        CHECK_EQUAL(32, Axis(2).GetPositiveButton());
        CHECK_EQUAL(StringToKey("mouse 0"), Axis(2).GetAltPositiveButton());
        CHECK_EQUAL(StringToKey("left"), Axis(0).GetNegativeButton());
        CHECK_EQUAL(StringToKey("z"), Axis(0).GetAltNegativeButton());
        // The stored number 5 is taken although the axis text "two" next to it is rejected, so the
        // axis stays at 3.
        CHECK_EQUAL(5, Axis(3).GetJoystickNumber());
        CHECK_EQUAL(3, Axis(3).GetAxis());
        CHECK_EQUAL(0, Axis(1).GetPositiveButton());
    }

    TEST_FIXTURE(ScreenSelectorFixture, SaveMovesTheScreenManagerToTheDisplayUnderTheDialog)
    {
        displays.screens = {FakeDisplayServices::MakeScreen(1920, 1080, 60, {}), FakeDisplayServices::MakeScreen(1280, 1024, 60, {})};
        // Puts the second display to the right of the first, so it covers x from 1920 up to but
        // not including 3200.
        displays.screens[1].frame.x = 1920;
        ScriptedScreenSelectorView& view = AwakeView();
        // The display carries over from case to case, so the order matters. An unknown centre
        // leaves display 1, x = 2000 moves to 2, x = 5000 is on no display and leaves 2, and x =
        // 100 moves back to 1.
        const struct
        {
            bool known;
            float x;
            DisplayID expected;
        } cases[] = {{false, 2000, 1}, {true, 2000, 2}, {true, 5000, 2}, {true, 100, 1}};
        for (const auto& c : cases)
        {
            view.hasCentre = c.known;
            view.centreX = c.x;
            // 500 is within the height of both displays, so x alone decides.
            view.centreY = 500;
            selector->Save();
            CHECK_EQUAL(c.expected, screen.GetDisplayID());
        }
    }
}
