#pragma once
// Conversions between indexed triangle lists and triangle strips. A strip
// candidate with two equal indices only links sub-strips; candidates at odd
// positions are emitted with their first two indices swapped.
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"

template<typename T>
using GeometryVector = std::vector<T, stl_allocator<T, kMemGeometryId> >;

template<typename Index>
int CountTrianglesInStrip(const Index* strip, int count);

// Vector forms append behind what the vector holds.
void Destripify(const unsigned short* strip, int count, GeometryVector<unsigned short>& tris);
void Destripify(const unsigned short* strip, int count, GeometryVector<unsigned int>& tris);
void Destripify(const unsigned int* strip, int count, GeometryVector<unsigned int>& tris);

// Array forms write from entry 0, at most capacity entries (whole triangles);
// they return the number of entries written.
template<typename StripIndex, typename TriIndex>
int Destripify(const StripIndex* strip, int count, TriIndex* tris, int capacity);

// One strip for the triangle list (a rest of one or two indices is ignored).
// False with an empty strip when the list is empty, has an edge shared by more
// than two triangles, or does not make a single strip.
bool Stripify(const unsigned int* indices, int count, GeometryVector<unsigned int>& strip);
