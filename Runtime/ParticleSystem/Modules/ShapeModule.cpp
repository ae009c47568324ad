/*
 * Places newly emitted particles on a simple shape and turns their velocity along the direction
 * the shape gives. Start picks a draw by shape number, ShapeParticles runs it from the first new
 * index on, and StoreShapedParticle scales, transforms and writes the result; mesh shapes branch
 * off to StartMesh, which ends in the same store step. Positions and velocities must be filled in
 * beforehand, because the offset is added to one and the speed is read from the other.
 * CalculateProceduralBounds derives a box from the same settings without drawing, so a change to a
 * shape's draw needs a matching change there.
 */
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeParticleStore.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include <cmath>

namespace
{
    const float kTwoPi = 6.2831855F;
    const float kPi = 3.1415927F;
    // Radii and arcs that divide or place never go below this.
    const float kMinimumRadius = 0.00001F;

    // a × u + b × (1 - u) with one fresh u.
    inline float Range(Rand& random, float a, float b)
    {
        const float u = random.GetFloat();
        return a * u + b * (1.0F - u);
    }

    inline float AngleDraw(Rand& random)
    {
        return Range(random, 0.0F, kTwoPi);
    }

    // Equal bands of z cover equal areas of a sphere, so an even z and an even angle spread points
    // evenly over the surface. Rounding could push 1 - z × z just below zero, and the max keeps
    // the root from returning NaN.
    inline Vector3f UnitSphereDraw(Rand& random)
    {
        const float z = Range(random, -1.0F, 1.0F);
        const float phi = AngleDraw(random);
        const float r = std::sqrt(std::max(0.0F, 1.0F - z * z));
        return Vector3f(std::cos(phi) * r, std::sin(phi) * r, z);
    }

    inline Vector2f UnitDiscDraw(Rand& random)
    {
        const float phi = AngleDraw(random);
        // The area within distance d grows with d squared, so the root spreads points evenly: a
        // range value of 0.25 gives distance 0.5, and a quarter of the disc lies within that.
        const float d = std::sqrt(Range(random, 0.0F, 1.0F));
        return Vector2f(std::cos(phi) * d, std::sin(phi) * d);
    }

    inline Vector2f SafeNormalize2(const Vector2f& v)
    {
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        return length > Vector3f::epsilon ? Vector2f(v.x / length, v.y / length) : Vector2f(0.0F, 0.0F);
    }

    inline float DegreesToRadians(float degrees)
    {
        return degrees / 360.0F * 2.0F * kPi;
    }

    // One loop per shape: draw (position, direction) for each particle and
    // store it.
    template<class Draw>
    void ShapeParticles(ShapeContext& context, size_t first, bool randomDirection, Draw draw)
    {
        const size_t count = context.particles.array_size();
        for (size_t i = first; i < count; ++i)
        {
            Vector3f position, direction;
            draw(context.random, position, direction);
            StoreShapedParticle(context, i, position, direction, randomDirection);
        }
    }

    // The cube root makes up for volume growing with the cube of the radius: a draw of 0.125 gives
    // half the radius, which encloses an eighth of the volume.
    Vector3f SphereVolumePoint(Rand& random, float radius)
    {
        const Vector3f s = UnitSphereDraw(random);
        const float scale = std::pow(random.GetFloat(), 0.33333334F);
        return s * scale * radius;
    }

    // The further a disc point lies from the centre, the more its direction tilts away from z. At
    // 30 degrees the centre gives (0, 0, 0.87) and the rim point (1, 0) gives (0.5, 0, 0.87).
    // Inside the rim the result is shorter than one, so users normalise it.
    Vector3f ConeDirection(const Vector2f& disc, float angle)
    {
        const float s = std::sin(angle);
        return Vector3f(disc.x * s, disc.y * s, std::cos(angle));
    }

    // From the base point c of a cone volume a random way along its direction.
    void ConeVolumePlacement(Rand& random, const Vector2f& c, float radius, float angle, float length, Vector3f& p,
                             Vector3f& d)
    {
        // The normalised copy used for p makes along a true distance; d itself stays as drawn,
        // since the store step normalises it.
        d = ConeDirection(c, angle);
        const float along = random.GetFloat() * length;
        p = Vector3f(c.x * radius, c.y * radius, 0.0F) + NormalizeSafe(d) * along;
    }

    Vector2f RimPoint(Rand& random)
    {
        const float phi = AngleDraw(random);
        return SafeNormalize2(Vector2f(std::cos(phi), std::sin(phi)));
    }
}

void StoreShapedParticle(ShapeContext& context, size_t i, Vector3f position, Vector3f direction, bool randomDirection)
{
    // This takes further values from the generator after the shape's own draw, so switching it on
    // shifts the sequence for the particles that follow.
    if (randomDirection)
        direction = UnitSphereDraw(context.random);
    // Draws hand over directions of differing length, a sphere point for instance; without this
    // step that length would leak into the speed.
    direction = NormalizeSafe(direction);
    // The shape scale stretches the place but not the direction; CalculateProceduralBounds keeps
    // to the same rule.
    position = Scale(position, context.shapeScale);
    const Vector3f offset = context.emitterMatrix.MultiplyVector3(position);
    ParticleSystemParticles& particles = context.particles;
    particles.position[i] += offset;
    const float speed = Magnitude(particles.velocity[i]);
    particles.velocity[i] = context.emitterMatrix.MultiplyVector3(direction * speed);
    if (!particles.usesAxisOfRotation || !context.setAxis)
        return;
    // The axis stands at right angles to z and the direction: direction (1, 0, 0) gives (0, 1, 0).
    // Within about 5.7 degrees of the z line the product gets too short, so the offset is tried
    // next and y is the last resort. Normalize below therefore never gets a near-zero vector.
    const Vector3f zAxis(0.0F, 0.0F, 1.0F);
    Vector3f axis = Cross(zAxis, direction);
    if (SqrMagnitude(axis) <= 0.01F)
        axis = Cross(zAxis, offset);
    if (SqrMagnitude(axis) <= 0.01F)
        axis = Vector3f(0.0F, 1.0F, 0.0F);
    particles.axisOfRotation[i] = Normalize(axis);
}

void ShapeModule::Start(const ParticleSystemReadOnlyState&, const ParticleSystemState& state,
                        ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, size_t firstIndex,
                        bool setAxisOfRotation)
{
    ShapeContext context = {m_Random, state.shapeScale, emitterMatrix, particles, setAxisOfRotation};
    const float r = radius;
    const float a = DegreesToRadians(angle);
    const float l = length;
    const bool randomDir = randomDirection;
    switch (type)
    {
        case kSphere:
            ShapeParticles(context, firstIndex, randomDir, [r](Rand& random, Vector3f& p, Vector3f& d) {
                p = d = SphereVolumePoint(random, r);
            });
            break;
        case kSphereShell:
            ShapeParticles(context, firstIndex, randomDir, [r](Rand& random, Vector3f& p, Vector3f& d) {
                p = d = UnitSphereDraw(random) * r;
            });
            break;
        case kHemiSphere:
            ShapeParticles(context, firstIndex, randomDir, [r](Rand& random, Vector3f& p, Vector3f& d) {
                p = SphereVolumePoint(random, r);
                // Folding the lower half up keeps the spread even. The direction is copied after
                // the fold, so that it points outward too.
                p.z = std::fabs(p.z);
                d = p;
            });
            break;
        case kHemiSphereShell:
            ShapeParticles(context, firstIndex, randomDir, [r](Rand& random, Vector3f& p, Vector3f& d) {
                p = UnitSphereDraw(random) * r;
                p.z = std::fabs(p.z);
                d = p;
            });
            break;
        case kCone:
            // A random direction stays inside the cone: it is drawn here.
            ShapeParticles(context, firstIndex, false, [r, a, randomDir](Rand& random, Vector3f& p, Vector3f& d) {
                // Without a random direction the base point sets the tilt, so paths fan out; with
                // one, a second disc point sets it and paths can cross.
                const Vector2f c = UnitDiscDraw(random);
                p = Vector3f(c.x * r, c.y * r, 0.0F);
                d = ConeDirection(randomDir ? UnitDiscDraw(random) : c, a);
            });
            break;
        case kConeShell:
            ShapeParticles(context, firstIndex, false, [r, a, randomDir](Rand& random, Vector3f& p, Vector3f& d) {
                const Vector2f c = RimPoint(random);
                p = Vector3f(c.x * r, c.y * r, 0.0F);
                d = ConeDirection(randomDir ? UnitDiscDraw(random) : c, a);
            });
            break;
        case kConeVolume:
            ShapeParticles(context, firstIndex, randomDir, [r, a, l](Rand& random, Vector3f& p, Vector3f& d) {
                // Here a random direction is left to the store step, so it covers the whole
                // sphere, while the place still follows the cone's own direction.
                ConeVolumePlacement(random, UnitDiscDraw(random), r, a, l, p, d);
            });
            break;
        case kConeVolumeShell:
            ShapeParticles(context, firstIndex, randomDir, [r, a, l](Rand& random, Vector3f& p, Vector3f& d) {
                ConeVolumePlacement(random, RimPoint(random), r, a, l, p, d);
            });
            break;
        case kBox:
        {
            const Vector3f half(boxX * 0.5F, boxY * 0.5F, boxZ * 0.5F);
            ShapeParticles(context, firstIndex, randomDir, [half](Rand& random, Vector3f& p, Vector3f& d) {
                const float x = Range(random, -half.x, half.x);
                const float y = Range(random, -half.y, half.y);
                const float z = Range(random, -half.z, half.z);
                p = Vector3f(x, y, z);
                d = Vector3f(0.0F, 0.0F, 1.0F);
            });
            break;
        }
        case kCircle:
        {
            const float arcRadians = arc / 360.0F * 2.0F * kPi;
            // Keeps the ends of the radius range in order, and the vector, which is also the
            // direction, away from zero length.
            const float outer = std::max(r, kMinimumRadius);
            ShapeParticles(context, firstIndex, randomDir, [arcRadians, outer](Rand& random, Vector3f& p, Vector3f& d) {
                const float theta = (1.0F - random.GetFloat()) * arcRadians;
                // Even in radius, not in area, so points crowd towards the centre, unlike with
                // UnitDiscDraw.
                const float rho = Range(random, kMinimumRadius, outer);
                p = d = Vector3f(std::cos(theta) * rho, std::sin(theta) * rho, 0.0F);
            });
            break;
        }
        case kCircleEdge:
        {
            const float arcRadians = arc / 360.0F * 2.0F * kPi;
            ShapeParticles(context, firstIndex, randomDir, [arcRadians, r](Rand& random, Vector3f& p, Vector3f& d) {
                const float theta = (1.0F - random.GetFloat()) * arcRadians;
                p = d = Vector3f(std::cos(theta) * r, std::sin(theta) * r, 0.0F);
            });
            break;
        }
        case kSingleSidedEdge:
            ShapeParticles(context, firstIndex, randomDir, [r](Rand& random, Vector3f& p, Vector3f& d) {
                p = Vector3f(Range(random, -r, r), 0.0F, 0.0F);
                d = Vector3f(0.0F, 1.0F, 0.0F);
            });
            break;
        case kMesh:
        case kMeshRenderer:
        case kSkinnedMeshRenderer:
            StartMesh(state, particles, emitterMatrix, firstIndex, setAxisOfRotation);
            break;
        default:
            // An unknown number emits from no shape at all.
            break;
    }
}

// Takes the box of the shape, scales it, then widens it by the directions particles can take. The
// emitter matrix is not applied. A sphere of radius 1 at scale 1 with distances (0, 5) ends as -6
// to 6 on each axis.
void ShapeModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& scale, const Vector2f& distanceRange) const
{
    const float r = radius;
    const float a = DegreesToRadians(angle);
    Vector3f lo = bounds.GetMin(), hi = bounds.GetMax();
    switch (type)
    {
        case kSphere:
        case kSphereShell:
            lo = Vector3f(-r, -r, -r);
            hi = Vector3f(r, r, r);
            break;
        case kHemiSphere:
        case kHemiSphereShell:
            lo = Vector3f(-r, -r, 0.0F);
            hi = Vector3f(r, r, r);
            break;
        case kCone:
        case kConeShell:
            lo = Vector3f(-r, -r, 0.0F);
            hi = Vector3f(r, r, 0.0F);
            break;
        case kBox:
            hi = Vector3f(boxX * 0.5F, boxY * 0.5F, boxZ * 0.5F);
            lo = -hi;
            break;
        case kMesh:
        case kMeshRenderer:
        case kSkinnedMeshRenderer:
            // The zero box without a cached mesh.
            lo = m_CachedMeshBounds.GetMin();
            hi = m_CachedMeshBounds.GetMax();
            break;
        case kConeVolume:
        case kConeVolumeShell:
        {
            // A rim point that travels the whole length ends sin(a) × length further out and
            // cos(a) × length up: radius 1, angle 30 degrees and length 5 give 3.5 from the axis
            // at height 4.33.
            const float rho = std::sin(a) * length + r;
            lo = Vector3f(-rho, -rho, 0.0F);
            hi = Vector3f(rho, rho, std::cos(a) * length);
            break;
        }
        case kCircle:
        case kCircleEdge:
            lo = Vector3f(-r, -r, -0.1F);
            hi = Vector3f(r, r, 0.1F);
            break;
        case kSingleSidedEdge:
            lo = Vector3f(-r, -0.1F, -0.1F);
            hi = Vector3f(r, 0.1F, 0.1F);
            break;
        default:
            break;
    }
    lo = Scale(lo, scale);
    hi = Scale(hi, scale);

    float nearReach = distanceRange.x, farReach = distanceRange.y;
    Vector3f dlo(-1.0F, -1.0F, -1.0F), dhi(1.0F, 1.0F, 1.0F);
    const float s = std::sin(a);
    const bool cone = type == kCone || type == kConeShell;
    // A random direction may point anywhere, so the sign of a distance no longer matters and the
    // limits stay at -1 to 1. kCone and kConeShell are left out because Start keeps their random
    // directions within the cone.
    if (randomDirection && !cone)
    {
        nearReach = std::fabs(nearReach);
        farReach = std::fabs(farReach);
    }
    else
    {
        switch (type)
        {
            case kHemiSphere:
            case kHemiSphereShell:
                dlo.z = 0.0F;
                break;
            case kCone:
            case kConeShell:
            case kConeVolume:
            case kConeVolumeShell:
                dlo = Vector3f(-s, -s, 0.0F);
                dhi = Vector3f(s, s, 1.0F);
                break;
            case kBox:
                dlo = Vector3f(0.0F, 0.0F, 0.0F);
                dhi = Vector3f(0.0F, 0.0F, 1.0F);
                break;
            case kSingleSidedEdge:
                dlo = Vector3f(0.0F, 0.0F, 0.0F);
                dhi = Vector3f(0.0F, 1.0F, 0.0F);
                break;
            default:
                break;
        }
    }
    lo = Min(lo, lo + dlo * farReach);
    hi = Max(hi, hi + dhi * farReach);
    // The near distance is measured from the origin and may be negative, which swaps the two ends,
    // so both enter both sides. For a box shape a near distance of -2 gives z values 0 and -2, and
    // the minimum must take the second.
    const Vector3f nearA = dlo * nearReach, nearB = dhi * nearReach;
    lo = Min(lo, Min(nearA, nearB));
    hi = Max(hi, Max(nearA, nearB));
    bounds = MinMaxAABB(lo, hi);
}
