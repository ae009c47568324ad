#pragma once
// For tests: collects the names a registration function registers while
// the recording lives (registration reaches the runtime again after it).
#include "Runtime/Scripting/Backend/InternalCallRecorder.h"

#include <string>
#include <vector>

class InternalCallRecording
{
public:
    InternalCallRecording() { scripting_set_internal_call_recorder(&Record, this); }
    ~InternalCallRecording() { scripting_set_internal_call_recorder(nullptr, nullptr); }
    InternalCallRecording(const InternalCallRecording&) = delete;
    InternalCallRecording& operator=(const InternalCallRecording&) = delete;

    std::vector<std::string> names;
    int nullFunctions = 0;

private:
    static void Record(const char* name, const void* function, void* self)
    {
        InternalCallRecording& recording = *static_cast<InternalCallRecording*>(self);
        recording.names.push_back(name != nullptr ? name : "");
        if (function == nullptr)
            ++recording.nullFunctions;
    }
};
