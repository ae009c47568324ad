#include "Platform/AppKit/AlertSignalWatch.h"
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    // The write end of the open question's watch; -1 while none is open.
    std::atomic<int> s_AlertWakeFd{-1};

    // Kills the processes the thread started, each with its process group:
    // the box is shown by a process of the player's own in a group of its
    // own, from the child SDL forks there.
    void KillChildrenOf(long thread)
    {
        const std::string path = "/proc/self/task/" + std::to_string(thread) + "/children";
        const int list = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (list < 0)
            return;
        char text[256];
        const ssize_t length = read(list, text, sizeof(text) - 1);
        close(list);
        long child = 0;
        for (ssize_t i = 0; i <= length; ++i)
        {
            if (i < length && text[i] >= '0' && text[i] <= '9')
            {
                child = child * 10 + (text[i] - '0');
                continue;
            }
            if (child > 0)
            {
                kill(pid_t(-child), SIGKILL);
                kill(pid_t(child), SIGKILL);
            }
            child = 0;
        }
    }
}

AlertSignalWatch::AlertSignalWatch()
{
    if (pipe2(m_Pipe, O_CLOEXEC) != 0)
        return;
    const long asking = syscall(SYS_gettid);
    m_Thread = std::thread([this, asking] { Watch(asking); });
    s_AlertWakeFd = m_Pipe[1];
}

AlertSignalWatch::~AlertSignalWatch()
{
    if (!m_Thread.joinable())
        return;
    s_AlertWakeFd = -1;
    const char stop = 's';
    if (write(m_Pipe[1], &stop, 1) != 1)
    {}
    m_Thread.join();
    close(m_Pipe[0]);
    close(m_Pipe[1]);
}

void AlertSignalWatch::Watch(long asking)
{
    int timeout = -1;
    for (;;)
    {
        pollfd wake = {m_Pipe[0], POLLIN, 0};
        if (poll(&wake, 1, timeout) > 0)
        {
            char what = 0;
            if (read(m_Pipe[0], &what, 1) != 1 || what == 's')
                return;
            m_Closed = true;
            timeout = 20;
        }
        if (m_Closed)
            KillChildrenOf(asking);
    }
}

void AlertSignalWatch::CloseFromSignal()
{
    const int wake = s_AlertWakeFd.load();
    const char close = 'q';
    if (wake >= 0 && write(wake, &close, 1) != 1)
    {}
}
