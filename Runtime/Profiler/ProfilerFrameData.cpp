#include "Runtime/Profiler/ProfilerFrameData.h"

#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/ProfilerInformation.h"

namespace
{
    const int32_t kEndMark = int32_t(0xAFAFAFAF);
    // Two names, sample, GPU, allocation and warning counts.
    const size_t kLeastThreadBlockWords = 6;
    // A thread table above this in a stream is damage, not a frame.
    const uint32_t kMaxStreamThreads = 4096;

    // `count` zero words at the stream's end; where the first of them is.
    int32_t* AppendWords(ProfilerWordStream& stream, size_t count)
    {
        const size_t at = stream.size();
        stream.resize(at + count, 0);
        return stream.data() + at;
    }
}

void ProfilerFrameData::ThreadData::ExtractAllChildSamples(uint32_t index, std::vector<uint32_t>& children) const
{
    const uint32_t count = uint32_t(m_Samples.size());
    if (index >= count)
        return;
    uint32_t child = index + 1;
    for (int32_t i = 0; i < m_Samples[index].childCount && child < count; ++i)
    {
        children.push_back(child);
        child = SkipSampleRecurse(m_Samples.data(), count, child);
    }
}

void ProfilerFrameData::ThreadData::ClearSamples()
{
    GPUProfiler::ClearTimerQueries(m_GPUSamples);
    m_Samples.clear();
    m_GPUSamples.clear();
    m_InstanceIDs.clear();
    m_GCAllocations.clear();
    m_WarningIndices.clear();
}

ProfilerFrameData::ProfilerFrameData(int threadCount, int frameIndex) : m_FrameIndex(frameIndex)
{
    m_Threads.resize(threadCount > 0 ? size_t(threadCount) : 0);
}

ProfilerFrameData::~ProfilerFrameData()
{
    ReleaseTimerQueries();
}

void ProfilerFrameData::ReleaseTimerQueries()
{
    for (ThreadData& thread : m_Threads)
        GPUProfiler::ClearTimerQueries(thread.m_GPUSamples);
}

void ProfilerFrameData::Reset(int frameIndex)
{
    m_FrameIndex = frameIndex;
    m_Reserved0 = 0;
    m_Reserved1 = 0;
    m_AllStats = AllProfilerStats();
    m_StartTime = 0;
    m_Duration = 0;
    m_GPUTime = 0;
    m_AudioInfos.clear();
    m_AudioNames.clear();
    for (ThreadData& thread : m_Threads)
        thread.m_Filled = false;
}

ProfilerFrameData::ThreadData& ProfilerFrameData::GetThreadSlot(int index)
{
    if (size_t(index) >= m_Threads.size())
        m_Threads.resize(size_t(index) + 1);
    return m_Threads[size_t(index)];
}

void ProfilerFrameData::ClearUnfilledSlots()
{
    for (ThreadData& thread : m_Threads)
        if (!thread.m_Filled)
            thread.ClearSamples();
}

void SerializeProfilerInformation(const ProfilerInformation& marker, ProfilerWordStream& stream)
{
    WriteString(stream, marker.name);
    stream.push_back(int32_t((uint32_t(marker.group) << 16) | (uint32_t(marker.flags) << 8) | (marker.isWarning ? 1u : 0u)));
}

const ProfilerInformation* DeserializeProfilerInformation(ProfilerStreamReader& reader)
{
    std::string name;
    int32_t word = 0;
    if (!reader.ReadString(name) || !reader.ReadWord(word))
        return nullptr;
    NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
    if (recorder == nullptr)
        return nullptr;
    const uint32_t bits = uint32_t(word);
    return recorder->GetProfilerInformation(name, uint16_t(bits >> 16), uint8_t((bits >> 8) & 255), (bits & 255) != 0);
}

void ProfilerFrameData::Serialize(ProfilerWordStream& stream) const
{
    stream.push_back(m_Reserved0);
    stream.push_back(m_Reserved1);
    stream.push_back(int32_t(uint32_t(m_StartTime)));
    stream.push_back(int32_t(m_Duration));
    stream.push_back(int32_t(m_GPUTime));
    m_AllStats.Serialize(stream);
    WriteArray(stream, m_AudioInfos);
    WriteArray(stream, m_AudioNames);
    stream.push_back(int32_t(m_Threads.size()));
    for (const ThreadData& thread : m_Threads)
    {
        WriteString(stream, thread.m_GroupName.c_str());
        WriteString(stream, thread.m_ThreadName.c_str());
        // A frame holds thousands of samples: their rows go in through one
        // resize each, not a word at a time.
        stream.push_back(int32_t(thread.m_Samples.size()));
        int32_t* row = AppendWords(stream, thread.m_Samples.size() * 3);
        for (const ProfilerSample& sample : thread.m_Samples)
        {
            row[0] = int32_t(sample.duration);
            row[1] = int32_t(uint32_t(sample.startTime));
            row[2] = sample.childCount;
            row += 3;
        }
        stream.push_back(int32_t(thread.m_GPUSamples.size()));
        row = AppendWords(stream, thread.m_GPUSamples.size() * 3);
        for (const ProfilerData::GPUTime& gpu : thread.m_GPUSamples)
        {
            row[0] = int32_t(gpu.gpuTime);
            row[1] = int32_t(gpu.sampleIndex);
            row[2] = gpu.section;
            row += 3;
        }
        WriteArray(stream, thread.m_GCAllocations);
        const size_t sampleCount = thread.m_Samples.size();
        for (size_t index = 0; index < sampleCount;)
        {
            // A run of samples without a marker is a run of zero words.
            size_t end = index;
            while (end < sampleCount && thread.m_Samples[end].information == nullptr)
                ++end;
            if (end > index)
            {
                AppendWords(stream, end - index);
                index = end;
                continue;
            }
            stream.push_back(1);
            SerializeProfilerInformation(*thread.m_Samples[index].information, stream);
            ++index;
        }
        WriteArray(stream, thread.m_WarningIndices);
    }
}

bool ProfilerFrameData::Deserialize(ProfilerStreamReader& reader)
{
    int32_t word = 0;
    reader.ReadWord(m_Reserved0);
    reader.ReadWord(m_Reserved1);
    reader.ReadWord(word);
    m_StartTime = uint64_t(int64_t(word));
    m_Duration = reader.ReadUnsigned();
    m_GPUTime = reader.ReadUnsigned();
    if (reader.Failed() || !m_AllStats.Deserialize(reader))
        return false;

    uint32_t count = 0;
    if (!reader.ReadCount(count, sizeof(AudioProfilerInfo) / 4))
        return false;
    m_AudioInfos.resize(count);
    if (count > 0 && !reader.ReadIntArray(reinterpret_cast<int32_t*>(m_AudioInfos.data()), int(count * sizeof(AudioProfilerInfo) / 4)))
        return false;
    if (!reader.ReadCount(count, 0) || count / 4 > reader.WordsLeft())
        return false;
    m_AudioNames.assign(count / 4 * 4, 0);
    if (!reader.ReadBytes(m_AudioNames.data(), count))
        return false;

    uint32_t threadCount = 0;
    if (!reader.ReadCount(threadCount, kLeastThreadBlockWords) || threadCount > kMaxStreamThreads)
        return false;
    if (threadCount != m_Threads.size())
        m_Threads.assign(threadCount, ThreadData());
    for (ThreadData& thread : m_Threads)
    {
        thread.ClearSamples();
        thread.m_Filled = true;
        if (!reader.ReadString(thread.m_GroupName) || !reader.ReadString(thread.m_ThreadName) || !reader.ReadCount(count, 3))
            return false;
        thread.m_Samples.resize(count);
        for (ProfilerSample& sample : thread.m_Samples)
        {
            sample.duration = reader.ReadUnsigned();
            reader.ReadWord(word);
            sample.startTime = uint64_t(int64_t(word));
            reader.ReadWord(sample.childCount);
            sample.information = nullptr;
        }
        if (!reader.ReadCount(count, 3))
            return false;
        thread.m_GPUSamples.resize(count);
        for (ProfilerData::GPUTime& gpu : thread.m_GPUSamples)
        {
            gpu.gpuTime = reader.ReadUnsigned();
            gpu.sampleIndex = reader.ReadUnsigned();
            reader.ReadWord(gpu.section);
            gpu.query = nullptr;
        }
        if (!reader.ReadCount(count, 2))
            return false;
        thread.m_GCAllocations.resize(count);
        for (ProfilerData::AllocatedGCMemory& allocation : thread.m_GCAllocations)
        {
            allocation.sampleIndex = reader.ReadUnsigned();
            allocation.bytes = reader.ReadUnsigned();
        }
        for (ProfilerSample& sample : thread.m_Samples)
        {
            if (!reader.ReadWord(word))
                return false;
            if (word == 0)
                continue;
            if (word != 1)
            {
                reader.Fail();
                return false;
            }
            sample.information = DeserializeProfilerInformation(reader);
            if (sample.information == nullptr)
            {
                reader.Fail();
                return false;
            }
        }
        if (!reader.ReadCount(count, 1))
            return false;
        thread.m_WarningIndices.resize(count);
        for (uint32_t& index : thread.m_WarningIndices)
            index = reader.ReadUnsigned();
    }
    return !reader.Failed();
}

void SerializeFrameData(const ProfilerFrameData& frame, ProfilerWordStream& stream)
{
    stream.push_back(1);
    stream.push_back(kProfilerDataStreamVersion);
    frame.Serialize(stream);
    stream.push_back(kEndMark);
}

bool DeserializeFrameData(ProfilerFrameData& frame, void* data, size_t byteSize)
{
    const size_t wordCount = byteSize / 4;
    // Mark, version and end mark at the least.
    if (data == nullptr || wordCount < 3)
        return false;
    int32_t* words = static_cast<int32_t*>(data);
    const bool swapped = words[0] == 0;
    if (swapped)
        for (size_t i = 1; i < wordCount; ++i)
            words[i] = int32_t(SwapWordBytes(uint32_t(words[i])));
    if (words[1] != kProfilerDataStreamVersion || words[wordCount - 1] != kEndMark)
        return false;
    // The end mark is not part of the record.
    ProfilerStreamReader reader(words + 2, words + wordCount - 1, swapped);
    return frame.Deserialize(reader) && reader.WordsLeft() == 0;
}
