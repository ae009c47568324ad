#pragma once
// What every transfer kind offers class code besides the field visits. Kinds
// derive from this and hide what they do differently; nothing here is
// virtual, since each Transfer member template is instantiated per kind.
//
// The answers here are those of a kind that neither reads old data nor
// follows references: the data always has the running build's layout, so
// IsCurrentVersion() is true and the old-version tests are false.
#include "Runtime/Serialize/SerializationMetaFlags.h"

class TransferFunctionBase
{
public:
    explicit TransferFunctionBase(TransferInstructionFlags flags = kNoTransferInstructionFlags)
        : m_Flags(flags), m_UserData(nullptr) {}

    TransferInstructionFlags GetFlags() const { return m_Flags; }
    void SetFlags(TransferInstructionFlags flags) { m_Flags = flags; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    // Reference remapping visits only references.
    bool IsRemapPPtrTransfer() const { return false; }

    // References are stored as (file index, local ID) rather than instance IDs.
    bool UsesFileReferences() const { return (m_Flags & kInstrFileReferences) != 0; }
    bool IsSwappingBytes() const { return (m_Flags & kInstrSwapBytes) != 0; }
    // Components leave out their owner link, transforms their hierarchy links.
    bool IsCopyingObject() const { return (m_Flags & kInstrCopyingObject) != 0; }
    bool IsOnLoadingThread() const { return (m_Flags & kInstrLoadingThread) != 0; }

    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }
    bool IsOldVersion(int) const { return false; }
    bool IsVersionSmallerOrEqual(int) const { return false; }

    // Whether the field visited last came from the data: only the safe
    // reader can miss one.
    bool DidReadLastProperty() const { return true; }

    // Meta flags in force around reference visits; only reference remapping
    // keeps them.
    void PushMetaFlag(TransferMetaFlags) {}
    void PopMetaFlag() {}
    void AddMetaFlag(TransferMetaFlags) {}
    // Flags a type records on its own node (its children inherit them); only
    // the proxy transfer keeps them.
    void MarkActiveNode(TransferMetaFlags) {}

    // Checks of editor builds; nothing in the player.
    void AssertContainsNoPPtr() const {}
    void AssertOptimizeTransfer() const {}

protected:
    // First member of every kind.
    TransferInstructionFlags m_Flags;
    void* m_UserData;
};
