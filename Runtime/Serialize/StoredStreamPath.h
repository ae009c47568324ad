#pragma once
// Where a stored record may send a reader of bytes kept outside it (a
// texture's resource stream, an audio clip's resource or bank, a file a
// serialized file names): inside the game's data folder, the folder
// relative paths resolve against (the player makes it the data folder), or
// inside the folder or bundle that holds the object's own file.
//
// The spelling is judged first ("." and ".." resolved), then a path on the
// local disk is asked of the file system: symlinks are followed as the
// kernel follows them when the reader opens the file, so neither a link to a
// file or folder elsewhere, a link and then "..", nor a loop of links leads
// out. A disk path that names nothing yet is judged by its spelling (the
// data archive may serve it; nothing on disk can be read through it).
#include "Runtime/Serialize/SerializationCaching/CachedReader.h"
#include <string>

// objectFile: the serialized file the record was read from; empty or a
// memory stream's name when there is none.
bool IsStoredStreamPathInsideGame(const char* path, const std::string& objectFile);

// The file a reading transfer reads from; empty for other transfers.
template<class TransferFunction>
std::string SerializedFilePathOf(TransferFunction& transfer)
{
    if constexpr (requires { transfer.GetCachedReader(); })
        return transfer.GetCachedReader().GetSerializedFilePathName();
    else
        return std::string();
}
