#include "Runtime/File/ScriptFolderLinks.h"
#include "PlatformDependent/OSX/SystemInfo.h"
#include "Runtime/Mono/ScriptRuntimeNames.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    // Room kept for the suffix that tells apart names that read the same.
    const size_t kLongestLinkName = NAME_MAX - 12;

    struct LinkFolder
    {
        std::mutex mutex;
        std::string path;
        // Said once: every folder asked for after it goes without a link.
        bool unavailable = false;
        pid_t owner = 0;
        std::set<std::string> names;
        // The folder each link reaches, by its path here.
        std::map<std::string, std::string> links;
    };

    // Never destroyed: the exit's clean-up reads it after static destructors may have run.
    LinkFolder& State()
    {
        static LinkFolder* state = new LinkFolder();
        return *state;
    }

    // A forked child exits with its parent's state: the folder is the parent's.
    void RemoveLinkFolder()
    {
        LinkFolder& state = State();
        if (state.path.empty() || state.owner != getpid())
            return;
        std::error_code ignored;
        // Links are removed, never followed.
        std::filesystem::remove_all(state.path, ignored);
    }

    bool IsPrivateFolder(const char* folder)
    {
        struct stat info;
        return lstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
               (info.st_mode & 0077) == 0;
    }

    // A name the runtime would not open as it is: not UTF-8, or made other
    // bytes by the user's external encodings.
    bool NeedsLink(const std::string& name)
    {
        return !IsWellFormedUTF8(name) || ScriptRuntimeExternalName(name) != name;
    }

    std::string PrivateBase()
    {
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        if (runtime != nullptr && runtime[0] == '/' && !NeedsLink(runtime) && IsPrivateFolder(runtime))
            return runtime;
        return systeminfo::GetPrivateSystemTemporaryFolder("/tmp");
    }

    // Made on first use; "" with the reason logged when it cannot be.
    const std::string& EnsureLinkFolder(LinkFolder& state)
    {
        if (!state.path.empty() || state.unavailable)
            return state.path;
        state.unavailable = true;
        const std::string base = PrivateBase();
        if (base.empty())
        {
            printf_console("No private folder for the links to folders not named in UTF-8: neither XDG_RUNTIME_DIR "
                           "nor /tmp/norvo-%u is a folder of this user's alone\n", unsigned(getuid()));
            return state.path;
        }
        std::vector<char> pattern(base.begin(), base.end());
        const char kTemplate[] = "/folders-XXXXXX";
        pattern.insert(pattern.end(), kTemplate, kTemplate + sizeof(kTemplate));
        if (mkdtemp(pattern.data()) == nullptr)
        {
            printf_console("The folder for the links to folders not named in UTF-8 cannot be made in '%s': %s\n",
                           base.c_str(), strerror(errno));
            return state.path;
        }
        state.path = pattern.data();
        state.unavailable = false;
        state.owner = getpid();
        static bool removalRegistered = false;
        if (!removalRegistered)
            removalRegistered = atexit(RemoveLinkFolder) == 0;
        return state.path;
    }

    // The name cut at a sequence's boundary, then numbered until none taken has it.
    std::string UniqueName(std::set<std::string>& taken, const std::string& wanted)
    {
        std::string name = wanted;
        while (name.size() > kLongestLinkName)
        {
            name.pop_back();
            while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
                name.pop_back();
            if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0)
                name.pop_back();
        }
        const std::string stem = name;
        for (int number = 2; taken.count(name) != 0 || name.empty(); ++number)
            name = stem + "-" + std::to_string(number);
        taken.insert(name);
        return name;
    }

    std::string LastComponent(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    std::string Absolute(const std::string& path)
    {
        if (!path.empty() && path[0] == '/')
            return path;
        char* current = getcwd(nullptr, 0);
        if (current == nullptr)
            return path;
        const std::string absolute = std::string(current) + "/" + path;
        free(current);
        return absolute;
    }

    // Where the path's deepest component that needs a link ends; npos for none.
    size_t EndOfDeepestComponentNeedingLink(const std::string& path)
    {
        size_t end = std::string::npos;
        for (size_t start = 0; start <= path.size();)
        {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos)
                slash = path.size();
            if (NeedsLink(path.substr(start, slash - start)))
                end = slash;
            start = slash + 1;
        }
        return end;
    }

    // A link in the folder to the target; one link per target.
    std::string LinkTo(LinkFolder& state, const std::string& target)
    {
        for (const auto& [link, reached] : state.links)
            if (reached == target)
                return link;
        if (EnsureLinkFolder(state).empty())
            return std::string();
        const std::string name = UniqueName(state.names, LinkNameFor(LastComponent(target)));
        const std::string link = state.path + "/" + name;
        if (symlink(target.c_str(), link.c_str()) != 0)
        {
            printf_console("The link '%s' to a folder not named in UTF-8 cannot be made: %s\n", link.c_str(),
                           strerror(errno));
            return std::string();
        }
        // The runtime opens a path in the user's external encoding but lists
        // folders in UTF-8: a second link, named as it opens, serves the first.
        const std::string opened = ScriptRuntimeExternalName(name);
        if (opened != name && state.names.insert(opened).second &&
            symlink(target.c_str(), (state.path + "/" + opened).c_str()) != 0)
            printf_console("The link '%s' to a folder not named in UTF-8 cannot be made: %s\n",
                           (state.path + "/" + opened).c_str(), strerror(errno));
        state.links.emplace(link, target);
        return link;
    }
}

std::string LinkNameFor(const std::string& name)
{
    std::string text;
    for (size_t at = 0; at < name.size();)
    {
        size_t length = 1;
        while (length <= 4 && at + length <= name.size() && !IsWellFormedUTF8(name.substr(at, length)))
            ++length;
        if (length <= 4 && at + length <= name.size())
        {
            text.append(name, at, length);
            at += length;
            continue;
        }
        // Latin-1's code point is the byte; from 0x80 it takes two bytes in UTF-8.
        const unsigned char byte = static_cast<unsigned char>(name[at]);
        text += char(0xC0 | (byte >> 6));
        text += char(0x80 | (byte & 0x3F));
        ++at;
    }
    return text;
}

std::string FolderPathForScripts(const std::string& path)
{
    if (!NeedsLink(path))
        return path;
    LinkFolder& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    const std::string absolute = Absolute(path);
    const size_t end = EndOfDeepestComponentNeedingLink(absolute);
    const std::string link = LinkTo(state, absolute.substr(0, end));
    return link.empty() ? std::string() : link + absolute.substr(end);
}

std::string CurrentDirectoryForScripts()
{
    char* current = getcwd(nullptr, 0);
    if (current == nullptr)
        return std::string();
    const std::string path = FolderPathForScripts(current);
    free(current);
    if (path.empty())
        errno = ENOENT;
    return path;
}

std::string GetScriptFolderLinksPath()
{
    LinkFolder& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.path;
}
