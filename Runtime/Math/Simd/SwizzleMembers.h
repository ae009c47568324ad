/*
 * Generates the swizzle member declarations by macro expansion, so that no combination is written
 * by hand. Each letter maps to a lane number, the numbers are packed two bits apiece into a
 * template argument, and layered macros append one letter at a time until the names are complete.
 * The lists at the end gather the results for vectors of four, three and two components. The proxy
 * templates must be declared before a list is expanded, since nothing is included here.
 */
#pragma once
// Member lists of the swizzle proxies: every one- to four-letter combination
// of a vector's component letters, declared as union members over the
// vector's register. Used inside the vector types only.

#define NORVO_SWZ_INDEX_x 0
#define NORVO_SWZ_INDEX_y 1
#define NORVO_SWZ_INDEX_z 2
#define NORVO_SWZ_INDEX_w 3
// Pastes the letter onto the prefix, so a macro named x, y, z or w would break the lookup.
#define NORVO_SWZ_I(a) NORVO_SWZ_INDEX_##a

// Shuffle immediates: lane k of the result reads the k-th letter.
#define NORVO_SWZ2(a, b) ::math::_swizzle2<NORVO_SWZ_I(a) | (NORVO_SWZ_I(b) << 2)> a##b;
// For zyx the value is 2 | (1 << 2) | (0 << 4) = 6; the fourth lane's two bits stay zero.
#define NORVO_SWZ3(a, b, c) \
    ::math::_swizzle3<NORVO_SWZ_I(a) | (NORVO_SWZ_I(b) << 2) | (NORVO_SWZ_I(c) << 4)> a##b##c;
// For wzyx the value is 3 | (2 << 2) | (1 << 4) | (0 << 6) = 27.
#define NORVO_SWZ4(a, b, c, d) \
    ::math::_swizzle4<NORVO_SWZ_I(a) | (NORVO_SWZ_I(b) << 2) | (NORVO_SWZ_I(c) << 4) | (NORVO_SWZ_I(d) << 6)> a##b##c##d;

// Letters x, y, z, w.
#define NORVO_SWZ4_D(a, b, c) NORVO_SWZ4(a, b, c, x) NORVO_SWZ4(a, b, c, y) NORVO_SWZ4(a, b, c, z) NORVO_SWZ4(a, b, c, w)
#define NORVO_SWZ4_C(a, b) NORVO_SWZ4_D(a, b, x) NORVO_SWZ4_D(a, b, y) NORVO_SWZ4_D(a, b, z) NORVO_SWZ4_D(a, b, w)
// Yields the 64 four-letter names that start with one letter. Every level needs its own macro,
// because a macro is not expanded again inside itself.
#define NORVO_SWZ4_B(a) NORVO_SWZ4_C(a, x) NORVO_SWZ4_C(a, y) NORVO_SWZ4_C(a, z) NORVO_SWZ4_C(a, w)
#define NORVO_SWZ3_C(a, b) NORVO_SWZ3(a, b, x) NORVO_SWZ3(a, b, y) NORVO_SWZ3(a, b, z) NORVO_SWZ3(a, b, w)
#define NORVO_SWZ3_B(a) NORVO_SWZ3_C(a, x) NORVO_SWZ3_C(a, y) NORVO_SWZ3_C(a, z) NORVO_SWZ3_C(a, w)
#define NORVO_SWZ2_B(a) NORVO_SWZ2(a, x) NORVO_SWZ2(a, y) NORVO_SWZ2(a, z) NORVO_SWZ2(a, w)

// Expands to 4 + 16 + 64 + 256 = 340 members, each with its own semicolon.
#define NORVO_SWIZZLES_XYZW                                                        \
    ::math::_swizzle1<0> x;                                                        \
    ::math::_swizzle1<1> y;                                                        \
    ::math::_swizzle1<2> z;                                                        \
    ::math::_swizzle1<3> w;                                                        \
    NORVO_SWZ2_B(x) NORVO_SWZ2_B(y) NORVO_SWZ2_B(z) NORVO_SWZ2_B(w)                \
    NORVO_SWZ3_B(x) NORVO_SWZ3_B(y) NORVO_SWZ3_B(z) NORVO_SWZ3_B(w)                \
    NORVO_SWZ4_B(x) NORVO_SWZ4_B(y) NORVO_SWZ4_B(z) NORVO_SWZ4_B(w)

// Letters x, y, z.
#define NORVO_SWZ3_XYZ_C(a, b) NORVO_SWZ3(a, b, x) NORVO_SWZ3(a, b, y) NORVO_SWZ3(a, b, z)
// Kept apart from the four-letter set so that no name can reach w.
#define NORVO_SWZ3_XYZ_B(a) NORVO_SWZ3_XYZ_C(a, x) NORVO_SWZ3_XYZ_C(a, y) NORVO_SWZ3_XYZ_C(a, z)
#define NORVO_SWZ2_XYZ_B(a) NORVO_SWZ2(a, x) NORVO_SWZ2(a, y) NORVO_SWZ2(a, z)

// Gives 3 + 9 + 27 = 39 members and no four-letter names.
#define NORVO_SWIZZLES_XYZ                                                         \
    ::math::_swizzle1<0> x;                                                        \
    ::math::_swizzle1<1> y;                                                        \
    ::math::_swizzle1<2> z;                                                        \
    NORVO_SWZ2_XYZ_B(x) NORVO_SWZ2_XYZ_B(y) NORVO_SWZ2_XYZ_B(z)                    \
    NORVO_SWZ3_XYZ_B(x) NORVO_SWZ3_XYZ_B(y) NORVO_SWZ3_XYZ_B(z)

// Letters x, y.
#define NORVO_SWIZZLES_XY                                                          \
    ::math::_swizzle1<0> x;                                                        \
    ::math::_swizzle1<1> y;                                                        \
    NORVO_SWZ2(x, x) NORVO_SWZ2(x, y) NORVO_SWZ2(y, x) NORVO_SWZ2(y, y)
