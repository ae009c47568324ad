#pragma once
// A recorded thread frame's samples as text, for tests that assert a whole
// tree: "root(A B(C D) E)" names each sample, its children in parentheses.
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Profiler/ProfilerSample.h"

#include <string>
#include <vector>

namespace profilersampletree
{
    // Appends the sample at `index` and its subtree; returns the index past it.
    inline size_t AppendSubtree(const std::vector<ProfilerSample>& samples, size_t index, std::string& text)
    {
        const ProfilerSample& sample = samples[index];
        text += sample.information != nullptr ? sample.information->name : "root";
        size_t next = index + 1;
        if (sample.childCount <= 0)
            return next;
        text += '(';
        for (int32_t child = 0; child < sample.childCount && next < samples.size(); ++child)
        {
            if (child > 0)
                text += ' ';
            next = AppendSubtree(samples, next, text);
        }
        text += ')';
        return next;
    }

    inline std::string SampleTreeText(const std::vector<ProfilerSample>& samples)
    {
        std::string text;
        if (!samples.empty())
            AppendSubtree(samples, 0, text);
        return text;
    }

    // The names of the root's children, in order.
    inline std::vector<std::string> RootChildNames(const std::vector<ProfilerSample>& samples)
    {
        std::vector<std::string> names;
        if (samples.empty())
            return names;
        size_t next = 1;
        for (int32_t child = 0; child < samples[0].childCount && next < samples.size(); ++child)
        {
            names.push_back(samples[next].information != nullptr ? samples[next].information->name : "");
            next = SkipSampleRecurse(samples.data(), uint32_t(samples.size()), uint32_t(next));
        }
        return names;
    }
}
