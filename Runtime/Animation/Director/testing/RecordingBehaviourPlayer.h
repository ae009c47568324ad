#pragma once
// A behaviour player for tests: records every message it is asked to fire
// and can disable its sender after a given number of them, as a script that
// disables its animator from a behaviour would.
#include "Runtime/kinetra/statemachine/IStateMachineBehaviourPlayer.h"

#include <vector>

class RecordingBehaviourPlayer : public IStateMachineBehaviourPlayer
{
public:
    struct Message
    {
        std::uint32_t fullPathID;
        std::int32_t layerIndex;
        std::int32_t message;
    };

    bool IsSenderEnabled() const override { return m_Enabled; }
    bool HasStateMachineBehaviour() const override { return m_HasBehaviours; }
    void FireStateMachineBehaviour(std::uint32_t fullPathID, std::int32_t layerIndex, std::int32_t message) override
    {
        m_Messages.push_back({fullPathID, layerIndex, message});
        if (m_DisableAfter > 0 && static_cast<int>(m_Messages.size()) >= m_DisableAfter)
            m_Enabled = false;
    }

    bool m_Enabled = true;
    bool m_HasBehaviours = true;
    // Disables the sender once this many messages were fired; 0 never.
    int m_DisableAfter = 0;
    std::vector<Message> m_Messages;
};
