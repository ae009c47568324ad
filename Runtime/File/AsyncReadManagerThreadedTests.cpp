/*
 * Runs the threaded read manager against a handler that records its opens, reads and closes, so
 * the tests can check order as well as results. Most tests share a fixture that mounts the handler
 * and owns a manager; a test queues commands with Request, then waits, polls or destroys something
 * to learn that they ended. A semaphore set as the handler's readGate holds reads back, which
 * keeps a command in progress for as long as a test needs. Deletes that are expected to block run
 * on a second thread, leaving the test thread free to signal the gate.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/TestMemoryHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    // A manager of its own over files of a recording handler under "async:".
    struct AsyncFixture
    {
        AsyncFixture() : files("async:")
        {
            GetFileSystem().MountHandler(&files);
            // Six files are one more than the manager keeps open, which the test of the open files
            // relies on.
            for (int i = 1; i <= 6; ++i)
                files.SetContents(Name(i).c_str(), "contents of " + std::to_string(i));
        }
        ~AsyncFixture() { GetFileSystem().UnmountHandler(&files); }

        static std::string Name(int i) { return "async:f" + std::to_string(i); }

        // Queues the read and returns without waiting, so the command must stay alive until it is
        // done. The destination is the fixture's single buffer: two reads in flight need a second
        // buffer.
        void Read(AsyncReadCommand& command, const std::string& path, uint32_t offset, uint32_t size)
        {
            command.fileName = path;
            command.buffer = buffer;
            command.offset = offset;
            command.size = size;
            manager.Request(command);
        }

        // The command lives on this stack frame, so the wait has to come before the return.
        AsyncReadCommand::Status ReadAndWait(const std::string& path, uint32_t offset = 0, uint32_t size = 4)
        {
            AsyncReadCommand command;
            Read(command, path, offset, size);
            manager.WaitDone(command);
            return command.status;
        }

        // The handler's opens and closes, without the reads.
        std::vector<std::string> OpensAndCloses()
        {
            // Events name files without the mount prefix: "async:f1" is recorded as "open f1".
            std::vector<std::string> kept;
            for (const std::string& event : files.Events())
                if (event.compare(0, 5, "read ") != 0)
                    kept.push_back(event);
            return kept;
        }

        // Members are destroyed in reverse order, so the manager goes first, while the handler
        // behind its open files still exists.
        TestMemoryHandler files;
        AsyncReadManagerThreaded manager;
        char buffer[64] = {};
    };

    struct DeleteInThread
    {
        static void* Run(void* data)
        {
            DeleteInThread& self = *static_cast<DeleteInThread*>(data);
            delete self.command;
            // Set only after delete returns, so false means that the command's destructor has not
            // finished. Atomic because the test thread reads it meanwhile.
            self.deleted = true;
            return nullptr;
        }
        AsyncReadCommand* command;
        std::atomic<bool> deleted{false};
    };

    // Takes over the manager passed as data. Its destructor blocks while queued reads wait at the
    // gate, so the test thread cannot run it and signal too.
    struct DestroyInThread
    {
        static void* Run(void* data)
        {
            delete static_cast<AsyncReadManagerThreaded*>(data);
            return nullptr;
        }
    };
}

SUITE(AsyncReadManagerThreadedTests)
{
    TEST_FIXTURE(AsyncFixture, Commands_RunOneAtATime_InRequestOrder)
    {
        Semaphore gate;
        files.readGate = &gate;
        AsyncReadCommand first, second;
        // A separate buffer keeps the second read from overwriting the bytes checked for the
        // first.
        char secondBuffer[4];
        Read(first, Name(1), 0, 8);
        second.fileName = Name(2);
        second.buffer = secondBuffer;
        second.size = 4;
        manager.Request(second);

        gate.Signal();
        manager.WaitDone(first);
        CHECK_EQUAL(AsyncReadCommand::kCompleted, first.status.load());
        CHECK_EQUAL("contents", std::string(buffer, 8));
        // The second waits for its own turn at the gate.
        CHECK_EQUAL(AsyncReadCommand::kInProgress, second.status.load());
        gate.Signal();
        manager.WaitDone(second);
        CHECK_EQUAL(AsyncReadCommand::kCompleted, second.status.load());

        // "open f2" follows "read f1": the second command does not even open its file until the
        // first has been read.
        const std::vector<std::string> expected = {"open f1", "read f1", "open f2", "read f2"};
        CHECK(expected == files.Events());
        // The gate is a local and dies before the fixture, so the handler must not keep pointing
        // at it.
        files.readGate = nullptr;
    }

    TEST_FIXTURE(AsyncFixture, WaitingForTheLastOfSeveral_CompletesEveryEarlierOneFirst)
    {
        // Whether the reader or the waiter carries them out, they run in order.
        for (int round = 0; round < 50; ++round)
        {
            // Each round is compared with its own three reads only.
            files.ClearEvents();
            AsyncReadCommand commands[3];
            char buffers[3][4];
            for (int i = 0; i < 3; ++i)
            {
                commands[i].fileName = Name(i + 1);
                commands[i].buffer = buffers[i];
                commands[i].size = 4;
                manager.Request(commands[i]);
            }
            // Only the last command is waited for; the earlier two must be complete as a
            // consequence of the order.
            manager.WaitDone(commands[2]);
            for (const AsyncReadCommand& command : commands)
                CHECK_EQUAL(AsyncReadCommand::kCompleted, command.status.load());
            // Opens are left out because the files stay open between rounds, so later rounds need
            // not open them again.
            std::vector<std::string> reads;
            for (const std::string& event : files.Events())
                if (event.compare(0, 5, "read ") == 0)
                    reads.push_back(event);
            const std::vector<std::string> expected = {"read f1", "read f2", "read f3"};
            CHECK(expected == reads);
        }
    }

    TEST_FIXTURE(AsyncFixture, MissingFilesAndReadsPastTheEnd_Fail)
    {
        // The failed open closes what it never opened, which this handler refuses.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Closing file async:missing");
        // Both messages are announced before the read that logs them.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Could not open file async:missing for read");
        CHECK_EQUAL(AsyncReadCommand::kFailed, ReadAndWait("async:missing"));
        // "contents of 1" has 13 bytes.
        CHECK_EQUAL(AsyncReadCommand::kFailed, ReadAndWait(Name(1), 9, 8));
        // From offset 9 only 13 - 9 = 4 bytes remain, so asking for 8 fails, yet those four have
        // reached the buffer. Asking for exactly 4 succeeds.
        CHECK_EQUAL("of 1", std::string(buffer, 4));
        CHECK_EQUAL(AsyncReadCommand::kCompleted, ReadAndWait(Name(1), 9, 4));

        AsyncReadCommand unknown;
        // A type the manager cannot carry out must still reach a final status, or the wait below
        // would not return.
        unknown.type = 7;
        manager.Request(unknown);
        manager.WaitDone(unknown);
        CHECK_EQUAL(AsyncReadCommand::kFailed, unknown.status.load());
    }

    TEST_FIXTURE(AsyncFixture, WaitDone_OnACommandNotInProgress_ReturnsAtOnce)
    {
        // kNotStarted matters most: nobody would ever finish a command that was not requested, so
        // the wait must go by the status alone.
        for (AsyncReadCommand::Status status : {AsyncReadCommand::kCompleted, AsyncReadCommand::kFailed, AsyncReadCommand::kNotStarted})
        {
            AsyncReadCommand command;
            command.status = status;
            manager.WaitDone(command);
            CHECK_EQUAL(status, command.status.load());
        }
    }

    TEST_FIXTURE(AsyncFixture, SixFiles_KeepFiveOpen_TheLeastRecentlyUsedMakesRoom)
    {
        for (int i = 1; i <= 6; ++i)
            ReadAndWait(Name(i));
        // Reads of open files reopen nothing.
        ReadAndWait(Name(6));
        // f1 was closed to make room for f6 and has to be opened again. Of f2 to f6, f2 is now the
        // one unused for longest, so it is closed.
        ReadAndWait(Name(1));
        const std::vector<std::string> expected = {"open f1", "open f2", "open f3", "open f4", "open f5",
                                                   "close f1", "open f6", "close f2", "open f1"};
        CHECK(expected == OpensAndCloses());
    }

    TEST_FIXTURE(AsyncFixture, ForceClose_ReturnsOnceTheHandleIsClosed)
    {
        ReadAndWait(Name(1));
        ReadAndWait(Name(2));
        // The events are checked with no further wait, so the close must have happened before this
        // returns. f2 stays open.
        manager.ForceCloseFile(Name(1));
        std::vector<std::string> expected = {"open f1", "open f2", "close f1"};
        CHECK(expected == OpensAndCloses());
        ReadAndWait(Name(1));
        manager.ForceCloseAllFiles();
        expected = {"open f1", "open f2", "close f1", "open f1", "close f1", "close f2"};
        std::vector<std::string> events = OpensAndCloses();
        // The cache closes its slots in slot order.
        CHECK(expected == events || (events.size() == 6 && events[4] == "close f2" && events[5] == "close f1"));
    }

    TEST_FIXTURE(AsyncFixture, PollingRequester_MayFreeTheCommandAsSoonAsItIsDone)
    {
        // Straight from malloc, so that the sanitizer sees every touch of freed memory.
        for (int i = 0; i < 200; ++i)
        {
            void* storage = malloc(sizeof(AsyncReadCommand));
            AsyncReadCommand* command = new (storage) AsyncReadCommand();
            // Cycling through six files with five kept open makes the manager close and reopen
            // files while commands are being freed.
            Read(*command, Name(1 + i % 6), 0, 4);
            // Acquire ordering keeps the destruction and the buffer check below from moving ahead
            // of the load that saw the final status.
            while (command->status.load(std::memory_order_acquire) == AsyncReadCommand::kInProgress)
                Thread::Sleep(0);
            command->~AsyncReadCommand();
            free(storage);
        }
        // Every file starts with the same four bytes, so it does not matter which was read last.
        CHECK_EQUAL("cont", std::string(buffer, 4));
    }

    TEST_FIXTURE(AsyncFixture, DestroyingACommandInProgress_WaitsForIt)
    {
        Semaphore gate;
        files.readGate = &gate;
        DeleteInThread deleter;
        deleter.command = new AsyncReadCommand();
        Read(*deleter.command, Name(3), 0, 4);
        Thread thread;
        thread.Run(DeleteInThread::Run, &deleter);
        // Gives the thread time to enter delete. The check below holds whatever the timing, since
        // the read cannot finish before the signal.
        Thread::Sleep(0.05);
        CHECK(!deleter.deleted);
        gate.Signal();
        thread.WaitForExit(false);
        CHECK(deleter.deleted);
        files.readGate = nullptr;
    }

    TEST_FIXTURE(AsyncFixture, DestroyingTheManager_CarriesOutTheQueuedCommands)
    {
        Semaphore gate;
        files.readGate = &gate;
        // Separate from the fixture's manager, so that it can be destroyed while the commands
        // still exist.
        AsyncReadManagerThreaded* own = new AsyncReadManagerThreaded();
        AsyncReadCommand commands[3];
        char buffers[3][4];
        for (int i = 0; i < 3; ++i)
        {
            commands[i].fileName = Name(i + 1);
            commands[i].buffer = buffers[i];
            commands[i].size = 4;
            own->Request(commands[i]);
        }
        Thread destroyer;
        destroyer.Run(DestroyInThread::Run, own);
        // One signal for each queued read; the semaphore counts them, so they may come before the
        // reads do.
        for (int i = 0; i < 3; ++i)
            gate.Signal();
        destroyer.WaitForExit(false);
        for (const AsyncReadCommand& command : commands)
            CHECK_EQUAL(AsyncReadCommand::kCompleted, command.status.load());
        files.readGate = nullptr;
    }

    TEST(GlobalManager_ServesTheFreeFunctions)
    {
        logtest::TemporaryFolder folder;
        // The temporary stream is closed at the end of this statement, so the six bytes are in the
        // file before it is read.
        std::ofstream(folder / "file") << "global";
        InitializeAsyncReadManager();
        CHECK(GetAsyncReadManager() != nullptr);
        char buffer[6];
        AsyncReadCommand command;
        command.fileName = folder / "file";
        command.buffer = buffer;
        command.size = 6;
        AsyncReadRequest(&command);
        AsyncReadWaitDone(&command);
        CHECK_EQUAL(AsyncReadCommand::kCompleted, command.status.load());
        CHECK_EQUAL("global", std::string(buffer, 6));
        AsyncReadForceCloseFile(folder / "file");
        AsyncReadForceCloseAllFiles();
        CleanupAsyncReadManager();
        CHECK(GetAsyncReadManager() == nullptr);
    }
}
