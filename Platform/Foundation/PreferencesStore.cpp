/*
 * Keeps a domain's preferences as one JSON object in a file and reads that file anew for each
 * query. The single-key setters and DeleteKey go through Merge; Merge and WriteAll run ChangeFile,
 * which takes gChangeMutex, then the folder lock, edits the document and has Store replace the
 * file by a rename. Because of that rename the getters can read through Load without a lock. A
 * damaged file is moved aside under both locks, while an unreadable one reads as empty and stops a
 * merge.
 */
#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Foundation/CheckedJSONAllocator.h"
#include "Platform/Foundation/JSONNumberParsing.h"
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
    // Iterative: the nesting of a hostile file must not cost stack.
    const unsigned kParseFlags = rapidjson::kParseNanAndInfFlag | rapidjson::kParseIterativeFlag;
    // Writing a document back recurses once per level, so a file nested
    // deeper than any preferences file needs counts as damaged.
    const int kMaxNestingDepth = 64;
    // Pairs with the parse flag above: without it the Writer refuses a NaN or infinite double, and
    // one such value would make the whole save fail.
    const unsigned kWriteFlags = rapidjson::kWriteNanAndInfFlag;
    // Names tried for a damaged file before the last one is reused.
    const int kMaxKeptAside = 100;

    // The folder lock is taken per open file description, which also keeps
    // this process's threads apart; the mutex saves them the system calls.
    std::mutex gChangeMutex;

    // What a read found, which decides whether a merge may save. kRead and kMissing allow it and
    // kUnreadable forbids it; LoadLocked turns kDamaged into one of the last two, so ChangeFile
    // does not meet it.
    enum class FileState
    {
        kRead,
        kMissing,
        kDamaged,
        // There, but not readable: nothing may be saved over it.
        kUnreadable
    };

    // A variable that is set but empty counts as unset. With neither variable usable the result is
    // empty, which FilePathForDomain passes on: Load then reads nothing and ChangeFile reports a
    // failure.
    std::string ConfigurationRoot()
    {
        const char* xdg = getenv("XDG_CONFIG_HOME");
        if (xdg != nullptr && xdg[0] != '\0')
            return xdg;
        const char* home = getenv("HOME");
        if (home != nullptr && home[0] != '\0')
            return std::string(home) + "/.config";
        return std::string();
    }

    // "prefs.json" gives ".", "/prefs.json" gives "/" and "/a/b/prefs.json" gives "/a/b", so the
    // result can be opened as a folder in each case.
    std::string FolderOf(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }

    // Makes the missing folders from the top down, open to their owner alone. On failure errno
    // tells the reason, which ChangeFile puts into its message.
    bool CreateFolders(const std::string& folder)
    {
        // The search starts at 1 so that a leading slash does not yield an empty name. For "/a/b"
        // the parts are "/a" and then, with slash at npos, the whole "/a/b", after which the loop
        // ends.
        for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
        {
            const std::string part = folder.substr(0, slash);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
            if (slash == std::string::npos)
                break;
        }
        // EEXIST above is also what mkdir gives for a plain file of that name, so the last part is
        // checked to be a folder.
        struct stat info;
        if (stat(folder.c_str(), &info) != 0)
            return false;
        // stat succeeded and so left no reason in errno; this one is for the caller's message when
        // the name is not a folder.
        errno = ENOTDIR;
        return S_ISDIR(info.st_mode);
    }

    // Other processes of the domain wait while it is held. A file system
    // without locks still gets whole files from the rename.
    class FolderLock
    {
    public:
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor, and with it
        // the lock. A folder that cannot be opened leaves -1, and the work goes on without a lock.
        explicit FolderLock(const std::string& folder)
            : m_Descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        {
            // Waits until the lock is free. A signal that interrupts the wait starts it again;
            // another error ends the loop with the lock not taken.
            if (m_Descriptor >= 0)
                while (flock(m_Descriptor, LOCK_EX) != 0 && errno == EINTR)
                {}
        }
        // Closing the descriptor also gives up the lock, so there is no separate unlock.
        ~FolderLock()
        {
            if (m_Descriptor >= 0)
                close(m_Descriptor);
        }
        // A copy would close the same descriptor a second time and end the lock early.
        FolderLock(const FolderLock&) = delete;
        FolderLock& operator=(const FolderLock&) = delete;

        // Makes a rename inside the folder last through a power cut.
        void SyncFolder() const
        {
            if (m_Descriptor >= 0)
                fsync(m_Descriptor);
        }

    private:
        int m_Descriptor;
    };

    // Walks the tree with its own list instead of recursion, since the depth is what is still
    // unknown here. The root has depth 0: in {"a":[1]} the array is at 1 and the number at 2. With
    // a limit of 64, a value at depth 65 is the first to be refused.
    bool NestsDeeperThan(const CheckedJSONValue& root, int limit)
    {
        std::vector<std::pair<const CheckedJSONValue*, int>> pending{{&root, 0}};
        while (!pending.empty())
        {
            // A copy, not a reference: pop_back destroys the entry it came from.
            const auto [value, depth] = pending.back();
            pending.pop_back();
            if (depth > limit)
                return true;
            if (value->IsObject())
                for (const auto& member : value->GetObject())
                    pending.emplace_back(&member.value, depth + 1);
            else if (value->IsArray())
                for (const auto& element : value->GetArray())
                    pending.emplace_back(&element, depth + 1);
        }
        return false;
    }

    // Non-blocking open, so a FIFO in the file's place cannot stall the reader.
    FileState ReadFileText(const std::string& path, std::string& text, std::string& cause)
    {
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0)
        {
            cause = strerror(errno);
            // Only a name that does not exist counts as missing. A refused permission, for one,
            // must not look like a first run, or the next save would replace a file that is there.
            return errno == ENOENT ? FileState::kMissing : FileState::kUnreadable;
        }
        FileState state = FileState::kRead;
        struct stat info;
        // Asks about the open descriptor rather than the path, so the answers concern the very
        // file that is read below even if another is renamed into its place.
        if (fstat(descriptor, &info) != 0)
            cause = strerror(errno), state = FileState::kUnreadable;
        else if (S_ISDIR(info.st_mode))
            cause = strerror(EISDIR), state = FileState::kUnreadable;
        else if (!S_ISREG(info.st_mode))
            cause = "not a regular file", state = FileState::kUnreadable;
        else if (static_cast<unsigned long long>(info.st_size) > PreferencesStore::kMaxFileBytes)
            cause = "larger than 64 MiB", state = FileState::kDamaged;
        else
        {
            text.resize(size_t(info.st_size));
            size_t done = 0;
            // read may deliver less than asked for, so it is repeated from where it stopped until
            // the size found above is reached.
            while (done < text.size())
            {
                const ssize_t count = read(descriptor, &text[done], text.size() - done);
                if (count < 0 && errno == EINTR)
                    continue;
                if (count < 0)
                {
                    cause = strerror(errno), state = FileState::kUnreadable;
                    break;
                }
                // The file became shorter after its size was taken; the resize below then drops
                // the unread tail, which would otherwise stay as zero bytes.
                if (count == 0)
                    break;
                done += size_t(count);
            }
            text.resize(done);
        }
        close(descriptor);
        return state;
    }

    FileState ReadDocumentOrThrow(const std::string& path, CheckedJSONDocument& document, std::string& cause)
    {
        std::string text;
        const FileState state = ReadFileText(path, text, cause);
        if (state != FileState::kRead)
            return state;
        // Store does not leave a file of zero bytes, since even an object without members is
        // written as {}. Such a file is therefore damaged, not missing.
        if (text.empty())
        {
            cause = "it is empty";
            return FileState::kDamaged;
        }
        // Parsed into a document of its own, so that the caller's stays an empty object unless the
        // whole text passes the checks.
        CheckedJSONDocument parsed;
        const rapidjson::ParseResult result = ParseJSONDocument<kParseFlags>(parsed, text.data(), text.size());
        if (result.IsError())
            cause = std::string("not JSON: ") + rapidjson::GetParseError_En(result.Code()) + " at offset " +
                    std::to_string(result.Offset());
        else if (!parsed.IsObject())
            cause = "not a JSON object";
        else if (NestsDeeperThan(parsed, kMaxNestingDepth))
            cause = "nested deeper than " + std::to_string(kMaxNestingDepth) + " levels";
        else
        {
            // Swap exchanges the allocators along with the values, so the tree keeps the memory it
            // lives in when parsed is destroyed.
            document.Swap(parsed);
            return FileState::kRead;
        }
        return FileState::kDamaged;
    }

    // A file read without the memory for it is unreadable, not damaged: it
    // is neither kept aside nor saved over.
    FileState ReadDocument(const std::string& path, CheckedJSONDocument& document, std::string& cause)
    {
        // Set before anything can fail: whatever state is returned, the caller holds an object in
        // which members can be looked up.
        document.SetObject();
        try
        {
            return ReadDocumentOrThrow(path, document, cause);
        }
        catch (const std::bad_alloc&)
        {
            cause = "no memory was left to read it";
            return FileState::kUnreadable;
        }
    }

    // The first free name of "<file>.damaged", "<file>.damaged-2", ...; empty
    // (errno set) when the rename fails.
    std::string KeepAside(const std::string& path)
    {
        // Tries up to "-99". A name already taken moves on to the next one, so earlier damaged
        // files are kept.
        for (int attempt = 1; attempt < kMaxKeptAside; ++attempt)
        {
            const std::string aside = path + ".damaged" +
                                      (attempt == 1 ? std::string() : "-" + std::to_string(attempt));
            // Checking for the name and taking it are one step here, so a file that appears under
            // that name in between is not replaced.
            if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
                return aside;
            if (errno == EEXIST)
                continue;
            // EINVAL and ENOSYS mean that the flag or the call is not supported, which the code
            // below works around. Another error would meet the next name as well, so the search
            // stops.
            if (errno != EINVAL && errno != ENOSYS)
                return std::string();
            // A file system that cannot refuse to replace: the lock is held,
            // so the name found free is the name taken.
            struct stat info;
            if (lstat(aside.c_str(), &info) == 0)
                continue;
            return rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
        }
        // The names before it are taken, so a plain rename now replaces the file last kept as
        // number 100.
        const std::string last = path + ".damaged-" + std::to_string(kMaxKeptAside);
        return rename(path.c_str(), last.c_str()) == 0 ? last : std::string();
    }

    // With the folder lock held. A damaged file is kept aside and reads as
    // missing; one that cannot be kept aside counts as unreadable, so that
    // nothing replaces it.
    FileState LoadLocked(const std::string& path, CheckedJSONDocument& document, PreferencesStore::ProblemReport report,
                         std::string& cause)
    {
        // Reads the file itself even when the caller has just done so, because only a verdict
        // reached under the lock may lead to a rename.
        FileState state = ReadDocument(path, document, cause);
        if (state != FileState::kDamaged)
            return state;
        const std::string aside = KeepAside(path);
        std::string line = "The preferences file '" + path + "' is damaged (" + cause + "): ";
        if (aside.empty())
        {
            cause = "damaged, and it could not be kept aside: " + std::string(strerror(errno));
            line += "it could not be kept aside (" + std::string(strerror(errno)) +
                    "), so the preferences start empty and nothing is saved over it";
            state = FileState::kUnreadable;
        }
        else
        {
            line += "it is kept as '" + aside + "' and the preferences start empty";
            // The damaged file is out of the way and the document is still an empty object, so a
            // merge can go on as on a first run.
            state = FileState::kMissing;
        }
        if (report != nullptr)
            report(line);
        return state;
    }

    // The stored object; an empty one for a missing, unreadable or damaged file.
    void Load(const std::string& path, CheckedJSONDocument& document, PreferencesStore::ProblemReport report)
    {
        document.SetObject();
        if (path.empty())
            return;
        std::string cause;
        // The usual path takes no lock: a save swaps in a finished file by rename, so this read
        // sees either the old one or the new one whole. Missing and unreadable files return here
        // as well, with the object empty.
        if (ReadDocument(path, document, cause) != FileState::kDamaged)
            return;
        // Judged again under the lock: another process may have replaced it.
        std::lock_guard<std::mutex> guard(gChangeMutex);
        // The mutex comes before the folder lock, as in ChangeFile; the opposite order in one of
        // them could deadlock two threads. Neither may be held already when Load is called, since
        // a second lock of either would wait for the first, so code inside ChangeFile uses
        // LoadLocked.
        FolderLock lock(FolderOf(path));
        LoadLocked(path, document, report, cause);
    }

    // A link's target is the file written, so the link stays one. A link
    // whose target cannot be found is replaced by the file, and said.
    std::string WrittenFile(const std::string& path, PreferencesStore::ProblemReport report)
    {
        // Follows the links of the whole path and fails when the file does not exist yet. On a
        // first save that is normal: lstat fails too, length is -1 and the path is returned
        // without a report.
        char* resolved = realpath(path.c_str(), nullptr);
        if (resolved == nullptr)
        {
            // lstat and readlink below may overwrite errno, while the report needs the reason
            // realpath gave.
            const int error = errno;
            char target[PATH_MAX];
            struct stat info;
            const ssize_t length = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)
                                       ? readlink(path.c_str(), target, sizeof(target) - 1)
                                       : -1;
            if (length > 0 && report != nullptr)
                report("The preferences file '" + path + "' is a symbolic link to '" +
                       std::string(target, size_t(length)) + "', which cannot be followed (" + strerror(error) +
                       "): the link is replaced by the saved file");
            return path;
        }
        const std::string target = resolved;
        // realpath allocated the text because it was given no buffer, so it is freed here once
        // copied.
        free(resolved);
        return target;
    }

    // A file the user made read-only is not saved over; the new file takes
    // the old one's mode and owner.
    bool CarryOverMode(const std::string& target, int descriptor, std::string& cause)
    {
        struct stat existing;
        // With no regular file to take after, the new one keeps the mode mkstemp gave it, which is
        // access for its owner alone.
        if (stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode))
            return true;
        const unsigned mode = unsigned(existing.st_mode) & 07777u;
        // Both tests are needed: access() lets root write to a file of mode 0444, and the mode
        // bits alone do not tell whether this user is among those allowed. The rename asks
        // neither, as it needs rights to the folder and not to the file.
        if ((mode & 0222u) == 0 || access(target.c_str(), W_OK) != 0)
        {
            char octal[16];
            snprintf(octal, sizeof(octal), "%04o", mode);
            cause = std::string("the file is read-only (mode ") + octal + "), so nothing is saved over it";
            return false;
        }
        // The owner comes before the mode, since a change of owner can clear the set-user-ID and
        // set-group-ID bits.
        if (fchown(descriptor, existing.st_uid, existing.st_gid) != 0)
        {
            // Only its owner's own files can be given to it.
        }
        if (fchmod(descriptor, mode_t(mode)) != 0)
            return true;
        return true;
    }

    // With the folder lock held.
    bool Store(const std::string& path, const CheckedJSONDocument& document, PreferencesStore::ProblemReport report,
               std::string& cause)
    {
        // The whole text is built in memory first, so a value that cannot be written fails before
        // a file is touched.
        CheckedJSONStringBuffer text;
        rapidjson::Writer<CheckedJSONStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, CheckedJSONAllocator,
                          kWriteFlags>
            writer(text);
        if (!document.Accept(writer))
        {
            cause = "a value has no JSON form";
            return false;
        }

        const std::string target = WrittenFile(path, report);
        // The temporary file lies beside the target because rename works only within one file
        // system. mkstemp replaces the X's in place, so temporary then holds the real name for the
        // rename and the unlink.
        std::string temporary = target + ".XXXXXX";
        const int descriptor = mkstemp(temporary.data());
        if (descriptor < 0)
        {
            cause = strerror(errno);
            return false;
        }
        // Settled before a byte is written: a refusal removes the temporary file and leaves the
        // target as it was.
        if (!CarryOverMode(target, descriptor, cause))
        {
            close(descriptor);
            unlink(temporary.c_str());
            return false;
        }
        const char* bytes = text.GetString();
        size_t remaining = text.GetSize();
        bool written = true;
        // write may take fewer bytes than offered. If 4 of 10 are taken, bytes moves on by 4 and
        // the next round offers the remaining 6.
        while (written && remaining > 0)
        {
            const ssize_t count = write(descriptor, bytes, remaining);
            if (count < 0 && errno == EINTR)
                continue;
            written = count > 0;
            if (written)
                bytes += count, remaining -= size_t(count);
        }
        // The contents must reach the disk before the rename does, or a power cut could leave the
        // final name on an incomplete file.
        written = written && fsync(descriptor) == 0;
        const int writeError = errno;
        // close stands first in the condition so that it runs even after a failed write; the other
        // way round the descriptor would leak.
        written = close(descriptor) == 0 && written;
        if (!written || rename(temporary.c_str(), target.c_str()) != 0)
        {
            cause = strerror(written ? errno : writeError);
            unlink(temporary.c_str());
            return false;
        }
        return true;
    }

    // Returns the member's value or null for an absent key. The pointer leads into the document,
    // so it holds only while the document lives and is not changed.
    const CheckedJSONValue* Find(const CheckedJSONDocument& document, const std::string& key)
    {
        // Refers to the key's bytes without copying them, which is enough for a lookup that ends
        // before key does. The explicit size lets a key contain a zero byte.
        const CheckedJSONValue name(rapidjson::StringRef(key.data(), rapidjson::SizeType(key.size())));
        CheckedJSONValue::ConstMemberIterator member = document.FindMember(name);
        return member != document.MemberEnd() ? &member->value : nullptr;
    }

    // Boolean is tested before IsInteger, which is true for it as well and would write 1 instead
    // of true. A float is written as the double it widens to, so 0.1f becomes 0.10000000149011612.
    CheckedJSONValue ToJson(const PreferenceValue& stored, CheckedJSONDocument::AllocatorType& allocator)
    {
        CheckedJSONValue value;
        if (stored.IsString())
            value.SetString(stored.GetString().data(), rapidjson::SizeType(stored.GetString().size()), allocator);
        else if (stored.GetTypeCode() == 'c')
            value.SetBool(stored.GetInteger() != 0);
        else if (stored.IsInteger())
            value.SetInt64(stored.GetInteger());
        else
            value.SetDouble(stored.GetDouble());
        return value;
    }

    // Type codes come from the JSON form, not from the setter used: a LongLong of 5 comes back as
    // 'i', and a Float as 'd'. Nulls, arrays and objects have no PreferenceValue and are left out,
    // though Merge keeps them in the file.
    void ToDictionary(const CheckedJSONDocument& document, PreferenceDictionary& values)
    {
        values.clear();
        for (CheckedJSONValue::ConstMemberIterator member = document.MemberBegin(); member != document.MemberEnd();
             ++member)
        {
            const std::string key(member->name.GetString(), member->name.GetStringLength());
            const CheckedJSONValue& value = member->value;
            if (value.IsString())
                values[key] = PreferenceValue::String(std::string(value.GetString(), value.GetStringLength()));
            else if (value.IsBool())
                values[key] = PreferenceValue::Boolean(value.GetBool());
            else if (value.IsInt())
                values[key] = PreferenceValue::Int(value.GetInt());
            else if (value.IsInt64())
                values[key] = PreferenceValue::LongLong(value.GetInt64());
            else if (value.IsNumber())
                values[key] = PreferenceValue::Double(value.GetDouble());
        }
    }

    // Reads the file under the folder lock, lets `change` edit the object and
    // writes it back; the failure names the file.
    template<typename ChangeDocument>
    bool ChangeFile(const std::string& path, PreferencesStore::ProblemReport report, bool mergeStoredKeys,
                    ChangeDocument change, std::string* failure)
    {
        std::string cause;
        bool changed = false;
        if (path.empty())
            cause = "neither XDG_CONFIG_HOME nor HOME names a folder";
        else
        {
            std::lock_guard<std::mutex> guard(gChangeMutex);
            const std::string folder = FolderOf(path);
            if (!CreateFolders(folder))
                cause = "the folder '" + folder + "' cannot be made: " + strerror(errno);
            else
            {
                FolderLock lock(folder);
                CheckedJSONDocument document;
                // Without merging, the stored file is not read at all, so a damaged or unreadable
                // one does not stop the save and its contents are replaced.
                const FileState state = mergeStoredKeys ? LoadLocked(path, document, report, cause)
                                                        : FileState::kMissing;
                // Saving now would replace keys that could not be read with just the changed ones,
                // so nothing is written.
                if (state == FileState::kUnreadable)
                    cause = "the file there cannot be read (" + cause + ")";
                else
                {
                    // A new document is null, and members can be added only to an object. After a
                    // merge load it is one already.
                    if (!mergeStoredKeys)
                        document.SetObject();
                    // Covers both the edit and the writing, as both allocate: running out of
                    // memory becomes an ordinary failure with a cause.
                    try
                    {
                        change(document);
                        changed = Store(path, document, report, cause);
                    }
                    catch (const std::bad_alloc&)
                    {
                        cause = "no memory was left to write it";
                    }
                    // Still under the lock and only after a finished rename, as there is nothing
                    // to make last otherwise.
                    if (changed)
                        lock.SyncFolder();
                }
            }
        }
        if (!changed && failure != nullptr)
            *failure = "Could not save the preferences to '" + path + "': " + cause;
        return changed;
    }
}

std::string PreferencesStore::FilePathForDomain(const std::string& domain)
{
    const std::string root = ConfigurationRoot();
    // An empty root stays empty instead of becoming a path that starts at the root of the file
    // system.
    return root.empty() ? root : root + "/norvo/" + domain + "/prefs.json";
}

std::string PreferencesStore::GetFilePath() const
{
    return m_HasFilePath ? m_FilePath : FilePathForDomain(m_Domain);
}

// Replaces what values held. A file that is missing, damaged or unreadable gives an empty
// dictionary, with no sign to the caller which it was.
void PreferencesStore::ReadAll(PreferenceDictionary& values) const
{
    CheckedJSONDocument document;
    Load(GetFilePath(), document, m_Report);
    ToDictionary(document, values);
}

// Starts from an empty object, so a stored key that is not in values is gone afterwards. Use Merge
// to keep the others.
bool PreferencesStore::WriteAll(const PreferenceDictionary& values)
{
    return ChangeFile(
        GetFilePath(), m_Report, false,
        [&](CheckedJSONDocument& document) {
            CheckedJSONDocument::AllocatorType& allocator = document.GetAllocator();
            for (const auto& entry : values)
                document.AddMember(
                    CheckedJSONValue(entry.first.data(), rapidjson::SizeType(entry.first.size()), allocator),
                    ToJson(entry.second, allocator), allocator);
        },
        nullptr);
}

// Edits the object as it is in the file at that moment, so keys saved by other processes survive.
// Setting a to 1 and removing b in {"a":0,"b":2,"c":3} leaves a as 1 and c as 3.
bool PreferencesStore::Merge(const PreferenceChanges& changes, PreferenceDictionary* merged, std::string* failure)
{
    return ChangeFile(
        GetFilePath(), m_Report, true,
        [&](CheckedJSONDocument& document) {
            CheckedJSONDocument::AllocatorType& allocator = document.GetAllocator();
            for (const auto& change : changes)
            {
                CheckedJSONValue name(change.first.data(), rapidjson::SizeType(change.first.size()), allocator);
                // AddMember does not look for an existing key, so the old member goes first or the
                // key would appear twice. For an absent key this does nothing.
                document.RemoveMember(name);
                if (change.second)
                    document.AddMember(name, ToJson(*change.second, allocator), allocator);
            }
            // Filled before the file is written, so the merged values are here even if the save
            // then fails. If the stored file cannot be read, the edit does not run and the
            // dictionary stays as it came.
            if (merged != nullptr)
                ToDictionary(document, *merged);
        },
        failure);
}

// True for a value of whatever type, even a null or an array that ReadAll would leave out.
bool PreferencesStore::HasKey(const std::string& key) const
{
    CheckedJSONDocument document;
    Load(GetFilePath(), document, m_Report);
    return Find(document, key) != nullptr;
}

bool PreferencesStore::GetString(const std::string& key, std::string& value) const
{
    CheckedJSONDocument document;
    Load(GetFilePath(), document, m_Report);
    const CheckedJSONValue* found = Find(document, key);
    // A value of another type counts as not found and is not converted; the caller's variable then
    // keeps what it held, so it can carry a default.
    if (found == nullptr || !found->IsString())
        return false;
    value.assign(found->GetString(), found->GetStringLength());
    return true;
}

bool PreferencesStore::GetInteger(const std::string& key, long long& value) const
{
    CheckedJSONDocument document;
    Load(GetFilePath(), document, m_Report);
    const CheckedJSONValue* found = Find(document, key);
    // Refuses booleans, numbers with a fraction and whole numbers beyond 64 signed bits.
    if (found == nullptr || !found->IsInt64())
        return false;
    value = found->GetInt64();
    return true;
}

bool PreferencesStore::GetFloat(const std::string& key, double& value) const
{
    CheckedJSONDocument document;
    Load(GetFilePath(), document, m_Report);
    const CheckedJSONValue* found = Find(document, key);
    // Floats are written with a decimal point or exponent, so they never read as integers.
    if (found == nullptr || !found->IsDouble())
        return false;
    value = found->GetDouble();
    return true;
}

bool PreferencesStore::GetBoolean(const std::string& key, bool& value) const
{
    CheckedJSONDocument document;
    Load(GetFilePath(), document, m_Report);
    const CheckedJSONValue* found = Find(document, key);
    // A stored 0 or 1 is a number, not a boolean, and is refused.
    if (found == nullptr || !found->IsBool())
        return false;
    value = found->GetBool();
    return true;
}

bool PreferencesStore::SetString(const std::string& key, const std::string& value)
{
    return Merge({{key, PreferenceValue::String(value)}});
}

bool PreferencesStore::SetInteger(const std::string& key, long long value)
{
    // Stored without its type code, so ReadAll later reports 'i' or 'q' by the size of the number.
    return Merge({{key, PreferenceValue::LongLong(value)}});
}

bool PreferencesStore::SetFloat(const std::string& key, double value)
{
    return Merge({{key, PreferenceValue::Double(value)}});
}

bool PreferencesStore::SetBoolean(const std::string& key, bool value)
{
    return Merge({{key, PreferenceValue::Boolean(value)}});
}

bool PreferencesStore::DeleteKey(const std::string& key)
{
    // An entry without a value tells Merge to remove the key. If the key is absent the file is
    // still written, and the result tells whether that worked, not whether the key was there.
    return Merge({{key, std::nullopt}});
}
