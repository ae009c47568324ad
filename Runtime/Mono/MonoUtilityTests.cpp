#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoPathContainer.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestDataPaths.h"

#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <string>

using scriptingtest::CallProbe;
using scriptingtest::ProbeClass;
using scriptingtest::StartTestRuntime;

namespace
{
    MonoString* ProbeText(int count, int unit)
    {
        void* arguments[2] = {&count, &unit};
        MonoObject* exception = nullptr;
        return reinterpret_cast<MonoString*>(CallProbe("Probe", "Text", arguments, &exception));
    }

    MonoString* ProbeTextWithNul(int count)
    {
        void* arguments[1] = {&count};
        MonoObject* exception = nullptr;
        return reinterpret_cast<MonoString*>(CallProbe("Probe", "WithNul", arguments, &exception));
    }

    MonoObject* ProbeObject(const char* method)
    {
        MonoObject* exception = nullptr;
        return CallProbe("Probe", method, nullptr, &exception);
    }

    int StaticInt(const char* className, const char* field)
    {
        MonoClass* klass = ProbeClass("NorvoEngine", className);
        int value = 0;
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field), &value);
        return value;
    }
}

namespace monoutilitystrings
{
    // A string's UTF-16 units; none for a null string.
    std::u16string UnitsOf(MonoString* string)
    {
        if (string == nullptr)
            return std::u16string();
        return std::u16string(reinterpret_cast<const char16_t*>(mono_string_chars(string)),
                              size_t(mono_string_length(string)));
    }
}

SUITE(MonoUtilityTests)
{
    TEST(MonoStringToCpp_ShortAsciiAndRuntimeRoadsGiveTheSameText)
    {
        StartTestRuntime();
        struct Case
        {
            int count;
            int unit;
            std::string expected;
        };
        const Case cases[] = {
            {0, 'a', ""},
            {256, 'a', std::string(256, 'a')},   // the last length of the short road
            {257, 'a', std::string(257, 'a')},
            {3, 0xE9, "\xC3\xA9\xC3\xA9\xC3\xA9"},  // not ASCII: the runtime converts
            {300, 0x20AC, [] { std::string s; for (int i = 0; i < 300; ++i) s += "\xE2\x82\xAC"; return s; }()},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, MonoStringToCpp(ProbeText(c.count, c.unit)));
        CHECK_EQUAL("", MonoStringToCpp(nullptr));
        // Lone surrogates cannot become UTF-8: the conversion gives "" instead of raising.
        CHECK_EQUAL("", MonoStringToCpp(ProbeText(3, 0xD800)));
    }

    TEST(MonoStringToCpp_KeepsNulOnlyOnTheShortRoad)
    {
        StartTestRuntime();
        std::string shortText = MonoStringToCpp(ProbeTextWithNul(10));
        CHECK_EQUAL(12u, shortText.size());
        CHECK_EQUAL(std::string("aaaaaaaaaa\0b", 12), shortText);
        CHECK_EQUAL(std::string(300, 'a'), MonoStringToCpp(ProbeTextWithNul(300)));
        CHECK_EQUAL("", MonoStringToCppChecked(ProbeObject("BoxedInt")));
        CHECK_EQUAL("abc", MonoStringToCppChecked(reinterpret_cast<MonoObject*>(MonoStringNew("abc"))));
    }

    TEST(NewStrings_FromLengthAndFormat)
    {
        StartTestRuntime();
        CHECK_EQUAL(std::string("ab\0c", 4), MonoStringToCpp(MonoStringNewLength("ab\0cd", 4)));
        CHECK_EQUAL("", MonoStringToCpp(MonoStringNewLength(nullptr, 3)));
        CHECK_EQUAL("", MonoStringToCpp(MonoStringNew(static_cast<const char*>(nullptr))));
        std::string longText(6000, 'y');
        CHECK_EQUAL(std::string(5119, 'y'), MonoStringToCpp(MonoStringFormat("%s", longText.c_str())));
        CHECK_EQUAL("n=3", MonoStringToCpp(MonoStringFormat("n=%d", 3)));
    }

    TEST(NewStrings_ShortAsciiAndRuntimeRoadsGiveTheSameUnits)
    {
        using monoutilitystrings::UnitsOf;
        StartTestRuntime();
        const std::string texts[] = {
            "",
            "a",
            std::string("ab\0c", 4), // a NUL inside stays a unit
            std::string(256, 'a'),   // the last length of the short road
            std::string(257, 'a'),
            "caf\xC3\xA9", // not ASCII: the runtime converts
            "item\x7F",
            "bad\xFF", // not UTF-8: as the runtime answers it
        };
        for (const std::string& text : texts)
        {
            const std::u16string expected = UnitsOf(
                mono_string_new_len(mono_domain_get(), text.data(), unsigned(text.size())));
            MonoString* ours = MonoStringNewLength(text.data(), text.size());
            REQUIRE CHECK(ours != nullptr);
            CHECK(expected == UnitsOf(ours));
            if (text.find('\0') != std::string::npos)
                continue;
            MonoString* terminated = MonoStringNew(text.c_str());
            REQUIRE CHECK(terminated != nullptr);
            CHECK(expected == UnitsOf(terminated));
        }
    }

    TEST(AsciiHelpers_StopAtTheFirstWideUnit)
    {
        const uint16_t units[] = {'a', 'b', 0x80, 'c'};
        char out[4] = {'-', '-', '-', '-'};
        CHECK(IsUtf16InAsciiRange(units, 0));
        CHECK(IsUtf16InAsciiRange(units, 2));
        CHECK(!IsUtf16InAsciiRange(units, 3));
        CHECK(!FastTestAndConvertUtf16ToAscii(out, units, 4));
        CHECK_EQUAL(std::string("ab--"), std::string(out, 4));

        // In place: the destination is the start of the source's own bytes.
        uint16_t text[20];
        for (int i = 0; i < 20; ++i)
            text[i] = uint16_t(0x4100 + 'a' + i);
        fastUtf16ToAscii(reinterpret_cast<char*>(text), text, 20);
        CHECK_EQUAL(std::string("abcdefghijklmnopqrst"), std::string(reinterpret_cast<char*>(text), 20));
        char separate[20];
        for (int i = 0; i < 20; ++i)
            text[i] = uint16_t(0x4100 + 'a' + i);
        fastUtf16ToAscii(separate, text, 20);
        CHECK_EQUAL(std::string("abcdefghijklmnopqrst"), std::string(separate, 20));
    }

    TEST(BoxedValues_OnlyTheirOwnTypeConverts)
    {
        StartTestRuntime();
        CHECK_EQUAL(5, MonoObjectToInt(ProbeObject("BoxedInt")));
        CHECK_EQUAL(-1, MonoObjectToInt(ProbeObject("BoxedShort")));
        CHECK_EQUAL(-1, MonoObjectToInt(ProbeObject("BoxedUInt")));
        CHECK_EQUAL(-1, MonoObjectToInt(nullptr));
        CHECK(MonoObjectToBool(ProbeObject("BoxedBool")));
        CHECK(!MonoObjectToBool(ProbeObject("BoxedInt")));
        CHECK(!MonoObjectToBool(nullptr));
    }

    TEST(GenericList_IsRecognisedOnlyInTheCoreLibrary)
    {
        StartTestRuntime();
        MonoClass* coreList = mono_object_get_class(ProbeObject("IntList"));
        MonoClassField* backing = Scripting::BackingArrayFieldForListOfT(coreList);
        REQUIRE CHECK(backing != nullptr);
        CHECK_EQUAL(29, mono_type_get_type(mono_field_get_type(backing)));  // a one-dimensional array
        CHECK(Scripting::BackingArrayFieldForListOfT(ProbeClass("ProbeSearch", "List`1")) == nullptr);
    }

    TEST(DefaultConstruction_KeepsTheConstructorsException)
    {
        StartTestRuntime();
        struct Case
        {
            const char* nameSpace;
            const char* className;
            bool throws;
        };
        const Case cases[] = {
            {"NorvoEngine", "ThrowingConstructor", true},
            {"NorvoEngine", "CountingConstructor", false},
        };
        for (const Case& c : cases)
        {
            MonoObject* object = mono_object_new(mono_domain_get(), ProbeClass(c.nameSpace, c.className));
            int before = StaticInt(c.className, "constructed");
            MonoException* exception = reinterpret_cast<MonoException*>(object);  // anything but null
            mono_runtime_object_init_exception(object, &exception);
            CHECK_EQUAL(c.throws, exception != nullptr);
            CHECK_EQUAL(before + 1, StaticInt(c.className, "constructed"));
        }

        // No parameterless constructor: nothing runs, the slot is cleared.
        MonoImage* engine = StartTestRuntime().engineImage;
        MonoObject* wait = mono_object_new(mono_domain_get(), mono_class_from_name(engine, "NorvoEngine", "WaitForSeconds"));
        MonoException* exception = reinterpret_cast<MonoException*>(wait);
        mono_runtime_object_init_exception(wait, &exception);
        CHECK(exception == nullptr);
    }

    TEST(DefaultConstructionLogged_WritesOneExceptionEntry)
    {
        StartTestRuntime();
        scriptingtest::EngineAssemblyScope engine;
        MonoObject* object = mono_object_new(mono_domain_get(), ProbeClass("NorvoEngine", "ThrowingConstructor"));
        // Exception entries reach the console as plain lines.
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: constructor failed");
        Scripting::RuntimeObjectInitLogException(object);
        mono_runtime_object_init_log_exception(nullptr);
    }

    TEST(LoadAssemblyFromMonoPaths_TriesOnlyTheListedFolders)
    {
        StartTestRuntime();
        MonoPathContainer::PathList saved = *MonoPathContainer::GetMonoPaths();
        MonoPathContainer::SetMonoPaths({});
        CHECK(mono_load_assembly_from_any_monopath("NorvoEngine.dll") == nullptr);
        MonoPathContainer::SetMonoPaths({"/nonexistent", TestDataPaths::ManagedFolder()});
        CHECK(mono_load_assembly_from_any_monopath("NorvoEngine.dll") != nullptr);
        CHECK(mono_load_assembly_from_any_monopath("Missing.dll") == nullptr);
        MonoPathContainer::SetMonoPaths(saved);
        CHECK(mono_norvo_find_method("NorvoEngine.dll", "NorvoEngine", "StackTraceUtility", "ExtractStackTrace") != nullptr);
        CHECK(mono_norvo_find_method("NorvoEngine.dll", "NorvoEngine", "NoSuchClass", "ExtractStackTrace") == nullptr);
    }

    TEST(ClassByAssemblyName_MapsTheCoreLibraryAndLoadedAssemblies)
    {
        StartTestRuntime();
        CHECK(GetMonoClassWithAssemblyName("String", "System", "mscorlib.dll") == mono_get_string_class());
        CHECK(GetMonoClassWithAssemblyName("Object", "NorvoEngine", "NorvoEngine.dll") != nullptr);
        CHECK(GetMonoClassWithAssemblyName("Object", "NorvoEngine", "Unloaded.dll") == nullptr);
    }

    TEST(Fields_VisibilityTypeAndStores)
    {
        const scriptingtest::TestRuntime& runtime = StartTestRuntime();
        MonoClass* keyframe = mono_class_from_name(runtime.engineImage, "NorvoEngine", "Keyframe");
        MonoClass* async = mono_class_from_name(runtime.engineImage, "NorvoEngine", "AsyncOperation");
        const struct { MonoClass* klass; const char* field; bool isPrivate, isProtected, isPublic; } cases[] = {
            {ProbeClass("NorvoEngine", "Probe2"), "value", false, false, true},
            {keyframe, "m_Time", true, false, false},
            {async, "m_Ptr", false, false, false},  // internal
        };
        for (const auto& c : cases)
        {
            MonoClassField* field = mono_class_get_field_from_name(c.klass, c.field);
            REQUIRE CHECK(field != nullptr);
            CHECK_EQUAL(c.isPrivate, IsMonoFieldPrivate(field));
            CHECK_EQUAL(c.isProtected, IsMonoFieldProtected(field));
            CHECK_EQUAL(c.isPublic, IsMonoFieldPublic(field));
        }
        CHECK(FieldTypeOf(mono_class_get_field_from_name(keyframe, "m_Time")) == mono_get_single_class());

        MonoObject* probe2 = mono_object_new(mono_domain_get(), ProbeClass("NorvoEngine", "Probe2"));
        int value = 17;
        CHECK(MonoSetObjectField(probe2, "value", &value));
        CHECK(!MonoSetObjectField(probe2, "missing", &value));
        int read = 0;
        mono_field_get_value(probe2, mono_class_get_field_from_name(ProbeClass("NorvoEngine", "Probe2"), "value"), &read);
        CHECK_EQUAL(17, read);
    }

    TEST(ReflectionObjects_LeadBackToTheRuntimeHandles)
    {
        StartTestRuntime();
        MonoMethod* add = scriptingtest::ProbeMethod("NorvoEngine", "Probe", "Add", 2);
        MonoObject* methodObject = reinterpret_cast<MonoObject*>(mono_method_get_object(mono_domain_get(), add, nullptr));
        CHECK(mono_reflection_method_get_method(methodObject) == add);
        MonoClass* probe2 = ProbeClass("NorvoEngine", "Probe2");
        CHECK(mono_type_get_class_or_element_class(mono_class_get_type(probe2)) == probe2);
        CHECK(mono_class_get_object(nullptr) == nullptr);
    }

    TEST(IsAbsoluteFilePathSafe_IsTrueForADriveLetterPath)
    {
        struct Case
        {
            const char* path;
            bool safe;
        } const cases[] = {{"C:\\Game\\Data", true}, {"c:", true}, {"/opt/game/Data", false}, {"C", false}, {"", false},
                           {"Data/C:", false},       {"::", true}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.safe, IsAbsoluteFilePathSafe(c.path));
    }

    TEST(DomainUniqueId_RisesByOneAtEachIncrement)
    {
        const int before = MonoDomainGetUniqueId();
        MonoDomainIncrementUniqueId();
        CHECK_EQUAL(before + 1, MonoDomainGetUniqueId());
        MonoDomainIncrementUniqueId();
        CHECK_EQUAL(before + 2, MonoDomainGetUniqueId());
    }

    TEST(AppendMonoPath_AddsOneFolderAtTheEnd)
    {
        MonoPathContainer::PathList saved = *MonoPathContainer::GetMonoPaths();
        MonoPathContainer::SetMonoPaths({"/first"});
        MonoPathContainer::AppendMonoPath("/second");
        MonoPathContainer::AppendMonoPath("/first");
        CHECK((*MonoPathContainer::GetMonoPaths() == MonoPathContainer::PathList{"/first", "/second", "/first"}));
        MonoPathContainer::SetMonoPaths(saved);
    }
}
