/*
 * Decides which overloads a method search by name may accept; flags combine as bits, and a
 * candidate must pass each one set.
 */
#pragma once
// The filter of method searches by name.
namespace ScriptingMethodFiltering
{
    enum MethodSearchFilter
    {
        kFilterNone = 0,
        kFilterInstanceOnly = 1,
        kFilterStaticOnly = 2,
        kFilterNoParameters = 4,
        kFilterOwnClassOnly = 8
    };

    // Own-class-only is left out: it limits where to search, not which signature fits.
    inline bool FilterOnSignature(int filter)
    {
        return (filter & (kFilterInstanceOnly | kFilterStaticOnly | kFilterNoParameters)) != 0;
    }

    inline bool MethodDescriptionMatchesSearchFilter(int filter, bool isInstance, int parameterCount)
    {
        if ((filter & kFilterStaticOnly) && isInstance)
            return false;
        if ((filter & kFilterInstanceOnly) && !isInstance)
            return false;
        // Static-only with no-parameters accepts a static method with 0 parameters and refuses one
        // with 1.
        return parameterCount <= 0 || !(filter & kFilterNoParameters);
    }
}
