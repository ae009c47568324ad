/*
 * Checks where console output ends up for each combination of player settings, environment
 * variables and explicit log file. A typical test points HOME at a temporary folder, steers
 * OpenConsole through FakePlayerLogSettings and writes inside the child; the parent then compares
 * the child's captured output with the files left on disk. Order matters inside a child, because
 * the first write made with settings available can fix the console for the rest of its life.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdlib>
#include <sys/stat.h>

using namespace logtest;

// Every test changes the console for good, so each runs in a child process.
namespace
{
    // Assigned only inside the child lambdas, just before the write that should see the new value.
    bool gSettingsExist = false;
    bool gUsePlayerLog = false;

    bool FakePlayerLogSettings(bool* usePlayerLog)
    {
        // Reports that the settings are not loaded yet, leaving the output argument untouched.
        if (!gSettingsExist)
            return false;
        *usePlayerLog = gUsePlayerLog;
        return true;
    }

    int gHandledWrites = 0;
    // Counts calls whatever their type or text, to show that handlers run even when the console
    // has nowhere to write.
    bool CountingHandler(LogType, const char*, va_list)
    {
        ++gHandledWrites;
        return true;
    }

    void WriteScript(const std::string& path, const std::string& text)
    {
        FILE* file = fopen(path.c_str(), "w");
        if (file == nullptr)
            return;
        fputs(text.c_str(), file);
        fclose(file);
        // Makes the file executable, without which it could not be started as a program.
        chmod(path.c_str(), 0755);
    }
}

SUITE(LogConsoleTests)
{
    TEST(BeforePlayerSettings_OutputGoesToStdoutAndNoLogIsCreated)
    {
        TemporaryFolder home;
        ChildResult child = RunInChildProcess([&] {
            setenv("HOME", home.Path().c_str(), 1);
            // Covers both ways of having no settings: first an empty hook, then a hook that
            // returns false.
            printf_console("no hook\n");
            gPlayerLogSettingsHook.Install(FakePlayerLogSettings);
            printf_console("settings not loaded\n");
            gPlayerLogSettingsHook.Install(nullptr);
        });
        CHECK_EQUAL(0, child.exitCode);
        CHECK_EQUAL("no hook\nsettings not loaded\n", child.output);
        // Even the log folder is missing, since the code that creates it runs only once the player
        // log is chosen.
        CHECK(!FileExists(home / "Library"));
    }

    TEST(UsePlayerLogOff_KeepsStdoutForGood)
    {
        TemporaryFolder home;
        ChildResult child = RunInChildProcess([&] {
            setenv("HOME", home.Path().c_str(), 1);
            gSettingsExist = true;
            gUsePlayerLog = false;
            gPlayerLogSettingsHook.Install(FakePlayerLogSettings);
            printf_console("first\n");
            // Comes too late: "first" has already stored standard output as the console, so the
            // hook is not asked again.
            gUsePlayerLog = true;
            printf_console("second\n");
        });
        CHECK_EQUAL("first\nsecond\n", child.output);
        CHECK(!FileExists(home / "Library"));
    }

    TEST(UsePlayerLogOn_WritesPlayerLogWithStdoutAndStderr)
    {
        TemporaryFolder home;
        ChildResult child = RunInChildProcess([&] {
            setenv("HOME", home.Path().c_str(), 1);
            unsetenv("NORVO_LOG_FILE");
            // Written before the settings exist, so it belongs to the child's output and must not
            // appear in Player.log.
            printf_console("early\n");
            gSettingsExist = true;
            gUsePlayerLog = true;
            gPlayerLogSettingsHook.Install(FakePlayerLogSettings);
            printf_console("console %d\n", 1);
            printf("stdout\n");
            // Standard output is buffered while standard error is not; without the flush "stderr"
            // could come first in the file.
            fflush(stdout);
            fprintf(stderr, "stderr\n");
            // Writes the path into the log itself, which lets the parent compare it with the path
            // it expects.
            printf_console("%s\n", GetConsoleLogPath().c_str());
        });
        std::string logPath = home / "Library/Logs/Norvo/Player.log";
        CHECK_EQUAL(0, child.exitCode);
        CHECK_EQUAL("early\n", child.output);
        CHECK_EQUAL("console 1\nstdout\nstderr\n" + logPath + "\n", ReadFile(logPath));
    }

    TEST(CustomLogFile_ReplacesPlayerLogPath)
    {
        TemporaryFolder home;
        std::string custom = home / "custom.log";
        ChildResult child = RunInChildProcess([&] {
            setenv("HOME", home.Path().c_str(), 1);
            setenv("NORVO_LOG_FILE", custom.c_str(), 1);
            gSettingsExist = true;
            gUsePlayerLog = true;
            gPlayerLogSettingsHook.Install(FakePlayerLogSettings);
            printf_console("hello\n");
        });
        CHECK_EQUAL("", child.output);
        CHECK_EQUAL("hello\n", ReadFile(custom));
        // Checks the file rather than its folder, because the folder is created for a custom log
        // too.
        CHECK(!FileExists(home / "Library/Logs/Norvo/Player.log"));
    }

    TEST(NoHomeFolder_DropsConsoleOutputButHandlersStillSeeIt)
    {
        TemporaryFolder results;
        std::string countPath = results / "count";
        ChildResult child = RunInChildProcess([&] {
            // An empty HOME counts as no home folder, so no path is chosen and OpenConsole returns
            // null.
            setenv("HOME", "", 1);
            gSettingsExist = true;
            gUsePlayerLog = true;
            gPlayerLogSettingsHook.Install(FakePlayerLogSettings);
            gLogEntryHandlerHook.Install(CountingHandler);
            ErrorString("lost");
            printf_console("lost too\n");
            FILE* file = fopen(countPath.c_str(), "w");
            // Reported through a file because the child's output is expected to be empty. "2 1"
            // stands for two handled writes and a null console.
            fprintf(file, "%d %d", gHandledWrites, OpenConsole() == nullptr);
            fclose(file);
        });
        CHECK_EQUAL("", child.output);
        CHECK_EQUAL("2 1", ReadFile(countPath));
    }

    TEST(LogOutputToSpecificFile_SharesOnePositionAndResetStdoutRestores)
    {
        TemporaryFolder folder;
        std::string logPath = folder / "out.log";
        ChildResult child = RunInChildProcess([&] {
            gPlayerLogSettingsHook.Install(nullptr);
            // May still be in the stdio buffer when the log is opened; SaveStdout flushes it to
            // the old target, so it stays out of the file.
            printf("before\n");
            LogOutputToSpecificFile(logPath.c_str());
            printf_console("one\n");
            printf("two\n");
            fflush(stdout);
            fprintf(stderr, "three\n");
            printf_console("four\n");
            // Flushes what is meant for the file, then points standard output back, so "after"
            // joins "before" in the child's output.
            ResetStdout();
            printf("after\n");
        });
        CHECK_EQUAL("one\ntwo\nthree\nfour\n", ReadFile(logPath));
        CHECK_EQUAL("before\nafter\n", child.output);
    }

    TEST(LogOutputToSpecificFile_EmptyPathMakesStdoutTheConsole)
    {
        TemporaryFolder home;
        ChildResult child = RunInChildProcess([&] {
            setenv("HOME", home.Path().c_str(), 1);
            // Settles standard output as the console in advance, so the player log settings
            // installed afterwards have no effect.
            LogOutputToSpecificFile("");
            gSettingsExist = true;
            gUsePlayerLog = true;
            gPlayerLogSettingsHook.Install(FakePlayerLogSettings);
            printf_console("to stdout\n");
        });
        CHECK_EQUAL("to stdout\n", child.output);
        CHECK(!FileExists(home / "Library"));
    }

    TEST(CheckBatchModeErrorString_InBatchModeReportsAndExitsWithOne)
    {
        ChildResult child = RunInChildProcess([] {
            SetIsBatchmode(true);
            CheckBatchModeErrorString("boom");
            printf("not reached\n");
        });
        CHECK_EQUAL(1, child.exitCode);
        // Compares up to the file name only, as the path and line of the call are not fixed by the
        // test.
        CHECK_EQUAL(0u, child.output.find("boom\n \n(Filename: "));
        const std::string abort = "\nAborting batchmode due to failure:\nboom\n\n";
        // The text must end with the abort notice, so a printed "not reached" would fail here as
        // well as in the exit code.
        CHECK(child.output.size() >= abort.size() && child.output.compare(child.output.size() - abort.size(), abort.size(), abort) == 0);
    }

    TEST(OpenConsoleFile_PassesThePathAsOneArgument)
    {
        TemporaryFolder folder;
        // Spaces, quotes and $(...) would be split or expanded by a shell; they have to arrive
        // unchanged.
        std::string home = folder / "home with $(touch injected) 'quotes'";
        std::string bin = folder / "bin";
        std::string argsPath = folder / "args";
        mkdir(home.c_str(), 0755);
        mkdir(bin.c_str(), 0755);
        // Stands in for the real opener and writes its argument count and first argument to the
        // file named by ARGS_FILE.
        WriteScript(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$ARGS_FILE\"\n");
        ChildResult child = RunInChildProcess([&] {
            setenv("HOME", home.c_str(), 1);
            unsetenv("NORVO_LOG_FILE");
            // Leaves the fake opener's folder as the whole search path, so no installed xdg-open
            // can be started instead.
            setenv("PATH", bin.c_str(), 1);
            setenv("ARGS_FILE", argsPath.c_str(), 1);
            gSettingsExist = true;
            gUsePlayerLog = true;
            gPlayerLogSettingsHook.Install(FakePlayerLogSettings);
            // Needed first: this write opens the player log and sets the path, and with an empty
            // path the next call would return without starting anything.
            printf_console("open me\n");
            DeveloperConsole_OpenConsoleFile();
        });
        CHECK_EQUAL(0, child.exitCode);
        // The leading 1 is the argument count, so the path arrived in one piece.
        CHECK_EQUAL("1\n" + home + "/Library/Logs/Norvo/Player.log\n", ReadFile(argsPath));
        CHECK(!FileExists(folder / "injected"));
    }
}
