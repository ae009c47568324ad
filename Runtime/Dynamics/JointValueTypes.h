#pragma once
// The plain records joints exchange with scripts and files, and the clamps
// and limit rules the joint components share.
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include <cfloat>
#include <cmath>
#include <cstring>

// The largest float the joints store: the float just below FLT_MAX, which
// the layer takes as "no limit" (infinite break values, default drive force).
inline constexpr float kJointValueBound = 3.4028233e38F;
inline constexpr float kJointDegToRad = 3.1415927F * 2.0F / 360.0F;

// x in [lo, hi]; a NaN becomes lo.
inline float ClampJointValue(float x, float lo, float hi)
{
    if (!(x >= lo))
        return lo;
    return x > hi ? hi : x;
}

inline float ClampJointMagnitude(float x)
{
    return ClampJointValue(x, 0.0F, kJointValueBound);
}

struct JointSpring
{
    DECLARE_SERIALIZE_NO_PPTR(JointSpring)
    float spring = 0.0F;
    float damper = 0.0F;
    float targetPosition = 0.0F;
};

struct JointMotor
{
    DECLARE_SERIALIZE_NO_PPTR(JointMotor)
    float targetVelocity = 0.0F;
    float force = 0.0F;
    int freeSpin = 0;
};

struct JointLimits
{
    DECLARE_SERIALIZE_NO_PPTR(JointLimits)
    float min = 0.0F;
    float max = 0.0F;
    float bounciness = 0.0F;
    float bounceMinVelocity = 0.2F;
    float contactDistance = 0.0F;
};

struct SoftJointLimit
{
    DECLARE_SERIALIZE_NO_PPTR(SoftJointLimit)
    float limit = 0.0F;
    float bounciness = 0.0F;
    float contactDistance = 0.0F;
};

struct SoftJointLimitSpring
{
    DECLARE_SERIALIZE_NO_PPTR(SoftJointLimitSpring)
    float spring = 0.0F;
    float damper = 0.0F;
};

struct JointDrive
{
    DECLARE_SERIALIZE_NO_PPTR(JointDrive)
    float positionSpring = 0.0F;
    float positionDamper = 0.0F;
    float maximumForce = FLT_MAX;
};

// A limit as the first joint version stored it, with a spring of its own.
struct SoftJointLimitWithSpring
{
    static const char* GetTypeString() { return "SoftJointLimit_Norvo4"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    float limit = 0.0F;
    float bounciness = 0.0F;
    float spring = 0.0F;
    float damper = 0.0F;
};

template<class TransferFunction>
void JointSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring", TransferMetaFlags(2048));
    transfer.Transfer(damper, "damper", TransferMetaFlags(2048));
    transfer.Transfer(targetPosition, "targetPosition", TransferMetaFlags(2048));
}

template<class TransferFunction>
void JointMotor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity", TransferMetaFlags(2048));
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin", TransferMetaFlags(256));
}

namespace jointtransfer_detail
{
    // Whether the stored record being read has a field of that name.
    template<class TransferFunction>
    bool StoredRecordHasField(TransferFunction& transfer, const char* name)
    {
        for (TypeTreeIterator child = transfer.GetActiveOldTypeTree().Children(); !child.IsNull(); child = child.Next())
        {
            if (std::strcmp(child.Name().c_str(), name) == 0)
                return true;
        }
        return false;
    }
}

template<class TransferFunction>
void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min", TransferMetaFlags(2048));
    transfer.Transfer(max, "max", TransferMetaFlags(2048));
    if constexpr (requires { transfer.DidReadLastProperty(); transfer.GetActiveOldTypeTree(); })
    {
        // Older data kept one bounce per end; the larger one serves both.
        if (!jointtransfer_detail::StoredRecordHasField(transfer, "bounciness"))
        {
            float minBounce = 0.0F, maxBounce = 0.0F;
            transfer.Transfer(minBounce, "minBounce");
            transfer.Transfer(maxBounce, "maxBounce");
            bounciness = minBounce > maxBounce ? minBounce : maxBounce;
        }
    }
    transfer.Transfer(bounciness, "bounciness", TransferMetaFlags(2048));
    transfer.Transfer(bounceMinVelocity, "bounceMinVelocity", TransferMetaFlags(2048));
    transfer.Transfer(contactDistance, "contactDistance", TransferMetaFlags(2048));
}

template<class TransferFunction>
void SoftJointLimit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit", TransferMetaFlags(2048));
    transfer.Transfer(bounciness, "bounciness", TransferMetaFlags(2048));
    transfer.Transfer(contactDistance, "contactDistance", TransferMetaFlags(2048));
}

template<class TransferFunction>
void SoftJointLimitSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring", TransferMetaFlags(2048));
    transfer.Transfer(damper, "damper", TransferMetaFlags(2048));
}

template<class TransferFunction>
void JointDrive::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(positionSpring, "positionSpring", TransferMetaFlags(2048));
    transfer.Transfer(positionDamper, "positionDamper", TransferMetaFlags(2048));
    transfer.Transfer(maximumForce, "maximumForce", TransferMetaFlags(2048));
    // The first form had no force limit.
    if (transfer.IsOldVersion(1))
        maximumForce = FLT_MAX;
}

template<class TransferFunction>
void SoftJointLimitWithSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit");
    transfer.Transfer(bounciness, "bounciness");
    transfer.Transfer(spring, "spring");
    transfer.Transfer(damper, "damper");
}

// Reads a limit pair of the first joint version into today's two limits and
// their shared spring (the stiffer spring and the stronger damper win).
void ConvertOldLimitPair(const SoftJointLimitWithSpring& a, const SoftJointLimitWithSpring& b, SoftJointLimit& outA,
                         SoftJointLimit& outB, SoftJointLimitSpring& spring);
void ConvertOldLimit(const SoftJointLimitWithSpring& old, SoftJointLimit& out, SoftJointLimitSpring& spring);

// Clamps every joint setter applies.
void ClampJointSpring(JointSpring& spring);
void ClampJointMotor(JointMotor& motor);
void ClampJointLimits(JointLimits& limits);
void ClampSoftJointLimitSpring(SoftJointLimitSpring& spring);
void ClampJointDrive(JointDrive& drive);
// Bounciness 0..1 and contact distance 0..bound; the limit itself is the
// caller's (twist, swing or linear).
void ClampSoftJointLimitShared(SoftJointLimit& limit);
float ClampTwistAngle(float degrees);
// Exactly 0 stays 0 (it locks the axis); else 3..177 degrees.
float ClampSwingAngle(float degrees);
// Exactly 0 stays 0 (it locks the limited axes); else 0.001..bound.
float ClampLinearLimit(float distance);
// An infinite component becomes the bound of its sign, a NaN the upper bound.
float ClampJointTarget(float x);

// The contact distance a soft limit hands on: a bouncy limit acts at once,
// any other is given room of at least 0.2 (radians or world units). `c` is
// the stored contact distance already converted to the limit's units.
inline float SoftLimitContactDistance(float bounciness, float c)
{
    if (bounciness > 0.0F)
        return 0.00001F;
    if (c > 0.0F)
        return c > 0.2F ? c : 0.2F;
    return 0.2F;
}
