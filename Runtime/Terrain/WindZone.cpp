/*
 * Turns a zone's placement and fields into the wind felt at a box. Both queries read the transform
 * afresh on each call: a directional zone uses its forward axis, any other mode the line from the
 * zone to a raised point of the box. One query gives bare direction and strength, the other adds
 * pulse, falloff and turbulence. The manager hooks link and unlink the zone's own node.
 */
#include "Runtime/Terrain/WindZone.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Terrain/WindManager.h"

#include <cmath>

namespace
{
    // Half the extent above the centre: where a tree's crown catches the wind.
    Vector3f AimPoint(const AABB& box)
    {
        const Vector3f& c = box.GetCenter();
        const Vector3f& e = box.GetExtent();
        // The bracket is the full height, twice e.y, so with centre y 0 and extent 1 the aim is y
        // 0.5.
        return Vector3f(c.x, c.y + 0.25f * ((c.y + e.y) - (c.y - e.y)), c.z);
    }
}

WindZone::WindZone(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}

WindZone::~WindZone() = default;

void WindZone::AddToManager()
{
    WindManager::GetInstance().AddWindZone(m_Node);
}

void WindZone::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

Vector3f WindZone::Position() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

Vector3f WindZone::Forward() const
{
    // A zone may have no game object; it then blows along +Z.
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return Normalize(transform != nullptr ? transform->TransformDirection(Vector3f::zAxis) : Vector3f::zAxis);
}

float WindZone::Falloff(const AABB& box) const
{
    // A box 10 units off with radius 20 gets 1 - 100 / 400 = 0.75. Past the radius the result is
    // negative, which callers take as no wind.
    return 1.0f - CalculateSqrDistance(Position(), box) / (m_Radius * m_Radius);
}

bool WindZone::ComputeWindVector(const AABB& box, Vector4f& out) const
{
    if (m_Mode != kDirectional)
    {
        // Written as "not greater" so that the NaN of radius 0 stays out.
        if (!(Falloff(box) > 0.0f))
            return false;
        // Falloff only decides reach here; the strength in w is not faded.
        out = Vector4f(Normalize(AimPoint(box) - Position()), m_WindMain);
        return true;
    }
    out = Vector4f(Forward(), m_WindMain);
    return true;
}

Vector4f WindZone::ComputeWindForce(const AABB& box, float time) const
{
    const Vector3f& c = box.GetCenter();
    // Phase is in radians. At the default frequency of 0.01 the fastest cosine takes 200 seconds
    // for a full turn.
    const float phase = 0.1f * c.z + (0.1f * c.x + time * 3.1415927f * m_WindPulseFrequency);
    // The three cosines sum to at most 3, so the pulse stays within 1 plus or minus 0.999 times
    // the magnitude.
    const float pulse =
        ((std::cos(phase) + std::cos(0.375f * phase)) + std::cos(0.05f * phase)) * 0.333f * m_WindPulseMagnitude + 1.0f;
    if (m_Mode != kDirectional)
    {
        const float falloff = Falloff(box);
        if (!(falloff > 0.0f))
            return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        const Vector3f d = Normalize(AimPoint(box) - Position());
        const float scale = pulse * falloff;
        return Vector4f(d.x * m_WindMain * scale, d.y * m_WindMain * scale, d.z * m_WindMain * scale,
                        m_WindTurbulence * scale);
    }
    const Vector3f d = Forward();
    return Vector4f(d.x * m_WindMain * pulse, d.y * m_WindMain * pulse, d.z * m_WindMain * pulse,
                    m_WindTurbulence * pulse);
}

void WindZone::RegisterClass()
{
    RegisterObjectClass<WindZone>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(WindZone)

template<class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The mode travels as a plain int.
    transfer.Transfer(reinterpret_cast<int32_t&>(m_Mode), "m_Mode");
    // Stored data of another layout is matched by these names, so a renamed field would fall back
    // to its default.
    TRANSFER(m_Radius);
    TRANSFER(m_WindMain);
    TRANSFER(m_WindTurbulence);
    TRANSFER(m_WindPulseMagnitude);
    TRANSFER(m_WindPulseFrequency);
}

IMPLEMENT_OBJECT_SERIALIZE(WindZone)
