#include "Runtime/Serialize/StoredFileReadFailure.h"
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Utilities/Word.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
    std::string ErrorText(int error)
    {
        return error != 0 ? std::strerror(error) : "no error was reported";
    }

    // What the opener's open met, as the system said it; without it, what
    // stands in the way now is asked again, a descriptor first.
    std::string WhyNotOpened(const StoredFile& file)
    {
        const std::string& path = file.AbsolutePath();
        const int probe = file.OpenError() != 0 ? -1 : open("/", O_PATH | O_CLOEXEC);
        const int error = file.OpenError() != 0 ? file.OpenError() : errno;
        if (probe < 0 && (error == EMFILE || error == ENFILE))
        {
            const bool processLimit = error == EMFILE;
            rlimit limit{};
            if (processLimit && getrlimit(RLIMIT_NOFILE, &limit) == 0)
                return Format("it could not be opened: the process has no file descriptor left (its limit is %llu)",
                              (unsigned long long)limit.rlim_cur);
            return processLimit ? "it could not be opened: the process has no file descriptor left"
                                : "it could not be opened: the system has no file descriptor left";
        }
        if (probe >= 0)
            close(probe);
        if (file.OpenError() != 0)
            return "it could not be opened: " + ErrorText(file.OpenError());
        if (access(path.c_str(), R_OK) != 0)
            return "it could not be opened: " + ErrorText(errno);
        return "it could not be opened";
    }
}

std::string DescribeUnreadStoredBytes(const StoredFile& file, uint64_t offset, uint64_t bytes, int readError)
{
    switch (file.GetState())
    {
        case StoredFile::kRefusedOutside:
        case StoredFile::kRefusedNotRegular: return file.DescribeRefusal("object");
        case StoredFile::kMissing: return "the file is missing";
        case StoredFile::kUnreadable: return WhyNotOpened(file);
        case StoredFile::kOpened:
        case StoredFile::kServedByName: break;
    }
    const uint64_t size = file.Size();
    if (size < offset || size - offset < bytes)
        return Format("the file holds %llu bytes, short of the %llu at offset %llu", (unsigned long long)size,
                      (unsigned long long)bytes, (unsigned long long)offset);
    return "reading it failed: " + ErrorText(readError);
}

std::string DescribeUnreadStoredBytes(const AsyncReadSource* source, uint64_t offset, uint64_t bytes, int readError)
{
    if (const StoredFile* file = dynamic_cast<const StoredFile*>(source))
        return DescribeUnreadStoredBytes(*file, offset, bytes, readError);
    return "reading it failed: " + ErrorText(readError);
}
