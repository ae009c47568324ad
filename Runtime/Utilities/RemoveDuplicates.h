#pragma once
// In-place removal of repeated values from a sorted range.

// Keeps the first element and every later one whose predecessor in the input
// is less than it; the kept elements move forward in order. Returns the new
// end: begin for an empty range, end when nothing was removed.
template<typename T>
T* remove_duplicates(T* begin, T* end)
{
    if (begin == end)
        return begin;
    T previous = *begin;
    T* out = begin + 1;
    for (T* it = begin + 1; it != end; ++it)
    {
        // Compare with the input value, which the compaction may overwrite.
        T current = *it;
        if (previous < current)
            *out++ = current;
        previous = current;
    }
    return out;
}
