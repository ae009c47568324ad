/*
 * Turns an indexed triangle list into one triangle strip. Init builds the adjacency, and Compute
 * then starts a strip at each face not yet taken, letting ComputeBestStrip choose the longest of
 * three candidates walked by TrackStrip. ConnectAllStrips finally joins the strips with degenerate
 * triangles. The result points into memory of the Striper, so it lasts until the next Compute, the
 * next Init or destruction.
 */
#include "External/Tristripper/Striper.h"
#include "External/Tristripper/Adjacency.h"
#include "External/Tristripper/CustomArray.h"
#include "Runtime/Math/RadixSort.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>
#include <cstring>

using Norvo::AdjTriangle;

namespace
{
    const size_t kFirstBlockBytes = 4096;
}

// Scratch of one Compute, reused by every strip: per start edge the strip's
// indices and faces, and a private copy of the tags.
struct Striper::BestStripCache
{
    BestStripCache()
        : strips{dynamic_array<uint32_t>(kMemNewDelete), dynamic_array<uint32_t>(kMemNewDelete), dynamic_array<uint32_t>(kMemNewDelete)},
          faces{dynamic_array<uint32_t>(kMemNewDelete), dynamic_array<uint32_t>(kMemNewDelete), dynamic_array<uint32_t>(kMemNewDelete)},
          tags(kMemNewDelete)
    {
    }

    dynamic_array<uint32_t> strips[3];
    dynamic_array<uint32_t> faces[3];
    dynamic_array<uint8_t> tags;
};

Striper::Striper()
    : adjacency(nullptr), tags(nullptr), stripCount(0), lengths(nullptr), runs(nullptr), totalLength(0), connected(nullptr)
{
}

Striper::~Striper()
{
    FreeUsedRam();
}

void Striper::FreeOutput()
{
    delete lengths;
    delete runs;
    delete connected;
    lengths = runs = connected = nullptr;
    stripCount = totalLength = 0;
}

void Striper::FreeUsedRam()
{
    FreeOutput();
    delete[] tags;
    tags = nullptr;
    delete adjacency;
    adjacency = nullptr;
}

bool Striper::Init(const STRIPERCREATE& create)
{
    FreeUsedRam();
    adjacency = new Norvo::Adjacencies();
    if (adjacency == nullptr)
        return false;
    // A rejected mesh leaves adjacency null, which makes Compute return false.
    if (!adjacency->Init(create.indices16, create.indices32, create.faceCount))
    {
        delete adjacency;
        adjacency = nullptr;
        return false;
    }
    return true;
}

bool Striper::Compute(STRIPERRESULT& result)
{
    if (adjacency == nullptr)
        return false;
    // Only earlier output is dropped. The adjacency stays, so Compute can run again after a single
    // Init.
    FreeOutput();
    delete[] tags;
    const uint32_t faceCount = adjacency->faceCount;
    lengths = new CustomArray(kFirstBlockBytes);
    runs = new CustomArray(kFirstBlockBytes);
    tags = new uint8_t[faceCount];
    uint32_t* degrees = new uint32_t[faceCount];
    if (lengths == nullptr || runs == nullptr || tags == nullptr || degrees == nullptr)
    {
        delete[] degrees;
        FreeOutput();
        delete[] tags;
        tags = nullptr;
        return false;
    }
    std::memset(tags, 0, faceCount);

    // Faces with few neighbours are the hardest to reach from another strip,
    // so they start strips first.
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        const AdjTriangle& face = adjacency->faces[f];
        // Each true comparison adds 1, from 0 for an isolated face to 3 for one with neighbours on
        // all sides.
        degrees[f] = (face.links[0] != Norvo::kNoAdjacency) + (face.links[1] != Norvo::kNoAdjacency) +
                     (face.links[2] != Norvo::kNoAdjacency);
    }
    RadixSorter sorter;
    const uint32_t* order = sorter.Sort(degrees, faceCount).GetRanks();

    bool built = faceCount == 0 || order != nullptr;
    {
        BestStripCache cache;
        uint32_t consumed = 0;
        // The walk can end before the last face, because consumed reaches faceCount as soon as
        // every face belongs to a strip.
        for (uint32_t i = 0; built && i < faceCount && consumed < faceCount; ++i)
        {
            if (tags[order[i]])
                continue;
            // Every strip takes at least its start face; none means no scratch memory.
            const uint32_t taken = ComputeBestStrip(order[i], cache);
            built = taken != 0;
            consumed += taken;
            ++stripCount;
        }
    }
    delete[] degrees;
    delete[] tags;
    tags = nullptr;
    if (!built)
        return false;

    // These are still the separate strips; ConnectAllStrips reads them from the result and then
    // replaces them with the joined one.
    result.stripCount = stripCount;
    result.lengths = static_cast<uint32_t*>(lengths->Collapse());
    result.indices = static_cast<uint32_t*>(runs->Collapse());
    if (stripCount != 0 && (result.lengths == nullptr || result.indices == nullptr))
        return false;
    return ConnectAllStrips(result);
}

uint32_t Striper::ComputeBestStrip(uint32_t face, BestStripCache& cache)
{
    const uint32_t faceCount = adjacency->faceCount;
    const AdjTriangle& start = adjacency->faces[face];
    // Every start edge follows the face's winding.
    const uint32_t oldest[3] = {start.vertices[0], start.vertices[2], start.vertices[1]};
    const uint32_t middle[3] = {start.vertices[1], start.vertices[0], start.vertices[2]};
    uint32_t length[3];
    uint32_t firstLength[3];

    for (int j = 0; j < 3; ++j)
    {
        // A strip over all faces needs faceCount + 2 indices, and the doubled first index that may
        // be added below makes it faceCount + 3.
        cache.strips[j].resize_uninitialized(faceCount + 5);
        cache.faces[j].resize_uninitialized(faceCount + 2);
        // Each candidate gets a fresh copy of the tags, so faces walked from one start edge stay
        // free for the other two.
        cache.tags.assign(tags, tags + faceCount);
        if (cache.strips[j].size() != faceCount + 5 || cache.faces[j].size() != faceCount + 2 || cache.tags.size() != faceCount)
            return 0;
        uint32_t* strip = cache.strips[j].data();
        uint32_t* faces = cache.faces[j].data();
        std::memset(strip, 0xFF, cache.strips[j].size() * sizeof(uint32_t));
        std::memset(faces, 0xFF, cache.faces[j].size() * sizeof(uint32_t));

        const uint32_t forward = TrackStrip(face, oldest[j], middle[j], strip, faces, cache.tags.data(), false);
        // Reversing puts the start face at the end, where the second walk can extend it. A walk 0
        // 1 2 3 from face {0, 1, 2} becomes 3 2 1 0, whose last three indices are the start face.
        std::reverse(strip, strip + forward);
        std::reverse(faces, faces + forward - 2);
        // Walks the start face again from its other side and carries on.
        const uint32_t backward =
            TrackStrip(face, strip[forward - 3], strip[forward - 2], strip + forward - 3, faces + forward - 3, cache.tags.data(), true);
        firstLength[j] = forward;
        // The second walk rewrites the three indices of the start face, so they are counted once.
        // Walks of 4 and 5 indices give 6, which is 4 faces.
        length[j] = forward + backward - 3;
    }

    // On a tie the lower start edge wins.
    int best = 0;
    if (length[2] > length[0] && length[2] > length[1])
        best = 2;
    else if (length[1] > length[0])
        best = 1;

    // The shared tags are set for the chosen candidate alone; a strip of n indices covers n - 2
    // faces.
    const uint32_t* bestFaces = cache.faces[best].data();
    for (uint32_t i = 0; i + 2 < length[best]; ++i)
        tags[bestFaces[i]] = 1;

    // The strip starts with the reversed forward walk; an odd forward length
    // leaves its first triangle wound backwards.
    uint32_t* strip = cache.strips[best].data();
    uint32_t stripLength = length[best];
    if (firstLength[best] & 1)
    {
        if (stripLength == 3 || stripLength == 4)
        {
            // Swapping the middle pair turns each of the one or two triangles around without
            // changing its vertices: 2 1 0 7 becomes 2 0 1 7.
            std::swap(strip[1], strip[2]);
        }
        else
        {
            // Reversal corrects the winding when the total length is odd. With an even one, such
            // as 6 after a first walk of 3, the triangles would still be flipped, so the first
            // index is doubled to move each of them by one place.
            std::reverse(strip, strip + stripLength);
            if ((stripLength - firstLength[best]) & 1)
            {
                std::memmove(strip + 1, strip, stripLength * sizeof(uint32_t));
                ++stripLength;
            }
        }
    }

    for (uint32_t i = 0; i < stripLength; ++i)
        runs->StoreU32(strip[i]);
    lengths->StoreU32(stripLength);
    // Counts faces from the length before any doubled index, since Compute adds this up against
    // faceCount.
    return length[best] - 2;
}

uint32_t Striper::TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* strip, uint32_t* faces, uint8_t* faceTags,
                             bool parity) const
{
    // {oldest, middle} must be an edge of the face. Each face passed then adds one index, so the
    // returned count is the number of faces plus 2 and at least 3.
    strip[0] = oldest;
    strip[1] = middle;
    uint32_t count = 2;
    for (;;)
    {
        parity = !parity;
        const AdjTriangle& triangle = adjacency->faces[face];
        const uint32_t newest = triangle.OppositeVertex(oldest, middle);
        strip[count++] = newest;
        *faces++ = face;
        // Tagged before the neighbour is tested, so the walk cannot run back into its own faces.
        faceTags[face] = 1;

        // The strip leaves through the edge of its last two indices, as the next triangle reuses
        // exactly those.
        const uint8_t edge = triangle.FindEdge(middle, newest);
        if (edge == Norvo::kNoEdge || triangle.links[edge] == Norvo::kNoAdjacency)
            break;
        const uint32_t next = Norvo::LinkedFace(triangle.links[edge]);
        // A neighbour wound against the strip's alternation would be flipped.
        if (faceTags[next] || adjacency->faces[next].FindEdgeDirectional(middle, newest, parity) == Norvo::kNoEdge)
            break;
        face = next;
        oldest = middle;
        middle = newest;
    }
    return count;
}

bool Striper::ConnectAllStrips(STRIPERRESULT& result)
{
    connected = new CustomArray(kFirstBlockBytes);
    if (connected == nullptr)
        return false;
    totalLength = 0;

    const uint32_t* next = result.indices;
    uint32_t previousLast = 0;
    for (uint32_t s = 0; s < result.stripCount; ++s)
    {
        const uint32_t* strip = next;
        uint32_t length = result.lengths[s];
        // Moves on by the full length, before the odd case below may shorten it; otherwise the
        // next strip would be read one index too early.
        next += length;
        if (s > 0)
        {
            // Bridge with degenerate triangles; an odd length so far would
            // flip this strip's winding, so one more index evens it out.
            connected->StoreU32(previousLast).StoreU32(strip[0]);
            const bool odd = totalLength & 1;
            totalLength += 2;
            if (odd)
            {
                if (strip[0] == strip[1])
                {
                    // The doubled first index is itself a shift by one, so dropping it cancels the
                    // odd offset and saves an index instead of adding one.
                    ++strip;
                    --length;
                    --result.lengths[s];
                }
                else
                {
                    // Strips 2 0 1 and 5 6 7 join as 2 0 1 1 5 5 5 6 7, which puts the second one
                    // at the even position 6.
                    connected->StoreU32(strip[0]);
                    ++totalLength;
                }
            }
        }
        for (uint32_t i = 0; i < length; ++i)
            connected->StoreU32(strip[i]);
        totalLength += length;
        previousLast = strip[length - 1];
    }

    // With no faces the result is still one strip, of length 0 and with null indices.
    result.stripCount = 1;
    result.indices = static_cast<uint32_t*>(connected->Collapse());
    result.lengths = &totalLength;
    return true;
}
