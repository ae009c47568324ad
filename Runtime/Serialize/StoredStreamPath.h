#pragma once
// Where a stored record may send a reader of bytes kept outside it (a
// texture's resource stream, an audio clip's resource or bank, a file a
// serialized file names): inside the game's data folder, the folder
// relative paths resolve against (the player makes it the data folder), or
// inside the folder or bundle that holds the object's own file.
//
// A file on the disk is opened once and judged as opened: without blocking
// (a pipe with no writer never holds the load), a regular file only, and in
// its resolved place, so that a link, a link swapped in after the check or a
// link to /proc/self/fd leads nowhere else. Readers then read from that
// descriptor and never open the name again. A path another handler serves
// (an archive, memory files) is judged as that handler resolves it: names
// as given, so "." and ".." are no way between bundles.
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/SerializationCaching/CachedReader.h"
#include <memory>
#include <string>

class StoredFile : public AsyncReadSource
{
public:
    enum State
    {
        // Outside the game, or not to be resolved (a loop of links).
        kRefusedOutside,
        // A pipe, a device, a folder or a file already deleted.
        kRefusedNotRegular,
        kOpened,
        // Another handler than the disk's serves the path: read by name.
        kServedByName,
        // Nothing there: every read fails.
        kMissing,
        // There, but not to be opened (no permission, no descriptor left):
        // every read fails, and the size is the disk's, so that a reader
        // reports why.
        kUnreadable
    };

    // openError: the system's error of an open that failed (0 otherwise).
    StoredFile(State state, const std::string& absolutePath, int descriptor, int openError = 0);
    ~StoredFile() override;
    StoredFile(const StoredFile&) = delete;
    StoredFile& operator=(const StoredFile&) = delete;

    State GetState() const { return m_State; }
    bool IsRefused() const { return m_State == kRefusedOutside || m_State == kRefusedNotRegular; }
    const std::string& AbsolutePath() const { return m_AbsolutePath; }
    // -1 unless opened.
    int Descriptor() const { return m_Descriptor; }
    // Why the open failed, as the system said (ENOENT, EACCES, EMFILE, ...);
    // 0 when it did not fail.
    int OpenError() const { return m_OpenError; }
    bool ReadAt(uint64_t offset, void* into, uint64_t bytes) const override;
    uint64_t Size() const override;
    // The cause its open met, kept: asked again later, the system may open
    // the file (a descriptor freed), and the reader would call it damaged.
    std::string DescribeFailure() const override;
    // Why a refused file is refused, as the end of a sentence naming the
    // path: "which lies outside ... that holds the <holder>".
    std::string DescribeRefusal(const char* holder) const;

private:
    State m_State;
    std::string m_AbsolutePath;
    int m_Descriptor;
    int m_OpenError;
};

// objectFile: the serialized file the record was read from; empty or a
// memory stream's name when there is none. Never null. Besides the folders
// above, a file on the disk may lie where the game's own files lie as
// installed (AddGameInstallPlace).
std::shared_ptr<const StoredFile> OpenStoredFile(const char* path, const std::string& objectFile);

// The names the player gives the game's own files in the data folder: the
// settings ("globalgamemanagers", "globalgamemanagers.assets"), the scenes
// ("level<n>"), their shared assets ("sharedassets<n>.assets") and
// "resources.assets"; relative, or absolute in the data folder.
bool IsGameFileName(const std::string& path);

// One of the game's own files: an install may make it a link to anywhere (a
// farm of links to copies elsewhere, a file moved to another disk and linked
// back), so it is opened as its links lead; still without waiting, only as a
// regular file that is still there, and never through /proc/self/fd (a link
// to /dev/stdin is what the player was handed, not a file of the game,
// refused as outside). A file the data archive holds is served by name.
// Never null.
std::shared_ptr<const StoredFile> OpenGameFile(const char* path);

// A game file opened and read as one: the folder it lies in as installed may
// hold what the game's records name (the files beside it in a farm of links),
// that folder only, not the folders below it.
void AddGameInstallPlace(const StoredFile& gameFile);

// The file a reading transfer reads from; empty for other transfers.
template<class TransferFunction>
std::string SerializedFilePathOf(TransferFunction& transfer)
{
    if constexpr (requires { transfer.GetCachedReader(); })
        return transfer.GetCachedReader().GetSerializedFilePathName();
    else
        return std::string();
}
