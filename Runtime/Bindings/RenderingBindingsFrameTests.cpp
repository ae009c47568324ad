/*
 * Checks the script bindings of the rendering settings classes and the layouts the native side
 * relies on: how many internal calls each class declares and resolves, where Gradient keeps its
 * native pointer, and how far a managed list's count is believed. One test runs calls on a worker
 * thread and examines both the log text, taken by LogCapture, and the source position of the
 * error, taken by LoggedSites through the console hook.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Bindings/ScriptProbeCall.h"

#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>

#include <string>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    // The file and line of the error entries logged meanwhile.
    struct LoggedSites
    {
        // The pointer is set before the hook goes in and cleared only after the hook is removed,
        // so Record finds a live object for as long as it is installed.
        LoggedSites() { Current() = this, gLogToConsoleHook.Install(Record); }
        ~LoggedSites() { UnregisterLogToConsole(Record), Current() = nullptr; }

        // The hook is a plain function with no argument for its owner, so the active object is
        // reached through this static. There is one such pointer, so two LoggedSites must not
        // overlap.
        static LoggedSites*& Current()
        {
            static LoggedSites* current = nullptr;
            return current;
        }
        static void Record(const std::string&, int, const char* file, int line, int mode, int, int, LogCallback)
        {
            // mode is a set of bits, so an entry counts as an error whenever that bit is present,
            // whatever else is set.
            if (Current() != nullptr && (mode & kLogModeError) != 0)
                Current()->sites.push_back(std::string(file) + ":" + std::to_string(line));
        }

        std::vector<std::string> sites;
    };

    // Starts with a space because the member's name is put in front of it.
    const char* const kMainThreadTail =
        " can only be called from the main thread.\nConstructors and field initializers will be executed from the loading thread when "
        "loading a scene.\nDon't use this function in the constructor or field initializers, instead move initialization code to the "
        "Awake or Start function.";
}

SUITE(RenderingBindingsFrameTests)
{
    TEST_FIXTURE(ScriptFrameFixture, Census_EveryCallOfTheAreasResolves)
    {
        struct Case
        {
            const char* nameSpace;
            const char* className;
            int calls;
        };
        // Calls are looked up by namespace as well as class, and the classes here are spread over
        // three namespaces.
        const Case cases[] = {
            {"NorvoEngine", "Gradient", 8},
            {"NorvoEngine.Rendering", "SphericalHarmonicsL2", 3},
            {"NorvoEngine", "RenderSettings", 46},
            {"NorvoEngine", "QualitySettings", 51},
            {"NorvoEngine", "DynamicGI", 10},
            {"NorvoEngineInternal", "GIDebugVisualisation", 10},
            // The SubstanceUtility area: 39 and 6.
            {"NorvoEngine", "ProceduralMaterial", 39},
            {"NorvoEngine", "ProceduralTexture", 6},
        };
        for (const Case& test : cases)
        {
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(test.calls, bindingstest::CountInternalCalls(test.nameSpace, test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.calls, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    // The native side finds the gradient right after the object header.
    TEST_FIXTURE(ScriptFrameFixture, PointerFieldClasses_KeepTheirPointerFirst)
    {
        MonoClass* gradient = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine", "Gradient");
        REQUIRE CHECK(gradient != nullptr);
        // Has to start as null: Mono keeps its position in it, and the first call then returns the
        // first declared field.
        void* iterator = nullptr;
        MonoClassField* first = mono_class_get_fields(gradient, &iterator);
        REQUIRE CHECK(first != nullptr);
        CHECK_EQUAL(std::string("m_Ptr"), std::string(mono_field_get_name(first)));
        // Mono counts a field's offset from the start of the object, header included, so an offset
        // equal to the header size means that nothing lies in between. A field declared ahead of
        // m_Ptr would break this.
        CHECK_EQUAL(Scripting::kScriptingObjectHeaderSize, size_t(mono_field_get_offset(first)));
    }

    TEST_FIXTURE(ScriptFrameFixture, OffTheMainThread_SettingsAreRefused_GradientsWork)
    {
        std::string seen;
        std::vector<logtest::CapturedLine> lines;
        std::vector<std::string> sites;
        {
            // Both recorders live only inside this block, so their results are copied out before
            // it closes and the checks below run with the hooks removed.
            LoggedSites logged;
            logtest::LogCapture capture;
            seen = ProbeOf("RenderingBindingProbe", "OnWorker");
            lines = capture.Lines();
            sites = logged.sites;
        }
        const std::string message = std::string("get_fog") + kMainThreadTail;
        // The part before the slash is the refused settings call, the part after it the gradient's
        // colour, compared bit for bit with four times 1.0.
        CHECK_EQUAL("System.ArgumentException: " + message + " / " + scriptprobe::Bits({1.0f, 1.0f, 1.0f, 1.0f}), seen);
        REQUIRE CHECK_EQUAL(1u, lines.size());
        CHECK_EQUAL(int(LogType_Error), int(lines[0].type));
        // Only the start has to match, so the log may add more text after the message.
        CHECK(lines[0].text.find(message) == 0);
        REQUIRE CHECK_EQUAL(1u, sites.size());
        // The error is reported from the generated bindings source. The line number after the
        // colon is left open, since it moves whenever that source is generated again.
        CHECK_EQUAL(0u, sites[0].find("artifacts/generated/common/runtime/GraphicsBindings.gen:"));
    }

    TEST_FIXTURE(ScriptFrameFixture, ListCount_IsBoundedByTheItemArray)
    {
        REQUIRE CHECK(Scripting::HasScriptingListLayout());
        struct Case
        {
            int stored;
            int usable;
        };
        // The list holds 3 items in an array of 4.
        const Case cases[] = {{3, 3}, {4, 4}, {100, 4}, {-7, 0}, {0, 0}};
        for (const Case& test : cases)
        {
            ScriptingInvocation call(scriptmanagertest::GameClass("", "RenderingBindingProbe"), "ListWithCount");
            call.arguments.AddInt(test.stored);
            MonoObject* list = call.Invoke();
            REQUIRE CHECK(list != nullptr);
            // The plain getter returns the stored number as it is, even 100 or -7, so code that
            // walks the item array needs the usable size.
            CHECK_EQUAL(test.stored, Scripting::GetScriptingListSize(list));
            CHECK_EQUAL(test.usable, Scripting::GetScriptingListUsableSize(list));
        }
    }
}
