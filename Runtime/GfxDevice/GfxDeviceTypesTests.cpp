/*
 * Pins down small helpers of the device layer: renderer names, primitive counts, vertex layout
 * keys, shader array names, the define block splitter and the vertex declaration cache. Where a
 * test holds a table of inputs and expected results, a new case is one more row. The cache test
 * brings its own subclass, which numbers declarations as they are created and logs them as they
 * are destroyed, making reuse and clearing order observable.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GLSLUtilities.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include <cstring>
#include <string>
#include <vector>

SUITE(GfxDeviceTypesTests)
{
    TEST(GetGfxDeviceTypeName_CoversTheTableAndBeyond)
    {
        const struct
        {
            int renderer;
            const char* name;
        } cases[] = {
            {0, "OpenGL"}, {4, "Null"}, {5, ""}, {7, ""}, {9, ""}, {10, ""}, {8, "OpenGL ES 2"},
            {11, "OpenGL ES 3"}, {16, "Metal"}, {17, "OpenGL Core"}, {20, "Wii U"},
            {21, "Unknown device type"}, {-1, "Unknown device type"}, {1000, "Unknown device type"},
        };
        for (const auto& c : cases)
            CHECK_EQUAL(std::string(c.name), GetGfxDeviceTypeName(GfxDeviceRenderer(c.renderer)));
    }

    TEST(GetPrimitiveCount_PerTopology)
    {
        // Leftover elements are dropped: 7 quad vertices form one whole quad, hence 2 triangles,
        // and a strip of 5 gives 5 - 2 = 3.
        const struct
        {
            uint32_t count;
            GfxPrimitiveType topology;
            uint32_t primitives;
        } cases[] = {
            {9, kPrimitiveTriangles, 3}, {5, kPrimitiveTriangleStrip, 3}, {1, kPrimitiveTriangleStrip, 0},
            {8, kPrimitiveQuads, 4}, {7, kPrimitiveQuads, 2}, {6, kPrimitiveLines, 3}, {4, kPrimitiveLineStrip, 3},
            {0, kPrimitiveLineStrip, 0}, {7, kPrimitivePoints, 7},
        };
        for (const auto& c : cases)
            CHECK_EQUAL(c.primitives, GetPrimitiveCount(c.count, c.topology));
    }

    TEST(VertexChannelsInfo_LastByteMakesADistinctKey)
    {
        VertexChannelsInfo a;
        VertexChannelsInfo b;
        CHECK(a == b);
        // Only the last channel differs; a comparison that stopped short of the end would treat
        // both layouts as one key.
        b.channels[7].dimension = 1;
        CHECK(a != b);
        CHECK(a < b);
        CHECK(!(b < a));
    }

    TEST(IsShaderParameterArray_Cases)
    {
        // An array size above 1 is enough by itself. With size 1 the name has to end in [0] with
        // something in front, so a[0] counts while a bare [0] or arr[1] does not.
        const struct
        {
            const char* name;
            int arraySize;
            bool result;
            bool endsWithIndex;
        } cases[] = {
            {"a[0]", 1, true, true}, {"a", 3, true, false}, {"[0]", 1, false, false}, {"[0]", 3, true, false},
            {"abc", 1, false, false}, {"arr[1]", 1, false, false}, {"long_name[0]", 2, true, true},
        };
        for (const auto& c : cases)
        {
            // Preset to the wrong answer, so the check fails if the function leaves the flag
            // unwritten.
            bool endsWithIndex = !c.endsWithIndex;
            CHECK_EQUAL(c.result, IsShaderParameterArray(c.name, (unsigned)strlen(c.name), c.arraySize, &endsWithIndex));
            CHECK_EQUAL(c.endsWithIndex, endsWithIndex);
        }
        CHECK(IsShaderParameterArray("a[0]", 4, 1, nullptr));
    }

    TEST(ExtractDefineBlock_SourceEndingAtEndifLeavesNoStrayCharacter)
    {
        // Starts non-empty to show that the function replaces the old content instead of appending
        // to it.
        std::string remainder = "x";
        CHECK_EQUAL("\nv\n", glsl::ExtractDefineBlock("V", "a\n#ifdef V\nv\n#endif", &remainder));
        CHECK_EQUAL("a\n", remainder);
        // A name at the very end of the source opens no block.
        CHECK_EQUAL("", glsl::ExtractDefineBlock("V", "#ifdef V", &remainder));
        CHECK_EQUAL("#ifdef V", remainder);
    }

    class CountingCache : public VertexDeclarationCache
    {
    public:
        // Clear has to run here: once the base destructor is reached, the virtual
        // DestroyVertexDeclaration no longer resolves to this class.
        ~CountingCache() override { Clear(); }
        std::vector<int> destroyed;

    protected:
        struct Declaration : VertexDeclaration
        {
            explicit Declaration(int n) : number(n) {}
            int number;
        };
        VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo&) override
        {
            return new Declaration(++created);
        }
        void DestroyVertexDeclaration(VertexDeclaration* declaration) override
        {
            destroyed.push_back(static_cast<Declaration*>(declaration)->number);
            delete declaration;
        }

    private:
        int created = 0;
    };

    TEST(VertexDeclarationCache_CreatesOncePerLayout_AndClearsInKeyOrder)
    {
        CountingCache cache;
        VertexChannelsInfo high;
        // Format 9 in the first channel sorts this layout after the all-zero one. Creation
        // therefore gives high the number 1 and low the number 2, while clearing yields 2, then 1.
        high.channels[0].format = 9;
        VertexChannelsInfo low;
        VertexDeclaration* first = cache.GetVertexDecl(high);
        VertexDeclaration* second = cache.GetVertexDecl(low);
        CHECK(first != second);
        CHECK_EQUAL(first, cache.GetVertexDecl(high));
        CHECK_EQUAL(2u, cache.GetCount());
        cache.Clear();
        // Key order: the all-zero layout first, though it was made second.
        CHECK_EQUAL(2u, cache.destroyed.size());
        CHECK_EQUAL(2, cache.destroyed[0]);
        CHECK_EQUAL(1, cache.destroyed[1]);
        CHECK_EQUAL(0u, cache.GetCount());
    }
}
