/*
 * Reads and writes a script component's enabled state as a float, and accepts "m_Enabled" as the
 * one attribute it can bind.
 */
#include "Runtime/Animation/MonoBehaviourPropertyBinding.h"

#include "Runtime/Mono/MonoBehaviour.h"

#include <cstring>

namespace
{
MonoBehaviour* BehaviourOf(const BoundCurve& curve)
{
    // Gives null when the owner is not a MonoBehaviour; reads then return 0 and writes do nothing.
    return dynamic_cast<MonoBehaviour*>(curve.owner);
}
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(const BoundCurve& curve) const
{
    MonoBehaviour* behaviour = BehaviourOf(curve);
    return behaviour != nullptr && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const BoundCurve& curve, float value) const
{
    // Values within 0.001 of zero disable, so 0.0005 is off while 0.5 and -0.5 are on.
    if (MonoBehaviour* behaviour = BehaviourOf(curve))
        behaviour->SetEnabled(value > 0.001f || value < -0.001f);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const core::string& attribute, bool pptrCurve, GenericBinding&) const
{
    static const char kEnabled[] = "m_Enabled";
    return !pptrCurve && attribute.size() == sizeof(kEnabled) - 1 && std::memcmp(attribute.c_str(), kEnabled, sizeof(kEnabled) - 1) == 0;
}

int MonoBehaviourPropertyBinding::BindValue(Object&, const GenericBinding&, BoundCurve&) const
{
    return kBindResultOnOff;
}
