// Provisional: the full set of path helpers replaces this file.
#include "Runtime/Utilities/PathNameUtility.h"

std::string AppendPathName(const std::string& pathName, const std::string& append)
{
    if (pathName.empty())
        return append;
    if (append.empty())
        return pathName;
    std::string result = pathName;
    if (result.back() != '/')
        result += '/';
    result.append(append, append[0] == '/' ? 1 : 0, std::string::npos);
    return result;
}
