/*
 * Answers questions about an input's engine type and hands out copies of its enum texts and
 * component labels, so callers cannot change the input through them.
 */
#include "Runtime/Graphics/Substance/SubstanceInput.h"

bool SubstanceInput::IsInteger() const
{
    // The integer types are not contiguous: 4, then 8 to 10, with image, string and font at 5 to 7
    // in between.
    return internalType == kTypeInteger1 || (internalType >= kTypeInteger2 && internalType <= kTypeInteger4);
}

int SubstanceInput::ComponentCount(int type)
{
    switch (type)
    {
        case kTypeFloat1:
        case kTypeInteger1:
            return 1;
        case kTypeFloat2:
        case kTypeInteger2:
            return 2;
        case kTypeFloat3:
        case kTypeInteger3:
            return 3;
        case kTypeFloat4:
        case kTypeInteger4:
            return 4;
        default:
            return -1;
    }
}

std::vector<std::string> SubstanceInput::GetEnumOptions() const
{
    std::vector<std::string> texts;
    texts.reserve(enumValues.size());
    for (const SubstanceEnumItem& item : enumValues)
        texts.push_back(item.text);
    return texts;
}

std::vector<std::string> SubstanceInput::GetComponentLabels() const
{
    return componentLabels;
}
