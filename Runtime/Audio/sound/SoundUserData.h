#pragma once
// What every kit sound and kit channel of the sound layer carries as its
// kit user data: a tag (CRC-32 of the owner's type name), the owner and the
// name. A reader compares the tag before it trusts the owner.
#include <cstdint>

struct TypeTaggedUserData
{
    std::uint32_t tag = 0;
    void* owner = nullptr;
    const char* typeName = nullptr;

    // The tag of a type name, computed once per name by the callers.
    static std::uint32_t TagOf(const char* typeName);

    void Set(const char* name, std::uint32_t nameTag, void* object)
    {
        tag = nameTag;
        owner = object;
        typeName = name;
    }

    // The owner when the record is one of expectedTag's, else null.
    static void* OwnerIf(const void* record, std::uint32_t expectedTag)
    {
        const TypeTaggedUserData* data = static_cast<const TypeTaggedUserData*>(record);
        return data != nullptr && data->tag == expectedTag ? data->owner : nullptr;
    }
};
