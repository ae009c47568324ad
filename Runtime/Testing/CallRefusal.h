#pragma once
// A seccomp filter that answers one system call with an errno, as a
// sandbox's or a container's profile does for a call it does not allow; the
// call never reaches the kernel. It holds for the process and whatever it
// executes, for good.
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace CallRefusal
{
#if defined(__x86_64__)
    constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "the filter needs this architecture's audit number"
#endif

    // Installs the filter for the call `number`; empty on success, else why not.
    inline std::string RefuseCall(long number, int error)
    {
        sock_filter program[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(number), 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(error) & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog filter = {static_cast<unsigned short>(sizeof(program) / sizeof(program[0])), program};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
            return std::string("no new privileges refused: ") + strerrordesc_np(errno);
        if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
            return std::string("the filter refused: ") + strerrordesc_np(errno);
        return std::string();
    }

    // An errno by its name ("EPERM") or number; 0 for neither.
    inline int ErrorNamed(const std::string& name)
    {
        for (int error = 1; error < 4096; ++error)
            if (const char* known = strerrorname_np(error); known != nullptr && name == known)
                return error;
        char* end = nullptr;
        const long number = strtol(name.c_str(), &end, 10);
        return !name.empty() && *end == '\0' && number > 0 && number < 4096 ? int(number) : 0;
    }
}
