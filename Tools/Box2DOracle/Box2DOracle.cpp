// Writes seeded cases of the Debian Box2D 2.4.1 library as a table that the
// solver's suites compare against. This tool links that library only: it
// shares our solver's symbol names, so the two never meet in one program.
//
// One case per line, tab-separated: a kind, the inputs, then the outputs.
// Shapes are written as: type (0 circle: radius x y; 1 edge: x1 y1 x2 y2;
// 2 polygon: count and the points given to Set). Transforms as x y angle.
#include <box2d/b2_distance.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// A xorshift generator with four words of state. The same seed gives the same sequence, and every
// case draws from that one sequence, so an added, removed or reordered draw changes all the cases
// after it.
struct OracleRandom
{
    uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;

    // The seed alters x only. The other words stay non-zero, so the state cannot start as all
    // zeros, from which the generator would return nothing but 0.
    explicit OracleRandom(uint32_t seed) { x ^= seed; }

    uint32_t Next()
    {
        uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // Uses the low 24 bits, which a float holds exactly, and can return both ends: for -1 to 1,
    // bits of 0 give -1 and bits of 16777215 give 1.
    float Range(float lo, float hi) { return lo + (hi - lo) * (float)(Next() & 0xFFFFFF) / (float)0xFFFFFF; }
    // Both ends are included, and hi must not be below lo. For 3 to 8, a draw of 10 gives 10 % 6 =
    // 4 and so 7.
    int Int(int lo, int hi) { return lo + (int)(Next() % (uint32_t)(hi - lo + 1)); }
};

// Holds one shape of each kind, of which type selects the one in use; the others keep their
// defaults.
struct OracleShape
{
    int type = 0;
    b2CircleShape circle;
    b2EdgeShape edge;
    b2PolygonShape polygon;
    // The points as handed to Set, kept because the polygon stores the hull, which can have fewer
    // points in another order. The table needs the input, not the hull.
    b2Vec2 points[b2_maxPolygonVertices];
    int count = 0;

    // The pointer leads into this object, so it is valid only as long as the object lives.
    const b2Shape* Get() const
    {
        if (type == 0)
            return &circle;
        if (type == 1)
            return &edge;
        return &polygon;
    }
};

class OracleLine
{
public:
    explicit OracleLine(const char* kind) : m_text(kind) {}
    void Float(float v)
    {
        char buf[32];
        // Nine significant digits are enough to read back the same float.
        snprintf(buf, sizeof(buf), "\t%.9g", (double)v);
        m_text += buf;
    }
    // Wide enough for an unsigned 32-bit contact key to be written without turning negative.
    void Int(long long v)
    {
        char buf[32];
        snprintf(buf, sizeof(buf), "\t%lld", v);
        m_text += buf;
    }
    void Vec(const b2Vec2& v) { Float(v.x); Float(v.y); }
    // The angle comes separately because b2Transform keeps only its sine and cosine.
    void Transform(const b2Transform& xf, float angle) { Vec(xf.p); Float(angle); }
    // The type goes first since it decides how many fields follow: three for a circle, four for an
    // edge, and for a polygon the count and two per point.
    void Shape(const OracleShape& s)
    {
        Int(s.type);
        if (s.type == 0)
        {
            Float(s.circle.m_radius);
            Vec(s.circle.m_p);
        }
        else if (s.type == 1)
        {
            Vec(s.edge.m_vertex1);
            Vec(s.edge.m_vertex2);
        }
        else
        {
            Int(s.count);
            for (int i = 0; i < s.count; ++i)
                Vec(s.points[i]);
        }
    }
    void Write(FILE* f) { fprintf(f, "%s\n", m_text.c_str()); }

private:
    std::string m_text;
};

OracleShape MakeCircle(OracleRandom& rnd)
{
    OracleShape s;
    s.type = 0;
    s.circle.m_radius = rnd.Range(0.1f, 1.5f);
    s.circle.m_p.Set(rnd.Range(-0.5f, 0.5f), rnd.Range(-0.5f, 0.5f));
    return s;
}

OracleShape MakeEdge(OracleRandom& rnd)
{
    OracleShape s;
    s.type = 1;
    // The first end has x at or below 0 and the second at or above 0, so the edge runs from left
    // to right.
    s.edge.SetTwoSided(b2Vec2(rnd.Range(-2.0f, 0.0f), rnd.Range(-1.0f, 1.0f)),
                       b2Vec2(rnd.Range(0.0f, 2.0f), rnd.Range(-1.0f, 1.0f)));
    return s;
}

// Points around a circle, so that the hull keeps most of them.
OracleShape MakePolygon(OracleRandom& rnd)
{
    OracleShape s;
    s.type = 2;
    s.count = rnd.Int(3, b2_maxPolygonVertices);
    float radius = rnd.Range(0.3f, 1.5f);
    float start = rnd.Range(0.0f, 6.2831853f);
    for (int i = 0; i < s.count; ++i)
    {
        // Each point moves at most 0.3 of a step, so neighbours stay at least 0.4 of a step apart
        // in angle before the offset below. With 4 points the step is 90 degrees and the smallest
        // gap 36.
        float a = start + 6.2831853f * ((float)i + rnd.Range(-0.3f, 0.3f)) / (float)s.count;
        float r = radius * rnd.Range(0.7f, 1.0f);
        s.points[i].Set(r * cosf(a) + rnd.Range(-0.2f, 0.2f), r * sinf(a) + rnd.Range(-0.2f, 0.2f));
    }
    s.polygon.Set(s.points, s.count);
    return s;
}

// Picks a circle or a polygon, never an edge. Only the chosen maker runs, so the number of draws
// varies: three for a circle, but 3 + 4n for a polygon of n points.
OracleShape MakeSolid(OracleRandom& rnd)
{
    return rnd.Int(0, 1) == 0 ? MakeCircle(rnd) : MakePolygon(rnd);
}

b2Transform MakeTransform(OracleRandom& rnd, float spread, float* angle)
{
    *angle = rnd.Range(-3.0f, 3.0f);
    b2Transform xf;
    xf.Set(b2Vec2(rnd.Range(-spread, spread), rnd.Range(-spread, spread)), *angle);
    return xf;
}

void WriteManifold(OracleLine& line, const b2Manifold& m, const b2Transform& xfA, float rA, const b2Transform& xfB,
                   float rB)
{
    line.Int(m.pointCount);
    // Without contact points the other manifold fields need not have been set, so the row ends
    // with the count. Otherwise the manifold takes 8 + 6n fields: 14 for one point, 20 for two.
    if (m.pointCount == 0)
        return;
    line.Int((int)m.type);
    line.Vec(m.localNormal);
    line.Vec(m.localPoint);
    for (int i = 0; i < m.pointCount; ++i)
    {
        line.Vec(m.points[i].localPoint);
        line.Int(m.points[i].id.key);
    }
    b2WorldManifold wm;
    // World points and separations depend on the radii, so these must be the radii of the shapes
    // that were collided, in the same order.
    wm.Initialize(&m, xfA, rA, xfB, rB);
    line.Vec(wm.normal);
    for (int i = 0; i < m.pointCount; ++i)
    {
        line.Vec(wm.points[i]);
        line.Float(wm.separations[i]);
    }
}

void WriteMass(FILE* f, OracleRandom& rnd, int cases)
{
    for (int i = 0; i < cases; ++i)
    {
        OracleShape s = (i & 1) ? MakePolygon(rnd) : MakeCircle(rnd);
        float density = rnd.Range(0.1f, 5.0f);
        b2MassData md;
        s.Get()->ComputeMass(&md, density);
        OracleLine line("mass");
        line.Shape(s);
        line.Float(density);
        line.Float(md.mass);
        line.Vec(md.center);
        line.Float(md.I);
        // The number of vertices the hull kept, which can be lower than the count written with the
        // shape. A circle writes 1 to keep the columns equal.
        line.Int(s.type == 2 ? s.polygon.m_count : 1);
        line.Write(f);
    }
}

void WriteTestPoint(FILE* f, OracleRandom& rnd, int cases)
{
    for (int i = 0; i < cases; ++i)
    {
        OracleShape s = MakeSolid(rnd);
        float angle;
        b2Transform xf = MakeTransform(rnd, 1.0f, &angle);
        b2Vec2 p(rnd.Range(-2.5f, 2.5f), rnd.Range(-2.5f, 2.5f));
        OracleLine line("testpoint");
        line.Shape(s);
        line.Transform(xf, angle);
        line.Vec(p);
        line.Int(s.Get()->TestPoint(xf, p) ? 1 : 0);
        line.Write(f);
    }
}

void WriteRayCast(FILE* f, OracleRandom& rnd, int cases)
{
    for (int i = 0; i < cases; ++i)
    {
        int kind = i % 3;
        OracleShape s = kind == 0 ? MakeCircle(rnd) : kind == 1 ? MakeEdge(rnd) : MakePolygon(rnd);
        float angle;
        b2Transform xf = MakeTransform(rnd, 0.5f, &angle);
        b2RayCastInput input;
        input.p1.Set(rnd.Range(-4.0f, 4.0f), rnd.Range(-4.0f, 4.0f));
        input.p2.Set(rnd.Range(-1.0f, 1.0f), rnd.Range(-1.0f, 1.0f));
        // Carries the ray on past a target near the origin, so that many rays cross the shape.
        // From (-4,0) through (0,0) with a factor of 1 it ends at (4,0), and a maxFraction of 0.3
        // then stops it at x = -1.6.
        input.p2 = input.p2 + rnd.Range(1.0f, 2.0f) * (input.p2 - input.p1);
        input.maxFraction = rnd.Range(0.3f, 1.0f);
        b2RayCastOutput output;
        bool hit = s.Get()->RayCast(&output, input, xf, 0);
        OracleLine line("raycast");
        line.Shape(s);
        line.Transform(xf, angle);
        line.Vec(input.p1);
        line.Vec(input.p2);
        line.Float(input.maxFraction);
        line.Int(hit ? 1 : 0);
        // The output is filled in only on a hit, so a row for a miss ends with the 0.
        if (hit)
        {
            line.Float(output.fraction);
            line.Vec(output.normal);
        }
        line.Write(f);
    }
}

void WriteDistance(FILE* f, OracleRandom& rnd, int cases)
{
    for (int i = 0; i < cases; ++i)
    {
        OracleShape a = MakeSolid(rnd);
        OracleShape b = MakeSolid(rnd);
        float angleA, angleB;
        b2Transform xfA = MakeTransform(rnd, 3.0f, &angleA);
        b2Transform xfB = MakeTransform(rnd, 3.0f, &angleB);
        b2DistanceInput input;
        // The proxy points at the shape's own vertices instead of copying them, so both shapes
        // have to outlive the query.
        input.proxyA.Set(a.Get(), 0);
        input.proxyB.Set(b.Get(), 0);
        input.transformA = xfA;
        input.transformB = xfB;
        // Odd cases measure between the surfaces, even ones between the cores, which for a circle
        // is its centre.
        input.useRadii = (i & 1) != 0;
        b2SimplexCache cache;
        // The cache is read as well as written. A count of 0 makes the query start afresh rather
        // than from uninitialised entries.
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        OracleLine line("distance");
        line.Shape(a);
        line.Transform(xfA, angleA);
        line.Shape(b);
        line.Transform(xfB, angleB);
        line.Int(input.useRadii ? 1 : 0);
        line.Float(output.distance);
        line.Vec(output.pointA);
        line.Vec(output.pointB);
        line.Int(output.iterations);
        line.Write(f);
    }
}

void WriteTimeOfImpact(FILE* f, OracleRandom& rnd, int cases)
{
    for (int i = 0; i < cases; ++i)
    {
        OracleShape a = MakeSolid(rnd);
        OracleShape b = MakeSolid(rnd);
        b2TOIInput input;
        input.proxyA.Set(a.Get(), 0);
        input.proxyB.Set(b.Get(), 0);
        b2Sweep sweeps[2];
        for (int k = 0; k < 2; ++k)
        {
            b2Sweep& sw = sweeps[k];
            // A starts on the left and B on the right, 4 to 8 apart in x. Each end position ranges
            // from 1 short of the middle to 3 beyond it, so some pairs meet and others do not.
            float side = k == 0 ? -1.0f : 1.0f;
            sw.localCenter.Set(rnd.Range(-0.2f, 0.2f), rnd.Range(-0.2f, 0.2f));
            sw.c0.Set(side * rnd.Range(2.0f, 4.0f), rnd.Range(-1.5f, 1.5f));
            sw.c.Set(-side * rnd.Range(-1.0f, 3.0f), rnd.Range(-1.5f, 1.5f));
            sw.a0 = rnd.Range(-3.0f, 3.0f);
            sw.a = sw.a0 + rnd.Range(-1.5f, 1.5f);
            // The start pose c0 and a0 belongs to time 0, so the sweep covers the whole step.
            sw.alpha0 = 0.0f;
        }
        input.sweepA = sweeps[0];
        input.sweepB = sweeps[1];
        input.tMax = rnd.Range(0.5f, 1.0f);
        b2TOIOutput output;
        b2TimeOfImpact(&output, &input);
        OracleLine line("toi");
        line.Shape(a);
        line.Shape(b);
        for (int k = 0; k < 2; ++k)
        {
            line.Vec(sweeps[k].localCenter);
            line.Vec(sweeps[k].c0);
            line.Vec(sweeps[k].c);
            line.Float(sweeps[k].a0);
            line.Float(sweeps[k].a);
        }
        line.Float(input.tMax);
        line.Int((int)output.state);
        line.Float(output.t);
        line.Write(f);
    }
}

void WriteCollide(FILE* f, OracleRandom& rnd, int cases)
{
    for (int i = 0; i < cases; ++i)
    {
        int kind = i % 3;
        // The kinds take turns: two circles, a polygon with a circle, two polygons. In the mixed
        // case the polygon has to be A, as the collide function expects.
        OracleShape a = kind == 0 ? MakeCircle(rnd) : MakePolygon(rnd);
        OracleShape b = kind == 2 ? MakePolygon(rnd) : MakeCircle(rnd);
        float angleA, angleB;
        b2Transform xfA = MakeTransform(rnd, 1.0f, &angleA);
        b2Transform xfB = MakeTransform(rnd, 1.0f, &angleB);
        b2Manifold m;
        if (kind == 0)
            b2CollideCircles(&m, &a.circle, xfA, &b.circle, xfB);
        else if (kind == 1)
            b2CollidePolygonAndCircle(&m, &a.polygon, xfA, &b.circle, xfB);
        else
            b2CollidePolygons(&m, &a.polygon, xfA, &b.polygon, xfB);
        OracleLine line("collide");
        line.Shape(a);
        line.Transform(xfA, angleA);
        line.Shape(b);
        line.Transform(xfB, angleB);
        WriteManifold(line, m, xfA, a.Get()->m_radius, xfB, b.Get()->m_radius);
        line.Write(f);
    }
}
}

int main(int argc, char** argv)
{
    // Exits with 2 for wrong usage and with 1 when the table cannot be written.
    if (argc != 2)
    {
        fprintf(stderr, "usage: box2d-oracle <output.tsv>\n");
        return 2;
    }
    std::string path = argv[1];
    std::string temp = path + ".part";
    FILE* f = fopen(temp.c_str(), "w");
    if (!f)
    {
        fprintf(stderr, "box2d-oracle: cannot write %s\n", temp.c_str());
        return 1;
    }
    fprintf(f, "# box2d 2.4.1 oracle: kind, inputs, outputs\n");
    // One generator serves all the writers in turn, so changing a case count or the order of the
    // calls changes every table section after it.
    OracleRandom rnd(20241);
    WriteMass(f, rnd, 200);
    WriteTestPoint(f, rnd, 400);
    WriteRayCast(f, rnd, 600);
    WriteDistance(f, rnd, 400);
    WriteTimeOfImpact(f, rnd, 300);
    WriteCollide(f, rnd, 900);
    // Closing writes out the rows still buffered, so it must come before the rename. If it fails,
    // the rename is skipped and an earlier table stays as it was.
    bool ok = fclose(f) == 0;
    // Published whole, so a reader never sees half a table.
    if (!ok || rename(temp.c_str(), path.c_str()) != 0)
    {
        fprintf(stderr, "box2d-oracle: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
