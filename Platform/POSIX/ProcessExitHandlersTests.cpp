#include <UnitTest++/UnitTest++.h>
#include "Platform/POSIX/ProcessExitHandlers.h"
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Each case exits a child of its own: exit() there runs this process's
// handlers too, so the child's own check and handler end it first.
namespace ProcessExitHandlersTestsDetail
{
    int gSaid = -1;

    void Say(char what)
    {
        const ssize_t written = write(gSaid, &what, 1);
        (void)written;
    }

    // The end a library makes: the check ends the process with its own code.
    void EndingCheck(int status)
    {
        Say('C');
        _exit(status + 1);
    }

    // The player's own end: the check lets the handler run.
    void PassingCheck(int)
    {
        Say('C');
    }

    void Handler()
    {
        Say('H');
        _exit(7);
    }

    struct Case
    {
        ProcessExitHandlers::EndCheck check;
        const char* said;
        int status;
    };

    // What the child said, in order, and how it ended.
    std::string RunChild(const Case& row, int& status)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return "no pipe";
        const pid_t child = fork();
        if (child == 0)
        {
            close(pipeEnds[0]);
            gSaid = pipeEnds[1];
            ProcessExitHandlers::SetEndCheck(row.check);
            ProcessExitHandlers::Register(Handler);
            exit(5);
        }
        close(pipeEnds[1]);
        std::string said;
        char byte;
        while (read(pipeEnds[0], &byte, 1) == 1)
            said += byte;
        close(pipeEnds[0]);
        int raw = 0;
        waitpid(child, &raw, 0);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return said;
    }
}

SUITE(ProcessExitHandlersTests)
{
    using namespace ProcessExitHandlersTestsDetail;

    TEST(TheEndCheck_RunsBeforeEachHandler_AndMayEndTheProcessWithoutIt)
    {
        const Case table[] = {
            {EndingCheck, "C", 6},
            {PassingCheck, "CH", 7},
            {nullptr, "H", 7},
        };
        for (const Case& row : table)
        {
            int status = 0;
            CHECK_EQUAL(row.said, RunChild(row, status));
            CHECK_EQUAL(row.status, status);
        }
    }
}
