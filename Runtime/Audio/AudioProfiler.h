#pragma once
// The snapshot of the kit's channel groups and playing channels that the
// profiler stores with a frame: one record per group or channel and a
// buffer of zero-terminated names ("" at 0, "UNKNOWN" at 1).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/AudioKit/AudioKitTypes.h"

struct AudioProfilerInfo;

struct CaptureChannelGroupContext
{
    std::vector<AudioProfilerInfo>& records;
    std::vector<char>& names;
    audiokit::Vector listenerPosition;
};

namespace AudioProfiler
{
    // Empties both arrays and captures the master group; the final
    // name-buffer length (padded to 4 bytes).
    std::size_t CaptureFrame(std::vector<AudioProfilerInfo>& records, std::vector<char>& names);
    // The channel records added for the group and its descendants.
    int CaptureChannelGroup(audiokit::ChannelGroup* group, CaptureChannelGroupContext& context, std::int32_t parentId);
    // False when a kit query fails: the channel gets no record.
    bool CaptureChannel(audiokit::Channel* channel, CaptureChannelGroupContext& context, AudioProfilerInfo& record);
    std::uint32_t AppendName(std::vector<char>& names, const char* name);
}
