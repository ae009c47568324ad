#pragma once
// Ordered start-up and shutdown of global services. Modules register an
// initialiser and a clean-up with an order during static initialisation;
// RuntimeInitialize runs the initialisers by ascending order once the memory
// manager exists, RuntimeCleanup runs the clean-ups in reverse.

typedef void (*RuntimeCallbackFunc)(void* userData);

struct OrderedCallback
{
    int order;
    void* userData;
    RuntimeCallbackFunc initialize;
    RuntimeCallbackFunc cleanup;
    bool done;
};

bool operator<(const OrderedCallback& lhs, const OrderedCallback& rhs);

// The registry's algorithm over caller-owned storage; the process registry
// is one of these over a static table.
class OrderedCallbackTable
{
public:
    constexpr OrderedCallbackTable(OrderedCallback* entries, int capacity)
        : m_Entries(entries), m_Capacity(capacity), m_Count(0) {}

    // False when the table is full.
    bool Add(RuntimeCallbackFunc initialize, RuntimeCallbackFunc cleanup, int order, void* userData);
    // Sorts by order, then runs every initialiser not yet run. Entries added
    // by an initialiser run later in the same walk.
    void ExecuteInitializations();
    // Every clean-up, last entry first. Entries stay.
    void ExecuteCleanup();

    int GetCount() const { return m_Count; }
    int GetCapacity() const { return m_Capacity; }

private:
    OrderedCallback* m_Entries;
    int m_Capacity;
    int m_Count;
};

class RegisterRuntimeInitializeAndCleanup
{
public:
    enum { kMaxCallbacks = 350 };

    // For a static registration object: only registers.
    RegisterRuntimeInitializeAndCleanup(RuntimeCallbackFunc initialize, RuntimeCallbackFunc cleanup,
                                        int order = 0, void* userData = nullptr);

    // A registration beyond kMaxCallbacks ends the process with exit code -1.
    static void Register(RuntimeCallbackFunc initialize, RuntimeCallbackFunc cleanup, int order, void* userData);
    static void ExecuteInitializations();
    static void ExecuteCleanup();
    static int GetRegisteredCount();
};
