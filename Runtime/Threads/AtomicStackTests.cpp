/*
 * Checks the stack's order, its chain operations and its change tag from a single thread. Unlike
 * the queue, the stack returns the very nodes that went in, so pointers can be compared directly.
 * It does not own them either: the tests take the nodes off again and free them themselves.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/AtomicStressTestCommon.h"

SUITE(AtomicStackTest)
{
    TEST(AtomicStackOrder)
    {
        AtomicStack* stack = CreateAtomicStack();
        CHECK_EQUAL((AtomicNode*)nullptr, stack->Pop());
        for (int i = 1; i <= 16; ++i)
            stack->Push(AllocateTestNode(i));
        // Last in, first out: the loop counts down because 16 was pushed last.
        for (int i = 16; i >= 1; --i)
        {
            AtomicNode* node = stack->Pop();
            CHECK(node != nullptr);
            if (node == nullptr)
                break;
            CHECK_EQUAL(i, TestNodeIdentifier(node));
            FreeTestNode(node);
        }
        CHECK_EQUAL((AtomicNode*)nullptr, stack->Pop());
        DestroyAtomicStack(stack);
    }

    // A linked chain goes on in one step and keeps its order; PopAll takes
    // everything in LIFO order.
    TEST(PushAllKeepsTheChainOrderAndPopAllTakesEverything)
    {
        AtomicStack stack;
        AtomicNode* a = AllocateTestNode(1);
        AtomicNode* b = AllocateTestNode(2);
        AtomicNode* c = AllocateTestNode(3);
        AtomicNode* d = AllocateTestNode(4);
        stack.Push(d);
        a->Link(b);
        b->Link(c);
        // The stack now reads a, b, c, d: PushAll links c to the old top d and leaves the links
        // inside the chain alone.
        stack.PushAll(a, c);
        CHECK_EQUAL(a, stack.Pop());
        CHECK_EQUAL(b, stack.Pop());

        AtomicNode* chain = stack.PopAll();
        CHECK(stack.IsEmpty());
        CHECK_EQUAL(c, chain);
        CHECK_EQUAL(d, chain->Next());
        CHECK_EQUAL((AtomicNode*)nullptr, d->Next());
        for (AtomicNode* node : {a, b, c, d})
            FreeTestNode(node);
    }

    // Every change bumps the tag; a failed pop of an empty stack is no change.
    TEST(EmptyPopsLeaveTheTagAndSuccessfulChangesBumpIt)
    {
        AtomicStack stack;
        const uint64_t start = stack.GetTag();
        CHECK_EQUAL((AtomicNode*)nullptr, stack.Pop());
        // On an empty stack both calls return before trying a swap, so the tag stays put.
        CHECK_EQUAL((AtomicNode*)nullptr, stack.PopAll());
        CHECK_EQUAL(start, stack.GetTag());

        AtomicNode* node = AllocateTestNode(1);
        stack.Push(node);
        stack.Pop();
        stack.Push(node);
        stack.PopAll();
        // Push, Pop, Push and PopAll make one successful swap each, hence 4; PopAll adds 1 however
        // many nodes it takes.
        CHECK_EQUAL(start + 4, stack.GetTag());
        FreeTestNode(node);
    }
}
