#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/CachedSerializationData.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/NativeValueWrappers.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ScriptFieldTestFixture.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>

#include <string>
#include <vector>

using namespace scriptfieldtest;

namespace
{
    struct RecordingIDs : ReferenceRemapFunctor
    {
        int GenerateInstanceID(int instanceID, TransferMetaFlags) override
        {
            seen.push_back(instanceID);
            return instanceID;
        }
        std::vector<int> seen;
    };

    struct StyleFixture : ScriptFieldFixture
    {
        std::string TakeLog() { return styles.TakeLog(); }
        MonoObject* NewStyle() { return New("RecordingStyle"); }

        RecordingStyleScope styles{Class("RecordingStyle")};
    };

    GUIStyle* StyleOf(MonoObject* wrapper)
    {
        return static_cast<GUIStyle*>(NativeValueOfWrapper(wrapper));
    }

    void RenameRichText(TypeTree& tree)
    {
        tree.AssignNameString(Child(Child(tree.Root(), "style"), "m_RichText"), "m_Renamed");
    }
}

SUITE(ScriptFieldStyleTests)
{
    TEST_FIXTURE(StyleFixture, Styles_RoundTripAndCallBackAfterEveryRead)
    {
        MonoObject* stored = New("StyleFields");
        MonoObject* style = NewStyle();
        StyleOf(style)->name = "title";
        StyleOf(style)->fontSize = 14;
        StyleOf(style)->hover.background = 5;
        StyleOf(style)->wordWrap = true;
        SetReference(stored, "style", style);
        Set<int>(stored, "after", 77);
        const Bytes bytes = Write(stored);
        CHECK_EQUAL("", TakeLog());

        MonoObject* read = New("StyleFields");
        Read(read, bytes);
        MonoObject* readStyle = GetReference(read, "style");
        REQUIRE CHECK(readStyle != nullptr);
        CHECK_EQUAL("title", std::string(StyleOf(readStyle)->name.c_str()));
        CHECK_EQUAL(14, StyleOf(readStyle)->fontSize);
        CHECK_EQUAL(5, StyleOf(readStyle)->hover.background);
        CHECK(StyleOf(readStyle)->wordWrap);
        CHECK_EQUAL(77, Get<int>(read, "after"));
        // One for the field; the null array reads as empty: none for it.
        CHECK_EQUAL("after ", TakeLog());
    }

    TEST_FIXTURE(StyleFixture, StyleArray_CallsBackOncePerElementAfterTheStores)
    {
        MonoObject* stored = New("StyleFields");
        MonoArray* styles = mono_array_new(mono_domain_get(), Class("RecordingStyle"), 3);
        mono_array_setref(styles, 1, NewStyle());
        SetReference(stored, "styles", styles);
        const Bytes bytes = Write(stored);
        // A null element is written as the default style, with no wrapper made.
        CHECK(mono_array_get(styles, MonoObject*, 0) == nullptr);
        TakeLog();

        MonoObject* read = New("StyleFields");
        Read(read, bytes);
        MonoArray* readStyles = reinterpret_cast<MonoArray*>(GetReference(read, "styles"));
        REQUIRE CHECK(readStyles != nullptr && mono_array_length(readStyles) == 3);
        for (int i = 0; i < 3; ++i)
            CHECK(mono_array_get(readStyles, MonoObject*, i) != nullptr);
        CHECK_EQUAL("after after after after ", TakeLog());
    }

    TEST_FIXTURE(StyleFixture, StyleWithoutRichText_ReadsTheDefault)
    {
        MonoObject* stored = New("StyleFields");
        SetReference(stored, "style", NewStyle());
        MonoObject* target = New("StyleFields");
        MonoObject* style = NewStyle();
        StyleOf(style)->richText = false;
        SetReference(target, "style", style);
        SafeRead(target, stored, false, &RenameRichText);
        CHECK(GetReference(target, "style") == style);
        CHECK(StyleOf(style)->richText);
        TakeLog();
    }

    TEST_FIXTURE(StyleFixture, StyleRemap_VisitsTheEightBackgroundsThenTheFont)
    {
        MonoObject* holder = New("StyleFields");
        MonoObject* style = NewStyle();
        GUIStyle& native = *StyleOf(style);
        GUIStyleState* states[] = {&native.normal, &native.hover, &native.active, &native.focused,
                                   &native.onNormal, &native.onHover, &native.onActive, &native.onFocused};
        for (int i = 0; i < 8; ++i)
            states[i]->background = i + 1;
        native.font = 9;
        SetReference(holder, "style", style);
        RecordingIDs ids;
        Remap(holder, false, &ids);
        CHECK(ids.seen == (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        CHECK(GetReference(holder, "style") == style);
        // Style fields carry references: they are in the remap queue.
        bool depthLimitReported = false;
        CHECK_EQUAL(2u, FindCommandsInCache(Cache("StyleFields"), TransferRequestSignature{kTransferKindRemap, true}, depthLimitReported)->size());
        TakeLog();
    }
}
