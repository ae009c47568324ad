// norvo-refused-call <errno name or number> <command> [arguments...]: runs
// the command where every openat2 fails with that errno, as a sandbox's
// filter makes it fail; the command finds the errno's name in
// NORVO_REFUSED_OPENAT2. Exit code 77 where no filter can be installed.
#include "Runtime/Testing/CallRefusal.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf(stderr, "usage: norvo-refused-call <errno name or number> <command> [arguments...]\n");
        return 2;
    }
    const int error = CallRefusal::ErrorNamed(argv[1]);
    if (error == 0)
    {
        fprintf(stderr, "norvo-refused-call: '%s' is no errno name or number\n", argv[1]);
        return 2;
    }
    const std::string failure = CallRefusal::RefuseCall(SYS_openat2, error);
    if (!failure.empty())
    {
        fprintf(stderr, "norvo-refused-call: openat2 cannot be refused here: %s\n", failure.c_str());
        return 77;
    }
    setenv("NORVO_REFUSED_OPENAT2", argv[1], 1);
    execvp(argv[2], argv + 2);
    fprintf(stderr, "norvo-refused-call: '%s' cannot be started: %s\n", argv[2], strerror(errno));
    return 127;
}
