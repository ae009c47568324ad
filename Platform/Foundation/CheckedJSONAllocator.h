#pragma once
// RapidJSON's allocator whose refusal is an error. RapidJSON writes through
// whatever its allocator returns, and CrtAllocator returns the C library's
// null when memory runs out: a crash instead of a line. This one throws
// std::bad_alloc, which the parse or write that met it catches (RapidJSON
// keeps its own blocks in objects that free them as they go). Every
// document, reader stack and string buffer of outside text takes it.
#include <cstdlib>
#include <new>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

class CheckedJSONAllocator
{
public:
    static const bool kNeedFree = true;

    void* Malloc(size_t size)
    {
        if (size == 0)
            return nullptr;
        void* block = std::malloc(size);
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }

    void* Realloc(void* block, size_t, size_t newSize)
    {
        if (newSize == 0)
        {
            std::free(block);
            return nullptr;
        }
        void* grown = std::realloc(block, newSize);
        if (grown == nullptr)
            throw std::bad_alloc();
        return grown;
    }

    static void Free(void* block) { std::free(block); }
};

typedef rapidjson::MemoryPoolAllocator<CheckedJSONAllocator> CheckedJSONPool;
typedef rapidjson::GenericDocument<rapidjson::UTF8<>, CheckedJSONPool, CheckedJSONAllocator> CheckedJSONDocument;
typedef CheckedJSONDocument::ValueType CheckedJSONValue;
typedef rapidjson::GenericStringBuffer<rapidjson::UTF8<>, CheckedJSONAllocator> CheckedJSONStringBuffer;
