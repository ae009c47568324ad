#include "Runtime/Math/Simd/SimdMath.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <limits>

using namespace math;

// Four CHECK_CLOSE, one per lane, reported at the caller's line.
#define CHECK_CLOSE_LANES(ex, ey, ez, ew, v, tolerance)      \
    do                                                       \
    {                                                        \
        const float4 lanes_ = (v);                           \
        CHECK_CLOSE(ex, (float)lanes_.x, tolerance);         \
        CHECK_CLOSE(ey, (float)lanes_.y, tolerance);         \
        CHECK_CLOSE(ez, (float)lanes_.z, tolerance);         \
        CHECK_CLOSE(ew, (float)lanes_.w, tolerance);         \
    } while (0)

SUITE(SimdTests)
{
const float epsilon = 1e-5f;
float infinity = std::numeric_limits<float>::infinity();

// i degrees, rounded to float once.
float Degrees(int i)
{
    return float(i) * 0.017453292f;
}

TEST(swizzle)
{
    float4 v(0.0f);
    v.x = 3.0f;
    CHECK_CLOSE_LANES(3, 0, 0, 0, v, epsilon);
    // The same lane of another vector: still only that lane changes.
    v.x = float4(1, 7, 7, 7).x;
    CHECK_CLOSE_LANES(1, 0, 0, 0, v, epsilon);
    v.y = 2.0f;
    CHECK_CLOSE_LANES(1, 2, 0, 0, v, epsilon);
    v.z = float1(3.0f);
    CHECK_CLOSE_LANES(1, 2, 3, 0, v, epsilon);
    v.w = v.x + v.z;
    CHECK_CLOSE_LANES(1, 2, 3, 4, v, epsilon);
    // Copies one lane, not the register behind it.
    v.z = v.y;
    CHECK_CLOSE_LANES(1, 2, 2, 4, v, epsilon);

    float1 w = v.w;
    CHECK_CLOSE(4, (float)w, epsilon);
    CHECK(all(float4(w) == float4(4.0f)));

    const float4 s(1, 2, 3, 4);
    float4 a = s.xyzw;
    CHECK(all(a == float4(1,2,3,4) ));
    float4 g = s.yzwx;
    CHECK(all(g == float4(2,3,4,1) ));
    a = s.zwxy;
    CHECK(all(a == float4(3,4,1,2) ));
    a = s.wxyz;
    CHECK(all(a == float4(4,1,2,3) ));
    a = s.wzyx;
    CHECK(all(a == float4(4,3,2,1) ));
    a = s.yzxw;
    CHECK(all(a == float4(2,3,1,4) ));
    a = s.ywzx;
    CHECK(all(a == float4(2,4,3,1) ));
    a = s.zxyw;
    CHECK(all(a == float4(3,1,2,4) ));
    a = s.xwyz;
    CHECK(all(a == float4(1,4,2,3) ));
    a = s.wzxy;
    CHECK(all(a == float4(4,3,1,2) ));
    a = s.xzyw;
    CHECK(all(a == float4(1,3,2,4) ));
    a = s.yxzw;
    CHECK(all(a == float4(2,1,3,4) ));
    a = s.zyxw;
    CHECK(all(a == float4(3,2,1,4) ));
    a = s.xyxy;
    CHECK(all(a == float4(1,2,1,2) ));
    a = s.yyww;
    CHECK(all(a == float4(2,2,4,4) ));
    a = s.zxzx;
    CHECK(all(a == float4(3,1,3,1) ));
    a = s.zzww;
    CHECK(all(a == float4(3,3,4,4) ));
    a = s.yzxy;
    CHECK(all(a == float4(2,3,1,2) ));
    a = s.wwwx;
    CHECK(all(a == float4(4,4,4,1) ));
    a = s.yxxw;
    CHECK(all(a == float4(2,1,1,4) ));
    a = s.zzyw;
    CHECK(all(a == float4(3,3,2,4) ));

    // Shorter swizzles give the narrower types.
    CHECK(all(s.wx == float2(4, 1)));
    CHECK(all(s.zyx == float3(3, 2, 1)));
}

TEST(float1_operator)
{
    float1 a(3.0f);
    CHECK_CLOSE(3, (float)a, epsilon);
    float1 b = 2.0f;
    CHECK_CLOSE(2, (float)b, epsilon);
    float1 c(10.0f);
    CHECK_CLOSE(10, (float)c, epsilon);
    float1 d = b;
    CHECK_CLOSE(2, (float)d, epsilon);
    d = b + b;
    CHECK_CLOSE(4, (float)d, epsilon);
    d = a + 7.0f;
    CHECK_CLOSE(10, (float)d, epsilon);
    d = c - 7.0f;
    CHECK_CLOSE(3, (float)d, epsilon);
    d = c - a;
    CHECK_CLOSE(7, (float)d, epsilon);
    d = -a;
    CHECK_CLOSE(-3, (float)d, epsilon);
    d = a * -b;
    CHECK_CLOSE(-6, (float)d, epsilon);
    d = -b;
    CHECK_CLOSE(-2, (float)d, epsilon);
    d = b - 4.0f;
    CHECK_CLOSE(-2, (float)d, epsilon);
    d = b - a;
    CHECK_CLOSE(-1, (float)d, epsilon);
    d = a - a;
    CHECK_CLOSE(0, (float)d, epsilon);
    d = 0.0f * c;
    CHECK_CLOSE(0, (float)d, epsilon);
    d += 7.0f;
    CHECK_CLOSE(7, (float)d, epsilon);
    d -= float1(6.0f);
    CHECK_CLOSE(1, (float)d, epsilon);
    d *= 12.0f;
    CHECK_CLOSE(12, (float)d, epsilon);
    d /= 9.0f;
    CHECK_CLOSE(1.3333334f, (float)d, epsilon);

    enum Comparison { kLess, kLessEqual, kGreater, kGreaterEqual, kEqual, kNotEqual };
    struct Case
    {
        float a, b;
        Comparison comparison;
        int expected;
    };
    const Case cases[] = {
        {4, 3, kLess, 0}, {4, 4, kLess, 0}, {4, 5, kLess, 1},
        {4, 3, kLessEqual, 0}, {4, 4, kLessEqual, 1}, {4, 5, kLessEqual, 1},
        {4, 3, kGreater, 1}, {4, 4, kGreater, 0}, {4, 5, kGreater, 0},
        {4, 3, kGreaterEqual, 1}, {4, 4, kGreaterEqual, 1}, {4, 5, kGreaterEqual, 0},
        {5, 10, kEqual, 0}, {10, 10, kEqual, 1}, {5, 10, kNotEqual, 1}, {10, 10, kNotEqual, 0},
    };
    for (const Case& t : cases)
    {
        float1 x(t.a), y(t.b);
        int ivalue = 0;
        switch (t.comparison)
        {
            case kLess: ivalue = x < y; break;
            case kLessEqual: ivalue = x <= y; break;
            case kGreater: ivalue = x > y; break;
            case kGreaterEqual: ivalue = x >= y; break;
            case kEqual: ivalue = x == y; break;
            case kNotEqual: ivalue = x != y; break;
        }
        // A failure names the value the comparison should have read.
        if (t.expected == 1)
            CHECK(ivalue == 1);
        else
            CHECK(ivalue == 0);
    }
}

TEST(float4_operator)
{
    float4 five(5.0f);
    CHECK_CLOSE_LANES(5, 5, 5, 5, five, epsilon);
    float4 b(2, 3, 4, 8);
    CHECK_CLOSE_LANES(2, 3, 4, 8, b, epsilon);
    float4 c = b + float4(1, 1, 1, -2);
    CHECK_CLOSE_LANES(3, 4, 5, 6, c, epsilon);
    float4 d = b + 3.0f;
    CHECK_CLOSE_LANES(5, 6, 7, 11, d, epsilon);
    float4 e = c - float1(2.0f);
    CHECK_CLOSE_LANES(1, 2, 3, 4, e, epsilon);
    CHECK_CLOSE_LANES(11, 12, 13, 14, e + float4(10.0f), epsilon);

    float4 a(1, 2, 3, 4);
    a.x = 0.0f;
    CHECK(all(a == float4(0.f,2.f,3.f,4.f)));
    a.y = 12.0f;
    CHECK(all(a == float4(0.f,12.f,3.f,4.f)));

    a = float4(1, 2, 3, 4);
    b = float4(4, 3, 2, 1);
    c = a + b;
    CHECK(all(c == float4(5.f,5.f,5.f,5.f)));
    c = a * b;
    CHECK(all(c == float4(4.f,6.f,6.f,4.f)));
    c = a / b;
    CHECK(all(c == float4(1.f/4.f,2.f/3.f,3.f/2.f,4.f/1.f)));
    c = a + 1.0f;
    CHECK(all(c == float4(2.f,3.f,4.f,5.f)));
    a += 1.0f;
    CHECK(all(a == float4(2.f,3.f,4.f,5.f)));
    c = +a;
    CHECK(all(c == float4(2.f,3.f,4.f,5.f)));
    a = 1.0f + a;
    CHECK(all(a == float4(3.f,4.f,5.f,6.f)));
    c = b + a - 1.0f;
    CHECK(all(c == float4(6.f,6.f,6.f,6.f)));
    c = b - 1.0f;
    CHECK(all(c == float4(3.f,2.f,1.f,0.f)));
    c = b + 4.0f;
    CHECK(all(c == float4(8.f,7.f,6.f,5.f)));
    c *= b;
    CHECK(all(c == float4(32.f,21.f,12.f,5.f)));
    c /= b;
    CHECK(all(c == float4(8.f,7.f,6.f,5.f)));
    c = -c;
    CHECK(all(c == float4(-8.f,-7.f,-6.f,-5.f)));
    c -= 0.5f;
    CHECK(all(c == float4(-8.5f,-7.5f,-6.5f,-5.5f)));
    c *= 2.0f;
    CHECK(all(c == float4(-17.f,-15.f,-13.f,-11.f)));

    CHECK_CLOSE_LANES(-5.6666665f, -5, -4.3333335f, -3.6666667f, c / 3.0f, epsilon);
}

TEST(vec1_operator)
{
    float4 t(1, 6, 7, 8);
    t.x = -5.0f;
    CHECK(all(t == float4(-5.f, 6.f, 7.f, 8.f)));
    t.y += 4.0f;
    CHECK(all(t == float4(-5.f, 10.f, 7.f, 8.f)));
    t.z -= -2.0f;
    CHECK(all(t == float4(-5.f, 10.f, 9.f, 8.f)));
    t.w -= float1(12.0f);
    CHECK(all(t == float4(-5.f, 10.f, 9.f, -4.f)));
    t.x *= 4.0f;
    CHECK(all(t == float4(-20.f, 10.f, 9.f, -4.f)));

    t.y /= -3.0f;
    CHECK_CLOSE_LANES(-20, -3.3333333f, 9, -4, t, epsilon);
    t.w = t.w / 2.0f;
    CHECK_CLOSE_LANES(-20, -3.3333333f, 9, -2, t, epsilon);
    t.z = -t.x / float1(2.0f);
    CHECK_CLOSE_LANES(-20, -3.3333333f, 10, -2, t, epsilon);
}

TEST(compare)
{
    float4 a(1, 2, 3, 4), b(-1, -2, 6, 4);
    int4 c4 = a < b;
    CHECK(all(c4 == int4(0, 0, -1, 0)));
    c4 = a > b;
    CHECK(all(c4 == int4(-1, -1, 0, 0)));
    c4 = a == b;
    CHECK(all(c4 == int4(0, 0, 0, -1)));
    c4 = a != b;
    CHECK(all(c4 == int4(-1, -1, -1, 0)));

    float1 one(1.0f), minusOne(-1.0f);
    CHECK_EQUAL(0, int1(one < minusOne));
    CHECK_EQUAL(1, int1(minusOne < one));
    CHECK_EQUAL(0, int1(minusOne == one));
    CHECK_EQUAL(1, int1(one != minusOne));

    // w differs but is not compared.
    float3 a3 = float3(float4(1, 2, 3, 7)), b3(-1, -2, 6);
    int3 c3 = a3 < b3;
    CHECK(all(c3 == int3(0, 0, -1)));
    c3 = a3 > b3;
    CHECK(all(c3 == int3(-1, -1, 0)));
    c3 = a3 == b3;
    CHECK(all(c3 == int3(0, 0, 0)));
    c3 = a3 != b3;
    CHECK(all(c3 == int3(-1, -1, -1)));
}

TEST(vec2_operator)
{
    float2 c(1, 2);
    CHECK(all(c == float2(1.0f,2.0f)));
    CHECK(!all(c == float2(0.0f,2.0f)));
    CHECK(any(c == float2(0.0f,2.0f)));
    CHECK(!any(c == float2(0.0f,0.0f)));
}

// Largest distance from the C library over two turns each way, finely sampled.
template<typename Estimate, typename Exact>
float MaxError(Estimate estimate, Exact exact)
{
    float largest = 0.0f;
    for (int i = -40000; i <= 40000; ++i)
    {
        float x = i * 0.000314159f;
        largest = std::fmax(largest, std::fabs((float)estimate(float1(x)) - exact(x)));
    }
    return largest;
}

TEST(sin)
{
    for (int i = -90; i < 90; ++i)
    {
        float x = Degrees(i);
        CHECK_CLOSE(sinf(x), (float)math::sin(float1(x)), 0.001f);
    }
    CHECK(MaxError([](float1 x) { return math::sin(x); }, sinf) <= 3.9e-4f);
}

TEST(cos)
{
    for (int i = -90; i < 90; ++i)
    {
        float x = Degrees(i);
        CHECK_CLOSE(cosf(x), (float)math::cos(float1(x)), 0.001f);
    }
    CHECK(MaxError([](float1 x) { return math::cos(x); }, cosf) <= 3.9e-4f);
}

TEST(tan)
{
    for (int i = -89; i < 89; ++i)
    {
        float x = Degrees(i);
        CHECK_CLOSE(tanf(x), (float)math::tan(float1(x)), 0.01f);
    }
}

TEST(sincos)
{
    for (int i = -180; i < 180; ++i)
    {
        float x = Degrees(i);
        float1 s, c;
        math::sincos(float1(x), s, c);
        CHECK_CLOSE(sinf(x), (float)s, 0.001f);
        CHECK_CLOSE(cosf(x), (float)c, 0.001f);
    }
}

TEST(acos)
{
    for (float x = -1.0f; x <= 1.0f; x += 0.05f)
        CHECK_CLOSE(acosf(x), (float)math::acos(float1(x)), 0.001f);
}

TEST(asin)
{
    for (float x = -1.0f; x <= 1.0f; x += 0.05f)
        CHECK_CLOSE(asinf(x), (float)math::asin(float1(x)), 0.001f);
    // The polynomial's end point, not pi/2.
    CHECK_EQUAL(1.57046f, (float)math::asin(float1(1.0f)));
    CHECK_EQUAL(-1.57046f, (float)math::asin(float1(-1.0f)));
}

TEST(atan2)
{
    for (float y = -1.0f; y <= 1.0f; y += 0.05f)
        for (float x = -1.0f; x <= 1.0f; x += 0.05f)
            CHECK_CLOSE(atan2f(y, x), (float)math::atan2(float1(y), float1(x)), 0.01f);
}

TEST(AtanPrecise_StaysWithinFloatRoundingOverTheWholeLine)
{
    // Both sides of each reduction boundary, tiny and huge arguments, signed zeros and infinities.
    const float special[] = {0.0f, 1e-30f, 1e-4f, 0.41421350f, 0.41421360f, 1.0f, 2.4142130f, 2.4142140f, 1e6f, 1e30f,
                             std::numeric_limits<float>::infinity()};
    for (float magnitude : special)
        for (float x : {magnitude, -magnitude})
        {
            const float got = _mm_cvtss_f32(math::detail::AtanPrecise(_mm_set1_ps(x)));
            CHECK_CLOSE(std::atan(double(x)), double(got), 3e-7 * std::fabs(std::atan(double(x))) + 1e-37);
            CHECK_EQUAL(std::signbit(x), std::signbit(got));
        }
    for (float x = -40.0f; x <= 40.0f; x += 0.0137f)
    {
        const float got = _mm_cvtss_f32(math::detail::AtanPrecise(_mm_set1_ps(x)));
        CHECK_CLOSE(std::atan(double(x)), double(got), 3e-7 * std::fabs(std::atan(double(x))) + 1e-37);
    }
    CHECK(std::isnan(_mm_cvtss_f32(math::detail::AtanPrecise(_mm_set1_ps(std::numeric_limits<float>::quiet_NaN())))));
}

TEST(cond_WithFloat4_EdgeCasesWork)
{
    const float4 a4(1, -2, 3, -4), b4(-5, 6, -7, 8);
    float4 res4 = cond(int4(-1), a4, b4);
    CHECK(all(res4 == a4));
    res4 = cond(int4(0), a4, b4);
    CHECK(all(res4 == b4));
    res4 = cond(a4 > b4, a4, b4);
    CHECK(all(res4 == float4(1.F, 6.f, 3.f, 8.f)));
    res4 = cond(a4 < b4, a4, b4);
    CHECK(all(res4 == float4(-5.F, -2.f, -7.f, -4.f)));
    res4 = cond(true, a4, b4);
    CHECK(all(res4 == a4));
    res4 = cond(false, a4, b4);
    CHECK(all(res4 == b4));
    int lessThan = float1(0.0f) < float1(1.0f);
    res4 = cond(lessThan, a4, b4);
    CHECK(all(res4 == a4));
    lessThan = float1(1.0f) < float1(0.0f);
    res4 = cond(lessThan, a4, b4);
    CHECK(all(res4 == b4));
    // Only the top bit of each lane counts.
    res4 = cond(int4(int(0x80000000u), 0x7FFFFFFF, -2, 1), a4, b4);
    CHECK(all(res4 == float4(1.f, 6.f, 3.f, 8.f)));
}

TEST(cond_WithFloat3_EdgeCasesWork)
{
    const float3 a3(1, -2, 3), b3(-5, 6, -7);
    float3 res3 = cond(int3(-1), a3, b3);
    CHECK(all(res3 == a3));
    res3 = cond(int3(0), a3, b3);
    CHECK(all(res3 == b3));
    res3 = cond(a3 > b3, a3, b3);
    CHECK(all(res3 == float3(1.F, 6.f, 3.f)));
    res3 = cond(a3 < b3, a3, b3);
    CHECK(all(res3 == float3(-5.F, -2.f, -7.f)));
    res3 = cond(true, a3, b3);
    CHECK(all(res3 == a3));
    res3 = cond(false, a3, b3);
    CHECK(all(res3 == b3));
    int lessThan = float1(0.0f) < float1(1.0f);
    res3 = cond(lessThan, a3, b3);
    CHECK(all(res3 == a3));
    lessThan = float1(1.0f) < float1(0.0f);
    res3 = cond(lessThan, a3, b3);
    CHECK(all(res3 == b3));
}

TEST(cond_WithFloat1_EdgeCasesWork)
{
    const float1 a1(1.0f), b1(0.0f);
    float1 res1 = cond(float1(0.0f) < float1(1.0f), a1, b1);
    CHECK(res1 == a1);
    res1 = cond(float1(1.0f) < float1(0.0f), a1, b1);
    CHECK(res1 == b1);
    int lessThan = float1(0.0f) < float1(1.0f);
    res1 = cond(lessThan, a1, b1);
    CHECK(res1 == a1);
    lessThan = float1(1.0f) < float1(0.0f);
    res1 = cond(lessThan, a1, b1);
    CHECK(res1 == b1);

    float res = cond(true, 1.0f, 2.0f);
    CHECK(res == 1.f);
    res = cond(false, 1.0f, 2.0f);
    CHECK(res == 2.f);
    res = cond(float1(3.0f) < float1(2.0f), 1.0f, 2.0f);
    CHECK(res == 2.f);
    res = cond(1, 1.0f, 2.0f);
    CHECK(res == 1.f);
}

TEST(select)
{
    const float4 a(-1, -0.263f, 345, 0), b(5, 2.34f, -12.76f, 54);
    float4 c = math::select(a, b, int4(0));
    CHECK(all(c == a));
    c = math::select(a, b, int4(-1));
    CHECK(all(c == b));
    c = math::select(a, b, int(float1(0.0f) < float1(1.0f)));
    CHECK(all(c == b));
    c = math::select(a, b, false);
    CHECK(all(c == a));
    c = math::select(a, b, 0);
    CHECK(all(c == a));
    c = math::select(a, b, true);
    CHECK(all(c == b));
    c = math::select(a, b, 1);
    CHECK(all(c == b));
    c = math::select(a, b, int(float1(1.0f) < float1(0.0f)));
    CHECK(all(c == a));
    c = math::select(a, b, a < b);
    CHECK(all(c == float4(5.F, 2.34f, 345.f, 54.f)));
    c = math::select(a, b, b < a);
    CHECK(all(c == float4(-1.f, -.263f, -12.76f, 0.f)));

    float4 d = math::select(2.0f, 3.0f, int4(-1));
    CHECK(all(d == float4(3.f,3.f,3.f,3.f)));
    d = math::select(2.0f, 3.0f, int4(0));
    CHECK(all(d == float4(2.f,2.f,2.f,2.f)));

    float4 x(0.0f);
    d = math::select(float4(0.0f), float4(1.0f), x != float4(0.0f));
    CHECK(all(d == float4(0.f)));
    x = float4(0.3f);
    d = math::select(float4(0.0f), float4(1.0f), x != float4(0.0f));
    CHECK(all(d == float4(1.f)));
}

TEST(generic)
{
    alignas(16) const float values[4] = {-1.0f, -0.263f, 345.0f, 0.0f};
    const float4* ptrA = reinterpret_cast<const float4*>(values);
    float4 a = load4(values);
    CHECK(all(a == *ptrA ));

    float4 c = math::abs(a);
    CHECK(all(c == float4(1.f, .263f, 345.f, 0.f)));
    c = math::clamp(c, float4(0, 1, 100, -2), float4(2, 3, 200, -10));
    CHECK(all(c == float4(1.f, 1.f, 200.f, -10.f)));
    c = math::min(-math::sign(a), float4(0.0f));
    CHECK(all(c == float4(0.f, 0.f, -1.f, 0.f)));
    c = math::max(float4(-2, -30, -9, 0), float4(-5, -19, -20, -1));
    CHECK(all(c == float4(-2.f, -19.f, -9.f, 0.f)));

    c = math::degrees(float4(float(M_PI), float(M_PI_2), float(M_PI_4), 0.0f));
    CHECK(all(c == float4(180.f, 90.f, 45.f, 0.f)));
    c = math::radians(c);
    CHECK(all(c == float4( float(M_PI), float(M_PI_2), float(M_PI_4), 0.f)));

    CHECK_CLOSE(0, (float)math::dot(float4(0.0f), float4(0.0f)), epsilon);
    CHECK_CLOSE(1, (float)math::dot(float4(1, 0, 0, 0), float4(1, 0, 0, 0)), epsilon);
    CHECK_CLOSE(0.7071f, (float)math::dot(math::normalize(float4(1, 1, 0, 0)), float4(1, 0, 0, 0)), epsilon);
    CHECK_CLOSE(129, (float)math::dot(float4(10, 5, 2, 0), float4(10, 5, 2, 0)), epsilon);
    CHECK_CLOSE(1, (float)math::length(float4(1, 0, 0, 0)), epsilon);
    CHECK_CLOSE(11.357816f, (float)math::length(float4(10, 5, 2, 0)), epsilon);
    CHECK_CLOSE(0, (float)math::length(float4(0.0f)), epsilon);

    CHECK_CLOSE(4, (float)math::cmax(float4(1, 4, 2, 3)), epsilon);
    CHECK_CLOSE_LANES(2, 3, 4, 5, float4(1, 2, 3, 4) + float1(1.0f), epsilon);
    CHECK_CLOSE_LANES(0, 2, 5, 7, math::abs(float4(0, -2, 5, -7)), epsilon);

    CHECK_CLOSE(345, (float)math::cmax(a), epsilon);
    CHECK_CLOSE(-1, (float)math::cmin(a), epsilon);

    CHECK_CLOSE_LANES(0, 0, 0, 1, math::normalize(float4(0, 0, 0, 1)), epsilon);
    CHECK_CLOSE_LANES(0.880451f, 0.440225f, 0.17609f, 0, math::normalize(float4(10, 5, 2, 0)), epsilon);

    CHECK_CLOSE(0, (float)math::pow(float4(0.0f), float4(4.0f)).x, epsilon);
    CHECK_CLOSE(1, (float)math::pow(float4(1.0f), float4(0.0f)).x, epsilon);
    CHECK_CLOSE(0.0625f, (float)math::pow(float4(0.5f), float4(4.0f)).x, epsilon);
    CHECK_CLOSE(16, (float)math::pow(float4(2.0f), float4(4.0f)).x, epsilon);
    CHECK_CLOSE(1, (float)math::pow(float4(1.0f), float4(4.0f)).x, epsilon);
    // Past the float range the power saturates instead of wrapping into the sign.
    CHECK_EQUAL(infinity, (float)math::pow(float4(10.0f), float4(100.0f)).x);

    CHECK_CLOSE(0, (float)math::saturate(float1(-3.0f)), epsilon);
    CHECK_CLOSE(0.5f, (float)math::saturate(float1(0.5f)), epsilon);
    CHECK_CLOSE(1, (float)math::saturate(float1(7.0f)), epsilon);
    c = math::saturate(float4(-25, 0, 0.5f, 1.5f));
    CHECK(all(c == float4( 0.f, 0.f, .5f, 1.f)));

    CHECK_CLOSE(-1, (float)math::clamp(float1(-25.0f), float1(-1.0f), float1(1.0f)), epsilon);
    CHECK_CLOSE(1, (float)math::clamp(float1(25.0f), float1(-1.0f), float1(1.0f)), epsilon);
    CHECK_CLOSE(1, (float)math::clamp(float1(1.0f), float1(-1.0f), float1(1.0f)), epsilon);
    c = math::clamp(float4(-25, 3, 1, 1.5f), float4(-1.0f), float4(1.0f));
    CHECK(all(c == float4( -1.f, 1.f, 1.f, 1.f)));
    c = math::clamp(float4(3, 1, -1, -5), float4(-1.0f), float4(1.0f));
    CHECK(all(c == float4( 1.f, 1.f, -1.f, -1.f)));
    c = math::clamp(float4(-2, -1.5f, 1, -1), float4(-1.0f), float4(1.0f));
    CHECK(all(c == float4( -1.f, -1.f, 1.f, -1.f)));

    CHECK_CLOSE(-1, (float)math::sign(float1(-25.0f)), epsilon);
    CHECK_CLOSE(0, (float)math::sign(float1(0.0f)), epsilon);
    CHECK_CLOSE(1, (float)math::sign(float1(3.0f)), epsilon);
    c = math::sign(float4(-25, 0, 0.5f, 1.5f));
    CHECK(all(c == float4( -1.f, 0.f, 1.f, 1.f)));
    c = math::sign(float4(25, -0.0f, 0.5f, -1.5f));
    CHECK(all(c == float4( 1.f, 0.f, 1.f, -1.f)));

    CHECK_CLOSE_LANES(3, 9, 7, 8.602325f, math::sqrt(float4(9, 81, 49, 74)), epsilon);
    CHECK_CLOSE(213, (float)math::csum(float4(9, 81, 49, 74)), epsilon);

    const float4 x(-25, 0, 0.5f, 1.5f);
    c = cond(x < float4(1.0f), x, float4(0.0f));
    CHECK(all(c == float4( -25.f, 0.f, .5f, 0.f)));
    float4 d = x - float4(5, 8, 16, 0);
    CHECK(all(d == float4(-30.f,-8.f,-15.5f,1.5f)));
    d = float4(25, 0, 0.5f, -1.5f) - float4(5, 8, 17, 0);
    CHECK(all(d == float4(20.f,-8.f,-16.5f,-1.5f)));

    int4 bv(0);
    CHECK(any(bv) == 0);
    CHECK(all(bv) == 0);
    bv = int4(0, -1, 0, 0);
    CHECK(any(bv) == 1);
    CHECK(all(bv) == 0);
    bv = int4(-1);
    CHECK(any(bv) == 1);
    CHECK(all(bv) == 1);
}

TEST(float4_storage_aligned_cast)
{
    struct Record
    {
        float x, y, z, w;
    };
    alignas(16) Record records[2] = {{1, 1, 1, 1}, {4, 4, 4, 4}};
    float4* casted = asFloat4Array(records);
    CHECK(math::all(casted[0] == math::float4(1.0F)));
    CHECK(math::all(casted[1] == math::float4(4.0F)));
}

TEST(aligned)
{
    alignas(16) float s[5];
    for (float& f : s)
        f = 5.0f;
    const float4 v(1, 2, 3, 4);
    storeAligned(v, s);
    CHECK_EQUAL(1.0f, s[0]);
    CHECK_EQUAL(2.0f, s[1]);
    CHECK_EQUAL(3.0f, s[2]);
    CHECK_EQUAL(4.0f, s[3]);
    CHECK_EQUAL(5.0f, s[4]);
    float4 u = loadAligned(s);
    CHECK(all(u == v));
}

TEST(unaligned)
{
    const float stored[4] = {1.f, 2.f, 3.f, 4.f};
    for (int count = 4; count >= 1; --count)
    {
        for (int i = 0; i < 4; ++i)
        {
            float s[8];
            for (float& f : s)
                f = 5.0f;
            switch (count)
            {
                case 4: store(float4(1, 2, 3, 4), s + i); break;
                case 3: store(float3(1, 2, 3), s + i); break;
                case 2: store(float2(1, 2), s + i); break;
                case 1: store(float1(1.0f), s + i); break;
            }
            for (int j = 0; j < i; ++j)
                CHECK(s[j] == 5.f);
            for (int j = 0; j < count; ++j)
                CHECK_EQUAL(stored[j], s[i + j]);
            for (int j = i + count; j < 8; ++j)
                CHECK(s[j] == 5.f);

            switch (count)
            {
                case 4: CHECK(all(load4(s + i) == float4(1, 2, 3, 4))); break;
                case 3: CHECK(all(load3(s + i) == float3(1, 2, 3))); break;
                case 2: CHECK(all(load2(s + i) == float2(1, 2))); break;
                case 1: CHECK(load1(s + i) == float1(1.0f)); break;
            }
        }
    }
}

TEST(rcp)
{
    CHECK_CLOSE_LANES(-0.04f, 0.022222223f, 2, 1, math::rcp(float4(-25, 45, 0.5f, 1)), epsilon);
    float3 r3 = math::rcp(float3(-25, 45, 0.5f));
    CHECK_CLOSE(-0.04f, (float)r3.x, epsilon);
    CHECK_CLOSE(0.022222223f, (float)r3.y, epsilon);
    CHECK_CLOSE(2, (float)r3.z, epsilon);
    float2 r2 = math::rcp(float2(-25, 45));
    CHECK_CLOSE(-0.04f, (float)r2.x, epsilon);
    CHECK_CLOSE(0.022222223f, (float)r2.y, epsilon);
    CHECK_CLOSE(-0.04f, (float)math::rcp(float1(-25.0f)), epsilon);
    CHECK_CLOSE(-0.04f, math::rcp(-25.0f), epsilon);
}

TEST(rcp_zero)
{
    float4 r = math::rcp(float4(0.0f, -0.0f, 1e-08f, -1e-08f));
    CHECK_EQUAL(infinity, (float)r.x);
    CHECK_EQUAL(-infinity, (float)r.y);
    // Floats near 1e8 lie 8 apart, so these require the exact values.
    CHECK_CLOSE(1e+08f, (float)r.z, epsilon);
    CHECK_CLOSE(-1e+08f, (float)r.w, epsilon);
}
}
