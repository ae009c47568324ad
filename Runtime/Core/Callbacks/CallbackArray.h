#pragma once
// Fixed array of plain function pointers through which an engine-wide event
// reaches its handlers, in registration order. No constructor: arrays in
// static storage are zero before any static initialiser registers into them.
#include <cstdint>

// Logs that an array is full (kept out of line so this header stays light).
void ReportCallbackRegistrationFailed();

template<class Func>
class CallbackArray
{
public:
    enum { kMaxCallback = 64 };

    // A registration beyond kMaxCallback is logged and dropped.
    void Register(Func callback)
    {
        if (m_NumRegistered >= kMaxCallback)
        {
            ReportCallbackRegistrationFailed();
            return;
        }
        m_Callbacks[m_NumRegistered++] = callback;
    }

    // Removes the first slot holding the callback; later slots move down so
    // the remaining handlers keep their order.
    void Unregister(Func callback)
    {
        for (uint32_t i = 0; i < m_NumRegistered; ++i)
        {
            if (m_Callbacks[i] != callback)
                continue;
            for (uint32_t j = i + 1; j < m_NumRegistered; ++j)
                m_Callbacks[j - 1] = m_Callbacks[j];
            m_Callbacks[--m_NumRegistered] = nullptr;
            return;
        }
    }

    bool IsRegistered(Func callback) const
    {
        for (uint32_t i = 0; i < m_NumRegistered; ++i)
            if (m_Callbacks[i] == callback)
                return true;
        return false;
    }

    // The count is read again before every call, so a handler may register
    // or unregister others while the event is delivered.
    template<class... Args>
    void Invoke(Args&&... args) const
    {
        for (uint32_t i = 0; i < m_NumRegistered; ++i)
            m_Callbacks[i](args...);
    }

    uint32_t GetNumRegistered() const { return m_NumRegistered; }
    Func GetCallback(uint32_t index) const { return index < m_NumRegistered ? m_Callbacks[index] : nullptr; }

private:
    Func m_Callbacks[kMaxCallback];
    uint32_t m_NumRegistered;
};
