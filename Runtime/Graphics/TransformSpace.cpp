// The geometry of a transform: scale classification, world-space values up
// the parent chain, the setters that turn world or local values into the
// local fields, and the matrices with the cached local-to-world one.
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/EulerAngles.h"
#include <cmath>
#include <cstring>

namespace
{
    // An absolute tolerance, not one relative to the size of the scale: 1.00005 counts as 1, and
    // very small scales count as uniform even when their axes differ by a large factor.
    const float kTransformTypeTolerance = 1e-4F;
    const float kDegreesToRadians = 0.017453294F;
    const float kRadiansToDegrees = 57.295776F;
    // Squared, so that it can be compared with SqrMagnitude without taking a root.
    const float kSqrEpsilon = Vector3f::epsilon * Vector3f::epsilon;
    // Longest chain computed on the stack; the part above goes iteratively.
    const int kMaxTransformBatch = 31;

    // An axis scaled to nothing can't be undone. It gives 0 instead of an infinity, so the inverse
    // functions flatten that axis and stay finite: 4 becomes 0.25, 0 stays 0. A NaN fails the
    // comparison and gives 0 too.
    float ReciprocalScale(float scale)
    {
        return std::fabs(scale) > Vector3f::epsilon ? 1.0F / scale : 0.0F;
    }

    Vector3f ReciprocalScale(const Vector3f& scale)
    {
        return Vector3f(ReciprocalScale(scale.x), ReciprocalScale(scale.y), ReciprocalScale(scale.z));
    }

    // Exact float comparison: any difference, a NaN included, is a change.
    bool Differs(const Vector3f& a, const Vector3f& b)
    {
        return !(a.x == b.x && a.y == b.y && a.z == b.z);
    }

    bool Differs(const Quaternionf& a, const Quaternionf& b)
    {
        return !(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w);
    }

    // Divided by its length, without the identity fallback.
    Quaternionf NormalizeRotation(const Quaternionf& rotation)
    {
        // The rotation must not have zero length, as the division would leave no usable numbers.
        // Use NormalizeSafe where that can happen.
        return rotation / Magnitude(rotation);
    }

    // A non-uniform bit makes the uniform one meaningless.
    int ResolveScaleBits(int type)
    {
        // A uniform parent over a non-uniform child collects both bits and keeps only the
        // non-uniform one. The mirror bit passes through unchanged.
        return (type & kNonUniformScaleTransform) != 0 ? type & ~kUniformScaleTransform : type;
    }

    // Snaps a value that lies within about 1e-5 of a whole number: 0.999995 becomes 1 and 2.000004
    // becomes 2, while 0.5 stays. Negative values are handled through their positive counterpart,
    // so the fraction below lies in [0, 1) and both signs round alike.
    float MakeNiceComponent(float value)
    {
        if (value < 0.0F)
            return -MakeNiceComponent(-value);
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        // Reads the binary exponent from the float's bits and removes the bias of 127, so 1.0
        // gives 0 and 8.0 gives 3.
        const int exponent = int((bits >> 23) & 0xFF) - 127;
        // From 2^24 on a float has no bits left for a fraction. Infinities and NaNs have the
        // exponent 128 here and are returned unchanged as well.
        if (exponent > 23)
            return value;
        // Smaller than 2^-23, roughly 1.2e-7, which covers zero and the denormals.
        if (exponent < -23)
            return 0.0F;
        const float whole = std::trunc(value);
        const float fraction = value - whole;
        if (fraction < 1e-5F)
            return whole;
        if (fraction > 0.99999F)
            return whole + 1.0F;
        return value;
    }
}

// Must run after each change of m_LocalScale, since the matrix and inverse functions leave the
// scale out when the type says there is none. (2, 2, 2) is uniform, but (-2, -2, -2) is classed as
// non-uniform and mirrored, so the uniform bit stands for positive or zero factors only.
void Transform::RecalculateTransformType()
{
    const Vector3f& s = m_LocalScale;
    // Written so that a NaN fails the uniform test and lands on non-uniform.
    if (std::fabs(s.x - s.y) <= kTransformTypeTolerance && std::fabs(s.y - s.z) <= kTransformTypeTolerance)
    {
        if (std::fabs(s.x - 1.0F) <= kTransformTypeTolerance)
            m_LocalTransformType = kNoScaleTransform;
        else
            m_LocalTransformType = s.x < 0.0F ? kNonUniformScaleTransform | kOddNegativeScaleTransform : kUniformScaleTransform;
    }
    else
    {
        // The product is negative when one or three axes are: (-1, 1, 1) is mirrored, while (-1,
        // -1, 1) is only a half turn and is not.
        m_LocalTransformType = s.x * s.y * s.z < 0.0F ? kNonUniformScaleTransform | kOddNegativeScaleTransform
                                                      : kNonUniformScaleTransform;
    }
}

// A root's value is returned straight from its field: the loop's result
// leaves in registers through two narrow stores and one wide load, a stalled
// forward that cost a script's position read twice the call around it.
Vector3f Transform::GetPosition() const
{
    if (m_Father.IsNull())
        return m_LocalPosition;
    // Starts in the parent's space, so this transform's own rotation and scale play no part. Each
    // ancestor scales first, then rotates, then adds its position: (1, 0, 0) below a parent with
    // scale 2, no rotation and position (0, 5, 0) gives (2, 5, 0). The walk ends only at a null
    // father, so the parent chain must be free of cycles.
    Vector3f position = m_LocalPosition;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
        position = ancestor->m_LocalRotation * Scale(position, ancestor->m_LocalScale) + ancestor->m_LocalPosition;
    return position;
}

Quaternionf Transform::GetRotation() const
{
    if (m_Father.IsNull())
        return m_LocalRotation;
    // Ancestors are multiplied on the left, the outermost last. Scale is ignored, so a mirroring
    // ancestor does not show in the result.
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
        rotation = ancestor->m_LocalRotation * rotation;
    return rotation;
}

// Gives the same values as GetPosition and GetRotation, but climbs the parent chain once instead
// of twice.
void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        position = ancestor->m_LocalRotation * Scale(position, ancestor->m_LocalScale) + ancestor->m_LocalPosition;
        rotation = ancestor->m_LocalRotation * rotation;
    }
}

int Transform::GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    // The scale bits are joined with OR, since one scaled level is enough to make the whole chain
    // scaled. The mirror bit is joined with XOR, since two mirrored levels cancel each other.
    int scaleBits = m_LocalTransformType & (kUniformScaleTransform | kNonUniformScaleTransform);
    int mirrored = m_LocalTransformType & kOddNegativeScaleTransform;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        position = ancestor->m_LocalRotation * Scale(position, ancestor->m_LocalScale) + ancestor->m_LocalPosition;
        rotation = ancestor->m_LocalRotation * rotation;
        scaleBits |= ancestor->m_LocalTransformType & (kUniformScaleTransform | kNonUniformScaleTransform);
        mirrored ^= ancestor->m_LocalTransformType & kOddNegativeScaleTransform;
    }
    return ResolveScaleBits(scaleBits | mirrored);
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f local;
    QuaternionToMatrix(m_LocalRotation, local);
    local.Scale(m_LocalScale);
    if (m_Father.IsNull())
        return local;
    // Recurses to the root and multiplies on the way back down. Whole matrices are used because a
    // rotation below a non-uniform scale produces shear, which a rotation and a scale vector can't
    // hold.
    Matrix3x3f world = m_Father->GetWorldRotationAndScale();
    world *= local;
    return world;
}

// Takes the world rotation off the left side of the combined matrix, which leaves scale and shear.
// The conjugate stands in for the inverse, which holds for rotations of unit length.
Matrix3x3f Transform::GetWorldScale() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix(Conjugate(GetRotation()), inverseRotation);
    inverseRotation *= GetWorldRotationAndScale();
    return inverseRotation;
}

Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f scale = GetWorldScale();
    // Keeps the diagonal and drops the shear. Below a parent scaled (2, 1, 1), a child turned by
    // 90 degrees around z reports (1, 2, 1) exactly, but one turned by 45 degrees reports (1.5,
    // 1.5, 1) and loses the off-diagonal part.
    return Vector3f(scale[0], scale[4], scale[8]);
}

Vector3f Transform::GetLocalEulerAngles(math::RotationOrder order) const
{
    // The wrapping works on radians, so the conversion to degrees has to come last.
    const Vector3f radians = WrapEulerAngles(QuaternionToEuler(NormalizeSafe(m_LocalRotation), order));
    return radians * kRadiansToDegrees;
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    // Begins with this transform itself and not with its parent, so its own rotation and scale
    // count. The point (0, 0, 0) therefore ends up at GetPosition().
    Vector3f result = point;
    for (const Transform* walk = this; walk != nullptr; walk = walk->m_Father)
        result = walk->m_LocalRotation * Scale(result, walk->m_LocalScale) + walk->m_LocalPosition;
    return result;
}

Vector3f Transform::TransformVector(const Vector3f& vector) const
{
    // The walk of TransformPoint without the positions: moving the hierarchy does not change the
    // result, but scale changes its length.
    Vector3f result = vector;
    for (const Transform* walk = this; walk != nullptr; walk = walk->m_Father)
        result = walk->m_LocalRotation * Scale(result, walk->m_LocalScale);
    return result;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    // Uses rotation only, so the direction keeps its length whatever the scales are.
    return GetRotation() * direction;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    // The ancestors are undone first, from the root down, and then this transform in the reverse
    // of the forward order: position, rotation, scale. With position (1, 0, 0) and scale 2 at a
    // root, (5, 0, 0) becomes (4, 0, 0) and then (2, 0, 0).
    Vector3f local = m_Father.IsNull() ? point : m_Father->InverseTransformPoint(point);
    local = Conjugate(m_LocalRotation) * (local - m_LocalPosition);
    if (m_LocalTransformType != kNoScaleTransform)
        local = Scale(local, ReciprocalScale(m_LocalScale));
    return local;
}

Vector3f Transform::InverseTransformVector(const Vector3f& vector) const
{
    Vector3f local = m_Father.IsNull() ? vector : m_Father->InverseTransformVector(vector);
    local = Conjugate(m_LocalRotation) * local;
    if (m_LocalTransformType != kNoScaleTransform)
        local = Scale(local, ReciprocalScale(m_LocalScale));
    return local;
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return Conjugate(GetRotation()) * direction;
}

Vector3f Transform::TransformPointWithLocalOffset(const Vector3f& point, const Vector3f& offset) const
{
    // Finds the position at which the local offset would lie on the given point, with rotation and
    // scale kept. For an unrotated, unscaled transform, point (5, 0, 0) and offset (1, 0, 0) give
    // (4, 0, 0).
    return point - TransformPoint(offset) + GetPosition();
}

Vector3f Transform::WorldToParentPosition(const Vector3f& position) const
{
    // For a root, world space and parent space are the same, so the value passes through
    // unchanged.
    return m_Father.IsNull() ? position : m_Father->InverseTransformPoint(position);
}

Quaternionf Transform::WorldToParentRotation(const Quaternionf& rotation) const
{
    // The parent's rotation is taken off on the left, the reverse of the way GetRotation puts it
    // on.
    return m_Father.IsNull() ? rotation : Conjugate(m_Father->GetRotation()) * rotation;
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    // Setting the value already held sends nothing, which spares the receivers of the change.
    if (!Differs(position, m_LocalPosition))
        return;
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    if (!Differs(rotation, m_LocalRotation))
        return;
    // Stored as given. The caller must pass a unit rotation or use the Safe variant, because later
    // code uses the conjugate as the inverse.
    m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafe(rotation));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (!Differs(scale, m_LocalScale))
        return;
    m_LocalScale = scale;
    // Comes before the notification, so that a receiver asking for matrices or the type gets an
    // answer that fits the new scale.
    RecalculateTransformType();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetLocalPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = position;
    m_LocalRotation = rotation;
    // Unlike the single setters, this one does not compare and notifies even when nothing changed.
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees, math::RotationOrder order)
{
    SetLocalRotationSafe(EulerToQuaternion(degrees * kDegreesToRadians, order));
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // Normalized before the comparison, so that passing (0, 0, 2, 0) to a transform that holds (0,
    // 0, 1, 0) counts as no change.
    const Quaternionf normalized = NormalizeSafe(rotation);
    const bool scaleDiffers = Differs(scale, m_LocalScale);
    if (!Differs(normalized, m_LocalRotation) && !Differs(position, m_LocalPosition) && !scaleDiffers)
        return;
    m_LocalRotation = normalized;
    m_LocalPosition = position;
    // Position and rotation are reported together, even if only one of them differs, while the
    // scale is reported only when it changed.
    int mask = kPositionChanged | kRotationChanged;
    if (scaleDiffers)
    {
        m_LocalScale = scale;
        mask |= kScaleChanged;
    }
    RecalculateTransformType();
    SendTransformChanged(mask);
}

void Transform::SetLocalPositionOnCompareWithoutNotification(const Vector3f& position)
{
    // Measured against the value last stored, not the one last passed in, so small steps that are
    // skipped add up until one is far enough away to be taken.
    if (SqrMagnitude(position - m_LocalPosition) <= kSqrEpsilon)
        return;
    m_LocalPosition = position;
    // Only noted here. The bits of several silent setters gather in the mask until a change is
    // sent.
    m_PendingChangeMask |= kPositionChanged;
}

void Transform::SetLocalRotationOnCompareWithoutNotification(const Quaternionf& rotation)
{
    // q and -q are the same rotation, so a rotation close to either sign of the stored one counts
    // as unchanged.
    if (SqrMagnitude(rotation - m_LocalRotation) <= kSqrEpsilon || SqrMagnitude(rotation + m_LocalRotation) <= kSqrEpsilon)
        return;
    m_LocalRotation = rotation;
    m_PendingChangeMask |= kRotationChanged;
}

void Transform::SetLocalScaleOnCompareWithoutNotification(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) <= kSqrEpsilon)
        return;
    m_LocalScale = scale;
    RecalculateTransformType();
    m_PendingChangeMask |= kScaleChanged;
}

void Transform::SetLocalPositionWithoutNotification(const Vector3f& position)
{
    m_LocalPosition = position;
    m_PendingChangeMask |= kPositionChanged;
}

void Transform::SetLocalRotationWithoutNotification(const Quaternionf& rotation)
{
    m_LocalRotation = rotation;
    m_PendingChangeMask |= kRotationChanged;
}

void Transform::SetLocalScaleWithoutNotification(const Vector3f& scale)
{
    m_LocalScale = scale;
    RecalculateTransformType();
    m_PendingChangeMask |= kScaleChanged;
}

void Transform::SetPosition(const Vector3f& position)
{
    SetLocalPosition(WorldToParentPosition(position));
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    m_LocalPosition = WorldToParentPosition(position);
}

void Transform::SetPositionWithLocalOffset(const Vector3f& point, const Vector3f& offset)
{
    // The offset is turned and scaled by the present rotation and scale, so a new rotation must be
    // set before this call for the offset to land on the point.
    SetLocalPosition(WorldToParentPosition(TransformPointWithLocalOffset(point, offset)));
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetLocalRotation(WorldToParentRotation(rotation));
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafe(WorldToParentRotation(rotation)));
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    m_LocalRotation = WorldToParentRotation(rotation);
}

// The common body of the setters for a world pose. Both conversions depend on the ancestors alone,
// so storing the position first does not disturb the rotation. Without kNotify nothing is sent and
// the pending mask is left alone, so the caller has to report the change.
template<bool kNormalize, bool kNotify>
void Transform::SetPositionAndRotationInternal(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = WorldToParentPosition(position);
    const Quaternionf local = WorldToParentRotation(rotation);
    m_LocalRotation = kNormalize ? NormalizeSafe(local) : local;
    if (kNotify)
        SendTransformChanged(kPositionChanged | kRotationChanged);
}

// The template's body is in this source file, so other files can link only to the combinations
// instantiated here.
template void Transform::SetPositionAndRotationInternal<false, true>(const Vector3f&, const Quaternionf&);
template void Transform::SetPositionAndRotationInternal<true, true>(const Vector3f&, const Quaternionf&);
template void Transform::SetPositionAndRotationInternal<false, false>(const Vector3f&, const Quaternionf&);
template void Transform::SetPositionAndRotationInternal<true, false>(const Vector3f&, const Quaternionf&);

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationInternal<false, true>(position, rotation);
}

void Transform::SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationInternal<true, true>(position, rotation);
}

void Transform::SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationInternal<true, false>(position, rotation);
}

void Transform::SetPositionAndRotationSafeMovedBy(const Vector3f& position, const Quaternionf& rotation,
                                                  const Norvo::Component& mover)
{
    // Stores without a notification, so that the only send is the next one, which carries the
    // mover.
    SetPositionAndRotationInternal<true, false>(position, rotation);
    SendTransformChangedPassingBy(kPositionChanged | kRotationChanged, &mover);
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    SetWorldRotationAndScaleWithoutNotification(worldRotationAndScale);
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& worldRotationAndScale)
{
    // With the scale at 1, the matrix fetched next holds the ancestors and this transform's
    // rotation only. Its inverse times the wanted matrix leaves the local scale: below a parent
    // scaled by 2, a wanted diagonal of 6 gives 3. The local rotation is read but not changed, so
    // it must be set beforehand.
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    // A singular matrix is used as the inversion leaves it.
    inverse.Invert();
    inverse *= worldRotationAndScale;
    // Only the diagonal is kept, as a scale vector has no room for shear.
    m_LocalScale = Vector3f(inverse[0], inverse[4], inverse[8]);
    RecalculateTransformType();
}

void Transform::RotateAroundLocal(const Vector3f& axis, float angle)
{
    // Multiplying on the left turns around an axis given in the parent's space. Normalizing each
    // time keeps rounding errors from building up over many small turns.
    m_LocalRotation = NormalizeRotation(AxisAndAngleToQuaternion(axis, angle) * m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAroundLocalSafe(const Vector3f& axis, float angle)
{
    // An axis too short to give a direction leaves the rotation alone and sends nothing. Any other
    // axis is brought to unit length, which RotateAroundLocal does not do itself.
    if (SqrMagnitude(axis) > Vector3f::epsilon)
        RotateAroundLocal(Normalize(axis), angle);
}

void Transform::RotateAround(const Vector3f& axis, float angle)
{
    // The axis comes in world space. It is brought into this transform's own space and therefore
    // multiplied on the right, in contrast to RotateAroundLocal.
    const Vector3f localAxis = InverseTransformDirection(axis);
    m_LocalRotation = NormalizeRotation(m_LocalRotation * AxisAndAngleToQuaternion(localAxis, angle));
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAroundSafe(const Vector3f& axis, float angle)
{
    const Vector3f localAxis = InverseTransformDirection(axis);
    if (SqrMagnitude(localAxis) <= Vector3f::epsilon)
        return;
    m_LocalRotation = NormalizeRotation(m_LocalRotation * AxisAndAngleToQuaternion(Normalize(localAxis), angle));
    SendTransformChanged(kRotationChanged);
}

void Transform::LocalMatrix(Matrix4x4f& matrix) const
{
    // Within the tolerance a scale counts as exactly 1.
    if (m_LocalTransformType != kNoScaleTransform)
        matrix.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        matrix.SetTR(m_LocalPosition, m_LocalRotation);
}

// The combined type was joined with OR, which can't tell one mirrored level from two. If the
// mirror bit is set at all, the levels up to the root are counted again with XOR, so that two of
// them clear it. Without the bit no level is mirrored an odd number of times, and the walk is
// saved.
int Transform::FixUpCombinedType(int type) const
{
    if ((type & kOddNegativeScaleTransform) != 0)
    {
        int mirrored = 0;
        for (const Transform* walk = this; walk != nullptr; walk = walk->m_Father)
            mirrored ^= walk->m_LocalTransformType & kOddNegativeScaleTransform;
        type = (type & ~kOddNegativeScaleTransform) | mirrored;
    }
    return ResolveScaleBits(type);
}

int Transform::CalculateTransformMatrix(Matrix4x4f& matrix) const
{
    if (m_HasCachedTransformMatrix)
    {
        matrix = m_CachedTransformMatrix;
        return m_CachedTransformType;
    }

    // Collects the transforms without a cached matrix, from this one upwards, until a cached
    // ancestor, the root or the limit is reached.
    const Transform* batch[kMaxTransformBatch];
    int batchSize = 0;
    const Transform* walk = this;
    while (walk != nullptr && !walk->m_HasCachedTransformMatrix && batchSize < kMaxTransformBatch)
    {
        batch[batchSize++] = walk;
        walk = walk->m_Father;
    }

    const Transform* base = walk;
    int accumulated = 0;
    // The limit was reached with uncached ancestors left. In a chain of 40 the batch holds 31, the
    // 32nd is computed over the remaining 9, and it serves as the base from here on.
    if (base != nullptr && !base->m_HasCachedTransformMatrix)
    {
        // Not needed, because the call also stores the matrix in the cache of base, where the loop
        // below reads it.
        Matrix4x4f ignored;
        accumulated = base->CalculateTransformMatrixIterative(ignored);
    }

    // Runs from the topmost collected transform down, since each one needs its parent's finished
    // matrix. All of them are cached on the way, so a later call for a sibling can start from the
    // shared parent.
    for (int i = batchSize - 1; i >= 0; --i)
    {
        const Transform* current = batch[i];
        Matrix4x4f local;
        current->LocalMatrix(local);
        if (base != nullptr)
        {
            MultiplyMatrices3x4(base->m_CachedTransformMatrix, local, current->m_CachedTransformMatrix);
            accumulated |= current->m_LocalTransformType | base->m_CachedTransformType;
        }
        else
        {
            // Without a base this is the root, whose local matrix already is its world matrix.
            current->m_CachedTransformMatrix = local;
            accumulated |= current->m_LocalTransformType;
        }
        current->m_CachedTransformType = uint8_t(current->FixUpCombinedType(accumulated));
        // Set once the matrix and the type are in place, and before this transform becomes the
        // base that the next round reads.
        current->m_HasCachedTransformMatrix = true;
        base = current;
    }

    matrix = m_CachedTransformMatrix;
    return m_CachedTransformType;
}

// Works from this transform upwards with a single matrix and caches the result for this transform
// only, not for the ancestors it passes. It needs no list, so the depth of the chain does not
// matter.
int Transform::CalculateTransformMatrixIterative(Matrix4x4f& matrix) const
{
    if (m_HasCachedTransformMatrix)
    {
        matrix = m_CachedTransformMatrix;
        return m_CachedTransformType;
    }

    LocalMatrix(matrix);
    int accumulated = m_LocalTransformType;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        if (ancestor->m_HasCachedTransformMatrix)
        {
            // The ancestor's cached matrix already contains everything above it, so the walk can
            // stop here. The result is written over the right operand, which MultiplyMatrices3x4
            // has to allow.
            MultiplyMatrices3x4(ancestor->m_CachedTransformMatrix, matrix, matrix);
            accumulated |= ancestor->m_CachedTransformType;
            break;
        }
        Matrix4x4f local;
        ancestor->LocalMatrix(local);
        MultiplyMatrices3x4(local, matrix, matrix);
        accumulated |= ancestor->m_LocalTransformType;
    }

    m_CachedTransformMatrix = matrix;
    m_CachedTransformType = uint8_t(FixUpCombinedType(accumulated));
    m_HasCachedTransformMatrix = true;
    return accumulated;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    CalculateTransformMatrix(matrix);
    return matrix;
}

// Builds the inverse from the parts instead of inverting the cached matrix, so an axis scaled to
// zero gives zeros and not a failed inversion. The factors stand in reverse order: own inverse
// scale, own inverse rotation and position, then the parent's inverse on the right. Each call
// recurses up to the root, as this direction is not cached.
Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f matrix;
    matrix.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_LocalTransformType != kNoScaleTransform)
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScale(ReciprocalScale(m_LocalScale));
        MultiplyMatrices3x4(inverseScale, matrix, matrix);
    }
    if (!m_Father.IsNull())
        MultiplyMatrices3x4(matrix, m_Father->GetWorldToLocalMatrix(), matrix);
    return matrix;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale(Matrix4x4f& matrix) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    // The world position still includes the effect of the ancestors' scales. Only the axes of the
    // matrix are free of scale.
    matrix.SetTR(position, rotation);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale(Matrix4x4f& matrix) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    matrix.SetTRInverse(position, rotation);
    return matrix;
}

int Transform::CalculateTransformMatrixDisableScale(Matrix4x4f& matrix) const
{
    Vector3f position;
    Quaternionf rotation;
    // The returned type still describes the scale of the chain, although the matrix has none, so a
    // caller can tell what was left out.
    const int type = GetPositionAndRotationWithTransformType(position, rotation);
    matrix.SetTR(position, rotation);
    return type;
}

int Transform::CalculateTransformMatrixScaleDelta(Matrix4x4f& matrix) const
{
    Matrix4x4f world;
    const int type = CalculateTransformMatrix(world);
    // Without any scale in the chain nothing would remain but rounding errors, so the exact
    // identity is returned.
    if ((type & (kUniformScaleTransform | kNonUniformScaleTransform)) == 0)
    {
        matrix.SetIdentity();
        return type;
    }
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f inverse;
    inverse.SetTRInverse(position, rotation);
    MultiplyMatrices3x4(inverse, world, matrix);
    // Both matrices place the origin at the same world position, so these three should cancel out.
    // Setting them to zero removes the rounding that is left.
    matrix[12] = matrix[13] = matrix[14] = 0.0F;
    return type;
}

// The caller passes this transform's local-to-world matrix in world and gets it split in two:
// world becomes the part without scale, and scaleOnly the rest, so that world * scaleOnly gives
// the old matrix again, up to rounding.
void Transform::CalculateScaleOnlyMatrix(Matrix4x4f& world, Matrix4x4f& scaleOnly) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f inverse;
    inverse.SetTRInverse(position, rotation);
    MultiplyMatrices3x4(inverse, world, scaleOnly);
    scaleOnly[12] = scaleOnly[13] = scaleOnly[14] = 0.0F;
    // Has to come last, because the multiplication above still reads the matrix that was passed
    // in.
    world.SetTR(position, rotation);
}

Vector3f Transform::MakeNice(const Vector3f& value)
{
    return Vector3f(MakeNiceComponent(value.x), MakeNiceComponent(value.y), MakeNiceComponent(value.z));
}

void Transform::MakeEditorValuesLookNice()
{
    m_LocalScale = MakeNice(m_LocalScale);
    m_LocalPosition = MakeNice(m_LocalPosition);
}
