#pragma once
// References between objects. PPtr holds the target's instance ID and finds
// the target when dereferenced, loading it from its file if needed.
// ImmediatePtr holds the target itself, resolved once when the data is read.
// Neither owns its target.
//
// Both are serialized as a node "PPtr<Class>" with "m_FileID" (int) and
// "m_PathID" (SInt64). Data of a serialized file holds the target's file
// index and local ID; in-memory transfers (cloning) hold the instance ID in
// m_FileID and 0 in m_PathID.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include <array>
#include <cstddef>
#include <type_traits>

namespace pptr_detail
{
    constexpr size_t Length(const char* text)
    {
        size_t length = 0;
        while (text[length] != '\0')
            ++length;
        return length;
    }

    // "PPtr<" + the registered name of T + ">", built at compile time.
    template<class T>
    struct TypeName
    {
        static constexpr size_t kNameLength = Length(T::GetClassStringStatic());
        static constexpr std::array<char, kNameLength + 7> Make()
        {
            std::array<char, kNameLength + 7> text{};
            const char* prefix = "PPtr<";
            size_t at = 0;
            for (size_t i = 0; i < 5; ++i)
                text[at++] = prefix[i];
            const char* name = T::GetClassStringStatic();
            for (size_t i = 0; i < kNameLength; ++i)
                text[at++] = name[i];
            text[at++] = '>';
            text[at] = '\0';
            return text;
        }
        static constexpr std::array<char, kNameLength + 7> kText = Make();
    };

    // The instance ID through the reference's serialized form. Reads yield
    // the ID; with file references missing parts stay 0, without them a
    // missing m_FileID leaves the ID as it was.
    template<class TransferFunction>
    void TransferInstanceID(int& instanceID, TransferFunction& transfer)
    {
        if (transfer.UsesFileReferences())
        {
            LocalSerializedObjectIdentifier identifier;
            if (!transfer.IsReading())
                InstanceIDToLocalSerializedObjectIdentifier(instanceID, identifier);
            transfer.Transfer(identifier.localSerializedFileIndex, "m_FileID", kMetaHidden);
            transfer.Transfer(identifier.localIdentifierInFile, "m_PathID", kMetaHidden);
            if (transfer.IsReading())
                LocalSerializedObjectIdentifierToInstanceID(identifier, instanceID);
            return;
        }
        int fileID = instanceID;
        int64_t pathID = 0;
        transfer.Transfer(fileID, "m_FileID", kMetaHidden);
        bool readFileID = transfer.DidReadLastProperty();
        transfer.Transfer(pathID, "m_PathID", kMetaHidden);
        if (transfer.IsReading() && readFileID)
            instanceID = fileID;
    }

    // The target when it is of class T; data referencing an object of
    // another class yields null rather than a mistyped pointer.
    template<class T>
    T* AsClass(Object* object)
    {
        if (object == nullptr || !object->IsDerivedFrom(T::kClassID))
            return nullptr;
        return static_cast<T*>(object);
    }
}

template<class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    PPtr(int instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object ? object->GetInstanceID() : 0) {}
    PPtr(const PPtr& other) = default;
    // From a reference to a derived class.
    template<class Derived, class = std::enable_if_t<std::is_base_of_v<T, Derived> > >
    PPtr(const PPtr<Derived>& other) : m_InstanceID(other.GetInstanceID())
    {
    }

    PPtr& operator=(const PPtr& other) = default;
    template<class Derived, class = std::enable_if_t<std::is_base_of_v<T, Derived> > >
    PPtr& operator=(const PPtr<Derived>& other)
    {
        m_InstanceID = other.GetInstanceID();
        return *this;
    }
    PPtr& operator=(const T* object)
    {
        m_InstanceID = object ? object->GetInstanceID() : 0;
        return *this;
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    // The table's object, else (positive IDs) the persistent manager's.
    operator T*() const
    {
        if (m_InstanceID == 0)
            return nullptr;
        return pptr_detail::AsClass<T>(InstanceIDToObject(m_InstanceID));
    }
    T* operator->() const
    {
        // No early test for 0: the persistent manager gives null for it.
        Object* object = Object::IDToPointer(m_InstanceID);
        return pptr_detail::AsClass<T>(object ? object : ReadObjectFromPersistentManager(m_InstanceID));
    }
    T& operator*() const { return *operator->(); }

    // The type name of the serialized reference node.
    static const char* GetTypeString() { return pptr_detail::TypeName<T>::kText.data(); }
    static bool MightContainPPtr() { return true; }

    // Reading only stores the ID: the target loads when first dereferenced.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        pptr_detail::TransferInstanceID(m_InstanceID, transfer);
    }

private:
    int m_InstanceID;
};

// Equal IDs are equal references, whatever the classes on both sides.
template<class A, class B>
bool operator==(const PPtr<A>& a, const PPtr<B>& b)
{
    return a.GetInstanceID() == b.GetInstanceID();
}
template<class A, class B>
bool operator!=(const PPtr<A>& a, const PPtr<B>& b)
{
    return a.GetInstanceID() != b.GetInstanceID();
}
template<class A, class B>
bool operator<(const PPtr<A>& a, const PPtr<B>& b)
{
    return a.GetInstanceID() < b.GetInstanceID();
}

template<class T>
class ImmediatePtr
{
public:
    ImmediatePtr() : m_Target(nullptr) {}
    ImmediatePtr(T* target) : m_Target(target) {}
    template<class Derived, class = std::enable_if_t<std::is_base_of_v<T, Derived> > >
    ImmediatePtr(const ImmediatePtr<Derived>& other) : m_Target(other.GetTarget())
    {
    }

    ImmediatePtr& operator=(T* target)
    {
        m_Target = target;
        return *this;
    }

    int GetInstanceID() const { return m_Target ? m_Target->GetInstanceID() : 0; }
    T* GetTarget() const { return m_Target; }
    bool IsNull() const { return m_Target == nullptr; }

    operator T*() const { return m_Target; }
    T* operator->() const { return m_Target; }
    T& operator*() const { return *m_Target; }

    static const char* GetTypeString() { return pptr_detail::TypeName<T>::kText.data(); }
    static bool MightContainPPtr() { return true; }

    // Reading resolves the target at once; on the loading thread the
    // persistent manager preallocates it, so the pointer is valid before the
    // target's own data is read.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int instanceID = GetInstanceID();
        pptr_detail::TransferInstanceID(instanceID, transfer);
        if (transfer.IsReading())
        {
            bool threaded = (transfer.GetFlags() & kInstrLoadingThread) != 0;
            m_Target = pptr_detail::AsClass<T>(PreallocateObjectFromPersistentManager(instanceID, threaded));
        }
    }

private:
    T* m_Target;
};
