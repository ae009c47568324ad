#pragma once
// Atomics that name their memory order with a tag type, one empty type per
// order, so the order is fixed at compile time. Consume is served as acquire.
// An order that does not apply to a plain load or store (a release load, an
// acquire store) is strengthened to sequential consistency.
#include <type_traits>

typedef int atomic_word;

struct memory_order_relaxed_t
{
    static constexpr int kReadModifyWrite = __ATOMIC_RELAXED, kLoad = __ATOMIC_RELAXED, kStore = __ATOMIC_RELAXED,
                         kFailure = __ATOMIC_RELAXED;
};
struct memory_order_acquire_t
{
    static constexpr int kReadModifyWrite = __ATOMIC_ACQUIRE, kLoad = __ATOMIC_ACQUIRE, kStore = __ATOMIC_SEQ_CST,
                         kFailure = __ATOMIC_ACQUIRE;
};
struct memory_order_release_t
{
    static constexpr int kReadModifyWrite = __ATOMIC_RELEASE, kLoad = __ATOMIC_SEQ_CST, kStore = __ATOMIC_RELEASE,
                         kFailure = __ATOMIC_RELAXED;
};
struct memory_order_acq_rel_t
{
    static constexpr int kReadModifyWrite = __ATOMIC_ACQ_REL, kLoad = __ATOMIC_ACQUIRE, kStore = __ATOMIC_RELEASE,
                         kFailure = __ATOMIC_ACQUIRE;
};
struct memory_order_seq_cst_t
{
    static constexpr int kReadModifyWrite = __ATOMIC_SEQ_CST, kLoad = __ATOMIC_SEQ_CST, kStore = __ATOMIC_SEQ_CST,
                         kFailure = __ATOMIC_SEQ_CST;
};

inline constexpr memory_order_relaxed_t memory_order_relaxed = {};
inline constexpr memory_order_acquire_t memory_order_consume = {};
inline constexpr memory_order_acquire_t memory_order_acquire = {};
inline constexpr memory_order_release_t memory_order_release = {};
inline constexpr memory_order_acq_rel_t memory_order_acq_rel = {};
inline constexpr memory_order_seq_cst_t memory_order_seq_cst = {};

namespace atomic_detail
{
    template<typename T>
    constexpr bool kIsAtomicScalar = (std::is_integral_v<T> || std::is_pointer_v<T>) && (sizeof(T) == 4 || sizeof(T) == 8);
    // Pointer arithmetic through the builtins counts bytes, so only integers add.
    template<typename T>
    constexpr bool kIsAtomicInteger = std::is_integral_v<T> && (sizeof(T) == 4 || sizeof(T) == 8);
}

// The fetch operations and the exchange return the previous value.
template<typename T, typename Order = memory_order_seq_cst_t>
inline T atomic_fetch_add(volatile T* value, std::type_identity_t<T> amount, Order = Order())
{
    static_assert(atomic_detail::kIsAtomicInteger<T>, "atomic_fetch_add needs a 32- or 64-bit integer");
    return __atomic_fetch_add(value, amount, Order::kReadModifyWrite);
}

template<typename T, typename Order = memory_order_seq_cst_t>
inline T atomic_fetch_sub(volatile T* value, std::type_identity_t<T> amount, Order = Order())
{
    static_assert(atomic_detail::kIsAtomicInteger<T>, "atomic_fetch_sub needs a 32- or 64-bit integer");
    return __atomic_fetch_sub(value, amount, Order::kReadModifyWrite);
}

template<typename T, typename Order = memory_order_seq_cst_t>
inline T atomic_exchange(volatile T* value, std::type_identity_t<T> newValue, Order = Order())
{
    static_assert(atomic_detail::kIsAtomicScalar<T>, "atomic_exchange needs a 32- or 64-bit integer or pointer");
    return __atomic_exchange_n(value, newValue, Order::kReadModifyWrite);
}

// Stores desired when *value equals expected and returns true; otherwise
// returns false and leaves the value it found in expected.
template<typename T, typename Order = memory_order_seq_cst_t>
inline bool atomic_compare_exchange_strong(volatile T* value, T& expected, std::type_identity_t<T> desired, Order = Order())
{
    static_assert(atomic_detail::kIsAtomicScalar<T>, "atomic_compare_exchange_strong needs a 32- or 64-bit integer or pointer");
    return __atomic_compare_exchange_n(value, &expected, desired, false, Order::kReadModifyWrite, Order::kFailure);
}

template<typename T, typename Order = memory_order_seq_cst_t>
inline T atomic_load(const volatile T* value, Order = Order())
{
    static_assert(atomic_detail::kIsAtomicScalar<T>, "atomic_load needs a 32- or 64-bit integer or pointer");
    return __atomic_load_n(value, Order::kLoad);
}

template<typename T, typename Order = memory_order_seq_cst_t>
inline void atomic_store(volatile T* value, std::type_identity_t<T> newValue, Order = Order())
{
    static_assert(atomic_detail::kIsAtomicScalar<T>, "atomic_store needs a 32- or 64-bit integer or pointer");
    __atomic_store_n(value, newValue, Order::kStore);
}

// Reference counts: taking a reference needs no ordering; dropping one orders
// the holder's writes before whoever sees the count reach 0.
inline void atomic_retain(volatile atomic_word* count)
{
    __atomic_fetch_add(count, 1, __ATOMIC_RELAXED);
}

// True when this release brought the count to 0.
inline bool atomic_release(volatile atomic_word* count)
{
    return __atomic_sub_fetch(count, 1, __ATOMIC_ACQ_REL) == 0;
}
