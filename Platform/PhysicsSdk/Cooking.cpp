/*
 * Turns triangle and convex descriptions into a compact byte stream, reads that stream back into
 * mesh objects, and wraps those objects in Bullet collision shapes. Cooking welds or hulls the
 * points and writes a header followed by arrays; the create calls check the stream's layout
 * against its size and copy it into a reference-counted mesh. Height fields skip the stream and
 * are built straight from their description. A shape takes a hold on its mesh and gives it up on
 * destruction, so a mesh outlives its creator's release while shapes still use it. Face and
 * barycentric queries translate Bullet's triangle numbers and corner order back to those of the
 * caller's description.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include "Platform/PhysicsSdk/BulletLayer.h"
#include "Platform/PhysicsSdk/Cooking.h"

namespace physicssdk::detail
{
    namespace
    {
        constexpr char kCookedMagic[4] = {'N', 'P', 'M', '1'};
        constexpr uint32_t kCookedVersion = 1;
        constexpr uint32_t kCookedTriangles = 1;
        constexpr uint32_t kCookedConvex = 2;
        // Four magic bytes and five 32-bit fields (version, kind, flags, points, triangles): 4 + 5
        // x 4 = 24. It must change together with writeCookedHeader and the offsets in readCooked.
        constexpr size_t kCookedHeaderBytes = 24;

        // ---- writing
        class CookedWriter
        {
        public:
            explicit CookedWriter(OutputStream& stream) : m_Stream(stream) {}
            // Writes in pieces of at most 1 GiB, because the stream's count is only 32 bits wide.
            // The first short write clears m_Ok for good and later calls then write nothing, so
            // callers can write everything and test ok() once at the end. Bytes already taken stay
            // in the stream.
            void bytes(const void* data, size_t count)
            {
                while (m_Ok && count)
                {
                    uint32_t chunk = (uint32_t)std::min<size_t>(count, 1u << 30);
                    m_Ok = m_Stream.write(data, chunk) == chunk;
                    data = (const char*)data + chunk;
                    count -= chunk;
                }
            }
            void u32(uint32_t v) { bytes(&v, 4); }
            void f32(float v) { bytes(&v, 4); }
            bool ok() const { return m_Ok; }

        private:
            OutputStream& m_Stream;
            bool m_Ok = true;
        };

        // The order of these fields is the format: readCooked finds kind at byte 8, flags at 12,
        // points at 16 and triangles at 20.
        void writeCookedHeader(CookedWriter& out, uint32_t kind, uint32_t flags, uint32_t points, uint32_t triangles)
        {
            out.bytes(kCookedMagic, 4);
            out.u32(kCookedVersion);
            out.u32(kind);
            out.u32(flags);
            out.u32(points);
            out.u32(triangles);
        }

        // ---- reading: every count is checked against the bytes left
        struct CookedContents
        {
            uint32_t flags = 0;
            btAlignedObjectArray<Vec3> points;
            btAlignedObjectArray<uint32_t> triangles;  // 3 per triangle
            btAlignedObjectArray<uint32_t> remap;
        };

        // Copied with memcpy because the cooked buffer may have any alignment.
        uint32_t cookedU32(const unsigned char* at)
        {
            uint32_t v;
            std::memcpy(&v, at, 4);
            return v;
        }

        // Checks the header, then the exact size, and only then sizes the arrays, so a wrong count
        // cannot cause a large allocation or a read past the end. On false, `out` may be partly
        // filled and is to be discarded.
        bool readCooked(const void* data, size_t size, uint32_t kind, CookedContents& out)
        {
            auto* bytes = (const unsigned char*)data;
            // The order matters: the null and size tests come first, so the header fields are read
            // only when all 24 bytes are there.
            if (!bytes || size < kCookedHeaderBytes || std::memcmp(bytes, kCookedMagic, 4) != 0 || cookedU32(bytes + 4) != kCookedVersion ||
                cookedU32(bytes + 8) != kind)
                return false;
            out.flags = cookedU32(bytes + 12);
            // Held in 64 bits so that the size sum below cannot wrap.
            uint64_t points = cookedU32(bytes + 16), triangles = cookedU32(bytes + 20);
            if (points > kMaxCookedElements || triangles > kMaxCookedElements)
                return false;
            // A point takes 12 bytes; a triangle takes 16, three indices and one remap entry. With
            // 4 points and 2 triangles the size must be 24 + 48 + 32 = 104; longer data is refused
            // as well as shorter.
            if (kCookedHeaderBytes + points * 12 + triangles * 16 != size)
                return false;
            // The same bounds that cookConvexMesh keeps. The lower one also lets ConvexMeshImpl
            // take the address of its first point without an empty check.
            if (kind == kCookedConvex && (triangles != 0 || points < 4 || points > kMaxConvexVertices))
                return false;
            const unsigned char* at = bytes + kCookedHeaderBytes;
            out.points.resize((int)points);
            for (uint64_t i = 0; i < points; ++i, at += 12)
            {
                float xyz[3];
                std::memcpy(xyz, at, 12);
                out.points[(int)i] = Vec3(xyz[0], xyz[1], xyz[2]);
                if (!finite(out.points[(int)i]))
                    return false;
            }
            out.triangles.resize((int)(triangles * 3));
            for (uint64_t i = 0; i < triangles * 3; ++i, at += 4)
            {
                out.triangles[(int)i] = cookedU32(at);
                // Bullet follows these indices without checking them. The test also means that a
                // stream with triangles but no points fails here.
                if (out.triangles[(int)i] >= points)
                    return false;
            }
            out.remap.resize((int)triangles);
            for (uint64_t i = 0; i < triangles; ++i, at += 4)
                out.remap[(int)i] = cookedU32(at);
            return true;
        }

        // Gathers the caller's strided points into a packed array, for both cooking functions.
        // `what` is the name put in front of the error text. Success means at least one point and
        // all of them finite, which the welding sort relies on.
        bool readCookedPoints(const void* points, uint32_t count, uint32_t stride, btAlignedObjectArray<Vec3>& out, const char* what)
        {
            if (!points || count == 0 || count > kMaxCookedElements || stride < 12)
            {
                PHYSICSSDK_REPORT(kErrorInvalidParameter, "%s: points are missing, too many or their stride is below 12", what);
                return false;
            }
            out.resize((int)count);
            for (uint32_t i = 0; i < count; ++i)
            {
                float xyz[3];
                // The stride may exceed 12, so other vertex data can lie between points. The
                // offset is widened to size_t first: point 16,000,000 at stride 300 starts
                // 4,800,000,000 bytes in, more than 32 bits can hold.
                std::memcpy(xyz, (const char*)points + (size_t)i * stride, 12);
                out[(int)i] = Vec3(xyz[0], xyz[1], xyz[2]);
                if (!finite(out[(int)i]))
                {
                    PHYSICSSDK_REPORT(kErrorInvalidParameter, "%s: point %u is not finite", what, i);
                    return false;
                }
            }
            return true;
        }

        // Orders by x, then y, then z. This is a consistent order for sorting only while no
        // coordinate is NaN.
        bool pointBefore(const Vec3& a, const Vec3& b)
        {
            if (a.x != b.x)
                return a.x < b.x;
            if (a.y != b.y)
                return a.y < b.y;
            return a.z < b.z;
        }

        // Equal points become one, numbered in order of first appearance.
        void weldCookedPoints(const btAlignedObjectArray<Vec3>& points, btAlignedObjectArray<Vec3>& welded, btAlignedObjectArray<uint32_t>& remap)
        {
            // Needs at least one point, since the address of order[0] is taken below.
            int n = points.size();
            btAlignedObjectArray<uint32_t> order;
            order.resize(n);
            for (int i = 0; i < n; ++i)
                order[i] = (uint32_t)i;
            // Sorting brings equal points together without comparing every pair. Being stable, it
            // leaves equal points in ascending index order, so each run starts with its lowest
            // index.
            std::stable_sort(&order[0], &order[0] + n, [&](uint32_t a, uint32_t b) { return pointBefore(points[(int)a], points[(int)b]); });
            // Each point's first equal point.
            btAlignedObjectArray<uint32_t> first;
            first.resize(n);
            for (int i = 0; i < n;)
            {
                int j = i;
                // Walks one run of equal points and gives them all the run's first index. It
                // advances at least once because a finite point equals itself.
                while (j < n && points[(int)order[i]] == points[(int)order[j]])
                    first[(int)order[j++]] = order[i];
                i = j;
            }
            remap.resize(n);
            welded.resize(0);
            for (int i = 0; i < n; ++i)
            {
                // For points A, B, A, `first` is 0, 1, 0; the welded list becomes A, B and the
                // remap 0, 1, 0. A duplicate's first point always has a lower index, so its remap
                // entry is already set when the other branch reads it.
                if (first[i] == (uint32_t)i)
                {
                    remap[i] = (uint32_t)welded.size();
                    welded.push_back(points[i]);
                }
                else
                    remap[i] = remap[(int)first[i]];
            }
        }

        // ---- meshes
        class TriangleMeshImpl final : public TriangleMesh, public LayerObject
        {
        public:
            // Needs at least one triangle, which createTriangleMesh ensures. The data is copied,
            // so neither the cooked buffer nor `contents` has to outlive the call.
            explicit TriangleMeshImpl(CookedContents& contents)
            {
                m_Flags = contents.flags;
                m_Points.copyFromArray(contents.points);
                m_Triangles.copyFromArray(contents.triangles);
                m_Remap.copyFromArray(contents.remap);
                btIndexedMesh part;
                part.m_numTriangles = m_Remap.size();
                // Bullet keeps these pointers and does not copy the arrays. m_Points and
                // m_Triangles must therefore not be resized or reassigned while the Bullet shape
                // exists.
                part.m_triangleIndexBase = (const unsigned char*)&m_Triangles[0];
                part.m_triangleIndexStride = 12;
                part.m_numVertices = m_Points.size();
                part.m_vertexBase = (const unsigned char*)&m_Points[0];
                part.m_vertexStride = sizeof(Vec3);
                part.m_indexType = PHY_INTEGER;
                part.m_vertexType = PHY_FLOAT;
                m_Array = new btTriangleIndexVertexArray();
                m_Array->addIndexedMesh(part, PHY_INTEGER);
                // The second argument asks for a quantized bounding tree, which is built here
                // once. Shapes of any scale share it through LayerScaledMeshShape.
                m_Shape = new btBvhTriangleMeshShape(m_Array, true);
            }
            // Gives up only the creator's reference; the mesh is deleted when the last shape
            // holding it is gone too.
            void release() override { drop(); }
            uint32_t getNbVertices() const override { return (uint32_t)m_Points.size(); }
            const Vec3* getVertices() const override { return m_Points.size() ? &m_Points[0] : nullptr; }
            uint32_t getNbTriangles() const override { return (uint32_t)m_Remap.size(); }
            const uint32_t* getTriangles() const override { return m_Triangles.size() ? &m_Triangles[0] : nullptr; }
            const uint32_t* getTrianglesRemap() const override { return m_Remap.size() ? &m_Remap[0] : nullptr; }

            // Each hold must be matched by one drop. The private destructor leaves drop() as the
            // way to destroy the mesh.
            void hold() { ++m_References; }
            void drop()
            {
                if (--m_References == 0)
                    delete this;
            }
            btBvhTriangleMeshShape* bulletShape() const { return m_Shape; }
            // True when cooking swapped the last two corners of each triangle; shapeTriangleUv
            // uses it to undo that swap.
            bool flipped() const { return (m_Flags & kMeshFlipNormals) != 0; }

        private:
            ~TriangleMeshImpl() override
            {
                // Released in reverse order of creation, since the shape refers to the array and
                // the array to the member buffers.
                delete m_Shape;
                delete m_Array;
            }
            // Starts at 1 for the reference handed to the creator.
            uint32_t m_References = 1;
            uint32_t m_Flags = 0;
            btAlignedObjectArray<Vec3> m_Points;
            btAlignedObjectArray<uint32_t> m_Triangles, m_Remap;
            btTriangleIndexVertexArray* m_Array = nullptr;
            btBvhTriangleMeshShape* m_Shape = nullptr;
        };

        class ConvexMeshImpl final : public ConvexMesh, public LayerObject
        {
        public:
            explicit ConvexMeshImpl(CookedContents& contents) { m_Points.copyFromArray(contents.points); }
            void release() override { drop(); }
            void hold() { ++m_References; }
            void drop()
            {
                if (--m_References == 0)
                    delete this;
            }
            uint32_t getNbVertices() const override { return (uint32_t)m_Points.size(); }
            const Vec3* getVertices() const override { return &m_Points[0]; }

        private:
            ~ConvexMeshImpl() override = default;
            uint32_t m_References = 1;
            btAlignedObjectArray<Vec3> m_Points;
        };

        class HeightFieldImpl final : public HeightField, public LayerObject
        {
        public:
            HeightFieldImpl(const HeightFieldDesc& desc) : m_Rows(desc.rows), m_Columns(desc.columns)
            {
                // Bullet's grid is turned a quarter about y (see the shape): its x
                // runs down the columns and its z along the rows, so sample
                // (row, column) goes to row * columns + (columns - 1 - column).
                m_Samples.resize((int)(m_Rows * m_Columns));
                // The first sample seeds both bounds, so a field that lies wholly above or below
                // zero still gets its true range. createHeightField has made sure that it exists.
                m_Lowest = m_Highest = desc.samples[0];
                for (uint32_t r = 0; r < m_Rows; ++r)
                    for (uint32_t c = 0; c < m_Columns; ++c)
                    {
                        int16_t h = desc.samples[(size_t)r * m_Columns + c];
                        m_Samples[(int)index(r, c)] = h;
                        m_Lowest = std::min(m_Lowest, h);
                        m_Highest = std::max(m_Highest, h);
                    }
            }
            void release() override { drop(); }
            uint32_t getNbRows() const override { return m_Rows; }
            uint32_t getNbColumns() const override { return m_Columns; }
            int16_t getHeight(uint32_t row, uint32_t column) const override
            {
                // Rows or columns outside the field read as height 0 rather than failing.
                return row < m_Rows && column < m_Columns ? m_Samples[(int)index(row, column)] : 0;
            }
            // Mirrors the columns within each row. With 3 columns, (0, 0) is stored at 2, (0, 2)
            // at 0 and (1, 0) at 5. The constructor and getHeight both go through here, so callers
            // keep seeing unmirrored coordinates.
            size_t index(uint32_t row, uint32_t column) const { return (size_t)row * m_Columns + (m_Columns - 1 - column); }
            void hold() { ++m_References; }
            void drop()
            {
                if (--m_References == 0)
                    delete this;
            }
            const int16_t* samples() const { return &m_Samples[0]; }
            int16_t lowest() const { return m_Lowest; }
            int16_t highest() const { return m_Highest; }

        private:
            ~HeightFieldImpl() override = default;
            uint32_t m_References = 1;
            uint32_t m_Rows, m_Columns;
            btAlignedObjectArray<int16_t> m_Samples;
            int16_t m_Lowest = 0, m_Highest = 0;
        };

        // A shape's view of a shared mesh: the scale, and a hold on the mesh.
        class LayerScaledMeshShape final : public btScaledBvhTriangleMeshShape
        {
        public:
            LayerScaledMeshShape(TriangleMeshImpl& mesh, const btVector3& scale)
                : btScaledBvhTriangleMeshShape(mesh.bulletShape(), scale), m_Mesh(mesh)
            {
                mesh.hold();
            }
            ~LayerScaledMeshShape() override { m_Mesh.drop(); }

        private:
            TriangleMeshImpl& m_Mesh;
        };

        // A hull copied from a cooked convex mesh, holding the mesh for the
        // shape's geometry record.
        class LayerConvexMeshShape final : public btConvexHullShape
        {
        public:
            LayerConvexMeshShape(ConvexMeshImpl& mesh, const btVector3& scale) : m_Mesh(mesh)
            {
                mesh.hold();
                // The points go in unscaled and without updating the box each time; the scale is
                // then set and the box computed once.
                for (uint32_t i = 0; i < mesh.getNbVertices(); ++i)
                    addPoint(toBt(mesh.getVertices()[i]), false);
                setLocalScaling(scale);
                recalcLocalAabb();
                // The hull's faces, which rays meet exactly (`PrimitiveRays.h`), found
                // on a copy: with faces of its own the shape would meet other hulls
                // through Bullet's face clipping instead of its distance search.
                btConvexHullShape faces;
                for (int i = 0; i < getNumPoints(); ++i)
                    faces.addPoint(getScaledPoint(i), false);
                faces.recalcLocalAabb();
                if (faces.initializePolyhedralFeatures())
                    m_Faces = *faces.getConvexPolyhedron();
            }
            ~LayerConvexMeshShape() override { m_Mesh.drop(); }

            // Null when Bullet could not build the faces, so callers must test it.
            const btConvexPolyhedron* hullFaces() const { return m_Faces.m_faces.size() ? &m_Faces : nullptr; }

        private:
            ConvexMeshImpl& m_Mesh;
            btConvexPolyhedron m_Faces;
        };

        // Bullet centres a height field on its box; the compound puts sample
        // (0, 0) at the shape's origin. Bullet splits each cell along the
        // other diagonal than the height field promises, (r, c)-(r + 1, c + 1);
        // its flipped split winds the ray walk's triangles downwards, so the
        // grid is turned a quarter about y instead: Bullet's x runs along -z
        // (columns, mirrored in the samples) and its z along x (rows).
        class LayerHeightFieldShape final : public btCompoundShape
        {
        public:
            // The compound has a single child, so it is created without a bounding tree and with
            // room for one.
            LayerHeightFieldShape(HeightFieldImpl& field, const HeightFieldGeometry& g) : btCompoundShape(false, 1), m_Field(field)
            {
                field.hold();
                // Bullet reads the heights through this pointer without copying them, hence the
                // hold on the field. Width is the column count and length the row count, to suit
                // the turned grid; the 1 makes y the up axis.
                m_Terrain = new btHeightfieldTerrainShape((int)field.getNbColumns(), (int)field.getNbRows(), field.samples(), 1.0f,
                                                          field.lowest(), field.highest(), 1, false);
                m_Terrain->setLocalScaling(btVector3(g.columnScale, g.heightScale, g.rowScale));
                // Half the extent on each axis undoes Bullet's centring. For heights -10 to 30 at
                // scale 0.5 the centre is at y = 5; Bullet puts the top sample at (30 - 10) x 0.5
                // = 10 above it, giving 15, which is 30 x 0.5.
                btVector3 centre(g.rowScale * (field.getNbRows() - 1) * 0.5f, g.heightScale * (field.lowest() + field.highest()) * 0.5f,
                                 g.columnScale * (field.getNbColumns() - 1) * 0.5f);
                addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), centre), m_Terrain);
            }
            ~LayerHeightFieldShape() override
            {
                // A compound does not own its children, so the terrain is deleted here, and before
                // the drop, which may free the samples it points to.
                delete m_Terrain;
                m_Field.drop();
            }

        private:
            HeightFieldImpl& m_Field;
            btHeightfieldTerrainShape* m_Terrain;
        };

        bool meshScaleUsable(const MeshScale& s, bool allowNegative)
        {
            // Zero would flatten the mesh and is refused either way. Negative values, which mirror
            // it, pass only where the caller allows them.
            auto ok = [&](float v) { return finite(v) && (allowNegative ? v != 0.0f : v > 0.0f); };
            const Quat& q = s.rotation;
            // Bullet scales along the shape's own axes only.
            bool identity = finite(q) && std::fabs(std::fabs(q.w) - 1.0f) < 1e-5f;
            return ok(s.scale.x) && ok(s.scale.y) && ok(s.scale.z) && identity;
        }
    }

    // Tells whether createMeshBulletShape can build the geometry; kinds other than the three
    // handled here give false.
    bool meshGeometryValid(const Geometry& geometry)
    {
        switch (geometry.getType())
        {
            case GeometryType::TriangleMesh:
            {
                const auto& g = static_cast<const TriangleMeshGeometry&>(geometry);
                // Triangle meshes may be mirrored by a negative scale, convex meshes below may
                // not.
                return g.triangleMesh && meshScaleUsable(g.scale, true);
            }
            case GeometryType::ConvexMesh:
            {
                const auto& g = static_cast<const ConvexMeshGeometry&>(geometry);
                return g.convexMesh && meshScaleUsable(g.scale, false);
            }
            case GeometryType::HeightField:
            {
                const auto& g = static_cast<const HeightFieldGeometry&>(geometry);
                // The height scale may be negative, which turns the field upside down, but rows
                // and columns must run in the positive direction.
                return g.heightField && finite(g.heightScale) && g.heightScale != 0.0f && finite(g.rowScale) && g.rowScale > 0.0f &&
                       finite(g.columnScale) && g.columnScale > 0.0f;
            }
            default: return false;
        }
    }

    // Expects geometry that meshGeometryValid accepts: the mesh pointers are dereferenced
    // unchecked and the scale's rotation is not passed on. The casts hold for meshes made by the
    // SdkImpl create functions. The caller owns the new shape; other geometry types give null.
    btCollisionShape* createMeshBulletShape(const Geometry& geometry)
    {
        switch (geometry.getType())
        {
            case GeometryType::TriangleMesh:
            {
                const auto& g = static_cast<const TriangleMeshGeometry&>(geometry);
                return new LayerScaledMeshShape(*static_cast<TriangleMeshImpl*>(g.triangleMesh), toBt(g.scale.scale));
            }
            case GeometryType::ConvexMesh:
            {
                const auto& g = static_cast<const ConvexMeshGeometry&>(geometry);
                return new LayerConvexMeshShape(*static_cast<ConvexMeshImpl*>(g.convexMesh), toBt(g.scale.scale));
            }
            case GeometryType::HeightField:
            {
                const auto& g = static_cast<const HeightFieldGeometry&>(geometry);
                return new LayerHeightFieldShape(*static_cast<HeightFieldImpl*>(g.heightField), g);
            }
            default: return nullptr;
        }
    }

    const btConvexPolyhedron* convexMeshFaces(const btCollisionShape& shape)
    {
        // The cast is unchecked, so the shape must be one that createMeshBulletShape made for a
        // convex mesh. The result points into the shape and lives no longer than it does.
        return static_cast<const LayerConvexMeshShape&>(shape).hullFaces();
    }

    // Maps Bullet's triangle number to the one in the caller's description. If cooking dropped
    // triangle 2 of 0..3, Bullet's triangle 2 is the caller's 3. Other shape types, negative
    // numbers and numbers past the end give kNoFace.
    uint32_t shapeFaceIndex(const ShapeImpl& shape, int triangle)
    {
        if (triangle < 0 || shape.getGeometryType() != GeometryType::TriangleMesh)
            return kNoFace;
        auto* mesh = static_cast<const TriangleMeshImpl*>(shape.getGeometry().triangleMesh().triangleMesh);
        return (uint32_t)triangle < mesh->getNbTriangles() ? mesh->getTrianglesRemap()[triangle] : kNoFace;
    }

    // Finds u and v such that the point is p0 + u x e1 + v x e2. Both stay 0 when there is no such
    // triangle or it has no area.
    void shapeTriangleUv(const ShapeImpl& shape, int triangle, const btVector3& localPoint, float& u, float& v)
    {
        u = v = 0.0f;
        if (triangle < 0 || shape.getGeometryType() != GeometryType::TriangleMesh)
            return;
        const TriangleMeshGeometry g = shape.getGeometry().triangleMesh();
        auto* mesh = static_cast<const TriangleMeshImpl*>(g.triangleMesh);
        if ((uint32_t)triangle >= mesh->getNbTriangles())
            return;
        const uint32_t* t = mesh->getTriangles() + 3 * triangle;
        btVector3 scale = toBt(g.scale.scale);
        // The stored vertices are unscaled while localPoint lies on the scaled shape, so the
        // corners are scaled before comparing.
        btVector3 p0 = toBt(mesh->getVertices()[t[0]]) * scale, p1 = toBt(mesh->getVertices()[t[1]]) * scale,
                  p2 = toBt(mesh->getVertices()[t[2]]) * scale;
        btVector3 e1 = p1 - p0, e2 = p2 - p0, d = localPoint - p0;
        // Least squares through dot products, so any offset of the point from the triangle's plane
        // drops out. For corners (0,0,0), (2,0,0), (0,4,0) and point (1,1,0): d11 = 4, d12 = 0,
        // d22 = 16, d1 = 2, d2 = 4, det = 64, giving u = 0.5 and v = 0.25.
        btScalar d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2), d1 = d.dot(e1), d2 = d.dot(e2);
        btScalar det = d11 * d22 - d12 * d12;
        // Zero when the corners lie on one line, which cooking does not filter out. Written as a
        // negation so that a NaN also returns here.
        if (!(std::fabs(det) > 0))
            return;
        u = (d22 * d1 - d12 * d2) / det;
        v = (d11 * d2 - d12 * d1) / det;
        // Flipped when cooked: the caller's triangle has its last two corners the other way.
        if (mesh->flipped())
            std::swap(u, v);
    }

    TriangleMesh* SdkImpl::createTriangleMesh(const void* cooked, size_t size)
    {
        CookedContents contents;
        // A stream without triangles is well formed to readCooked, but the mesh constructor needs
        // a first element. Failure gives null with no error reported from here.
        if (!readCooked(cooked, size, kCookedTriangles, contents) || contents.remap.size() == 0)
            return nullptr;
        return new TriangleMeshImpl(contents);
    }

    ConvexMesh* SdkImpl::createConvexMesh(const void* cooked, size_t size)
    {
        CookedContents contents;
        if (!readCooked(cooked, size, kCookedConvex, contents))
            return nullptr;
        return new ConvexMeshImpl(contents);
    }

    HeightField* SdkImpl::createHeightField(const void* description)
    {
        auto* desc = (const HeightFieldDesc*)description;
        // At least 2 by 2 samples are needed to form one cell. The upper limit keeps rows x
        // columns at 4096 x 4096 = 16,777,216 or less, which fits the int sizes used for the
        // sample array.
        if (!desc || !desc->samples || desc->rows < 2 || desc->columns < 2 || desc->rows > kMaxHeightFieldSide ||
            desc->columns > kMaxHeightFieldSide)
        {
            report(kErrorInvalidParameter, "createHeightField: the description needs samples and 2..4096 rows and columns", __FILE__, __LINE__);
            return nullptr;
        }
        return new HeightFieldImpl(*desc);
    }
}

namespace physicssdk
{
    using namespace detail;

    bool cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream)
    {
        btAlignedObjectArray<Vec3> points;
        if (!readCookedPoints(desc.points, desc.pointCount, desc.pointStride, points, "cookTriangleMesh"))
            return false;
        bool small = (desc.flags & kMeshIndices16) != 0;
        // Three indices take 6 bytes as 16-bit values and 12 as 32-bit ones, and the stride must
        // cover them.
        if (!desc.triangles || desc.triangleCount == 0 || desc.triangleCount > kMaxCookedElements ||
            desc.triangleStride < (small ? 6u : 12u))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "cookTriangleMesh: triangles are missing, too many or their stride is too small");
            return false;
        }
        btAlignedObjectArray<Vec3> welded;
        btAlignedObjectArray<uint32_t> weld;
        weldCookedPoints(points, welded, weld);
        btAlignedObjectArray<uint32_t> triangles, remap;
        bool flip = (desc.flags & kMeshFlipNormals) != 0;
        for (uint32_t t = 0; t < desc.triangleCount; ++t)
        {
            const char* at = (const char*)desc.triangles + (size_t)t * desc.triangleStride;
            uint32_t index[3];
            for (int k = 0; k < 3; ++k)
            {
                if (small)
                {
                    uint16_t i16;
                    std::memcpy(&i16, at + 2 * k, 2);
                    index[k] = i16;
                }
                else
                    std::memcpy(&index[k], at + 4 * k, 4);
                // Tested before the weld lookup, which has one entry per original point. Errors up
                // to this stage return before anything has been written to the stream.
                if (index[k] >= desc.pointCount)
                {
                    PHYSICSSDK_REPORT(kErrorInvalidParameter, "cookTriangleMesh: triangle %u uses point %u of %u", t, index[k], desc.pointCount);
                    return false;
                }
                index[k] = weld[(int)index[k]];
            }
            // Tested after welding, so a triangle whose corners had different indices but equal
            // positions is dropped as well.
            if (index[0] == index[1] || index[1] == index[2] || index[0] == index[2])
                continue;
            if (flip)
                std::swap(index[1], index[2]);
            for (uint32_t i : index)
                triangles.push_back(i);
            // Pushed only for kept triangles, so remap stays in step with `triangles`, one entry
            // for every three indices.
            remap.push_back(t);
        }
        if (remap.size() == 0)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "cookTriangleMesh: every triangle is degenerate");
            return false;
        }
        CookedWriter out(stream);
        // Only the flip flag is recorded. The 16-bit flag describes the input, and cooked indices
        // are always 32-bit. All welded points are written, including those that no kept triangle
        // uses.
        writeCookedHeader(out, kCookedTriangles, flip ? kMeshFlipNormals : 0u, (uint32_t)welded.size(), (uint32_t)remap.size());
        for (int i = 0; i < welded.size(); ++i)
        {
            out.f32(welded[i].x);
            out.f32(welded[i].y);
            out.f32(welded[i].z);
        }
        out.bytes(&triangles[0], (size_t)triangles.size() * 4);
        out.bytes(&remap[0], (size_t)remap.size() * 4);
        if (!out.ok())
        {
            PHYSICSSDK_REPORT(kErrorInvalidOperation, "cookTriangleMesh: the stream took fewer bytes than written");
            return false;
        }
        // Filled only after the whole stream was taken, so a failed call leaves the caller's array
        // untouched.
        if (desc.weldRemap)
            for (int i = 0; i < weld.size(); ++i)
                desc.weldRemap[i] = weld[i];
        return true;
    }

    bool cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream)
    {
        btAlignedObjectArray<Vec3> points;
        if (!readCookedPoints(desc.points, desc.pointCount, desc.pointStride, points, "cookConvexMesh"))
            return false;
        // Clamped to 4..256: a limit of 0 becomes 4 and 1000 becomes 256.
        uint32_t limit = std::min(std::max(desc.vertexLimit, 4u), kMaxConvexVertices);
        btConvexHullComputer hull;
        hull.compute(&points[0].x, (int)sizeof(Vec3), points.size(), 0, 0);
        if (hull.vertices.size() > (int)limit)
        {
            // Keep the hull vertices farthest from those kept so far, then hull them again.
            btAlignedObjectArray<Vec3> kept;
            btAlignedObjectArray<btScalar> gap;
            // Squared distance from each hull vertex to the nearest one kept. It starts huge so
            // that the first kept vertex sets every entry.
            gap.resize(hull.vertices.size(), BT_LARGE_FLOAT);
            int next = 0;
            while (kept.size() < (int)limit)
            {
                kept.push_back(fromBt(hull.vertices[next]));
                int best = 0;
                for (int i = 0; i < hull.vertices.size(); ++i)
                {
                    // For vertices at 0, 10 and 4 on a line, keeping 0 gives gaps 0, 100, 16, so
                    // 10 is next; then the gaps are 0, 0, 16 and 4 follows. Kept vertices have gap
                    // 0 and lose to any that still stand apart.
                    gap[i] = std::min(gap[i], hull.vertices[i].distance2(hull.vertices[next]));
                    if (gap[i] > gap[best])
                        best = i;
                }
                next = best;
            }
            // Overwrites hull.vertices, which is why the kept points were copied out. Built from a
            // subset, the new hull lies within the full one, so the limit can shave off a little
            // volume.
            hull.compute(&kept[0].x, (int)sizeof(Vec3), kept.size(), 0, 0);
        }
        // A tetrahedron, with 4 vertices and 4 faces, is the smallest solid. A flat outline can
        // have 4 or more vertices, so the faces are counted too.
        if (hull.vertices.size() < 4 || hull.faces.size() < 4)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "cookConvexMesh: the points span no volume");
            return false;
        }
        CookedWriter out(stream);
        writeCookedHeader(out, kCookedConvex, 0, (uint32_t)hull.vertices.size(), 0);
        for (int i = 0; i < hull.vertices.size(); ++i)
        {
            out.f32(hull.vertices[i].x());
            out.f32(hull.vertices[i].y());
            out.f32(hull.vertices[i].z());
        }
        if (!out.ok())
        {
            PHYSICSSDK_REPORT(kErrorInvalidOperation, "cookConvexMesh: the stream took fewer bytes than written");
            return false;
        }
        return true;
    }
}
