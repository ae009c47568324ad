/*
 * Checks the ordering, filtering and logging of shader messages. The logging test installs a hook
 * that copies each log entry into a local vector through a global pointer, then compares the
 * entries with the set order; hook and pointer must be withdrawn before that vector goes away.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogAssert.h"
#include <vector>

namespace
{
    struct LoggedEntry
    {
        std::string message;
        std::string file;
        int line;
        int mode;
        int objectInstanceID;
        int identifier;
    };
    // Null except while a test is collecting; the hook is a plain function and has no other way to
    // reach the test's vector.
    std::vector<LoggedEntry>* gLogged = nullptr;

    void RecordLog(const std::string& message, int, const char* file, int line, int mode, int objectInstanceID,
                   int identifier, LogCallback)
    {
        // Copies the strings, because the pointers handed in need not outlive the call, and turns
        // a null file into an empty string.
        if (gLogged != nullptr)
            gLogged->push_back(LoggedEntry{message, file != nullptr ? file : "", line, mode, objectInstanceID, identifier});
    }

    struct ShaderErrorsFixture
    {
        ShaderErrors errors;
    };
}

SUITE(ShaderErrorsTests)
{
    TEST_FIXTURE(ShaderErrorsFixture, Duplicates_Collapse_ErrorsSortBeforeWarnings)
    {
        errors.AddShaderError("same", 3, false, false);
        errors.AddShaderError("same", 3, false, false);
        errors.AddShaderError("same", 3, true, false);
        errors.AddShaderError("late", 9, false, false);
        errors.AddShaderError("early", 1, true, false);
        // Five calls leave four records: the second is equal to the first, while the third differs
        // by being a warning.
        CHECK_EQUAL(4u, errors.GetErrorCount());
        std::vector<std::pair<std::string, bool>> order;
        for (const ShaderErrors::ShaderError& error : errors)
            order.emplace_back(error.message, error.warning);
        const std::vector<std::pair<std::string, bool>> expected = {
            {"same", false}, {"late", false}, {"early", true}, {"same", true}};
        CHECK(order == expected);
    }

    TEST_FIXTURE(ShaderErrorsFixture, ClearNonProgramErrors_KeepsProgramErrors_HasErrorsIgnoresWarnings)
    {
        errors.AddShaderError("from the compiler", 2, false, true);
        errors.AddShaderError("from the text", 2, false, false);
        errors.ClearNonProgramErrors();
        CHECK_EQUAL(1u, errors.GetErrorCount());
        CHECK_EQUAL("from the compiler", errors.begin()->message);
        CHECK(errors.HasErrors());

        ShaderErrors warningsOnly;
        warningsOnly.AddShaderError("careful", 1, true, false);
        // A warning from a GPU program is still a warning and must not make HasErrors true.
        warningsOnly.AddShaderError("careful too", 0, true, true);
        CHECK(!warningsOnly.HasErrors());
    }

    TEST_FIXTURE(ShaderErrorsFixture, LogErrors_WritesOneFormattedEntryPerRecord)
    {
        errors.AddShaderError("msg", 7, false, false);
        errors.AddShaderError("no line", 0, true, false);
        ShaderErrors::ShaderError included;
        included.message = "in include";
        included.file = "Inc.cginc";
        included.line = 4;
        included.details = "more";
        // Only the parser fills file and details; the set is open to it.
        const_cast<ShaderErrors::ErrorContainer&>(errors.GetErrors()).insert(included);
        errors.AddShaderError("after include", 5, true, false);

        std::vector<LoggedEntry> logged;
        gLogged = &logged;
        gLogToConsoleHook.Install(RecordLog);
        // Both modes carry the plain-log bit, which the console classifies by.
        ExpectLogMessageTriggeredByTest(LogType_Log, "Shader error in 'S': in include at Inc.cginc(4)");
        ExpectLogMessageTriggeredByTest(LogType_Log, "Shader error in 'S': msg at line 7");
        ExpectLogMessageTriggeredByTest(LogType_Log, "Shader warning in 'S': no line");
        ExpectLogMessageTriggeredByTest(LogType_Log, "Shader warning in 'S': after include at line 5");
        errors.LogErrors("S", "S.shader", nullptr, 42);
        UnregisterLogToConsole(RecordLog);
        // Cleared while logged still exists, so the pointer never dangles.
        gLogged = nullptr;

        CHECK_EQUAL(4u, logged.size());
        // A failed check does not end the test, so this return keeps the indexing below within
        // bounds.
        if (logged.size() != 4)
            return;
        // Set order: errors by file ("" first), then warnings.
        CHECK_EQUAL("Shader error in 'S': msg at line 7", logged[0].message.substr(0, 34));
        CHECK_EQUAL("S.shader", logged[0].file);
        CHECK_EQUAL(7, logged[0].line);
        CHECK_EQUAL(0x40044, logged[0].mode);
        // The one instance ID passed to LogErrors arrives both as object and as identifier.
        CHECK_EQUAL(42, logged[0].objectInstanceID);
        CHECK_EQUAL(42, logged[0].identifier);
        CHECK_EQUAL(0, logged[1].message.find("Shader error in 'S': in include at Inc.cginc(4)\n\nmore"));
        // A record with its own file and line is logged against that file instead of S.shader.
        CHECK_EQUAL("Inc.cginc", logged[1].file);
        CHECK_EQUAL(0, logged[2].message.find("Shader warning in 'S': no line"));
        CHECK(logged[2].message.find(" at ") == std::string::npos);
        CHECK_EQUAL(0x40084, logged[2].mode);
        // A record without a file of its own goes back to the shader's file.
        CHECK_EQUAL(0, logged[3].message.find("Shader warning in 'S': after include at line 5"));
        CHECK_EQUAL("S.shader", logged[3].file);
    }
}
