#pragma once
// Tests only: while alive, the process has no file descriptor left, so the
// next open fails with EMFILE (a game of many loaded files under a low
// limit); the limit and the descriptors are given back after.
#include <sys/resource.h>
#include <vector>

class NoDescriptorLeft
{
public:
    NoDescriptorLeft();
    ~NoDescriptorLeft();
    NoDescriptorLeft(const NoDescriptorLeft&) = delete;
    NoDescriptorLeft& operator=(const NoDescriptorLeft&) = delete;

    // The limit in force meanwhile.
    rlim_t Limit() const { return m_Lowered; }

private:
    rlimit m_Saved{};
    rlim_t m_Lowered = 0;
    std::vector<int> m_Taken;
};
