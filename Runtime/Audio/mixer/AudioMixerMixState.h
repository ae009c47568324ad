#pragma once
// Where a mixer's run time stood: its snapshot or weighted mix, the
// transition under way and the scripts' exposed values. Kept while the run
// time is built again over the same constant (the kit restarted).
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

namespace audio
{
    namespace mixer
    {
        struct AudioMixerMixState
        {
            AudioMixerMixState()
                : sourceValues(kMemAudio), liveValues(kMemAudio), weightedValues(kMemAudio), exposedValues(kMemAudio)
            {}
            void Clear()
            {
                saved = false;
                sourceValues.clear();
                liveValues.clear();
                weightedValues.clear();
                exposedValues.clear();
            }

            bool saved = false;
            dynamic_array<float> sourceValues;
            dynamic_array<float> liveValues;
            dynamic_array<float> weightedValues;
            dynamic_array<float> exposedValues;
            float transitionProgress = 1.0f;
            float transitionTime = 0.0f;
            bool weightedMix = false;
            std::int32_t targetSnapshot = 0;
        };
    } // namespace mixer
} // namespace audio
