/*
 * Lowers the soft descriptor limit to just above the highest number in use and fills the gaps with
 * copies of descriptor 0; the destructor closes the copies, then restores the limit.
 */
#include "Runtime/Testing/NoDescriptorLeft.h"
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

NoDescriptorLeft::NoDescriptorLeft()
{
    getrlimit(RLIMIT_NOFILE, &m_Saved);
    int highest = 2;
    if (DIR* open = opendir("/proc/self/fd"))
    {
        while (const dirent* entry = readdir(open))
            highest = std::max(highest, std::atoi(entry->d_name));
        closedir(open);
    }
    // Below the highest descriptor in use, the free numbers are taken too.
    rlimit lowered = m_Saved;
    // The limit is one more than the largest number allowed: with 9 in use it becomes 10.
    lowered.rlim_cur = rlim_t(highest) + 1;
    if (setrlimit(RLIMIT_NOFILE, &lowered) == 0)
        m_Lowered = lowered.rlim_cur;
    for (int held = dup(0); held >= 0; held = dup(0))
        m_Taken.push_back(held);
}

NoDescriptorLeft::~NoDescriptorLeft()
{
    for (int held : m_Taken)
        close(held);
    setrlimit(RLIMIT_NOFILE, &m_Saved);
}
