#include "Runtime/Misc/UserList.h"
#include "Runtime/BaseClasses/GameObject.h"
#include <algorithm>

void UserListNode::Clear()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveEntry(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void UserList::AddUser(UserListNode& node)
{
    node.Clear();
    node.m_List = this;
    node.m_Index = int(m_Entries.size());
    m_Entries.push_back(Entry{&node, -1});
}

void UserList::AddUser(UserList& other)
{
    // Read both counts first: other may be this list.
    const int indexHere = int(m_Entries.size());
    const int indexThere = int(other.m_Entries.size()) + (&other == this ? 1 : 0);
    m_Entries.push_back(Entry{&other, indexThere});
    other.m_Entries.push_back(Entry{this, indexHere});
}

void UserList::RemoveIndex(int index)
{
    RemoveEntry(index);
}

// Swap-remove: the last link takes the freed position and its partner is
// told the new position.
void UserList::RemoveEntry(int index)
{
    if (uint32_t(index) >= m_Entries.size())
        return;
    const int last = int(m_Entries.size()) - 1;
    if (index != last)
    {
        Entry moved = m_Entries[size_t(last)];
        m_Entries[size_t(index)] = moved;
        if (moved.indexInOther == -1)
            static_cast<UserListNode*>(moved.other)->m_Index = index;
        else
            static_cast<UserList*>(moved.other)->m_Entries[size_t(moved.indexInOther)].indexInOther = index;
    }
    m_Entries.resize_uninitialized(size_t(last));
}

void UserList::Clear()
{
    // Removing a partner's link may move this list's own later links (a pair
    // linked twice): read each entry afresh.
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const Entry entry = m_Entries[i];
        if (entry.indexInOther == -1)
        {
            UserListNode* node = static_cast<UserListNode*>(entry.other);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
        {
            static_cast<UserList*>(entry.other)->RemoveEntry(entry.indexInOther);
        }
    }
    m_Entries.clear_and_free();
}

UserList::Entry UserList::GetEntryInOther(int index) const
{
    const Entry& entry = m_Entries[size_t(index)];
    if (entry.indexInOther == -1)
    {
        const UserListNode* node = static_cast<const UserListNode*>(entry.other);
        return Entry{node->m_List, node->m_Index};
    }
    return static_cast<const UserList*>(entry.other)->m_Entries[size_t(entry.indexInOther)];
}

void UserList::SendMessage(const MessageIdentifier& message)
{
    MessageData data;
    SendMessage(message, data);
}

void UserList::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    // After each send continue below the position just served, and never
    // past the end: a receiver may have removed any number of links.
    for (int i = int(m_Entries.size()) - 1; i >= 0; i = std::min(i - 1, int(m_Entries.size()) - 1))
    {
        if (Object* target = m_Entries[size_t(i)].other->GetTarget())
            Norvo::SendMessageDirect(*target, message, data);
    }
}
