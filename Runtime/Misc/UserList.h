#pragma once
// Two-way usage links between objects: an asset keeps the list of objects
// that depend on it and messages them when it changes, and a user keeps what
// it depends on so that it can unlink itself. Each link is stored on both
// sides with the partner's position, so either side removes it in constant
// time. A UserListNode is the light side for an object in at most one list.
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Utilities/dynamic_array.h"

class Object;
class UserList;
struct MessageIdentifier;

// What both sides share: the object messages go to.
class UserListBase
{
public:
    explicit UserListBase(Object* target) : m_Target(target) {}
    Object* GetTarget() const { return m_Target; }

protected:
    Object* m_Target;
};

class UserListNode : public UserListBase
{
public:
    explicit UserListNode(Object* target) : UserListBase(target), m_List(nullptr), m_Index(-1) {}
    // Leaves its list, so no list keeps a dangling link.
    ~UserListNode() { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    void Clear();
    bool IsInList() const { return m_List != nullptr; }
    UserList* GetList() const { return m_List; }
    // -1 when in no list.
    int GetIndex() const { return m_Index; }

private:
    friend class UserList;

    UserList* m_List;
    int m_Index;
};

class UserList : public UserListBase
{
public:
    struct Entry
    {
        // A UserListNode or another UserList.
        UserListBase* other;
        // -1 for a node; else the matching entry's position in the other list.
        int indexInOther;
    };

    explicit UserList(Object* target) : UserListBase(target), m_Entries(kMemDynamicArray) {}
    // Unlinks every partner, so none keeps a dangling link.
    ~UserList() { Clear(); }
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    // Moves the node here from any list it is in.
    void AddUser(UserListNode& node);
    // Links both lists to each other; a pair linked twice has two links.
    void AddUser(UserList& other);
    // This side only.
    void RemoveIndex(int index);
    // Unlinks every partner and frees the links.
    void Clear();
    void Reserve(unsigned capacity) { m_Entries.reserve(capacity); }

    // To each partner's object whose class handles the message, last link
    // first. Receivers may remove links, their own included.
    void SendMessage(const MessageIdentifier& message);
    void SendMessage(const MessageIdentifier& message, MessageData& data);

    size_t size() const { return m_Entries.size(); }
    const Entry& GetEntry(int index) const { return m_Entries[size_t(index)]; }
    // The partner's side of link i: (this list, i) as the partner holds it.
    Entry GetEntryInOther(int index) const;

private:
    friend class UserListNode;

    void RemoveEntry(int index);

    dynamic_array<Entry> m_Entries;
};
