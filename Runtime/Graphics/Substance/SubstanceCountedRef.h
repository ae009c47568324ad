#pragma once
// A counted reference to a record a material, its copies on the worker and
// their textures share (its AddRef and Release are atomic). Assignment takes
// the new reference before it drops the old one, so assigning a record to
// the holder of its last reference never frees it on the way.
template<class T>
class SubstanceCountedRef
{
public:
    SubstanceCountedRef() = default;
    explicit SubstanceCountedRef(T* data) { Assign(data); }
    SubstanceCountedRef(const SubstanceCountedRef& other) { Assign(other.m_Data); }
    SubstanceCountedRef& operator=(const SubstanceCountedRef& other)
    {
        Assign(other.m_Data);
        return *this;
    }
    ~SubstanceCountedRef() { reset(); }

    // Takes a reference on a newly created record (T::Create).
    static SubstanceCountedRef Create() { return SubstanceCountedRef(T::Create()); }

    void Assign(T* data)
    {
        if (data != nullptr)
            data->AddRef();
        T* old = m_Data;
        m_Data = data;
        if (old != nullptr)
            old->Release();
    }
    void reset() { Assign(nullptr); }
    T* get() const { return m_Data; }
    T* operator->() const { return m_Data; }
    T& operator*() const { return *m_Data; }
    explicit operator bool() const { return m_Data != nullptr; }

private:
    T* m_Data = nullptr;
};
