/*
 * Implements a string class template whose single member is a storage object: the class adds the
 * rules for lengths, positions, comparison and searching, and the storage holds the characters.
 * Appended text, insertions, replacements and erasures all end in the storage's replace, while
 * fills make room, take the writable pointer and then set the size. In construction and assignment
 * the chosen overload decides ownership: constant arrays are referred to, pointers and writable
 * arrays are copied. Writable access can make external text owned, so pointers taken earlier
 * should not be relied on afterwards. Concatenation returns a new string under the temporary
 * label.
 */
#pragma once
// The engine's own string: short text inside the object, longer text on the
// heap under the string's memory label, and text of constant character arrays
// (string literals) referred to without a copy until the first change.
// Positions, counts and "not found" (npos) follow the standard library.
#include "Runtime/Core/Containers/StringStorageDefault.h"
#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>

namespace core
{
    // Characters before the terminator; a null text is empty.
    template<typename T>
    typename StringStorageDefault<T>::size_type StringLength(const T* text)
    {
        // The null test here is what lets the pointer overloads, compare and the searches take a
        // null text as one of length 0.
        typename StringStorageDefault<T>::size_type n = 0;
        if (text != nullptr)
            while (text[n] != T(0))
                ++n;
        return n;
    }

    template<typename T, typename Storage = StringStorageDefault<T>>
    class basic_string
    {
        // Pointers are taken by a template so that a constant array argument
        // prefers the (more specialised) array overload and stays external.
        template<typename P>
        static constexpr bool IsTextPointer = std::is_same_v<P, const T*> || std::is_same_v<P, T*>;

    public:
        typedef T value_type;
        typedef typename Storage::size_type size_type;
        typedef std::ptrdiff_t difference_type;
        typedef T& reference;
        typedef const T& const_reference;
        typedef T* pointer;
        typedef const T* const_pointer;
        typedef T* iterator;
        typedef const T* const_iterator;

        // The largest size_type value. As a count it means "to the end", because ClampCount cuts
        // it down; as a start for backward searches it means "from the last position".
        static constexpr size_type npos = size_type(-1);

        basic_string() : m_Storage(kMemString) {}
        // Explicit, so that a label passed where a string is expected does not silently become an
        // empty string.
        explicit basic_string(const MemLabelId& label) : m_Storage(label) {}

        // P must be exactly const T* or T*. Integers, a bare nullptr and pointers to other types
        // do not match this overload.
        template<typename P, typename = std::enable_if_t<IsTextPointer<P>>>
        basic_string(P text, const MemLabelId& label = kMemString)
            : m_Storage(label)
        {
            m_Storage.assign(text, Length(text));
        }
        // The count is taken as given, so the text needs no terminator and may contain zero
        // characters.
        basic_string(const T* text, size_type count, const MemLabelId& label = kMemString)
            : m_Storage(label)
        {
            m_Storage.assign(text, count);
        }
        // Filling goes through append, so its limit on the count applies here too.
        basic_string(size_type count, T c, const MemLabelId& label = kMemString)
            : m_Storage(label)
        {
            append(count, c);
        }
        // Constant arrays (string literals) are referred to, not copied: the
        // array must outlive the string or its first change.
        template<size_t N>
        basic_string(const T (&text)[N], const MemLabelId& label = kMemString)
            : m_Storage(label)
        {
            m_Storage.assign_external(text, BoundedLength(text, N));
        }
        // A writable array is somebody's working buffer: copy it.
        template<size_t N>
        basic_string(T (&text)[N], const MemLabelId& label = kMemString)
            : m_Storage(label)
        {
            m_Storage.assign(text, BoundedLength(text, N));
        }
        // The copy goes under kMemString whatever label the other string has; use the next
        // overload to choose another label.
        basic_string(const basic_string& other) : m_Storage(kMemString) { m_Storage.assign(other.m_Storage); }
        basic_string(const basic_string& other, const MemLabelId& label) : m_Storage(label) { m_Storage.assign(other.m_Storage); }
        basic_string(const basic_string& other, size_type pos, size_type count = npos, const MemLabelId& label = kMemString)
            : m_Storage(label)
        {
            assign(other, pos, count);
        }
        // Takes the other's storage together with its label.
        basic_string(basic_string&& other) : m_Storage(other.get_memory_label()) { m_Storage.swap(other.m_Storage); }

        // Copies owned text; shares external text, so the target is external too.
        basic_string& operator=(const basic_string& other)
        {
            m_Storage.assign(other.m_Storage);
            return *this;
        }
        basic_string& operator=(basic_string&& other)
        {
            // Storages are swapped only when both labels match. Otherwise the other string is read
            // as const, copied from and left with its text, so callers must not count on a
            // moved-from string being empty.
            if (get_memory_label().identifier != other.get_memory_label().identifier)
                return *this = static_cast<const basic_string&>(other);
            m_Storage.swap(other.m_Storage);
            // After the swap the other string holds this one's former text; clearing it releases
            // that now instead of when the other is destroyed.
            other.clear();
            return *this;
        }
        template<typename P, typename = std::enable_if_t<IsTextPointer<P>>>
        basic_string& operator=(P text) { return assign(text); }
        // Forwards to the array form of assign, so a literal stays external here as well.
        template<size_t N>
        basic_string& operator=(const T (&text)[N]) { return assign(text); }
        template<size_t N>
        basic_string& operator=(T (&text)[N]) { return assign(text); }
        basic_string& operator=(T c) { return assign(&c, 1); }

        // assign always copies, also from a string with external text.
        basic_string& assign(const basic_string& other)
        {
            // Handing over pointer and size instead of the storage object is what forces the copy;
            // operator= passes the storage and can share external text.
            m_Storage.assign(other.data(), other.size());
            return *this;
        }
        basic_string& assign(const basic_string& other, size_type pos, size_type count = npos)
        {
            // A start at or past the end gives an empty string, where the standard library would
            // throw. The test also keeps ClampCount's subtraction from wrapping.
            if (pos >= other.size())
                m_Storage.assign(other.data(), 0);
            else
                m_Storage.assign(other.data() + pos, ClampCount(other.size(), pos, count));
            return *this;
        }
        template<typename P, typename = std::enable_if_t<IsTextPointer<P>>>
        basic_string& assign(P text)
        {
            m_Storage.assign(text, Length(text));
            return *this;
        }
        basic_string& assign(const T* text, size_type count)
        {
            m_Storage.assign(text, count);
            return *this;
        }
        // Unlike the overloads above, this one refers to the array without copying, so the array
        // must outlive the string or its first change.
        template<size_t N>
        basic_string& assign(const T (&text)[N])
        {
            m_Storage.assign_external(text, BoundedLength(text, N));
            return *this;
        }
        template<size_t N>
        basic_string& assign(T (&text)[N])
        {
            m_Storage.assign(text, BoundedLength(text, N));
            return *this;
        }
        // Refers to text that the caller keeps alive and unchanged.
        basic_string& assign_external(const T* text)
        {
            // The length is measured once, here. If the caller later changed the text, the stored
            // size would no longer match it.
            m_Storage.assign_external(text, text != nullptr ? Length(text) : 0);
            return *this;
        }

        void swap(basic_string& other) { m_Storage.swap(other.m_Storage); }

        const T* c_str() const { return m_Storage.data(); }
        const T* data() const { return m_Storage.data(); }
        size_type size() const { return m_Storage.size(); }
        size_type length() const { return m_Storage.size(); }
        bool empty() const { return m_Storage.size() == 0; }
        size_type capacity() const { return m_Storage.capacity(); }
        // One below npos, so that no valid size or position can be mistaken for "not found".
        static constexpr size_type max_size() { return npos - 1; }
        bool owns_data() const { return m_Storage.owns_data(); }
        const MemLabelId& get_memory_label() const { return m_Storage.get_memory_label(); }

        // The writable forms make external text owned first.
        iterator begin() { return m_Storage.mutable_data(); }
        // On a non-const string even a read-only range-for loop calls the writable begin() and
        // end() and so gives up external text; loop over a const reference to avoid that.
        iterator end() { return m_Storage.mutable_data() + size(); }
        const_iterator begin() const { return data(); }
        const_iterator end() const { return data() + size(); }
        const_iterator cbegin() const { return data(); }
        const_iterator cend() const { return data() + size(); }

        // Chosen for any non-const string, even when the character is only read. The index is not
        // checked.
        T& operator[](size_type i) { return m_Storage.mutable_data()[i]; }
        const T& operator[](size_type i) const { return data()[i]; }
        T& front() { return m_Storage.mutable_data()[0]; }
        const T& front() const { return data()[0]; }
        // The string must not be empty: for size 0, size() - 1 wraps to the largest size_type.
        T& back() { return m_Storage.mutable_data()[size() - 1]; }
        const T& back() const { return data()[size() - 1]; }

        void reserve(size_type n)
        {
            // Only ever grows: a request at or below the current capacity does nothing.
            if (capacity() < n)
                m_Storage.reallocate(n);
        }
        void resize(size_type n) { resize(n, T(0)); }
        void resize(size_type n, T c)
        {
            const size_type oldSize = size();
            // Returning before mutable_data() leaves external text external when the size does not
            // change.
            if (n == oldSize)
                return;
            if (capacity() < n)
                m_Storage.reallocate(n);
            // Taken after reallocate, since a pointer from before could refer to the old block.
            // Growing from 3 to 5 then writes indices 3 and 4; shrinking writes nothing and only
            // lowers the size.
            T* chars = m_Storage.mutable_data();
            for (size_type i = oldSize; i < n; ++i)
                chars[i] = c;
            m_Storage.set_size(n);
        }
        // Frees a heap block and goes back to the internal buffer.
        void clear() { m_Storage.deallocate(); }

        basic_string substr(size_type pos = 0, size_type count = npos) const
        {
            // The part is built under this string's label, not the default one, and stays empty
            // when pos is at or past the end.
            basic_string result(get_memory_label());
            if (pos < size())
                result.m_Storage.assign(data() + pos, ClampCount(size(), pos, count));
            return result;
        }

        template<typename P, typename = std::enable_if_t<IsTextPointer<P>>>
        basic_string& append(P text) { return append(text, Length(text)); }
        basic_string& append(const T* text, size_type count)
        {
            // Appending is a replacement of zero characters at the end, so growth is left to the
            // storage's replace.
            m_Storage.replace(size(), 0, text, count);
            return *this;
        }
        basic_string& append(const basic_string& other) { return append(other.data(), other.size()); }
        basic_string& append(const basic_string& other, size_type pos, size_type count = npos)
        {
            // A start at or past the other string's end appends nothing, and this string is left
            // untouched.
            if (pos < other.size())
                append(other.data() + pos, ClampCount(other.size(), pos, count));
            return *this;
        }
        // Integral types are excluded so that a call such as append(3, 65), with two int
        // arguments, is not taken for an iterator pair and can reach the count-and-character form.
        template<typename It, typename = std::enable_if_t<!std::is_integral_v<It>>>
        basic_string& append(It first, It last)
        {
            if constexpr (std::contiguous_iterator<It>)
            {
                // Contiguous ranges go over in a single append. An empty range is skipped, so no
                // address is formed from its iterators.
                if (first != last)
                    append(std::to_address(first), size_type(last - first));
            }
            else
            {
                // Other iterators are read one element at a time, because the length is not known
                // in advance.
                for (; first != last; ++first)
                    push_back(*first);
            }
            return *this;
        }
        basic_string& append(T c) { return append(&c, 1); }
        // Grows to exactly the new size, not by doubling.
        basic_string& append(size_type count, T c)
        {
            if (count == 0)
                return *this;
            const size_type oldSize = size();
            // Too large a count is cut down, not reported. Comparing with the room left, instead
            // of adding first, keeps oldSize + count from wrapping past the largest size_type.
            if (count > max_size() - oldSize)
                count = max_size() - oldSize;
            const size_type newSize = oldSize + count;
            if (capacity() < newSize)
                m_Storage.reallocate(newSize);
            // As in resize, the pointer is fetched only after a possible reallocation, and the
            // size is set once the new characters are written.
            T* chars = m_Storage.mutable_data();
            for (size_type i = oldSize; i < newSize; ++i)
                chars[i] = c;
            m_Storage.set_size(newSize);
            return *this;
        }
        void push_back(T c) { append(&c, 1); }

        basic_string& operator+=(const T* text) { return append(text, Length(text)); }
        basic_string& operator+=(const basic_string& other) { return append(other); }
        basic_string& operator+=(T c) { return append(&c, 1); }

        basic_string& insert(size_type pos, const basic_string& other) { return replace(pos, 0, other.data(), other.size()); }
        basic_string& insert(size_type pos, const T* text) { return replace(pos, 0, text, Length(text)); }
        basic_string& insert(size_type pos, const T* text, size_type count) { return replace(pos, 0, text, count); }

        basic_string& replace(size_type pos, size_type count, const basic_string& other)
        {
            return replace(pos, count, other.data(), other.size());
        }
        basic_string& replace(size_type pos, size_type count, const T* text) { return replace(pos, count, text, Length(text)); }
        // All insert, replace and erase forms arrive here. Position and count are passed on
        // unclamped, unlike in assign and substr, so their limits are up to the storage.
        basic_string& replace(size_type pos, size_type count, const T* text, size_type length)
        {
            m_Storage.replace(pos, count, text, length);
            return *this;
        }

        // Erasing is replacement by zero characters, which is why a null text is passed with
        // length 0.
        basic_string& erase(size_type pos = 0, size_type count = npos) { return replace(pos, count, nullptr, 0); }

        int compare(const basic_string& other) const { return Compare(data(), size(), other.data(), other.size()); }
        int compare(const T* text) const { return Compare(data(), size(), text, Length(text)); }

        // With C++20's rewritten operators, == also supplies != and <=> supplies <, <=, > and >=,
        // including with the operands reversed.
        friend bool operator==(const basic_string& a, const basic_string& b) { return a.compare(b) == 0; }
        // Compares with the raw text directly; without this overload the pointer would first be
        // turned into a temporary string.
        friend bool operator==(const basic_string& a, const T* b) { return a.compare(b) == 0; }
        friend std::strong_ordering operator<=>(const basic_string& a, const basic_string& b) { return a.compare(b) <=> 0; }
        friend std::strong_ordering operator<=>(const basic_string& a, const T* b) { return a.compare(b) <=> 0; }

        size_type find(const T* text, size_type pos, size_type count) const
        {
            const size_type n = size();
            // pos is tested first so that n - pos cannot wrap. With size 5, pos 3 and count 3,
            // only 2 characters remain and the result is npos. An empty text is found at pos
            // itself, even when pos equals the size.
            if (pos > n || count > n - pos)
                return npos;
            for (size_type i = pos; i + count <= n; ++i)
                if (Equal(data() + i, text, count))
                    return i;
            return npos;
        }
        size_type find(const T* text, size_type pos = 0) const { return find(text, pos, Length(text)); }
        size_type find(const basic_string& other, size_type pos = 0) const { return find(other.data(), pos, other.size()); }
        // A single character has no terminator, so its address is passed with an explicit count of
        // 1.
        size_type find(T c, size_type pos = 0) const { return find(&c, pos, 1); }

        size_type rfind(const T* text, size_type pos, size_type count) const
        {
            const size_type n = size();
            if (count > n)
                return npos;
            // Starts at pos or at the last place where the text still fits, whichever is lower:
            // size 5, count 2 and pos npos start at 3. The check above keeps n - count from
            // wrapping.
            size_type i = pos < n - count ? pos : n - count;
            for (;; --i)
            {
                if (Equal(data() + i, text, count))
                    return i;
                // Position 0 is tested before the loop stops. The check must come before --i,
                // because the unsigned index would wrap instead of becoming negative.
                if (i == 0)
                    return npos;
            }
        }
        size_type rfind(const T* text, size_type pos = npos) const { return rfind(text, pos, Length(text)); }
        size_type rfind(const basic_string& other, size_type pos = npos) const { return rfind(other.data(), pos, other.size()); }
        size_type rfind(T c, size_type pos = npos) const { return rfind(&c, pos, 1); }

        // The find_first and find_last families share two scanners; the last argument says whether
        // the wanted character must be in the set (true) or outside it (false).
        size_type find_first_of(const T* set, size_type pos, size_type count) const { return FindForward(set, pos, count, true); }
        size_type find_first_of(const T* set, size_type pos = 0) const { return FindForward(set, pos, Length(set), true); }
        size_type find_first_of(const basic_string& set, size_type pos = 0) const { return FindForward(set.data(), pos, set.size(), true); }
        size_type find_first_of(T c, size_type pos = 0) const { return FindForward(&c, pos, 1, true); }

        // With an empty set every character counts as outside, so the result is pos itself if it
        // lies within the string.
        size_type find_first_not_of(const T* set, size_type pos, size_type count) const { return FindForward(set, pos, count, false); }
        size_type find_first_not_of(const T* set, size_type pos = 0) const { return FindForward(set, pos, Length(set), false); }
        size_type find_first_not_of(const basic_string& set, size_type pos = 0) const { return FindForward(set.data(), pos, set.size(), false); }
        size_type find_first_not_of(T c, size_type pos = 0) const { return FindForward(&c, pos, 1, false); }

        // Searches leftwards from pos, which is itself included; the default npos starts at the
        // last character.
        size_type find_last_of(const T* set, size_type pos, size_type count) const { return FindBackward(set, pos, count, true); }
        size_type find_last_of(const T* set, size_type pos = npos) const { return FindBackward(set, pos, Length(set), true); }
        size_type find_last_of(const basic_string& set, size_type pos = npos) const { return FindBackward(set.data(), pos, set.size(), true); }
        size_type find_last_of(T c, size_type pos = npos) const { return FindBackward(&c, pos, 1, true); }

        size_type find_last_not_of(const T* set, size_type pos, size_type count) const { return FindBackward(set, pos, count, false); }
        size_type find_last_not_of(const T* set, size_type pos = npos) const { return FindBackward(set, pos, Length(set), false); }
        size_type find_last_not_of(const basic_string& set, size_type pos = npos) const { return FindBackward(set.data(), pos, set.size(), false); }
        size_type find_last_not_of(T c, size_type pos = npos) const { return FindBackward(&c, pos, 1, false); }

    private:
        static size_type Length(const T* text) { return StringLength(text); }
        // Text of an array up to its first terminator, never past its end.
        static size_type BoundedLength(const T* text, size_t capacity)
        {
            size_type n = 0;
            // Stops one short of the array's end, leaving the last element for the terminator.
            // "abc" has N = 4 and gives 3; a 64-character buffer that holds "ab" gives 2.
            while (n + 1 < capacity && text[n] != T(0))
                ++n;
            return n;
        }
        static size_type ClampCount(size_type size, size_type pos, size_type count)
        {
            // Needs pos <= size, which callers check first, or the subtraction wraps. Size 5, pos
            // 3 and count npos give 2.
            return count < size - pos ? count : size - pos;
        }
        static bool Equal(const T* a, const T* b, size_type count)
        {
            for (size_type i = 0; i < count; ++i)
                if (a[i] != b[i])
                    return false;
            return true;
        }
        static bool InSet(T c, const T* set, size_type count)
        {
            for (size_type i = 0; i < count; ++i)
                if (set[i] == c)
                    return true;
            return false;
        }
        static int Compare(const T* a, size_type aSize, const T* b, size_type bSize)
        {
            const size_type common = aSize < bSize ? aSize : bSize;
            // Two strings that refer to the same external text have equal pointers, so the
            // character loop is skipped and the sizes alone decide.
            if (a != b)
            {
                for (size_type i = 0; i < common; ++i)
                {
                    if (a[i] != b[i])
                        return Unsigned(a[i]) < Unsigned(b[i]) ? -1 : 1;
                }
            }
            if (aSize == bSize)
                return 0;
            // With an equal common part the shorter text comes first: "ab" against "abc" gives -1.
            return aSize < bSize ? -1 : 1;
        }
        static std::make_unsigned_t<T> Unsigned(T c) { return std::make_unsigned_t<T>(c); }

        size_type FindForward(const T* set, size_type pos, size_type count, bool inSet) const
        {
            // A pos at or past the end never enters the loop and gives npos, so callers need no
            // check of their own.
            for (size_type i = pos; i < size(); ++i)
                if (InSet(data()[i], set, count) == inSet)
                    return i;
            return npos;
        }
        size_type FindBackward(const T* set, size_type pos, size_type count, bool inSet) const
        {
            // Must come before the loop, whose start size() - 1 would wrap for an empty string.
            if (empty())
                return npos;
            // The start is capped at the last index: size 4 with pos npos begins at 3. The loop
            // ends from inside after testing index 0, as in rfind.
            for (size_type i = pos < size() - 1 ? pos : size() - 1;; --i)
            {
                if (InSet(data()[i], set, count) == inSet)
                    return i;
                if (i == 0)
                    return npos;
            }
        }

        // The only state of the class. A constructor fixes its label first and fills in the text
        // afterwards.
        Storage m_Storage;
    };

    // Concatenation builds its result on the temporary label, sized once.
    template<typename T, typename S>
    basic_string<T, S> Concatenate(const T* a, typename S::size_type aSize, const T* b, typename S::size_type bSize)
    {
        // A new string initialised straight from the result keeps the temporary label. Copy
        // construction goes back to kMemString, and move assignment to a string with a different
        // label copies the text.
        basic_string<T, S> result(kMemTempAlloc);
        result.reserve(aSize + bSize);
        result.append(a, aSize);
        result.append(b, bSize);
        return result;
    }

    template<typename T, typename S>
    basic_string<T, S> operator+(const basic_string<T, S>& a, const basic_string<T, S>& b)
    {
        return Concatenate<T, S>(a.data(), a.size(), b.data(), b.size());
    }
    template<typename T, typename S>
    basic_string<T, S> operator+(const basic_string<T, S>& a, const T* b)
    {
        return Concatenate<T, S>(a.data(), a.size(), b, StringLength(b));
    }
    template<typename T, typename S>
    basic_string<T, S> operator+(const T* a, const basic_string<T, S>& b)
    {
        return Concatenate<T, S>(a, StringLength(a), b.data(), b.size());
    }
    // T is deduced from both operands, so the character must have exactly the string's character
    // type; a char cannot be added to a wstring.
    template<typename T, typename S>
    basic_string<T, S> operator+(const basic_string<T, S>& a, T b)
    {
        return Concatenate<T, S>(a.data(), a.size(), &b, 1);
    }
    template<typename T, typename S>
    basic_string<T, S> operator+(T a, const basic_string<T, S>& b)
    {
        return Concatenate<T, S>(&a, 1, b.data(), b.size());
    }

    // Found by argument-dependent lookup, so an unqualified swap(a, b) exchanges the storages
    // directly instead of making three moves through a temporary.
    template<typename T, typename S>
    void swap(basic_string<T, S>& a, basic_string<T, S>& b) { a.swap(b); }

    typedef basic_string<char> string;
    // The size of wchar_t depends on the platform (2 bytes on Windows, usually 4 on Linux), and
    // sizes and positions count characters, not bytes.
    typedef basic_string<wchar_t> wstring;
}
