/*
 * Sends component states from a sender to a receiver through one bit stream and checks what
 * arrives. StateFixture puts in-memory doubles in place of the physics and animation interfaces
 * and keeps a snapshot for each side, so repeated calls to Exchange behave like successive delta
 * messages on one connection. The tests cover full round trips, a change below the threshold, a
 * missing module, streams cut short, a receiver with more states than the sender and a state count
 * too large for the stack buffer.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkStateSerialization.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <map>
#include <vector>

using legacynet::BitStream;
typedef BitstreamPacker::Snapshot Snapshot;

namespace
{
// Bodies are told apart by their component's address.
struct PhysicsDouble : IPhysics
{
    std::map<const Norvo::Component*, RigidBodyState> bodies;
    void SetRigidBodyState(Norvo::Component& body, const RigidBodyState& state) override { bodies[&body] = state; }
    // Asking for an unknown body inserts a default one, so a test need not register it first.
    void GetRigidBodyState(Norvo::Component& body, RigidBodyState& state) override { state = bodies[&body]; }
    void CapsuleColliderSetHeight(Norvo::Component&, float) override {}
};

struct AnimationDouble : IAnimationStateNetworkProvider
{
    std::map<const Animation*, std::vector<AnimationStateForNetwork>> states;
    int GetNetworkAnimationStateCount(Animation& a) override { return int(states[&a].size()); }
    // Stops at the shorter of count and the stored states; records past that keep what the caller
    // put there.
    void GetNetworkAnimationState(Animation& a, AnimationStateForNetwork* out, int count) override
    {
        for (int i = 0; i < count && i < int(states[&a].size()); ++i)
            out[i] = states[&a][size_t(i)];
    }
    // Never grows the stored list, so the receiver's state count stays as the test set it.
    void SetNetworkAnimationState(Animation& a, const AnimationStateForNetwork* in, int count) override
    {
        for (int i = 0; i < count && i < int(states[&a].size()); ++i)
            states[&a][size_t(i)] = in[i];
    }
};

struct StateFixture : TestFixtureBase
{
    // These initializers run before the constructor body, so they catch the interfaces that were
    // in place before the doubles.
    IPhysics* previousPhysics = GetIPhysics();
    IAnimationStateNetworkProvider* previousProvider = GetIAnimationStateNetworkProvider();
    PhysicsDouble physics;
    AnimationDouble animations;
    // Two snapshots, as two machines would have them. They must stay equal for deltas to decode.
    Snapshot lastSent, lastReceived;
    BitStream stream;

    StateFixture()
    {
        SetIPhysics(&physics);
        SetIAnimationStateNetworkProvider(&animations);
    }
    ~StateFixture()
    {
        // Runs before the members are destroyed, so the globals are not left pointing at dead
        // doubles.
        SetIPhysics(previousPhysics);
        SetIAnimationStateNetworkProvider(previousProvider);
    }
    Transform* MakeTransform()
    {
        Transform* transform = NewTestObject<Transform>(true);
        Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(true);
        gameObject->AddComponentInternal(transform);
        return transform;
    }
    // One reliable delta message from sender to receiver; answers whether the
    // sender found anything changed.
    template<class Pack, class Unpack>
    bool Exchange(Pack pack, Unpack unpack)
    {
        stream.Reset();
        Snapshot next;
        // The writer compares against lastSent while it fills next, so the swap has to wait until
        // pack has returned.
        BitstreamPacker writer(stream, &next, lastSent.data(), int(lastSent.size()), false);
        const bool different = pack(writer);
        lastSent.swap(next);
        // Starts as zeros in the size of the previous snapshot, the same set-up
        // NetworkView::Unpack uses for delta states.
        Snapshot received(lastReceived.size(), 0);
        BitstreamPacker reader(stream, &received, lastReceived.data(), int(lastReceived.size()), true);
        unpack(reader);
        lastReceived.swap(received);
        return different;
    }
};

bool Near(const Vector3f& a, const Vector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}

SUITE(NetworkStateSerializationTests)
{
    TEST_FIXTURE(StateFixture, Transform_RoundTripsLocalTRSAndStillSendsNothing)
    {
        Transform* sender = MakeTransform();
        Transform* receiver = MakeTransform();
        sender->SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.6F, 0, 0.8F), Vector3f(2, 2, 2));
        auto pack = [&](BitstreamPacker& p) { return PackTransform(*sender, p); };
        auto unpack = [&](BitstreamPacker& p) { UnpackTransform(*receiver, p); };
        // The sender has no snapshot yet, so the first exchange must report a change.
        CHECK(Exchange(pack, unpack));
        CHECK(Near(Vector3f(1, 2, 3), receiver->GetLocalPosition()));
        CHECK(Near(Vector3f(2, 2, 2), receiver->GetLocalScale()));
        CHECK_CLOSE(0.6F, receiver->GetLocalRotation().y, 1e-6F);
        CHECK_CLOSE(0.8F, receiver->GetLocalRotation().w, 1e-6F);
        // Below the position threshold: nothing changes, 10 bits go.
        sender->SetLocalTRS(Vector3f(1.000005F, 2, 3), sender->GetLocalRotation(), sender->GetLocalScale());
        CHECK(!Exchange(pack, unpack));
        // The count matches one bit for each of ten floats: three of position, four of rotation,
        // three of scale.
        CHECK_EQUAL(10u, stream.GetNumberOfBitsUsed());
        CHECK(lastSent == lastReceived);
        CHECK(Near(Vector3f(1, 2, 3), receiver->GetLocalPosition()));
    }

    TEST_FIXTURE(StateFixture, Rigidbody_RoundTripsThroughThePhysicsState)
    {
        Transform* sender = MakeTransform();
        Transform* receiver = MakeTransform();
        RigidBodyState state;
        state.position = Vector3f(1, 2, 3);
        state.rotation = Quaternionf(0, 0, 1, 0);
        state.velocity = Vector3f(4, 5, 6);
        state.angularVelocity = Vector3f(-1, 0, 1);
        // The transform serves merely as a component address; the physics double keys on it.
        physics.bodies[sender] = state;
        CHECK(Exchange([&](BitstreamPacker& p) { return SerializeRigidbody(*sender, p); },
                       [&](BitstreamPacker& p) { SerializeRigidbody(*receiver, p); }));
        const RigidBodyState& got = physics.bodies[receiver];
        CHECK(Near(state.position, got.position));
        CHECK(Near(state.velocity, got.velocity));
        CHECK(Near(state.angularVelocity, got.angularVelocity));
        // A default body has w = 1, so z = 1 with w = 0 shows that the rotation came across.
        CHECK_EQUAL(1.0F, got.rotation.z);
        CHECK_EQUAL(0.0F, got.rotation.w);

        // The fixture's destructor puts the earlier interface back, so the test may leave null
        // here.
        SetIPhysics(nullptr);
        BitStream plain;
        BitstreamPacker writer(plain, false);
        CHECK(!SerializeRigidbody(*sender, writer));
        CHECK_EQUAL(0u, plain.GetNumberOfBitsUsed());
    }

    TEST_FIXTURE(StateFixture, ShortStream_LeavesTransformAndBodyAsTheyWere)
    {
        Transform* sender = MakeTransform();
        sender->SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.6F, 0, 0.8F), Vector3f(2, 2, 2));
        RigidBodyState moving;
        moving.position = Vector3f(4, 5, 6);
        moving.velocity = Vector3f(1, 0, 0);
        physics.bodies[sender] = moving;
        for (bool body : {false, true})
        {
            // One callable for four cases: the flag picks body or transform, and for a transform
            // the packer's direction picks pack or unpack.
            auto serialize = [body](Transform& transform, BitstreamPacker& packer) {
                if (body)
                    SerializeRigidbody(transform, packer);
                else if (packer.IsReading())
                    UnpackTransform(transform, packer);
                else
                    PackTransform(transform, packer);
            };
            // An initial state against an empty snapshot, as a joiner gets it.
            BitStream whole;
            Snapshot sent;
            BitstreamPacker writer(whole, &sent, nullptr, 0, false);
            serialize(*sender, writer);
            const size_t bytes = whole.GetNumberOfBytesUsed();
            // Nothing, a single byte, half, and all but the last byte: even the smallest loss must
            // be noticed.
            for (size_t cut : {size_t(0), size_t(1), bytes / 2, bytes - 1})
            {
                Transform* receiver = MakeTransform();
                // 7 differs from the sent 1, 2, 3 and 4, 5, 6 and also from zero, so a partly
                // applied state or an empty-snapshot value would show.
                receiver->SetLocalPosition(Vector3f(7, 7, 7));
                RigidBodyState resting;
                resting.position = Vector3f(7, 7, 7);
                physics.bodies[receiver] = resting;
                BitStream shortened(whole.GetData(), cut);
                Snapshot received;
                BitstreamPacker reader(shortened, &received, nullptr, 0, true);
                serialize(*receiver, reader);
                CHECK(!reader.HasNoErrors());
                const Vector3f position = body ? physics.bodies[receiver].position : receiver->GetLocalPosition();
                CHECK(Near(Vector3f(7, 7, 7), position));
                // Untouched rotations keep w = 1. The sent transform has w = 0.8, and a zero fill
                // would give 0.
                CHECK_EQUAL(1.0F, body ? physics.bodies[receiver].rotation.w : receiver->GetLocalRotation().w);
                CHECK(Near(Vector3f(1, 1, 1), receiver->GetLocalScale()));
            }
        }
    }

    TEST_FIXTURE(StateFixture, Animation_RoundTripsAndExtraReceiverStatesKeepTheirValues)
    {
        // The doubles' addresses stand in as two distinct map keys. The serializer and the
        // provider double use them as addresses and do not read through them.
        Animation* sender = reinterpret_cast<Animation*>(&physics);
        Animation* receiver = reinterpret_cast<Animation*>(&animations);
        animations.states[sender] = {{true, 0.5F, 1.25F}, {false, 1.0F, 3.0F}};
        // Three states against the sender's two, so the receiver runs out of data in the third.
        animations.states[receiver] = {{false, 0, 0}, {false, 0, 0}, {true, 0.75F, 9.0F}};
        CHECK(Exchange([&](BitstreamPacker& p) { return SerializeAnimation(*sender, p); },
                       [&](BitstreamPacker& p) { SerializeAnimation(*receiver, p); }));
        const std::vector<AnimationStateForNetwork>& got = animations.states[receiver];
        CHECK(got[0].enabled);
        CHECK_EQUAL(0.5F, got[0].weight);
        CHECK_EQUAL(1.25F, got[0].time);
        CHECK(!got[1].enabled);
        CHECK_EQUAL(3.0F, got[1].time);
        // The third state found the stream exhausted: its flag is kept, its
        // numbers take their (empty) snapshot values.
        CHECK(got[2].enabled);
        CHECK_EQUAL(0.0F, got[2].weight);
        CHECK_EQUAL(0.0F, got[2].time);

        SetIAnimationStateNetworkProvider(nullptr);
        BitStream plain;
        BitstreamPacker writer(plain, false);
        CHECK(!SerializeAnimation(*sender, writer));
        CHECK_EQUAL(0u, plain.GetNumberOfBitsUsed());
    }

    TEST_FIXTURE(StateFixture, Animation_ManyStatesRoundTrip)
    {
        // Past the stack scratch: the records come from the heap.
        Animation* sender = reinterpret_cast<Animation*>(&physics);
        Animation* receiver = reinterpret_cast<Animation*>(&animations);
        // Even at nine bytes a record, the least a bool and two floats can take, 400 records
        // exceed the 1999-byte buffer.
        for (int i = 0; i < 400; ++i)
        {
            // The index decides the values: state 399 is odd, hence disabled, with weight 399 and
            // time 798.
            animations.states[sender].push_back({i % 2 == 0, float(i), float(i) * 2});
            animations.states[receiver].push_back({false, 0, 0});
        }
        Exchange([&](BitstreamPacker& p) { return SerializeAnimation(*sender, p); },
                 [&](BitstreamPacker& p) { SerializeAnimation(*receiver, p); });
        const std::vector<AnimationStateForNetwork>& got = animations.states[receiver];
        CHECK(got[399].enabled == false && got[399].weight == 399.0F && got[399].time == 798.0F);
        CHECK(got[398].enabled && got[398].weight == 398.0F);
    }
}
