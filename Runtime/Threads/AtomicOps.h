#pragma once
// Full-barrier atomic read-modify-write of 32-bit integers. The arithmetic
// forms return the value after the change.

inline int AtomicIncrement(volatile int* value)
{
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

inline int AtomicDecrement(volatile int* value)
{
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

inline int AtomicAdd(volatile int* value, int amount)
{
    return __atomic_add_fetch(value, amount, __ATOMIC_SEQ_CST);
}

inline int AtomicSub(volatile int* value, int amount)
{
    return __atomic_sub_fetch(value, amount, __ATOMIC_SEQ_CST);
}

// Stores newValue when *value equals expected; true when it stored.
inline bool AtomicCompareExchange(volatile int* value, int expected, int newValue)
{
    return __atomic_compare_exchange_n(value, &expected, newValue, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

// Returns the previous value.
inline int AtomicExchange(volatile int* value, int newValue)
{
    return __atomic_exchange_n(value, newValue, __ATOMIC_SEQ_CST);
}
