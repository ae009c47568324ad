/*
 * Keeps the corner and size as the only state and computes the maximum edges on request, so
 * changing x or y moves the rectangle without resizing it.
 */
#pragma once
// Axis-aligned rectangle from its minimum corner and size.
#include "Runtime/Math/Vector2.h"

template<typename T>
struct RectT
{
    T x, y, width, height;

    constexpr RectT() : x(0), y(0), width(0), height(0) {}
    constexpr RectT(T inX, T inY, T inWidth, T inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    static const char* GetTypeString();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }

    void Reset() { x = y = width = height = 0; }
    void Set(T inX, T inY, T inWidth, T inHeight)
    {
        x = inX;
        y = inY;
        width = inWidth;
        height = inHeight;
    }

    T GetXMax() const { return x + width; }
    T GetYMax() const { return y + height; }
    // A zero or negative size counts as empty, in line with Contains: with width 0 a point would
    // need px >= x and px < x at once.
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // Minimum edges inside, maximum edges outside.
    bool Contains(T px, T py) const { return px >= x && px < x + width && py >= y && py < y + height; }

    // The comparison is exact, with no tolerance for float rounding, and a NaN field makes a
    // rectangle unequal even to itself.
    bool operator==(const RectT& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const RectT& r) const { return !(*this == r); }
};

typedef RectT<float> Rectf;
typedef RectT<int> RectInt;

// A full specialisation is no longer a template, so it needs inline to be defined in a header that
// several sources include.
template<>
inline const char* Rectf::GetTypeString() { return "Rectf"; }
template<>
inline const char* RectInt::GetTypeString() { return "RectInt"; }
