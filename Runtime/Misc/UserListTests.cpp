#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Misc/UserList.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <memory>
#include <new>
#include <vector>

using namespace messagetest;

namespace
{
    const ClassIDType kAnimatorID = 95;

    // Every link, seen from the partner, points back at its own position.
    bool IsConsistent(const UserList& list)
    {
        for (size_t i = 0; i < list.size(); ++i)
        {
            const UserList::Entry back = list.GetEntryInOther(int(i));
            if (back.other != &list || back.indexInOther != int(i))
                return false;
        }
        return true;
    }

    // A user that drops its link to the asset (or the asset's whole list)
    // when told the asset changed.
    class User : public TestComponent<kAnimatorID>
    {
    public:
        User(MemLabelId label, ObjectCreationMode mode) : TestComponent<kAnimatorID>(label, mode), node(this) {}

        UserListNode node;
        UserList* clearOnMessage = nullptr;
    };

    void ClearOwnLink(void* receiver, int messageID, MessageData& data)
    {
        Record<'U'>(receiver, messageID, data);
        User* user = static_cast<User*>(static_cast<Object*>(receiver));
        if (user->clearOnMessage != nullptr)
            user->clearOnMessage->Clear();
        else
            user->node.Clear();
    }
}

SUITE(UserListTests)
{
    TEST(UserList_BasicUserList)
    {
        std::vector<std::unique_ptr<UserList> > A, B, C;
        std::vector<std::unique_ptr<UserListNode> > N;
        for (int i = 0; i < 10; ++i)
            A.emplace_back(new UserList(nullptr));
        for (int i = 0; i < 20; ++i)
            B.emplace_back(new UserList(nullptr));
        for (int i = 0; i < 30; ++i)
        {
            C.emplace_back(new UserList(nullptr));
            N.emplace_back(new UserListNode(nullptr));
        }

        for (int i = 0; i < 30; ++i)
            if (i % 3 == 1)
                C[i]->AddUser(*N[i]);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 20; ++j)
                if ((i + j) % 3 == 0)
                    A[i]->AddUser(*B[j]);
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 30; ++j)
                if ((i + j) % 5 == 0)
                    B[i]->AddUser(*C[j]);
        for (int i = 0; i < 30; ++i)
            if (i % 3 == 2)
                C[i]->AddUser(*N[i]);
        for (int i : {8, 6, 4, 2, 0})
            A[i]->Clear();
        for (int i = 0; i < 30; ++i)
            if (i % 4 == 0)
                N[i]->Clear();
        for (int i = 0; i < 20; ++i)
            B[i]->Clear();

        for (int i = 0; i < 10; ++i)
            CHECK_EQUAL(0u, A[i]->size());
        int stillLinked = 0;
        for (int i = 0; i < 30; ++i)
        {
            if (i % 4 != 0 && i % 3 != 0)
            {
                CHECK_EQUAL(1u, C[i]->size());
                CHECK_EQUAL(true, N[i]->IsInList());
                ++stillLinked;
            }
            else
            {
                CHECK_EQUAL(0u, C[i]->size());
                CHECK_EQUAL(false, N[i]->IsInList());
            }
        }
        CHECK_EQUAL(15, stillLinked);

        for (auto* lists : {&A, &B, &C})
            for (auto& list : *lists)
                list->Clear();
    }

    TEST(RemovingTheFirstOfThreeLinks_MovesTheLastIntoItsPlace)
    {
        UserList asset(nullptr);
        UserListNode nodes[3] = {UserListNode(nullptr), UserListNode(nullptr), UserListNode(nullptr)};
        UserList users[3] = {UserList(nullptr), UserList(nullptr), UserList(nullptr)};
        // Node partners, then list partners.
        for (UserListNode& node : nodes)
            asset.AddUser(node);
        nodes[0].Clear();
        CHECK_EQUAL(2u, asset.size());
        CHECK_EQUAL(0, nodes[2].GetIndex());
        CHECK(asset.GetEntry(0).other == &nodes[2]);
        CHECK_EQUAL(-1, nodes[0].GetIndex());
        CHECK(IsConsistent(asset));

        asset.Clear();
        CHECK(!nodes[1].IsInList() && !nodes[2].IsInList());
        for (UserList& user : users)
            asset.AddUser(user);
        users[0].Clear();
        CHECK_EQUAL(2u, asset.size());
        CHECK(asset.GetEntry(0).other == &users[2]);
        CHECK_EQUAL(0, users[2].GetEntry(0).indexInOther);
        CHECK(IsConsistent(asset) && IsConsistent(users[1]) && IsConsistent(users[2]));
    }

    TEST(AddUser_OfANodeInAnotherList_MovesIt)
    {
        UserList first(nullptr), second(nullptr);
        UserListNode node(nullptr);
        first.AddUser(node);
        second.AddUser(node);
        CHECK_EQUAL(0u, first.size());
        CHECK_EQUAL(1u, second.size());
        CHECK(node.GetList() == &second);
        node.Clear();
        CHECK_EQUAL(0u, second.size());
    }

    TEST(ClearingAListLinkedToThreeOthers_LeavesTheirOtherLinksConsistent)
    {
        UserList hub(nullptr), bystander(nullptr);
        UserList partners[3] = {UserList(nullptr), UserList(nullptr), UserList(nullptr)};
        UserListNode node(nullptr);
        for (UserList& partner : partners)
        {
            partner.AddUser(bystander);
            hub.AddUser(partner);
            partner.AddUser(bystander);
        }
        partners[1].AddUser(node);
        hub.Clear();

        CHECK_EQUAL(0u, hub.size());
        CHECK_EQUAL(6u, bystander.size());
        CHECK(IsConsistent(bystander));
        for (UserList& partner : partners)
        {
            CHECK(IsConsistent(partner));
            for (size_t i = 0; i < partner.size(); ++i)
                CHECK(partner.GetEntry(int(i)).other != &hub);
        }
        CHECK_EQUAL(3u, partners[1].size());
        CHECK(node.GetList() == &partners[1]);
    }

    TEST(APairLinkedTwice_HasTwoLinksAndClearingOneSideRemovesBoth)
    {
        UserList left(nullptr), right(nullptr);
        left.AddUser(right);
        left.AddUser(right);
        CHECK_EQUAL(2u, left.size());
        CHECK_EQUAL(2u, right.size());
        CHECK(IsConsistent(left) && IsConsistent(right));
        left.Clear();
        CHECK_EQUAL(0u, right.size());

        // A list going away unlinks itself from its partners.
        {
            UserList shortLived(nullptr);
            shortLived.AddUser(right);
            UserListNode node(nullptr);
            shortLived.AddUser(node);
        }
        CHECK_EQUAL(0u, right.size());
    }

    TEST_FIXTURE(TestFixtureBase, SendMessage_ReachesEachPartnerOnceWhileReceiversUnlink)
    {
        ScopedMessageHandler handler;
        handler.Register(kAnimatorID, kDidModifyAvatar, &ClearOwnLink);
        handler.Build();

        UserList asset(nullptr);
        std::vector<User*> users;
        for (int i = 0; i < 5; ++i)
        {
            users.push_back(NewTestObject<User>(true));
            asset.AddUser(users.back()->node);
        }
        UserListNode ownerless(nullptr);
        asset.AddUser(ownerless);

        asset.SendMessage(kDidModifyAvatar);
        CHECK_EQUAL(5u, Log().size());
        for (User* user : users)
        {
            CHECK_EQUAL("U", CallbacksOf(*user));
            CHECK(!user->node.IsInList());
        }
        // Last link first.
        CHECK_EQUAL(users[4]->GetInstanceID(), Log().front().receiverID);
        CHECK_EQUAL(1u, asset.size());

        // A receiver that empties the whole list ends the walk.
        asset.Clear();
        Log().clear();
        for (User* user : users)
            asset.AddUser(user->node);
        users[4]->clearOnMessage = &asset;
        asset.SendMessage(kDidModifyAvatar);
        CHECK_EQUAL(1u, Log().size());
        CHECK_EQUAL(0u, asset.size());

        // Classes without a handler get nothing.
        UserList unhandled(nullptr);
        UserListNode gameObjectNode(NewTestObject<Norvo::GameObject>(true));
        unhandled.AddUser(gameObjectNode);
        MessageData data;
        unhandled.SendMessage(kDidModifyAvatar, data);
        CHECK_EQUAL(1u, Log().size());
    }

    // Swap-remove on this side alone: the last entry's partner learns its new
    // position, the removed entry's partner is not told.
    TEST(RemoveIndex_MovesTheLastIntoThePlaceAndLeavesTheRemovedPartner)
    {
        struct Case
        {
            int removed;
            std::vector<int> left;
        } const cases[] = {{0, {2, 1}}, {1, {0, 2}}, {2, {0, 1}}};
        for (const Case& c : cases)
        {
            UserList asset(nullptr);
            // The removed node keeps naming its old slot, so it is never
            // destroyed (its destructor would take another's entry); it owns
            // no memory.
            alignas(UserListNode) unsigned char storage[3][sizeof(UserListNode)];
            UserListNode* nodes[3];
            for (int i = 0; i < 3; ++i)
                asset.AddUser(*(nodes[i] = new (storage[i]) UserListNode(nullptr)));
            asset.RemoveIndex(c.removed);
            REQUIRE CHECK_EQUAL(c.left.size(), asset.size());
            for (size_t i = 0; i < c.left.size(); ++i)
            {
                CHECK(asset.GetEntry(int(i)).other == nodes[c.left[i]]);
                CHECK_EQUAL(int(i), nodes[c.left[i]]->GetIndex());
            }
            CHECK(nodes[c.removed]->IsInList());
            asset.Clear();
            for (int kept : c.left)
                nodes[kept]->~UserListNode();
        }
    }
}
