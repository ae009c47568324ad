/*
 * Holds the process-wide callback table and the walks over it. Register appends to static storage,
 * so it needs no heap and works before main; the static functions at the end forward to the same
 * table. Initialisation sorts the entries in place, and clean-up relies on the order that leaves
 * behind.
 */
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace
{
    // Constant-initialised so registrations from any static initialiser find
    // the table ready.
    constinit OrderedCallback gEntries[RegisterRuntimeInitializeAndCleanup::kMaxCallbacks]{};
    constinit OrderedCallbackTable gTable(gEntries, RegisterRuntimeInitializeAndCleanup::kMaxCallbacks);
}

bool operator<(const OrderedCallback& lhs, const OrderedCallback& rhs)
{
    return lhs.order < rhs.order;
}

bool OrderedCallbackTable::Add(RuntimeCallbackFunc initialize, RuntimeCallbackFunc cleanup, int order, void* userData)
{
    if (m_Count >= m_Capacity)
        return false;
    m_Entries[m_Count++] = OrderedCallback{order, userData, initialize, cleanup, false};
    return true;
}

void OrderedCallbackTable::ExecuteInitializations()
{
    if (m_Count == 0)
        return;
    // Entries of equal order may run in any sequence, as std::sort is not stable. The done flag
    // moves with its entry, so sorting again does not rerun it.
    std::sort(m_Entries, m_Entries + m_Count);
    // m_Count is read on every step: an initialiser may register more.
    for (int i = 0; i < m_Count; ++i)
    {
        OrderedCallback& entry = m_Entries[i];
        if (entry.initialize == nullptr || entry.done)
            continue;
        // Set before the call, so that a nested ExecuteInitializations skips this entry.
        entry.done = true;
        entry.initialize(entry.userData);
    }
}

void OrderedCallbackTable::ExecuteCleanup()
{
    // Entries added since the last sort sit at the end and are cleaned up first. The done flag
    // plays no part, so entries without an initialiser are cleaned up too.
    for (int i = m_Count - 1; i >= 0; --i)
        if (m_Entries[i].cleanup != nullptr)
            m_Entries[i].cleanup(m_Entries[i].userData);
}

RegisterRuntimeInitializeAndCleanup::RegisterRuntimeInitializeAndCleanup(RuntimeCallbackFunc initialize, RuntimeCallbackFunc cleanup,
                                                                         int order, void* userData)
{
    Register(initialize, cleanup, order, userData);
}

void RegisterRuntimeInitializeAndCleanup::Register(RuntimeCallbackFunc initialize, RuntimeCallbackFunc cleanup, int order, void* userData)
{
    if (gTable.Add(initialize, cleanup, order, userData))
        return;
    // Static initialisation may still be running: no logging, only stderr.
    fprintf(stderr, "More than %d runtime initialize and cleanup registrations.\n", (int)kMaxCallbacks);
    if (IsDebuggerPresent())
        raise(SIGTRAP);
    // Reached by the 351st registration; a parent process sees the status as 255.
    exit(-1);
}

void RegisterRuntimeInitializeAndCleanup::ExecuteInitializations() { gTable.ExecuteInitializations(); }
void RegisterRuntimeInitializeAndCleanup::ExecuteCleanup() { gTable.ExecuteCleanup(); }
int RegisterRuntimeInitializeAndCleanup::GetRegisteredCount() { return gTable.GetCount(); }
