/*
 * Checks that each of the four name tables has as many entries as its enumeration and as a count
 * written out by hand, so a name or enumerator added on one side alone fails.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/BuiltinShaderParamsNames.h"
#include <cstdio>

namespace
{
    // Entries up to the "" that closes the table.
    int GetArraySize(const char* const* names)
    {
        int count = 0;
        while (names[count][0] != '\0')
            ++count;
        return count;
    }
}

SUITE(BuiltinShaderParamsNamesTests)
{
    TEST(BuiltinsConsistency)
    {
        const struct
        {
            const char* const* names;
            int count;
        } tables[] = {
            {GetShaderInstanceMatrixParamNames(), kShaderInstanceMatCount},
            {GetBuiltinVectorParamNames(), kShaderVecCount},
            {GetBuiltinMatrixParamNames(), kShaderMatCount},
            {GetBuiltinTexEnvParamNames(), kShaderTexEnvCount},
        };
        // The literal sizes catch an enumeration and its table changing together, which the
        // comparison with the enumerators would let pass. A deliberate addition has to be entered
        // here too.
        const int expected[] = {6, 118, 17, 24};
        for (int i = 0; i < 4; ++i)
        {
            const int size = GetArraySize(tables[i].names);
            if (size != tables[i].count)
                printf("enumeration count %d, table size %d\n", tables[i].count, size);
            CHECK_EQUAL(tables[i].count, size);
            CHECK_EQUAL(expected[i], size);
        }
    }
}
