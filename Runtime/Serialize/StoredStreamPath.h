#pragma once
// Where an object's stored record may send the reader of bytes kept beside
// it (a texture's resource stream): inside the game's data folder, the
// folder relative paths resolve against (the player makes it the data
// folder), or inside the folder or bundle that holds the object's own file.
// "." and ".." are resolved before the paths are compared, so a record can
// neither name an absolute path elsewhere nor climb out.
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
