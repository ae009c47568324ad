#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/FileProblem.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/ResolvingOpen.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/CaseFoldingPathLookup.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    // An absolute path with its root ("/" or a scheme's "name:/") and its
    // components, "." and ".." resolved; false when ".." climbs past the root.
    // A backslash is a byte of a name, as the disk and the archives take it.
    bool Normalize(const std::string& path, std::string& normalized)
    {
        size_t rootLength = 0;
        if (!path.empty() && path[0] == '/')
            rootLength = 1;
        else
        {
            const size_t colon = path.find(':');
            if (colon == std::string::npos || colon > path.find('/'))
                return false;
            rootLength = colon + 1;
            while (rootLength < path.size() && path[rootLength] == '/')
                ++rootLength;
        }
        std::vector<std::string> components;
        size_t start = rootLength;
        while (start <= path.size())
        {
            size_t end = path.find('/', start);
            if (end == std::string::npos)
                end = path.size();
            const std::string component = path.substr(start, end - start);
            if (component == "..")
            {
                if (components.empty())
                    return false;
                components.pop_back();
            }
            else if (!component.empty() && component != ".")
                components.push_back(component);
            start = end + 1;
        }
        normalized = path.substr(0, rootLength);
        if (normalized.back() != '/')
            normalized += '/';
        for (size_t i = 0; i < components.size(); ++i)
            normalized += (i == 0 ? "" : "/") + components[i];
        return true;
    }

    // Whether the normalized path lies below the folder; a root ("/", a
    // scheme's whole tree) holds no game.
    bool IsInside(const std::string& path, const std::string& folderPath)
    {
        std::string folder;
        if (!Normalize(folderPath, folder) || folder.back() == '/')
            return false;
        folder += '/';
        return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
    }

    // The folder as the disk resolves it; empty when it is none there.
    std::string ResolvedFolder(const std::string& folder)
    {
        char buffer[PATH_MAX];
        if (folder.empty() || folder[0] != '/' || realpath(LookUpPathIgnoringCase(folder).c_str(), buffer) == nullptr)
            return std::string();
        return buffer;
    }

    // Whether a path names, after its root, only real components: the
    // archives and memory files take a name as given and resolve neither
    // "." nor "..".
    bool HasOnlyPlainComponents(const std::string& path)
    {
        size_t start = path.find(":/");
        start = start == std::string::npos || start > path.find('/') ? 1 : start + 2;
        while (start < path.size())
        {
            size_t end = path.find('/', start);
            if (end == std::string::npos)
                end = path.size();
            const std::string component = path.substr(start, end - start);
            if (component.empty() || component == "." || component == "..")
                return false;
            start = end + 1;
        }
        return true;
    }

    bool BeginsWithFolder(const std::string& path, const std::string& folder)
    {
        return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
               path[folder.size()] == '/';
    }

    int OpenBeneath(const std::string& folder, const std::string& relative)
    {
        const int folderDescriptor = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folderDescriptor < 0)
            return -1;
        const int descriptor = OpenWithResolveRules(folderDescriptor, relative.c_str(),
                                                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                                    RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
        const int error = errno;
        close(folderDescriptor);
        errno = error;
        return descriptor;
    }

    // Where the kernel placed the opened file; empty when it has no path.
    std::string OpenedPlace(int descriptor)
    {
        char buffer[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        const ssize_t length = readlink(link.c_str(), buffer, sizeof(buffer) - 1);
        if (length <= 0 || size_t(length) >= sizeof(buffer) - 1)
            return std::string();
        return std::string(buffer, size_t(length));
    }

    // Descriptors still held, by path and the folders they were judged
    // against: the textures of one stream share one, however many load
    // before their uploads let go.
    class HeldDescriptors
    {
    public:
        std::shared_ptr<const StoredFile> Find(const std::string& key)
        {
            Mutex::AutoLock lock(m_Mutex);
            auto found = m_Files.find(key);
            return found != m_Files.end() ? found->second.lock() : nullptr;
        }
        void Keep(const std::string& key, const std::shared_ptr<const StoredFile>& file)
        {
            Mutex::AutoLock lock(m_Mutex);
            for (auto it = m_Files.begin(); it != m_Files.end();)
                it = it->second.expired() ? m_Files.erase(it) : std::next(it);
            m_Files[key] = file;
        }

    private:
        Mutex m_Mutex;
        std::map<std::string, std::weak_ptr<const StoredFile>> m_Files;
    };

    HeldDescriptors& GetHeldDescriptors()
    {
        static HeldDescriptors held;
        return held;
    }

    // The folders the game's own files lie in as installed, by the data
    // folder they were opened for: an install of links puts them elsewhere,
    // and what their records name may lie beside them there.
    class InstallPlaces
    {
    public:
        void Add(const std::string& dataFolder, const std::string& place)
        {
            Mutex::AutoLock lock(m_Mutex);
            std::vector<std::string>& places = m_Places[dataFolder];
            // A game has a handful of own files; a bound keeps a data
            // folder of many links from growing the list.
            if (places.size() < kMostPlaces && std::find(places.begin(), places.end(), place) == places.end())
                places.push_back(place);
        }
        std::vector<std::string> Of(const std::string& dataFolder)
        {
            Mutex::AutoLock lock(m_Mutex);
            auto found = m_Places.find(dataFolder);
            return found != m_Places.end() ? found->second : std::vector<std::string>();
        }

    private:
        static const size_t kMostPlaces = 64;
        Mutex m_Mutex;
        std::map<std::string, std::vector<std::string>> m_Places;
    };

    InstallPlaces& GetInstallPlaces()
    {
        static InstallPlaces places;
        return places;
    }

    std::string CurrentDataFolder()
    {
        FileSystem& files = GetFileSystem();
        std::string normalized;
        return Normalize(files.ToAbsolute(files.CurrentDirectory()), normalized) ? normalized : std::string();
    }

    // The data archive wins over loose files beside it for every file it
    // holds, whoever names the file: the player (its own game files) or a
    // record (a stream, a clip's resource, an external). Both openers ask here.
    bool DataArchiveServes(const std::string& absolute)
    {
        return !absolute.empty() && absolute[0] == '/' && GetFileSystem().DataArchiveHolds(absolute.c_str());
    }

    // The path opened as its links lead, without waiting; -1 with errno set.
    int OpenAsLinksLead(const std::string& spelled)
    {
        return open(spelled.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }

    // A process or a system out of descriptors stops every other open too:
    // each file it costs is named with the limit, again at most once a
    // minute with a count of the opens it failed meanwhile.
    class DescriptorShortageLog
    {
    public:
        void Note(const std::string& path, int error)
        {
            const auto now = std::chrono::steady_clock::now();
            Mutex::AutoLock lock(m_Mutex);
            auto found = m_Files.find(path);
            if (found == m_Files.end() && m_Files.size() >= kMostFilesNamed)
                return;
            if (found != m_Files.end() && now - found->second.lastLine < std::chrono::minutes(1))
            {
                ++found->second.unsaid;
                return;
            }
            Named& named = m_Files[path];
            rlimit limit{};
            std::string line = "The file '" + path + "' cannot be opened: " +
                               (error == EMFILE ? "the process has no file descriptor left"
                                                : "the system has no file descriptor left");
            if (error == EMFILE && getrlimit(RLIMIT_NOFILE, &limit) == 0)
                line += " (its limit is " + std::to_string((unsigned long long)limit.rlim_cur) + ")";
            if (named.unsaid > 0)
                line += "; " + std::to_string(named.unsaid) + " more opens of it failed so since the last line";
            named.unsaid = 0;
            named.lastLine = now;
            ErrorString(line);
        }

    private:
        struct Named
        {
            std::chrono::steady_clock::time_point lastLine;
            unsigned long long unsaid = 0;
        };
        // A game names a bounded set of files; past this many, no more lines.
        static const size_t kMostFilesNamed = 1024;
        Mutex m_Mutex;
        std::map<std::string, Named> m_Files;
    };

    DescriptorShortageLog& GetDescriptorShortageLog()
    {
        static DescriptorShortageLog log;
        return log;
    }

    // A loop of links has no place; the rest is a file that is not to be read
    // (or not there at all).
    std::shared_ptr<const StoredFile> FailedOpen(int error, const std::string& absolute)
    {
        const StoredFile::State state = error == ENOENT || error == ENOTDIR ? StoredFile::kMissing
                                        : error == ELOOP                    ? StoredFile::kRefusedOutside
                                                                            : StoredFile::kUnreadable;
        if (error == EMFILE || error == ENFILE)
            GetDescriptorShortageLog().Note(absolute, error);
        return std::make_shared<StoredFile>(state, absolute, -1, error);
    }

    // Null when the descriptor holds a regular file that is still there; else
    // the refusal, the descriptor closed.
    std::shared_ptr<const StoredFile> RefuseUnlessRegular(int descriptor, const std::string& absolute)
    {
        struct stat status;
        if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink > 0)
            return nullptr;
        close(descriptor);
        return std::make_shared<StoredFile>(StoredFile::kRefusedNotRegular, absolute, -1);
    }

    std::shared_ptr<const StoredFile> Opened(int descriptor, const std::string& absolute)
    {
        // Reads wait for the disk as any read does.
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        return std::make_shared<StoredFile>(StoredFile::kOpened, absolute, descriptor);
    }

    // A file on the disk, opened at the spelled path: beneath one of the
    // folders it is spelled in where the kernel can hold the walk there,
    // else as the path leads and judged by the place the kernel reached.
    std::shared_ptr<const StoredFile> OpenOnDisk(const std::string& absolute, const std::vector<std::string>& folders)
    {
        const std::string spelled = LookUpPathIgnoringCase(absolute);
        int descriptor = -1;
        bool placed = false;
        for (const std::string& folder : folders)
        {
            if (!BeginsWithFolder(spelled, folder))
                continue;
            descriptor = OpenBeneath(folder, spelled.substr(folder.size() + 1));
            if (descriptor >= 0)
            {
                placed = true;
                break;
            }
            // Only a link the walk beneath will not take (out of the folder,
            // even one back in) or no such call is worth another open.
            if (errno != EXDEV && errno != ELOOP && errno != ENOSYS)
                return FailedOpen(errno, absolute);
        }
        // As the links lead, judged below by the place the kernel reached.
        if (descriptor < 0)
            descriptor = OpenAsLinksLead(spelled);
        if (descriptor < 0)
            return FailedOpen(errno, absolute);
        if (std::shared_ptr<const StoredFile> refused = RefuseUnlessRegular(descriptor, absolute))
            return refused;
        if (!placed)
        {
            // Where the kernel placed it: inside one of the folders as the
            // disk resolves them, or in a folder a game file lies in as
            // installed (that folder itself: not the tree below it, which an
            // install of links may well be a user's own).
            std::string normalized;
            const bool placeKnown = Normalize(OpenedPlace(descriptor), normalized);
            bool inside = false;
            for (const std::string& folder : folders)
            {
                const std::string resolved = ResolvedFolder(folder);
                inside = inside || (placeKnown && !resolved.empty() && IsInside(normalized, resolved));
            }
            const std::string lyingIn = placeKnown ? DeleteLastPathNameComponent(normalized) : std::string();
            for (const std::string& place : GetInstallPlaces().Of(CurrentDataFolder()))
                inside = inside || (!lyingIn.empty() && lyingIn == place);
            if (!inside)
            {
                close(descriptor);
                return std::make_shared<StoredFile>(StoredFile::kRefusedOutside, absolute, -1);
            }
        }
        return Opened(descriptor, absolute);
    }
}

StoredFile::StoredFile(State state, const std::string& absolutePath, int descriptor, int openError)
    : m_State(state), m_AbsolutePath(absolutePath), m_Descriptor(descriptor), m_OpenError(openError)
{}

std::string StoredFile::DescribeFailure() const
{
    return m_State == kUnreadable && m_OpenError != 0 ? "cannot be read: " + std::string(strerror(m_OpenError))
                                                      : std::string();
}

StoredFile::~StoredFile()
{
    if (m_Descriptor >= 0)
        close(m_Descriptor);
}

bool StoredFile::ReadAt(uint64_t offset, void* into, uint64_t bytes) const
{
    if (m_State == kServedByName)
    {
        FileAccessor file;
        uint64_t read = 0;
        const bool whole = file.Open(m_AbsolutePath.c_str(), kReadPermission) &&
                           file.Read(offset, bytes, into, &read) && read == bytes;
        file.Close();
        return whole;
    }
    if (m_Descriptor < 0)
        return false;
    uint8_t* out = static_cast<uint8_t*>(into);
    while (bytes > 0)
    {
        const ssize_t read = pread(m_Descriptor, out, size_t(std::min<uint64_t>(bytes, 1u << 30)), off_t(offset));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        out += read;
        offset += uint64_t(read);
        bytes -= uint64_t(read);
    }
    return true;
}

uint64_t StoredFile::Size() const
{
    if (m_State == kServedByName)
    {
        FileSystemEntry entry(m_AbsolutePath.c_str());
        return entry.Exists() ? entry.Size() : 0;
    }
    struct stat status;
    if (m_State == kUnreadable)
        return stat(m_AbsolutePath.c_str(), &status) == 0 ? uint64_t(status.st_size) : 0;
    return m_Descriptor >= 0 && fstat(m_Descriptor, &status) == 0 ? uint64_t(status.st_size) : 0;
}

std::string StoredFile::DescribeRefusal(const char* holder) const
{
    if (m_State == kRefusedNotRegular)
        return "which is no regular file of the game (a pipe, a device, a folder or a deleted file)";
    return std::string("which lies outside the game's data folder and the bundle that holds the ") + holder;
}

std::shared_ptr<const StoredFile> OpenStoredFile(const char* path, const std::string& objectFile)
{
    FileSystem& files = GetFileSystem();
    std::string stream;
    const std::string absolute = path != nullptr ? files.ToAbsolute(path) : std::string();
    if (path == nullptr || !Normalize(absolute, stream))
        return std::make_shared<StoredFile>(StoredFile::kRefusedOutside, absolute, -1);
    const std::string dataFolder = files.ToAbsolute(files.CurrentDirectory());
    const std::string objectAbsolute = objectFile.empty() ? std::string() : files.ToAbsolute(objectFile.c_str());
    std::string file;
    const bool hasObjectFolder = !objectAbsolute.empty() && Normalize(objectAbsolute, file);
    const std::string objectFolder = hasObjectFolder ? DeleteLastPathNameComponent(file) : std::string();
    if (!IsInside(stream, dataFolder) && !(hasObjectFolder && IsInside(stream, objectFolder)))
        return std::make_shared<StoredFile>(StoredFile::kRefusedOutside, absolute, -1);

    std::vector<std::string> folders;
    std::string normalizedData;
    if (Normalize(dataFolder, normalizedData))
        folders.push_back(normalizedData);
    if (hasObjectFolder)
        folders.push_back(objectFolder);
    std::shared_ptr<const StoredFile> opened;
    if (absolute[0] == '/' && !DataArchiveServes(absolute))
    {
        std::string key = absolute;
        for (const std::string& folder : folders)
            key += '\n' + folder;
        opened = GetHeldDescriptors().Find(key);
        if (opened != nullptr)
            return opened;
        opened = OpenOnDisk(absolute, folders);
        if (opened->GetState() == StoredFile::kOpened)
            GetHeldDescriptors().Keep(key, opened);
        FileSystemHandler* handler = opened->GetState() == StoredFile::kMissing
                                         ? files.GetHandlerForPath(absolute.c_str())
                                         : nullptr;
        if (handler == nullptr || handler == static_cast<FileSystemHandler*>(files.LocalFileSystem()))
            return opened;
    }
    // Served by another handler, which takes the names as given: the
    // object's folder counts only as the archive mounts it.
    const bool objectPlain = hasObjectFolder && HasOnlyPlainComponents(objectAbsolute);
    const bool inside = HasOnlyPlainComponents(absolute) &&
                        (BeginsWithFolder(absolute, normalizedData) ||
                         (objectPlain && BeginsWithFolder(absolute, DeleteLastPathNameComponent(objectAbsolute))));
    return std::make_shared<StoredFile>(inside ? StoredFile::kServedByName : StoredFile::kRefusedOutside, absolute, -1);
}

bool IsGameFileName(const std::string& path)
{
    std::string name = path;
    if (!path.empty() && path[0] == '/')
    {
        std::string normalized;
        if (!Normalize(path, normalized) || DeleteLastPathNameComponent(normalized) != CurrentDataFolder())
            return false;
        name = GetLastPathNameComponent(normalized);
    }
    if (name == "globalgamemanagers" || name == "globalgamemanagers.assets" || name == "resources.assets")
        return true;
    const auto numbered = [&name](const char* prefix, const char* suffix) {
        const size_t begin = strlen(prefix), suffixLength = strlen(suffix);
        if (name.size() <= begin + suffixLength || name.compare(0, begin, prefix) != 0 ||
            name.compare(name.size() - suffixLength, suffixLength, suffix) != 0)
            return false;
        return std::all_of(name.begin() + begin, name.end() - suffixLength,
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    return numbered("level", "") || numbered("sharedassets", ".assets");
}

std::shared_ptr<const StoredFile> OpenGameFile(const char* path)
{
    FileSystem& files = GetFileSystem();
    const std::string absolute = path != nullptr ? files.ToAbsolute(path) : std::string();
    if (absolute.empty() || absolute[0] != '/' || DataArchiveServes(absolute))
        return std::make_shared<StoredFile>(StoredFile::kServedByName, absolute, -1);
    // As its links lead, but not through /proc/self/fd (/dev/stdin and the
    // like): that is whatever the player was handed, not a file installed.
    const int descriptor = OpenWithoutDescriptorLinks(LookUpPathIgnoringCase(absolute));
    if (descriptor < 0)
    {
        std::shared_ptr<const StoredFile> failed = FailedOpen(errno, absolute);
        FileSystemHandler* handler = failed->GetState() == StoredFile::kMissing
                                         ? files.GetHandlerForPath(absolute.c_str())
                                         : nullptr;
        if (handler != nullptr && handler != static_cast<FileSystemHandler*>(files.LocalFileSystem()))
            return std::make_shared<StoredFile>(StoredFile::kServedByName, absolute, -1);
        return failed;
    }
    if (std::shared_ptr<const StoredFile> refused = RefuseUnlessRegular(descriptor, absolute))
        return refused;
    return Opened(descriptor, absolute);
}

void AddGameInstallPlace(const StoredFile& gameFile)
{
    if (gameFile.GetState() != StoredFile::kOpened)
        return;
    std::string place;
    if (!Normalize(OpenedPlace(gameFile.Descriptor()), place))
        return;
    const std::string folder = DeleteLastPathNameComponent(place);
    const std::string dataFolder = CurrentDataFolder();
    if (!folder.empty() && folder != "/" && folder != ResolvedFolder(dataFolder))
        GetInstallPlaces().Add(dataFolder, folder);
}
