#pragma once
// Visits only the object references of a type's Transfer. Each reference's
// instance ID goes to a functor with the meta flags in force at the field;
// with write-back the reference then holds the functor's answer. Plain data
// is never touched, and values that cannot hold a reference are not entered.
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapFunctor.h"
#include "Runtime/Serialize/TransferFunctions/TransferFunctionBase.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <utility>
#include <vector>

class RemapPPtrTransfer : public TransferFunctionBase
{
public:
    RemapPPtrTransfer(TransferInstructionFlags flags, bool writeBack);

    void SetGenerateIDFunctor(ReferenceRemapFunctor* functor) { m_GenerateIDFunctor = functor; }
    ReferenceRemapFunctor* GetGenerateIDFunctor() const { return m_GenerateIDFunctor; }

    bool IsRemapPPtrTransfer() const { return true; }
    // Whether references take the functor's answer.
    bool IsWritingBack() const { return m_WriteBack; }
    // Every reference visit counts as read.
    bool DidReadLastPPtrProperty() const { return true; }

    // The flags pushed combine with the ones in force; a pop restores them.
    void PushMetaFlag(TransferMetaFlags flags);
    void PopMetaFlag();
    void AddMetaFlag(TransferMetaFlags flags);
    TransferMetaFlags GetCurrentMetaFlags() const { return m_CurrentMetaFlags; }

    // The functor's instance ID for a reference holding instanceID; the ID
    // itself when no functor is set.
    int GenerateInstanceID(int instanceID);
    // The reference visit: asks the functor and, with write-back, stores the
    // answer. True when the ID was written back.
    bool RemapInstanceID(int& instanceID);

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        TransferWithTypeString(data, name, nullptr, flags);
    }

    template<class T>
    void TransferWithTypeString(T& data, const char*, const char*, TransferMetaFlags flags = kNoTransferFlags)
    {
        if (!SerializeTraits<T>::MightContainPPtr())
            return;
        VisitWithFlags(data, flags);
    }

    template<class T>
    void TransferBase(T& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        VisitWithFlags(data, flags);
    }

    template<class T>
    void TransferBasicData(T&) {}

    // Elements in order, under the flags in force for the container.
    template<class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags)
    {
        typedef typename SerializeTraits<Container>::element_type Element;
        if (!SerializeTraits<Element>::MightContainPPtr())
            return;
        for (auto& element : data)
            SerializeTraits<Element>::Transfer(element, *this);
    }

    // Map values are visited in place. Keys (and set elements) that may hold
    // references are visited on copies, and the container is refilled, since
    // a remapped key can change its place in the order.
    template<class Container>
    void TransferSTLStyleMap(Container& data, TransferMetaFlags = kNoTransferFlags)
    {
        typedef typename SerializeTraits<Container>::element_type Element;
        if (!SerializeTraits<Element>::MightContainPPtr())
            return;
        if constexpr (IsPair<Element>::value)
        {
            typedef typename Element::first_type Key;
            typedef typename Element::second_type Value;
            if (!SerializeTraits<Key>::MightContainPPtr())
            {
                for (auto& entry : data)
                    SerializeTraits<Value>::Transfer(entry.second, *this);
                return;
            }
        }
        std::vector<Element, stl_allocator<Element, kMemTempAllocId>> entries;
        entries.reserve(data.size());
        for (const auto& entry : data)
            entries.push_back(Element(entry));
        for (Element& entry : entries)
            SerializeTraits<Element>::Transfer(entry, *this);
        if (!m_WriteBack)
            return;
        data.clear();
        for (Element& entry : entries)
            data.insert(std::move(entry));
    }

    void TransferTypeless(unsigned*, const char*, TransferMetaFlags = kNoTransferFlags) {}
    void TransferTypelessData(unsigned, void*, TransferMetaFlags = kNoTransferFlags) {}
    void TransferResourceImage(ActiveResourceImage, const char*, StreamingInfo&, void*, unsigned) {}
    void Align() {}

private:
    template<class T>
    struct IsPair : std::false_type {};
    template<class A, class B>
    struct IsPair<std::pair<A, B>> : std::true_type {};

    template<class T>
    void VisitWithFlags(T& data, TransferMetaFlags flags)
    {
        if (flags != kNoTransferFlags)
            PushMetaFlag(flags);
        SerializeTraits<T>::Transfer(data, *this);
        if (flags != kNoTransferFlags)
            PopMetaFlag();
    }

    ReferenceRemapFunctor* m_GenerateIDFunctor;
    dynamic_array<TransferMetaFlags> m_MetaFlagStack;
    TransferMetaFlags m_CurrentMetaFlags;
    bool m_WriteBack;
};
