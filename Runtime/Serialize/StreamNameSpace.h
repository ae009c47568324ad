#pragma once
// The persistent manager's record of one file index: the open file (if
// any), the highest local ID known for it, the local IDs marked destroyed
// and the result of the last attempt to open it.
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>
#include <cstdint>
#include <string>

class SerializedFile;

struct StreamNameSpace
{
    // One reference held; given back with SerializedFile::Release.
    SerializedFile* stream = nullptr;
    int64_t highestID = 0;
    // Null until the first mark.
    dynamic_array<int64_t>* destroyedObjects = nullptr;
    // 0 opened, 1 format too new, -1 any other failure.
    int32_t loadError = 0;
    // After a failure: where and why the file is damaged (SerializedFile::GetReadProblem).
    std::string loadDamage;

    bool IsDestroyed(int64_t localID) const
    {
        return destroyedObjects != nullptr &&
               std::find(destroyedObjects->begin(), destroyedObjects->end(), localID) != destroyedObjects->end();
    }
};
