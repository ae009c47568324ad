#pragma once
// How the streamed kinds size and address the containers they read and
// write: one overload set instead of a branch per container in each kind.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace streamed_detail
{
    template<class Container>
    concept ContiguousContainer = requires(Container& c) {
        { c.data() } -> std::convertible_to<const typename Container::value_type*>;
    };

    // Elements whose stream form is their memory image: 1-byte values in
    // either byte order, other plain values only in the native one. Bools are
    // read one by one, so that a stored byte other than 0 or 1 becomes true
    // instead of an invalid bool.
    template<class Element, bool kSwap>
    constexpr bool kMayMoveAsBlock = !std::is_same_v<Element, bool> && (sizeof(Element) == 1 || !kSwap);

    // Replaces the contents by count default-made elements.
    template<class T, size_t Align>
    void ResizeForRead(dynamic_array<T, Align>& data, size_t count, const MemLabelId& label)
    {
        // An array without memory of its own takes the reader's label.
        if (data.capacity() == 0 && data.owns_data())
            data.set_memory_label(label);
        data.resize_initialized(count);
    }

    // A vector whose length changes gets exactly the room it needs, keeping
    // its first elements; one of the same length is left as it is.
    template<class T, class Allocator>
    void ResizeForRead(std::vector<T, Allocator>& data, size_t count, const MemLabelId&)
    {
        if (data.size() != count)
        {
            std::vector<T, Allocator> fitted(data.get_allocator());
            fitted.reserve(count);
            const size_t kept = std::min(data.size(), count);
            fitted.insert(fitted.end(), std::make_move_iterator(data.begin()),
                          std::make_move_iterator(data.begin() + kept));
            data.swap(fitted);
        }
        data.resize(count);
    }

    template<class String>
    void ResizeForRead(String& data, size_t count, const MemLabelId&)
    {
        data.resize(count);
    }
}
