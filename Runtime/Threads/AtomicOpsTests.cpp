/*
 * Tests two families of atomic operations: the full-barrier int functions and the ones that take a
 * memory order. Single-threaded cases pin return values and argument order, while a fixture has
 * several threads hammer shared counters and compares the totals after Run. The order-taking
 * functions are written as templates over the order, and one helper runs each template under six
 * orders.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Threads/ExtendedAtomicOps.h"
#include <climits>

namespace
{
    // Every thread changes one shared word many times; any non-atomic step
    // loses updates and leaves the totals off.
    class ContendedAtomicsFixture : public MultiThreadedTestFixture
    {
    public:
        static constexpr int kThreads = 4;
        static constexpr int kRounds = 20000;

        ContendedAtomicsFixture() : MultiThreadedTestFixture(kThreads, GetStartProcessor()) {}

        void ThreadFunc(unsigned long) override
        {
            for (int i = 0; i < kRounds; ++i)
            {
                AtomicIncrement(&m_Counter);
                AtomicAdd(&m_Counter, 3);
                AtomicSub(&m_Counter, 2);
                AtomicDecrement(&m_Down);
                // Compare-exchange loop: add 2 the hard way.
                int seen;
                // AtomicCompareExchange takes the expected value by copy and does not hand back
                // what it found, so each retry needs a fresh load. A stale value only costs
                // another turn.
                do
                    seen = __atomic_load_n(&m_Swapped, __ATOMIC_RELAXED);
                while (!AtomicCompareExchange(&m_Swapped, seen, seen + 2));
                atomic_fetch_add(&m_Extended, 1, memory_order_relaxed);
                atomic_retain(&m_References);
            }
            // Each thread releases only after finishing all its own retains, and gives back
            // exactly as many as it took. With the initial reference on top, the count cannot fall
            // below 1 here, so no release may report zero.
            for (int i = 0; i < kRounds; ++i)
                if (atomic_release(&m_References))
                    AtomicIncrement(&m_ReachedZero);
        }

        volatile int m_Counter = 0;
        volatile int m_Down = 0;
        volatile int m_Swapped = 0;
        atomic_word m_Extended = 0;
        atomic_word m_References = 1; // the fixture's own reference keeps it above 0
        volatile int m_ReachedZero = 0;
    };
}

SUITE(AtomicOpsTests)
{
    TEST(AtomicOps_AtomicExchange)
    {
        volatile int value = 3;
        CHECK_EQUAL(3, AtomicExchange(&value, 7));
        CHECK_EQUAL(7, value);
    }

    TEST(AtomicOps_AtomicCompareExchange)
    {
        volatile int value = 1;
        CHECK_EQUAL(true, AtomicCompareExchange(&value, 1, 2));
        CHECK_EQUAL(2, value);
        // Distinct expected and new values pin the argument order.
        CHECK_EQUAL(false, AtomicCompareExchange(&value, 5, 9));
        // The same arguments succeeded above, but the value is now 2 and no longer matches the
        // expected 1.
        CHECK_EQUAL(false, AtomicCompareExchange(&value, 1, 2));
        CHECK_EQUAL(2, value);
    }

    // The arithmetic forms return the value after the change.
    TEST(AtomicOps_ArithmeticReturnsTheNewValue)
    {
        volatile int value = 0;
        CHECK_EQUAL(1, AtomicIncrement(&value));
        value = 2;
        CHECK_EQUAL(1, AtomicDecrement(&value));
        value = 2;
        CHECK_EQUAL(1, AtomicSub(&value, 1));
        value = 1;
        CHECK_EQUAL(2, AtomicAdd(&value, 1));
        // Negative amounts work in both directions: 2 + (-5) is -3, and then -3 - (-10) is 7.
        CHECK_EQUAL(-3, AtomicAdd(&value, -5));
        CHECK_EQUAL(7, AtomicSub(&value, -10));
        CHECK_EQUAL(7, value);
    }

    // Plain signed overflow would be undefined in C++, but the atomic built-ins wrap in two's
    // complement, so both limits can be crossed.
    TEST(AtomicOps_ArithmeticWrapsAroundAtTheLimits)
    {
        volatile int value = INT_MAX;
        CHECK_EQUAL(INT_MIN, AtomicIncrement(&value));
        CHECK_EQUAL(INT_MAX, AtomicDecrement(&value));
    }

    TEST_FIXTURE(ContendedAtomicsFixture, AtomicOps_ReadModifyWrite_UnderContention_LosesNoUpdate)
    {
        Run();
        // 4 threads of 20000 rounds make 80000. Each round adds 1 + 3 - 2 = 2 to m_Counter, so it
        // must end at 160000, as must m_Swapped with its steps of 2.
        const int total = kThreads * kRounds;
        CHECK_EQUAL(2 * total, m_Counter);
        CHECK_EQUAL(-total, m_Down);
        CHECK_EQUAL(2 * total, m_Swapped);
        CHECK_EQUAL(total, m_Extended);
        CHECK_EQUAL(0, m_ReachedZero);
        CHECK_EQUAL(1, m_References);
        // Drops the fixture's own reference, the last one, so this release is the one that reports
        // zero.
        CHECK_EQUAL(true, atomic_release(&m_References));
    }
}

namespace
{
    // The fetch forms return the value before the change, unlike AtomicAdd and AtomicSub. The
    // value goes 0, 2, 3, 0 while the calls return 0, 2, 3.
    template<typename Order>
    void atomic_fetch_add_sub_test(Order order)
    {
        atomic_word v = 0;
        CHECK_EQUAL(0, atomic_fetch_add(&v, 2, order));
        CHECK_EQUAL(2, atomic_fetch_add(&v, 1, order));
        CHECK_EQUAL(3, v);
        CHECK_EQUAL(3, atomic_fetch_sub(&v, 3, order));
        CHECK_EQUAL(0, v);
    }

    // Each call returns what the call before it stored, so a lost store would show up in the next
    // check.
    template<typename Order>
    void atomic_exchange_test(Order order)
    {
        atomic_word v = 0;
        CHECK_EQUAL(0, atomic_exchange(&v, 2, order));
        CHECK_EQUAL(2, atomic_exchange(&v, 5, order));
        CHECK_EQUAL(5, atomic_exchange(&v, 1, order));
        CHECK_EQUAL(1, v);
    }

    // Here expected is passed by reference: success leaves it alone and failure overwrites it, so
    // a retry loop needs no separate load.
    template<typename Order>
    void atomic_compare_exchange_strong_test(Order order)
    {
        atomic_word v = 1;
        atomic_word expected = 1;
        CHECK_EQUAL(true, atomic_compare_exchange_strong(&v, expected, 2, order));
        CHECK_EQUAL(2, v);
        CHECK_EQUAL(1, expected);
        // Fails although expected is the value that succeeded before; the
        // value found comes back in expected.
        CHECK_EQUAL(false, atomic_compare_exchange_strong(&v, expected, 5, order));
        CHECK_EQUAL(2, v);
        CHECK_EQUAL(2, expected);
    }

    template<typename Order>
    void atomic_load_store_test(Order order)
    {
        atomic_word v = 0;
        CHECK_EQUAL(0, atomic_load(&v, order));
        // Without an order argument the store uses the default, so the load under test is the only
        // part that varies.
        atomic_store(&v, 2);
        CHECK_EQUAL(2, atomic_load(&v, order));
        // Stores under every order as well.
        atomic_store(&v, 4, order);
        CHECK_EQUAL(4, v);
    }

    // The test is called once per order. Callers wrap their function template in a generic lambda,
    // because a bare template name cannot be passed as an argument for Test to be deduced from.
    template<typename Test>
    void RunForEveryOrder(Test test)
    {
        test(memory_order_relaxed);
        test(memory_order_consume);
        test(memory_order_acquire);
        test(memory_order_release);
        test(memory_order_acq_rel);
        test(memory_order_seq_cst);
    }
}

SUITE(ExtendedAtomicOps_Simple)
{
    TEST(atomic_fetch_add_sub)
    {
        RunForEveryOrder([](auto order) { atomic_fetch_add_sub_test(order); });
    }

    TEST(atomic_exchange)
    {
        RunForEveryOrder([](auto order) { atomic_exchange_test(order); });
    }

    TEST(atomic_compare_exchange_strong)
    {
        RunForEveryOrder([](auto order) { atomic_compare_exchange_strong_test(order); });
    }

    TEST(atomic_load_store)
    {
        RunForEveryOrder([](auto order) { atomic_load_store_test(order); });
    }

    TEST(atomic_retain)
    {
        atomic_word v = 0;
        atomic_retain(&v);
        CHECK_EQUAL(1, v);
        atomic_retain(&v);
        CHECK_EQUAL(2, v);
        // Release returns true only when it brings the count to 0, so of these two calls just the
        // second does, which marks the last owner.
        CHECK_EQUAL(false, atomic_release(&v));
        CHECK_EQUAL(1, v);
        CHECK_EQUAL(true, atomic_release(&v));
        CHECK_EQUAL(0, v);
    }

    TEST(WideAndPointerOperands)
    {
        // 2 to the power of 40 has only zeros in its low 32 bits, so an operation that worked on
        // 32 bits would return 0 here.
        volatile long long wide = 1LL << 40;
        CHECK_EQUAL(1LL << 40, atomic_fetch_add(&wide, 1, memory_order_relaxed));
        CHECK_EQUAL((1LL << 40) + 1, atomic_load(&wide));

        int slots[2] = {};
        // The volatile applies to the pointer itself, which is the word being changed, and not to
        // the int it points at.
        int* volatile pointer = &slots[0];
        int* expected = &slots[0];
        CHECK(atomic_compare_exchange_strong(&pointer, expected, &slots[1], memory_order_acq_rel));
        CHECK(atomic_exchange(&pointer, &slots[0]) == &slots[1]);
    }
}
