/*
 * Turns each particle into a quad of four vertices. DrawParticles gathers the loop-invariant
 * inputs in a Common and picks one writer for the whole call from the render mode, the pivot and
 * the kind of rotation. The writer takes the particles in store order: Place gives position and
 * bounded half size, the writer builds corners and normals in a QuadCorners, and Write adds sheet
 * coordinates and colour. Particle i fills vertices 4i to 4i + 3, so the caller's buffer must hold
 * four per particle.
 */
#include "Runtime/ParticleSystem/ParticleSystemBillboards.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRendererTypes.h"
#include <algorithm>
#include <cmath>

namespace
{
    // The sheet rectangles of one particle: the current frame at (cu, cv),
    // the next at (nu, nv), both width by height.
    struct SheetFrame
    {
        float cu, cv, nu, nv, width, height, blend;
    };

    struct QuadCorners
    {
        Vector3f position[4];
        Vector3f normal[4];
    };

    Vector3f CornerUnit(const Vector3f& v)
    {
        const float length = Magnitude(v);
        return length > 0.0F ? v / length : Vector3f(0.0F, 0.0F, 0.0F);
    }

    // A 3x3 rotation whose result rows x, y, z are scaled by the emitter
    // scale's x, z and y.
    Matrix3x3f ScaledFrame(const Matrix4x4f& rotation, const Vector3f& scale)
    {
        // The factors go on the rows, so the scale acts after the rotation, along the axes of the
        // result and not along the quad's own. With scale (1, 2, 3) a vector that rotates to (1,
        // 1, 1) becomes (1, 3, 2).
        Matrix3x3f m(rotation);
        const float rowScale[3] = {scale.x, scale.z, scale.y};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                m.Get(row, column) *= rowScale[row];
        return m;
    }

    Matrix3x3f Multiply(const Matrix3x3f& a, const Matrix3x3f& b)
    {
        Matrix3x3f m = a;
        m *= b;
        return m;
    }

    // The rotation by -a about z: the quad turns clockwise by a.
    Matrix3x3f ClockwiseAboutZ(float a)
    {
        Matrix3x3f m;
        m.SetIdentity();
        const float c = cosf(a);
        const float s = sinf(a);
        m.Get(0, 0) = c;
        m.Get(0, 1) = s;
        m.Get(1, 0) = -s;
        m.Get(1, 1) = c;
        return m;
    }

    // Where a particle is drawn and how large: world position, raw size,
    // bounded half size.
    struct ParticlePlace
    {
        // The raw size is kept beside the half size because pivot shifts and the stretch length
        // scale with it, untouched by the size bounds.
        Vector3f world;
        float size;
        float half;
    };

    // What every writer needs; the loop-invariant part of one call.
    struct Common
    {
        // These are references, so a Common must not outlive the call that built it. DrawParticles
        // fills the struct by position, so the order of the fields must match its initializer.
        const ParticleSystemTempData& temp;
        const ParticleSystemRendererData& settings;
        const ParticleSystemParticles& particles;
        const ParticleSystemParticlesTempData& values;
        bool hasSheet;
        int tilesX;
        // The camera's axes, scaled: the frame of stretched and span quads.
        Matrix3x3f cameraFrame;

        // Depth z is negative in front, so negative perspective factors give positive bounds that
        // grow with distance. With ortho terms 0, a minimum factor of -0.1, z = -20 and size 1, lo
        // = 2 and h = 1. A maximum factor of -0.05 gives hi = 1 and h drops to 0.5: the upper
        // bound is applied last and wins. A negative lo leaves h at 0, a negative hi is ignored.
        float HalfSize(float z, float size) const
        {
            const float lo = temp.perspectiveMinSize * z + temp.orthoMinSize;
            const float hi = temp.perspectiveMaxSize * z + temp.orthoMaxSize;
            float h = 0.0F;
            if (lo >= 0.0F)
                h = 0.5F * std::max(lo, size);
            if (hi >= 0.0F)
                h = std::min(0.5F * hi, h);
            return h;
        }

        ParticlePlace Place(size_t i) const
        {
            const Vector3f& local = particles.position[i];
            const Matrix4x4f& toCamera = temp.localToCamera;
            // Camera-space depth, negative in front.
            const float z = toCamera.Get(2, 0) * local.x + toCamera.Get(2, 1) * local.y + toCamera.Get(2, 2) * local.z +
                            toCamera.Get(2, 3);
            const float size = values.size[i];
            return {temp.localToWorld.MultiplyPoint3(local), size, HalfSize(z, size)};
        }

        SheetFrame Sheet(size_t i) const
        {
            if (!hasSheet)
                return {0.0F, 0.0F, 0.0F, 0.0F, 1.0F, 1.0F, 0.0F};
            const ParticleSystemTempData::SheetTile at = temp.SheetTileAt(values.sheetIndex[i]);
            const uint32_t frame = at.frame;
            const uint32_t across = uint32_t(tilesX);
            SheetFrame sheet;
            sheet.width = temp.invTilesX;
            sheet.height = temp.invTilesY;
            sheet.blend = at.blend;
            sheet.cu = float(frame % across) * temp.invTilesX;
            // Rows count from the top while v grows upward, hence the subtraction. In a sheet 4
            // wide and 2 high, frame 5 is column 1 of row 1: cu = 0.25 and cv = 0.5 - 0.5 = 0.
            sheet.cv = (1.0F - temp.invTilesY) - float(frame / across) * temp.invTilesY;
            // The next frame does not wrap: past the last it lies below the sheet.
            sheet.nu = float((frame + 1) % across) * temp.invTilesX;
            sheet.nv = (1.0F - temp.invTilesY) - float((frame + 1) / across) * temp.invTilesY;
            return sheet;
        }

        // The corner order is fixed for the writers: 0 and 1 take the upper edge of the rectangle,
        // 3 and 0 the left one, so a quad filled in another order would show its texture turned or
        // mirrored. The next frame's coordinates travel in tangent x and y, the blend in z.
        void Write(ParticleSystemVertex* out, size_t i, const QuadCorners& quad) const
        {
            const SheetFrame s = Sheet(i);
            const float u[4] = {s.cu, s.cu + s.width, s.cu + s.width, s.cu};
            const float v[4] = {s.cv + s.height, s.cv + s.height, s.cv, s.cv};
            const float nu[4] = {s.nu, s.nu + s.width, s.nu + s.width, s.nu};
            const float nv[4] = {s.nv + s.height, s.nv + s.height, s.nv, s.nv};
            const ColorRGBA32 color = values.color[i];
            for (int k = 0; k < 4; ++k)
            {
                ParticleSystemVertex& vertex = out[k];
                vertex.position = quad.position[k];
                vertex.normal = quad.normal[k];
                vertex.color = color;
                vertex.uv[0] = u[k];
                vertex.uv[1] = v[k];
                vertex.tangent[0] = nu[k];
                vertex.tangent[1] = nv[k];
                vertex.tangent[2] = s.blend;
                vertex.tangent[3] = 0.0F;
            }
        }

        // Corners at P + offsets, normals from the units of offsets 0 and 1.
        void FromOffsets(const Vector3f& p, const Vector3f offsets[4], QuadCorners& quad) const
        {
            // Opposite corners bend in opposite directions, so two units serve four normals. With
            // bendZ 0 the units vanish and the normals equal bendVector.
            const Vector3f u0 = CornerUnit(offsets[0]) * temp.bendZ;
            const Vector3f u1 = CornerUnit(offsets[1]) * temp.bendZ;
            for (int k = 0; k < 4; ++k)
                quad.position[k] = p + offsets[k];
            quad.normal[0] = temp.bendVector + u0;
            quad.normal[1] = temp.bendVector + u1;
            quad.normal[2] = temp.bendVector - u0;
            quad.normal[3] = temp.bendVector - u1;
        }

        // The corners around the particle's own frame, pivot included.
        static void PivotExtents(float h, const Vector3f& pivot, float s, Vector3f extents[4])
        {
            // The pivot is measured in raw particle sizes, so a bounded quad still shifts by the
            // full amount. With h = 0.5, s = 1 and pivot (0.5, 0, 0) the corners run from x = 0 to
            // x = 1, which puts the left edge on the particle.
            const float px = pivot.x * s;
            const float py = pivot.y * s;
            const float pz = pivot.z * s;
            extents[0] = Vector3f(-h + px, h - py, pz);
            extents[1] = Vector3f(h + px, h - py, pz);
            extents[2] = Vector3f(h + px, -h - py, pz);
            extents[3] = Vector3f(-h + px, -h - py, pz);
        }
    };

    // The shared kinds build one matrix from particle 0 and use it for the whole set; the others
    // build one per particle. The 2D kinds read rotation axis 2 alone.
    enum RotationKind
    {
        kRotation2D,
        kRotation2DShared,
        kRotation3D,
        kRotation3DShared,
    };

    // The corners are laid out in the quad's plane, turned by one matrix and added to the world
    // position. As the pivot is already in the extents, it turns with the quad. Both template
    // parameters make their branches constant within the particle loop.
    template<int kRotation, bool kPivot>
    void WriteBillboards(const Common& c, ParticleSystemVertex* out)
    {
        const ParticleSystemTempData& temp = c.temp;
        const ParticleSystemParticles& particles = c.particles;
        const Matrix4x4f& frame = c.settings.renderAlignment == kParticleAlignLocal ? temp.emitterRotation
                                  : c.settings.renderAlignment == kParticleAlignWorld ? Matrix4x4f::identity
                                                                                       : temp.cameraToWorld;
        const Matrix3x3f r0 = ScaledFrame(frame, temp.emitterScale);
        Matrix3x3f shared = r0;
        if (kRotation == kRotation2DShared)
            shared = Multiply(r0, ClockwiseAboutZ(particles.rotation[2][0]));
        if (kRotation == kRotation3DShared)
        {
            Matrix3x3f euler;
            EulerToMatrix(Vector3f(particles.rotation[0][0], particles.rotation[1][0], particles.rotation[2][0]), euler);
            shared = Multiply(r0, euler);
        }
        const size_t count = particles.array_size();
        for (size_t i = 0; i < count; ++i, out += 4)
        {
            const ParticlePlace place = c.Place(i);
            const Vector3f& p = place.world;
            const float s = place.size;
            const float h = place.half;
            Matrix3x3f m = shared;
            if (kRotation == kRotation2D)
                m = Multiply(r0, ClockwiseAboutZ(particles.rotation[2][i]));
            else if (kRotation == kRotation3D)
            {
                Matrix3x3f euler;
                EulerToMatrix(Vector3f(particles.rotation[0][i], particles.rotation[1][i], particles.rotation[2][i]), euler);
                m = Multiply(r0, euler);
            }
            Vector3f extents[4];
            if (kPivot)
                Common::PivotExtents(h, c.settings.pivot, s, extents);
            else
            {
                extents[0] = Vector3f(-h, h, 0.0F);
                extents[1] = Vector3f(h, h, 0.0F);
                extents[2] = Vector3f(h, -h, 0.0F);
                extents[3] = Vector3f(-h, -h, 0.0F);
            }
            Vector3f offsets[4];
            for (int k = 0; k < 4; ++k)
                offsets[k] = m.MultiplyVector3(extents[k]);
            QuadCorners quad;
            c.FromOffsets(p, offsets, quad);
            c.Write(out, i, quad);
        }
    }

    template<bool kPivot>
    void WriteStretched(const Common& c, ParticleSystemVertex* out)
    {
        const ParticleSystemTempData& temp = c.temp;
        const ParticleSystemParticles& particles = c.particles;
        const Matrix3x3f& r0 = c.cameraFrame;
        Matrix4x4f worldToCamera;
        // The head goes into camera space through the inverse of the same cameraToWorld that
        // brings the tail back, so a tail without stretch lands on the particle again.
        InvertMatrix4x4_General3D(temp.cameraToWorld.GetPtr(), worldToCamera.GetPtr());
        const float lengthScale = c.settings.lengthScale;
        const float velocityScale = c.settings.velocityScale;
        const Vector3f cameraVelocity = temp.cameraVelocity * c.settings.cameraVelocityScale;
        const size_t count = particles.array_size();
        for (size_t i = 0; i < count; ++i, out += 4)
        {
            const ParticlePlace place = c.Place(i);
            const Vector3f& p = place.world;
            const float s = place.size;
            const float h = place.half;
            // cameraVelocity is subtracted after the transform, so it has to be given along the
            // camera's axes.
            const Vector3f v = temp.localToCamera.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i]) - cameraVelocity;
            const float speedSquared = SqrMagnitude(v);
            const float inv = speedSquared > 1e-5F ? 1.0F / sqrtf(speedSquared) : 0.0F;
            // v * k has length s * lengthScale + speed * velocityScale. With s = 1, lengthScale 2,
            // speed 2 and velocityScale 0.5, k = 1 + 0.5 = 1.5 and the tail lies 3 units back.
            // Near standstill inv is 0 and the first term drops out.
            const float k = s * lengthScale * inv + velocityScale;
            const Vector3f head = worldToCamera.MultiplyPoint3(p);
            const Vector3f tail = head - v * k;
            // The cross product is perpendicular to the plane through camera, head and tail, so
            // its x and y point across the streak on screen. Head (0, 0, -10) and tail (-2, 0,
            // -10) give (0, -20, 0), hence the direction (0, -1). If the three lie on one line it
            // is zero and the quad collapses.
            const Vector3f side = Cross(tail, head);
            const float sideLength = sqrtf(side.x * side.x + side.y * side.y);
            const float sx = sideLength > 0.0F ? side.x / sideLength : 0.0F;
            const float sy = sideLength > 0.0F ? side.y / sideLength : 0.0F;
            const Vector3f offset = r0.MultiplyVector3(Vector3f(h * sx, h * sy, 0.0F));
            const Vector3f tailWorld = temp.cameraToWorld.MultiplyPoint3(tail);

            QuadCorners quad;
            quad.position[0] = p + offset;
            quad.position[1] = tailWorld + offset;
            quad.position[2] = tailWorld - offset;
            quad.position[3] = p - offset;
            const Vector3f unit = CornerUnit(offset) * temp.bendZ;
            quad.normal[0] = quad.normal[1] = temp.bendVector + unit;
            quad.normal[2] = quad.normal[3] = temp.bendVector - unit;
            if (kPivot)
            {
                // Here pivot x shifts across the streak, y along its motion on screen and z along
                // the camera's z. Motion straight along the view has no screen direction, so the y
                // part drops out. The normals are already set and keep their bend.
                const float planar = sqrtf(v.x * v.x + v.y * v.y);
                const float dx = planar > 0.0F ? v.x / planar : 0.0F;
                const float dy = planar > 0.0F ? v.y / planar : 0.0F;
                const Vector3f& pivot = c.settings.pivot;
                const Vector3f shift = r0.MultiplyVector3(Vector3f(pivot.x * s * sx + pivot.y * s * dx,
                                                                   pivot.x * s * sy + pivot.y * s * dy, pivot.z * s));
                for (int corner = 0; corner < 4; ++corner)
                    quad.position[corner] += shift;
            }
            c.Write(out, i, quad);
        }
    }

    template<bool kPivot>
    void WriteSpanQuads(const Common& c, ParticleSystemVertex* out)
    {
        const ParticleSystemTempData& temp = c.temp;
        const ParticleSystemParticles& particles = c.particles;
        const Matrix3x3f& r0 = c.cameraFrame;
        const Vector3f cameraZ(0.0F, 0.0F, 1.0F);
        const size_t count = particles.array_size();
        for (size_t i = 0; i < count; ++i, out += 4)
        {
            const ParticlePlace place = c.Place(i);
            const Vector3f& p = place.world;
            const float s = place.size;
            const float h = place.half;
            Vector3f offsets[4];
            if (!kPivot)
            {
                // The extra eighth of a turn puts corner 0 on the diagonal between the spans: with
                // h = 1 and no rotation, at about (0.707, 0.707). Corner 1 is corner 0 turned by a
                // further quarter, (hc, hs) to (-hs, hc), and 2 and 3 are their opposites.
                const float phi = particles.rotation[2][i] + 0.7853981F;
                const float hc = h * cosf(phi);
                const float hs = h * sinf(phi);
                offsets[0] = r0.MultiplyVector3(temp.xSpan * hc + temp.ySpan * hs);
                offsets[1] = r0.MultiplyVector3(temp.ySpan * hc - temp.xSpan * hs);
                offsets[2] = -offsets[0];
                offsets[3] = -offsets[1];
            }
            else
            {
                // The pivot's corners at plus or minus h, as a billboard's,
                // turned by the rotation in the span plane, then shifted by
                // the pivot. Such a quad's side is 2h; without a pivot it is
                // the square root of 2 times h.
                Vector3f extents[4];
                Common::PivotExtents(h, c.settings.pivot, s, extents);
                const float a = particles.rotation[2][i];
                const float ca = cosf(a);
                const float sa = sinf(a);
                for (int k = 0; k < 4; ++k)
                {
                    // The extents already hold the pivot, so its x and y turn with the corners,
                    // while z is added unturned. At a quarter turn extent (1, 0) becomes (0, 1).
                    const float x = extents[k].x * ca - extents[k].y * sa;
                    const float y = extents[k].x * sa + extents[k].y * ca;
                    offsets[k] = r0.MultiplyVector3(temp.xSpan * x + temp.ySpan * y + cameraZ * extents[k].z);
                }
            }
            QuadCorners quad;
            c.FromOffsets(p, offsets, quad);
            c.Write(out, i, quad);
        }
    }

    template<bool kPivot>
    void WriteMode0(const Common& c, ParticleSystemVertex* out)
    {
        const bool rotation3D = c.particles.uses3DRotation;
        if (c.temp.sharedRotation)
            rotation3D ? WriteBillboards<kRotation3DShared, kPivot>(c, out) : WriteBillboards<kRotation2DShared, kPivot>(c, out);
        else
            rotation3D ? WriteBillboards<kRotation3D, kPivot>(c, out) : WriteBillboards<kRotation2D, kPivot>(c, out);
    }
}

void DrawParticles(const ParticleSystemTempData& tempData, const ParticleSystemRendererData& rendererData,
                   const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particlesTempData,
                   ParticleSystemVertex* out)
{
    // The shared rotations read particle 0 without a check of their own, so an empty set has to
    // stop here.
    if (out == nullptr || particles.array_size() == 0)
        return;
    // A count of 0 would make Sheet take a remainder by zero.
    const int tilesX = std::max<int>(1, tempData.tilesX);
    // Both are needed: the flag without an index array would make Sheet read through null.
    const bool hasSheet = tempData.HasSheetFrames() && particlesTempData.sheetIndex != nullptr;
    const Common common = {tempData, rendererData, particles, particlesTempData, hasSheet, tilesX,
                           ScaledFrame(tempData.cameraToWorld, tempData.emitterScale)};
    // Pivots shorter than about 0.003 count as none: (0.003, 0, 0) squares to 0.000009, below the
    // limit. For span quads this choice also changes the size, as the two paths measure h
    // differently.
    const bool pivot = SqrMagnitude(rendererData.pivot) > 1e-5F;
    switch (rendererData.renderMode)
    {
        case kParticleRenderBillboard:
            pivot ? WriteMode0<true>(common, out) : WriteMode0<false>(common, out);
            break;
        case kParticleRenderHorizontalBillboard:
        case kParticleRenderVerticalBillboard:
            pivot ? WriteSpanQuads<true>(common, out) : WriteSpanQuads<false>(common, out);
            break;
        // Stretching takes the remaining values, so a mode this switch does not list is drawn as
        // stretched.
        default:
            pivot ? WriteStretched<true>(common, out) : WriteStretched<false>(common, out);
            break;
    }
}
