/*
 * Gives strings, containers and pairs the traits that transfer kinds use. A base class per shape
 * supplies the type name and the Transfer, and the partial specializations pick the shape and the
 * element type for a concrete container. Strings and vectors hand themselves to the kind's
 * TransferSTLStyleArray, maps and sets to TransferSTLStyleMap, while a pair visits its two members
 * itself.
 */
#pragma once
// SerializeTraits of strings and containers. Every kind sees the same shapes:
//   string           "string" > "Array" (hidden) > "size", "data" (char); aligned after
//   vector, array    "vector" > "Array" > "size", "data"; byte arrays aligned after
//   map              "map"    > "Array" > "size", "data" ("pair" > "first", "second")
//   set              "set"    > "Array" > "size", "data"
//   pair             "pair"   > "first", "second"
// element_type is the element as a kind visits it (a map's pair has a
// non-const key, so that readers can fill it).
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraitsBase.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/vector_map.h"
#include "Runtime/Utilities/vector_set.h"
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

template<class Container, class Element>
class SerializeTraitsForContainer : public SerializeTraitsBase<Container>
{
public:
    typedef Element element_type;

    static bool IsContainer() { return true; }
    // The question goes down through nested containers: a vector of vectors of int ends at int,
    // which answers false, so reference visits may skip the whole field.
    static bool MightContainPPtr() { return SerializeTraits<Element>::MightContainPPtr(); }
};

// The string classes share one type name and one Transfer, so a field may change from one to
// another without changing its stored layout.
template<class String>
class SerializeTraitsForString : public SerializeTraitsForContainer<String, char>
{
public:
    static const char* GetTypeString() { return "string"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    static void Transfer(String& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kMetaHidden);
        // A stream that stands at 9 after the characters goes on at 12.
        transfer.Align();
    }
};

template<>
class SerializeTraits<NorvoStr> : public SerializeTraitsForString<NorvoStr> {};

template<class CharTraits, class Allocator>
class SerializeTraits<std::basic_string<char, CharTraits, Allocator>>
    : public SerializeTraitsForString<std::basic_string<char, CharTraits, Allocator>> {};

template<class Storage>
class SerializeTraits<core::basic_string<char, Storage>>
    : public SerializeTraitsForString<core::basic_string<char, Storage>> {};

template<class Vector, class Element>
class SerializeTraitsForVector : public SerializeTraitsForContainer<Vector, Element>
{
public:
    static const char* GetTypeString() { return "vector"; }

    template<class TransferFunction>
    static void Transfer(Vector& data, TransferFunction& transfer)
    {
        // Vectors of bool, char or std::int8_t get no padding below, so changing such an element
        // type to std::uint8_t also changes where the next field starts.
        transfer.TransferSTLStyleArray(data, kNoTransferFlags);
        // Byte arrays are padded to 4 after their bytes.
        if constexpr (std::is_same_v<Element, std::uint8_t>)
            transfer.Align();
    }
};

template<class T, class Allocator>
class SerializeTraits<std::vector<T, Allocator>> : public SerializeTraitsForVector<std::vector<T, Allocator>, T> {};

// The alignment parameter is not passed on: arrays that differ in it alone have the same name and
// stream.
template<class T, size_t Align>
class SerializeTraits<dynamic_array<T, Align>> : public SerializeTraitsForVector<dynamic_array<T, Align>, T> {};

template<class Map, class Key, class Value>
class SerializeTraitsForMap : public SerializeTraitsForContainer<Map, std::pair<Key, Value>>
{
public:
    static const char* GetTypeString() { return "map"; }

    template<class TransferFunction>
    static void Transfer(Map& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data, kNoTransferFlags);
    }
};

template<class Key, class Value, class Compare, class Allocator>
class SerializeTraits<std::map<Key, Value, Compare, Allocator>>
    : public SerializeTraitsForMap<std::map<Key, Value, Compare, Allocator>, Key, Value> {};

// Stored under the same name as a std::map, although it may hold equal keys.
template<class Key, class Value, class Compare, class Allocator>
class SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
    : public SerializeTraitsForMap<std::multimap<Key, Value, Compare, Allocator>, Key, Value> {};

template<class Key, class Value, class Compare, class Allocator>
class SerializeTraits<vector_map<Key, Value, Compare, Allocator>>
    : public SerializeTraitsForMap<vector_map<Key, Value, Compare, Allocator>, Key, Value> {};

template<class Set, class Element>
class SerializeTraitsForSet : public SerializeTraitsForContainer<Set, Element>
{
public:
    static const char* GetTypeString() { return "set"; }

    template<class TransferFunction>
    static void Transfer(Set& data, TransferFunction& transfer)
    {
        // Sets take the map call because the elements of a std::set, like the keys of a std::map,
        // are const in place and cannot be filled the way an array's can.
        transfer.TransferSTLStyleMap(data, kNoTransferFlags);
    }
};

template<class T, class Compare, class Allocator>
class SerializeTraits<std::set<T, Compare, Allocator>> : public SerializeTraitsForSet<std::set<T, Compare, Allocator>, T> {};

template<class T, class Compare, class Allocator>
class SerializeTraits<std::multiset<T, Compare, Allocator>>
    : public SerializeTraitsForSet<std::multiset<T, Compare, Allocator>, T> {};

template<class T, class Compare, class Allocator>
class SerializeTraits<vector_set<T, Compare, Allocator>>
    : public SerializeTraitsForSet<vector_set<T, Compare, Allocator>, T> {};

// AllowTransferOptimization stays false even for a pair of ints, so arrays of pairs do not qualify
// for moving as one block.
template<class First, class Second>
class SerializeTraits<std::pair<First, Second>> : public SerializeTraitsBase<std::pair<First, Second>>
{
public:
    static const char* GetTypeString() { return "pair"; }
    static bool MightContainPPtr()
    {
        // One member that may hold a reference is enough for the pair to need a visit.
        return SerializeTraits<First>::MightContainPPtr() || SerializeTraits<Second>::MightContainPPtr();
    }

    template<class TransferFunction>
    static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        // The order of these two calls is the order in the stream; swapping them would make stored
        // pairs unreadable to a streamed read.
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};
