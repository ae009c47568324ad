/*
 * Drives script probes against the native GUI style code and compares the strings, native fields,
 * exceptions and log lines that come back. The fixture exports the bindings, reloads the scripts
 * and resets the style statics around each test. Most checks name a probe method and compare one
 * string, in which colours are written as tenths, so 10 stands for 1.0. Some tests also take the
 * managed style object and look through it at the native fields, so a value is checked on both
 * sides. The cursor tests point the preferences at a temporary folder first.
 */
#include "Runtime/IMGUI/IMGUIBindings.h"

#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/TextRendering/Font.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace runtimebindingstest;

namespace
{
    // Each test gets its own set-up and tear-down through this type. The bindings are exported
    // before scope.Reload(), and the statics are reset last, so a test does not start from values
    // an earlier one left.
    struct GUIStyleBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        GUIStyleBindingsFixture()
        {
            InitializeModule_IMGUI();
            ExportGUIStyleBindings();
            ExportGUISkinBindings();
            scope.Reload();
            ResetGUIStyleStaticsForTests();
        }
        ~GUIStyleBindingsFixture() override
        {
            // The style statics are reset while the IMGUI module is still initialised; the module
            // is cleaned up after that.
            ResetGUIStyleStaticsForTests();
            CleanupModule_IMGUI();
        }

        template<class... Adders>
        std::string StyleProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("GuiStyleProbe", scenario, adders...);
        }

        // Calls the probe method named by scenario and returns the managed object it built. The
        // tests check it for null before they go through NativeStyle.
        MonoObject* StyleFromProbe(const char* scenario)
        {
            ScriptingInvocation call(scriptmanagertest::GameClass("", "GuiStyleProbe"), scenario);
            return call.Invoke();
        }

        // Gives the native object behind the managed one, not a copy, so a write here is seen by
        // the next probe that gets the same style. The pointer is dereferenced unchecked: pass a
        // non-null style that has not been released.
        static GUIStyle& NativeStyle(MonoObject* style) { return *bindings::IntPtrFieldOf<GUIStyle>(style); }
    };

    // The name of the called method goes in front of this, as in "get_name can only be called from
    // the main thread."
    const char* const kStyleCallMainThreadTail =
        " can only be called from the main thread.\nConstructors and field initializers will be executed from the loading "
        "thread when loading a scene.\nDon't use this function in the constructor or field initializers, instead move "
        "initialization code to the Awake or Start function.";

    // Preferences read from a folder of the test's own while it lives.
    struct ConfigurationFolder
    {
        ConfigurationFolder()
            : path(std::filesystem::temp_directory_path() /
                   ("norvo-gui-prefs-" + std::to_string(getpid()) + "-" + std::to_string(NextIndex())))
        {
            // The old value is copied before setenv, since the pointer from getenv may not outlive
            // a change to the environment. hadPrevious keeps an unset variable apart from one set
            // to an empty value, so the destructor can restore either.
            const char* previous = getenv("XDG_CONFIG_HOME");
            hadPrevious = previous != nullptr;
            if (hadPrevious)
                saved = previous;
            setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        }
        // Each folder a path of its own, as each desktop is.
        static int NextIndex()
        {
            // Together with the process id this keeps paths apart both within one run and between
            // test processes running side by side.
            static int s_Index = 0;
            return ++s_Index;
        }
        ~ConfigurationFolder()
        {
            if (hadPrevious)
                setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
            else
                unsetenv("XDG_CONFIG_HOME");
            // The error code overload reports failure without throwing, which matters in a
            // destructor. The folder may not exist at all, because a test that writes no
            // preferences never creates it.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        void WriteGlobal(const std::string& json)
        {
            const std::filesystem::path folder = path / "norvo" / "Apple Global Domain";
            std::filesystem::create_directories(folder);
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the next probe runs. Opening it truncates, so a second call replaces the
            // earlier preferences.
            std::ofstream(folder / "prefs.json") << json;
        }

        std::filesystem::path path;
        std::string saved;
        bool hadPrevious = false;
    };
}

SUITE(GUIStyleBindingsTests)
{
    TEST_FIXTURE(GUIStyleBindingsFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        // The counts are exact: adding or removing a declared call on one of these classes means
        // changing its number here.
        const Case cases[] = {{"GUIStyleState", 7}, {"GUIStyle", 53}, {"GUISettings", 1}};
        for (const Case& test : cases)
        {
            // Declared inside the loop so that what is gathered for one class does not show up in
            // the check of the next.
            std::string unresolved;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(GUIStyleBindingsFixture, Fields_ReachTheNativeStyle_AndReadBack_AndCopiesKeepEveryField)
    {
        MonoObject* style = StyleFromProbe("Fields");
        REQUIRE CHECK(style != nullptr);
        const GUIStyle& native = NativeStyle(style);
        // The name holds a non-ASCII letter, so a conversion that loses UTF-8 on its way to the
        // native string fails here.
        CHECK_EQUAL("grün", std::string(native.name.c_str()));
        CHECK_EQUAL(2, native.imagePosition);
        // Alignment 8 is the last entry of the tables in CalcContentRects, bottom right.
        CHECK_EQUAL(8, native.alignment);
        CHECK(native.wordWrap);
        CHECK_EQUAL(1, native.textClipping);
        CHECK_EQUAL(-4.0F, native.contentOffset.y);
        CHECK_EQUAL(5.0F, native.clipOffset.x);
        CHECK_EQUAL(40.0F, native.fixedWidth);
        CHECK(!native.stretchWidth);
        CHECK(native.stretchHeight);
        CHECK_EQUAL(13, native.fontSize);
        CHECK_EQUAL(1, native.fontStyle);
        CHECK(!native.richText);
        CHECK_EQUAL(3, native.padding.top);
        CHECK_EQUAL(9, native.margin.left);
        CHECK_EQUAL(0.5F, native.hover.textColor.r);

        // The same values as above, seen from the script. 1234 is the four paddings run together,
        // and 5,5,0,10 is the hover colour in tenths, its red matching the native 0.5. The copy
        // must match from the second field on; substr cuts the name by its byte length, which is
        // also what size() counts.
        const std::string expected = "grün 2 8 True 1 3,-4 5 40 20 False True 13 1 False 1234 9 5,5,0,10";
        CHECK_EQUAL(expected, StyleProbe("ReadBack", Obj(style)));
        // The copy is a value of its own: renaming it leaves the source.
        CHECK_EQUAL("grün copy" + expected.substr(std::string("grün").size()), StyleProbe("Copy", Obj(style)));
    }

    TEST_FIXTURE(GUIStyleBindingsFixture, AssigningAState_CopiesIntoItsSlot_AndStandAloneStatesStayApart)
    {
        // Index 4 is on-normal; normal keeps the default black.
        CHECK_EQUAL("0,0,0,10 10,0,0,10 0,10,0,10", StyleProbe("States"));
    }

    TEST_FIXTURE(GUIStyleBindingsFixture, ReleasedValues_RaiseGetRef_AndASecondReleaseFreesNothing)
    {
        const std::string getRef = "System.NullReferenceException: GetRef";
        CHECK_EQUAL(getRef + " | " + getRef + " | " + getRef, StyleProbe("Released"));
        // What the copy raised, under reflection's wrapper; the target stays unbound.
        CHECK_EQUAL(getRef + " True", StyleProbe("CopyOfReleased"));
    }

    TEST_FIXTURE(GUIStyleBindingsFixture, DefaultFont_SetFromScripts_AndNullFallsBackToTheBuiltinFont)
    {
        TextRenderingPrivate::Font* builtin = NewTestObject<TextRenderingPrivate::Font>(true);
        TextRenderingPrivate::Font* chosen = NewTestObject<TextRenderingPrivate::Font>(true);
        GetBuiltinResourceManager().RegisterResource(TextRenderingPrivate::Font::kClassID, "Arial.ttf", builtin->GetInstanceID());
        // This style is given no font of its own, so GetCurrentFont has to answer with the
        // default, first the chosen one and then the builtin.
        GUIStyle plain;
        ScriptingInvocation set(scriptmanagertest::GameClass("", "GuiStyleProbe"), "SetDefaultFont");
        set.arguments.AddObject(Scripting::ScriptingWrapperFor(chosen));
        set.Invoke();
        CHECK_EQUAL(chosen, plain.GetCurrentFont());

        ScriptingInvocation clear(scriptmanagertest::GameClass("", "GuiStyleProbe"), "SetDefaultFont");
        clear.arguments.AddObject(nullptr);
        clear.Invoke();
        CHECK_EQUAL(builtin, plain.GetCurrentFont());
        // The resource manager outlives this test, so the name is pointed back to 0 instead of at
        // the test's font.
        GetBuiltinResourceManager().RegisterResource(TextRenderingPrivate::Font::kClassID, "Arial.ttf", 0);
    }

    TEST_FIXTURE(GUIStyleBindingsFixture, Measuring_WithoutAFont_GivesThePaddingAlone)
    {
        MonoObject* style = StyleFromProbe("Fields");
        REQUIRE CHECK(style != nullptr);
        // No font anywhere: the lookups say so, the text has no size.
        ExpectLogMessageTriggeredByTest(LogType_Log, "Couldn't load default font or font material!");
        ExpectLogMessageTriggeredByTest(LogType_Log, "Couldn't load default font or font material!");
        // Zero means no fixed size. The probe set 40 by 20, and with those cleared the padding is
        // what remains to be measured.
        NativeStyle(style).fixedWidth = 0;
        NativeStyle(style).fixedHeight = 0;
        // Padding 1 + 2 across, 3 + 4 down; without a text renderer the
        // widths are left as the script passed them.
        CHECK_EQUAL("3,7 7 0,0 0", StyleProbe("Measure", Obj(style), Str("text")));
    }

    TEST_FIXTURE(GUIStyleBindingsFixture, CursorFlashSpeed_ComesFromTheDesktopCaretTime)
    {
        struct Case
        {
            const char* prefs;
            const char* speed;
        };
        // With no file, with zero ticks and with text in place of a number the speed is 200; only
        // the usable value 15 gives another result, 400.
        const Case cases[] = {
            {nullptr, "200"},
            {"{\"NorvoCaretBlinkTicks\": 15}", "400"},
            {"{\"NorvoCaretBlinkTicks\": 0}", "200"},
            {"{\"NorvoCaretBlinkTicks\": \"fast\"}", "200"},
        };
        for (const Case& test : cases)
        {
            // A new folder for each case also proves that a speed read under one path is not
            // handed out under the next: the 400 of the second case must not reach the third.
            ConfigurationFolder folder;
            if (test.prefs != nullptr)
                folder.WriteGlobal(test.prefs);
            CHECK_EQUAL(test.speed, StyleProbe("FlashSpeed"));
        }
    }

    // The caret asks in every frame a text field draws: the preference is
    // read from the file once, not parsed again at each ask.
    TEST_FIXTURE(GUIStyleBindingsFixture, CursorFlashSpeed_IsReadOnceNotAtEveryAsk)
    {
        ConfigurationFolder folder;
        folder.WriteGlobal("{\"NorvoCaretBlinkTicks\": 15}");
        CHECK_EQUAL("400", StyleProbe("FlashSpeed"));
        // Same path, new content: the answer must stay at the 400 read by the first ask.
        folder.WriteGlobal("{\"NorvoCaretBlinkTicks\": 60}");
        for (int ask = 0; ask < 3; ++ask)
            CHECK_EQUAL("400", StyleProbe("FlashSpeed"));
    }

    TEST_FIXTURE(GUIStyleBindingsFixture, CallOnAWorkerThread_LogsAndRaises)
    {
        MonoObject* style = StyleFromProbe("Fields");
        REQUIRE CHECK(style != nullptr);
        // The logged line and the exception carry the same text; the exception only adds its type
        // in front.
        const std::string message = std::string("get_name") + kStyleCallMainThreadTail;
        ExpectLogMessageTriggeredByTest(LogType_Error, message.c_str());
        CHECK_EQUAL("System.ArgumentException: " + message, StyleProbe("NameOnWorker", Obj(style)));
    }
}
