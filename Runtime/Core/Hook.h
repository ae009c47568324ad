#pragma once
// A hook: what a lower library calls but a higher one provides, since the
// lower one may not link the higher. The record is a function pointer, a
// pointer to a table, or a struct of function pointers; it is empty until the
// higher library installs it. Each hook is one slot at namespace scope:
//   header: extern HookSlot<Record> gXHooks;
//   unit:   constinit HookSlot<Record> gXHooks;
// constinit makes it ready before any start-up code runs. Tests install their
// record with ScopedHook, which puts the previous one back.
#include <atomic>
#include <type_traits>

template <class Record>
class HookSlot
{
    // Pointer records are read on worker threads while the main thread may
    // install another; an atomic pointer costs a plain load there.
    static constexpr bool kAtomic = std::is_pointer_v<Record>;
    using Storage = std::conditional_t<kAtomic, std::atomic<Record>, Record>;

public:
    using Value = std::conditional_t<kAtomic, Record, const Record&>;

    constexpr HookSlot() : m_Record(), m_BuiltIn() {}
    // A slot that starts with a built-in record. For a pointer record,
    // installing null puts the built-in back.
    constexpr explicit HookSlot(Record builtIn) : m_Record(builtIn), m_BuiltIn(builtIn) {}

    // Returns the record it replaces, so that a caller can put it back.
    Record Install(Record record)
    {
        if constexpr (kAtomic)
            return m_Record.exchange(record != nullptr ? record : m_BuiltIn, std::memory_order_acq_rel);
        else
        {
            Record previous = m_Record;
            m_Record = record;
            return previous;
        }
    }

    Value Get() const
    {
        if constexpr (kAtomic)
            return m_Record.load(std::memory_order_acquire);
        else
            return m_Record;
    }

    // The record the slot starts with (empty for a slot without one), which a
    // pointer slot also falls back to. Tells an installed record from the
    // built-in.
    Value BuiltIn() const { return m_BuiltIn; }

    HookSlot(const HookSlot&) = delete;
    HookSlot& operator=(const HookSlot&) = delete;

private:
    Storage m_Record;
    const Record m_BuiltIn;
};

// Installs a record for a scope, then puts back the one it replaced.
template <class Record>
class ScopedHook
{
public:
    ScopedHook(HookSlot<Record>& slot, std::type_identity_t<Record> record)
        : m_Slot(slot), m_Previous(slot.Install(record))
    {
    }
    ~ScopedHook() { m_Slot.Install(m_Previous); }

    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    HookSlot<Record>& m_Slot;
    Record m_Previous;
};
