/*
 * Evaluates small playable graphs and compares the output with results worked out by hand,
 * covering weights, layers, poses, clip timing, events and the recursive walks. Values owns the
 * value layout, the defaults and the output record; a test wires nodes on the stack, allocates
 * those that need memory, evaluates the root and reads the record back. Stub playables write fixed
 * numbers, so an expected result follows from the weights alone, while TimeCurveClip supplies a
 * real clip whose curve equals its time. Most evaluations stop before the closing step, because
 * that step marks all values as written.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationPosePlayable.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/kinetra/animation/AnimationSetClip.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/MotionOutput.h"
#include "Runtime/kinetra/animation/MuscleCurveTable.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/human/Human.h"
#include "Runtime/kinetra/human/HumanPose.h"
#include "Runtime/kinetra/statemachine/StateMachineMemory.h"
#include "Runtime/kinetra/statemachine/StateMachineMessage.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

using namespace kinetra;
using namespace kinetra::animation;

namespace
{
    // One float and one integer value, defaults 2 and 9, and an output node state.
    struct Values
    {
        // The constant record keeps bare pointers to the layout and the defaults, and after
        // MakeHuman also to the avatar member. A Values object must therefore stay where it was
        // built for as long as a graph uses it.
        Values()
        {
            const std::uint32_t types[2] = {kValueFloat, kValueInt};
            layout = CreateValueArrayConstant(types, 2, allocator);
            defaults = CreateValueArray(layout, allocator);
            // Slots are numbered per type, so the float and the integer both sit at index 0, each
            // in its own array.
            defaults->m_FloatValues[0] = 2.0f;
            defaults->m_IntValues[0] = 9;
            output = CreateAnimationNodeState(*layout, false, false, false, allocator);
            constant.valueArrayConstant = layout;
            constant.defaultValues = defaults;
        }
        ~Values()
        {
            DestroyAnimationNodeState(output, allocator);
            DestroyValueArray(defaults, allocator);
            DestroyValueArrayConstant(layout, allocator);
        }

        // A humanoid graph: the output carries a motion, a human pose and a second pose.
        void MakeHuman(bool hasLeftHand = true)
        {
            // The output from the constructor was made without the humanoid part, so it is
            // released and replaced by one of the same layout. Call this before taking references
            // to the poses, since they live in the node state.
            DestroyAnimationNodeState(output, allocator);
            output = CreateAnimationNodeState(*layout, false, true, false, allocator);
            constant.isHuman = true;
            human.m_HasLeftHand = hasLeftHand;
            human.m_HasRightHand = true;
            avatar.m_Human = &human;
            constant.avatarConstant = &avatar;
        }
        // Valid only after MakeHuman, because the pointer is dereferenced without a test; the same
        // goes for SecondPose.
        human::HumanPose& Pose() const { return *output->m_HumanPose; }
        human::HumanPose& SecondPose() const { return *output->m_BaseLayerHumanPose; }

        // Leaves out AnimationPlayableEvaluateEnd, so the mask still tells which values the root
        // wrote itself. The begin step does not reset the numbers: a 77 stored beforehand is still
        // there afterwards when no input is active.
        void Evaluate(AnimationPlayable& root)
        {
            const AnimationPlayableEvaluationOutput out{output};
            AnimationPlayableEvaluateBegin(constant, input, out);
            root.ProcessAnimation(constant, input, out);
        }
        void EvaluateAndEnd(AnimationPlayable& root)
        {
            // The closing step needs the values and the mask that Evaluate has just left in the
            // output, so both run on the same record.
            Evaluate(root);
            AnimationPlayableEvaluateEnd(constant, input, AnimationPlayableEvaluationOutput{output});
        }
        float Float() const { return output->m_NodeValues->m_FloatValues[0]; }
        std::int32_t Int() const { return output->m_NodeValues->m_IntValues[0]; }
        bool FloatWritten() const { return output->m_NodeValuesMask->m_FloatValues[0]; }
        bool IntWritten() const { return output->m_NodeValuesMask->m_IntValues[0]; }

        memory::KinetraAllocator allocator{kMemAnimation};
        ValueArrayConstant* layout = nullptr;
        ValueArray* defaults = nullptr;
        AnimationNodeState* output = nullptr;
        AnimationPlayableEvaluationConstant constant;
        AnimationPlayableEvaluationInput input;
        human::Human human{};
        AvatarConstant avatar;
    };

    // Writes one humanoid pose: value v in the first muscle, the first left-hand
    // muscle and the root's x, into both poses.
    struct FixedPosePlayable : AnimationPlayable
    {
        explicit FixedPosePlayable(float v) : value(v) {}

        void ProcessAnimation(const AnimationPlayableEvaluationConstant&, const AnimationPlayableEvaluationInput&,
                              const AnimationPlayableEvaluationOutput& output) override
        {
            // This node writes no plain values, so it lowers the flags instead of leaving marks
            // from an earlier evaluation.
            SetValueMask(output.nodeState->m_NodeValuesMask, false);
            for (human::HumanPose* pose : {output.nodeState->m_HumanPose, output.nodeState->m_BaseLayerHumanPose})
            {
                // A node state can come without one of the poses, for example the second one when
                // layers affect the mass centre.
                if (pose == nullptr)
                    continue;
                // Clearing first leaves just three channels set, so a test can tell muscles, left
                // hand and root apart by reading one number from each.
                human::HumanPoseClear(*pose);
                pose->m_DoFArray[0] = value;
                pose->m_LeftHandPose.m_DoFArray[0] = value;
                pose->m_RootX.t = math::_float4(value, 0.0f, 0.0f, 0.0f);
            }
        }

        float value;
    };

    // Writes fixed values; records the calls of the walks it takes part in.
    struct FixedValuePlayable : AnimationPlayable
    {
        FixedValuePlayable(float f = 0.0f, std::int32_t i = 0, bool writesInt = true) : value(f), integer(i), writesInteger(writesInt) {}

        void ProcessAnimation(const AnimationPlayableEvaluationConstant&, const AnimationPlayableEvaluationInput& input,
                              const AnimationPlayableEvaluationOutput& output) override
        {
            // All flags go down first, then one is raised for each slot really written. With
            // writesInteger false the integer stays unmarked, and whoever reads the mask treats it
            // as not provided.
            SetValueMask(output.nodeState->m_NodeValuesMask, false);
            output.nodeState->m_NodeValues->m_FloatValues[0] = value;
            output.nodeState->m_NodeValuesMask->m_FloatValues[0] = true;
            if (writesInteger)
            {
                output.nodeState->m_NodeValues->m_IntValues[0] = integer;
                output.nodeState->m_NodeValuesMask->m_IntValues[0] = true;
            }
            // Keeps the flag the parent passed down, which lets the layer test check that only an
            // additive layer is evaluated as additive.
            sawAdditive = input.additive;
        }
        void PrepareAnimationEvents(float weight, std::vector<AnimationClipEventInfo>& events) override
        {
            // Stored before the base call, so this is the weight that arrived here; the base then
            // multiplies it by each connection weight on the way down.
            eventWeight = weight;
            AnimationPlayable::PrepareAnimationEvents(weight, events);
        }
        void AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant) override
        {
            // Each call adds two characters, such as "Ar", before the base runs. The shared log
            // thus shows the order in which the walk reached the nodes.
            log->push_back('A');
            log->push_back(name);
            AnimationPlayable::AnimationPlayableAllocate(constant);
        }
        void DeallocateResources() override
        {
            log->push_back('D');
            log->push_back(name);
            AnimationPlayable::DeallocateResources();
        }

        float value;
        std::int32_t integer;
        bool writesInteger;
        bool sawAdditive = false;
        // Starts at -1, a weight the tests never pass, so a node the walk missed differs from one
        // reached with weight 0.
        float eventWeight = -1.0f;
        std::string scratchLog;
        // Points at the node's own string by default, so logging needs no null test. A test that
        // wants the order across nodes points several of them at one string. As the default is the
        // address of a member, a copied node would log into the original.
        std::string* log = &scratchLog;
        char name = '?';
    };

    // A looping (or not) clip of one float curve equal to the clip time, 0..2 s.
    struct TimeCurveClip : TestFixtureBase
    {
        TimeCurveClip()
        {
            curves = CreateClipSimple(1, allocator);
            DenseClip& dense = curves->m_DenseClip;
            // 41 samples at 20 per second include both ends: the last one, index 40, lies at 40 /
            // 20 = 2 s. Sample 10 holds 0.5, the value expected at half a second.
            dense.m_FrameCount = 41;
            dense.m_CurveCount = 1;
            dense.m_SampleRate = 20.0f;
            dense.m_BeginTime = 0.0f;
            dense.m_SampleArraySize = 41;
            samples.resize(41);
            for (int f = 0; f < 41; ++f)
                samples[size_t(f)] = float(f) / 20.0f;
            // The clip borrows the vector's storage, so samples must not be resized or freed while
            // the clip is in use.
            dense.m_SampleArray = samples.data();
            clip = NewTestObject<AnimationClip>(true);
            ClipMuscleConstant& muscle = clip->EnsureMuscleClip();
            muscle.m_Clip = curves;
            muscle.m_StartTime = 0.0f;
            muscle.m_StopTime = 2.0f;
            muscle.m_LoopTime = true;
            clip->SetMuscleClipSize(sizeof(ClipMuscleConstant));
            floatIndex[0] = 0;
            // -1 leaves the integer value without a curve, so this clip does not mark it as
            // written.
            intIndex[0] = -1;
            entry.m_AnimationClip = clip;
            entry.m_UsedCurveCount = 1;
            entry.m_Bindings.m_FloatIndex = floatIndex;
            entry.m_Bindings.m_IntIndex = intIndex;
            // The animation set is this single entry. The entry in turn points at the index arrays
            // of the fixture, so all of them must live as long as the graph that is evaluated.
            values.constant.clipBindings = &entry;
            values.constant.clipBindingCount = 1;
        }
        ~TimeCurveClip() override
        {
            // The samples belong to the vector, so the pointer is taken out before DestroyClip and
            // the allocator is never handed memory it did not give out. The vector is still alive
            // here, because members are destroyed after the destructor body.
            curves->m_DenseClip.m_SampleArray = static_cast<float*>(nullptr);
            DestroyClip(curves, allocator);
        }

        memory::KinetraAllocator allocator{kMemAnimation};
        Clip* curves = nullptr;
        std::vector<float> samples;
        AnimationClip* clip = nullptr;
        std::int16_t floatIndex[1];
        std::int16_t intIndex[1];
        AnimationSetClip entry{};
        Values values;
    };
}

SUITE(AnimationPlayablesEvaluationTests)
{
    TEST(RootWritingNothing_EndsWithEveryDefaultAndEveryFlag)
    {
        Values values;
        AnimationMixerPlayable empty;
        // A value that is neither default nor input, so reading 2 afterwards proves that the
        // closing step replaced it.
        values.output->m_NodeValues->m_FloatValues[0] = 77.0f;
        values.EvaluateAndEnd(empty);
        CHECK_EQUAL(2.0f, values.Float());
        CHECK_EQUAL(9, values.Int());
        CHECK(values.FloatWritten() && values.IntWritten());
    }

    TEST(Mixer_BlendsUnnormalisedWithTheDefault_IntegersTakeTheHeaviestEarliestInput)
    {
        // Weights are not scaled up to one; what is missing goes to the default. In the first row
        // that gives 1 + 2 + 1 = 4, while in the fifth the weights add up to one and 1 + 6 = 7 has
        // no default share. Integers cannot be blended, so the heaviest input wins and a tie goes
        // to the earlier one: 3 at equal weights, 7 at 0.25 against 0.75.
        struct Case
        {
            float weightA, weightB;
            float expectedFloat;
            std::int32_t expectedInt;
            bool written;
        };
        // a = 4, b = 8, default 2; integers 3 and 7.
        const Case cases[] = {
            {0.25f, 0.25f, 0.25f * 4.0f + 0.25f * 8.0f + 0.5f * 2.0f, 3, true},
            {0.5f, 0.0f, 0.5f * 4.0f + 0.5f * 2.0f, 3, true},
            {1.0f, 0.0f, 4.0f, 3, true},
            {0.5f, 0.5f, 6.0f, 3, true},
            {0.25f, 0.75f, 7.0f, 7, true},
            {0.0f, 0.0f, 77.0f, 77, false},
        };
        for (const Case& test : cases)
        {
            Values values;
            AnimationMixerPlayable mixer;
            FixedValuePlayable a(4.0f, 3), b(8.0f, 7);
            // Ports of -1 let Connect append. The weights are set afterwards, because the input
            // port has to exist first.
            Playable::Connect(&a, &mixer, -1, -1);
            Playable::Connect(&b, &mixer, -1, -1);
            mixer.SetInputWeight(0, test.weightA);
            mixer.SetInputWeight(1, test.weightB);
            // Marks both slots, so the row with two zero weights can show that the mixer left
            // numbers and flags alone.
            values.output->m_NodeValues->m_FloatValues[0] = 77.0f;
            values.output->m_NodeValues->m_IntValues[0] = 77;
            values.Evaluate(mixer);
            CHECK_EQUAL(test.written, values.FloatWritten());
            CHECK_EQUAL(test.written, values.IntWritten());
            CHECK_CLOSE(test.expectedFloat, values.Float(), 1e-5f);
            CHECK_EQUAL(test.expectedInt, values.Int());
        }
    }

    TEST(LayerMixer_OverrideThenAdditive_AndASingleLayerIgnoresItsWeight)
    {
        // In a row with one layer, secondWeight is given to that only layer; the expected 3 shows
        // that a weight of 0 does not fade it out.
        struct Case
        {
            int layers;
            float secondWeight;
            bool secondAdditive;
            bool firstWritesFloat;
            float expected;
        };
        const Case cases[] = {
            // base 3 + 0.5 * 4
            {2, 0.5f, true, true, 5.0f},
            // the first layer writes nothing: the base is the default 2
            {2, 0.5f, true, false, 4.0f},
            // override at half weight: 3 + 0.5 * (4 - 3)
            {2, 0.5f, false, true, 3.5f},
            // one layer of weight 0 is still applied whole
            {1, 0.0f, false, true, 3.0f},
        };
        for (const Case& test : cases)
        {
            Values values;
            AnimationLayerMixerPlayable layers;
            FixedValuePlayable first(3.0f), second(4.0f);
            struct SilentPlayable : AnimationPlayable
            {
                void ProcessAnimation(const AnimationPlayableEvaluationConstant&, const AnimationPlayableEvaluationInput&,
                                      const AnimationPlayableEvaluationOutput& output) override
                {
                    // Lowers the flags explicitly, so the layer counts as having written nothing
                    // and the mixer falls back to the default 2: 2 + 0.5 * 4 = 4.
                    SetValueMask(output.nodeState->m_NodeValuesMask, false);
                }
            } silent;
            Playable::Connect(test.firstWritesFloat ? static_cast<Playable*>(&first) : &silent, &layers, -1, -1);
            if (test.layers == 2)
                Playable::Connect(&second, &layers, -1, -1);
            // REQUIRE ends the test on a failure, which keeps the parameters of layer 1 from being
            // accessed when that layer does not exist.
            REQUIRE CHECK_EQUAL(size_t(test.layers), layers.GetLayerCount());
            if (test.layers == 2)
            {
                layers.GetParameters(1).additive = test.secondAdditive;
                layers.SetInputWeight(1, test.secondWeight);
            }
            else
                layers.SetInputWeight(0, test.secondWeight);
            // Runs after all connections are made, since the mixer allocates one node state per
            // layer and each layer is evaluated into its own before being combined.
            layers.AnimationPlayableAllocateRecursive(values.constant);
            CHECK_EQUAL(size_t(test.layers), layers.GetNodeStates().size());
            values.Evaluate(layers);
            CHECK(values.FloatWritten());
            CHECK_CLOSE(test.expected, values.Float(), 1e-5f);
            // A lone layer is never evaluated as additive here, and second is not even connected
            // in that row, so its flag must still be false.
            CHECK_EQUAL(test.layers == 2 && test.secondAdditive, second.sawAdditive);
            layers.DeallocateResourcesRecursive();
        }
    }

    TEST(LayerMixer_WithoutBoundValues_AllocatesNoStates_ThenKeepsOnePerLayerOnceBound)
    {
        Values values;
        AnimationLayerMixerPlayable layers;
        FixedValuePlayable first(3.0f), second(4.0f);
        Playable::Connect(&first, &layers, -1, -1);
        Playable::Connect(&second, &layers, -1, -1);
        // Works on a copy, so values.constant keeps its layout and defaults for the second half of
        // the test.
        AnimationPlayableEvaluationConstant unbound = values.constant;
        unbound.valueArrayConstant = nullptr;
        unbound.defaultValues = nullptr;
        // Without a value layout there is nothing to size a node state by, so the list stays empty
        // although two layers are connected.
        layers.AnimationPlayableAllocateRecursive(unbound);
        CHECK(layers.GetNodeStates().empty());
        // Ends the unbound round before the same node is allocated again, as happens when a graph
        // gets its bindings later.
        layers.DeallocateResourcesRecursive();
        layers.AnimationPlayableAllocateRecursive(values.constant);
        REQUIRE CHECK_EQUAL(size_t(2), layers.GetNodeStates().size());
        CHECK(layers.GetNodeStates()[0] != nullptr && layers.GetNodeStates()[1] != nullptr);
        layers.DeallocateResourcesRecursive();
    }

    TEST(PosePlayable_CapturesTheFirstHandedStateOnce_ThenReplaysIt)
    {
        Values values;
        AnimationPosePlayable pose;
        pose.m_CapturePending = true;
        // The pose needs memory of its own before the capture, because the handed state is copied
        // and not kept by pointer.
        pose.AnimationPlayableAllocate(values.constant);
        AnimationNodeState* source = CreateAnimationNodeState(*values.layout, false, false, false, values.allocator);
        // Marks all source values as written, so the captured pose provides them when it is
        // replayed.
        SetValueMask(source->m_NodeValuesMask, true);
        source->m_NodeValues->m_FloatValues[0] = 6.5f;
        pose.PreProcessAnimation(values.constant, source);
        CHECK(!pose.m_CapturePending);
        // Changing the source and passing it again must have no effect: the pending flag went down
        // with the first capture. A result of -1 would mean a second capture or a pose that still
        // reads the source.
        source->m_NodeValues->m_FloatValues[0] = -1.0f;
        pose.PreProcessAnimation(values.constant, source);
        values.Evaluate(pose);
        CHECK_EQUAL(6.5f, values.Float());
        DestroyAnimationNodeState(source, values.allocator);
        pose.DeallocateResources();
        CHECK(pose.m_Pose == nullptr);
    }

    TEST(BindingRebuild_PlainConnectMarksTheDestinationAndAbove_NoTopologyChangeDoesNot)
    {
        AnimationMixerPlayable top, middle;
        FixedValuePlayable leaf, quiet;
        // Wires both links without raising a mark, so the graph starts clean and any mark seen
        // later comes from the plain Connect below.
        AnimationPlayable::ConnectNoTopologyChange(&middle, &top, -1, -1);
        AnimationPlayable::ConnectNoTopologyChange(&quiet, &middle, -1, -1);
        CHECK(!top.ComputeNeedsBindingRebuilded());
        Playable::Connect(&leaf, &middle, -1, -1);
        CHECK(middle.ComputeNeedsBindingRebuilded());
        // The mark itself sits on middle; top answers true because the question is passed on to
        // its inputs. The leaf is a source, not a destination, and lies below the change, so it
        // stays unmarked.
        CHECK(top.ComputeNeedsBindingRebuilded());
        CHECK(!leaf.ComputeNeedsBindingRebuilded());
        Values values;
        // The marks are cleared from the root down, and middle has to be reached for top to turn
        // false again. The null node state is accepted here, as no pose is waiting for a capture.
        top.PreProcessAnimation(values.constant, nullptr);
        CHECK(!top.ComputeNeedsBindingRebuilded());
    }

    TEST(RecursiveWalks_EventWeightsMultiply_AllocationParentsFirst_ReleaseLeavesFirst)
    {
        std::string log;
        FixedValuePlayable root, middle, leaf;
        root.name = 'r';
        middle.name = 'm';
        leaf.name = 'l';
        // All three nodes write into one string, which makes their relative order visible.
        for (FixedValuePlayable* node : {&root, &middle, &leaf})
            node->log = &log;
        Playable::Connect(&middle, &root, -1, -1);
        Playable::Connect(&leaf, &middle, -1, -1);
        root.SetInputWeight(0, 0.5f);
        middle.SetInputWeight(0, 0.5f);
        std::vector<AnimationClipEventInfo> events;
        root.PrepareAnimationEvents(0.8f, events);
        // The weight shrinks at each connection: 0.8 * 0.5 = 0.4 reaches middle, and 0.4 * 0.5 =
        // 0.2 reaches the leaf.
        CHECK_CLOSE(0.2f, leaf.eventWeight, 1e-6f);
        Values values;
        root.AnimationPlayableAllocateRecursive(values.constant);
        root.DeallocateResourcesRecursive();
        // Allocation goes root, middle, leaf; release goes back up from the leaf, so a node gives
        // up its memory only after everything below it has done so.
        CHECK_EQUAL("ArAmAlDlDmDr", log);
    }

    TEST_FIXTURE(TimeCurveClip, ClipPlayable_LoopingWrapsTheTime_NonLoopingHoldsTheStopTime)
    {
        // Time is divided by the clip's 2 s length first. At 5 s that is 2.5: looping keeps the
        // fraction, 0.5 * 2 = 1 s, and without looping it is held at the end, 2 s. Reversed, 0.25
        // becomes 0.75, which is 1.5 s.
        struct Case
        {
            bool loop;
            float time;
            float reverse;
            float expected;
        };
        const Case cases[] = {
            // normalised 2.5: clip time 1.0
            {true, 5.0f, 1.0f, 1.0f},
            {false, 5.0f, 1.0f, 2.0f},
            {false, 0.5f, 1.0f, 0.5f},
            // reversed at normalised 0.25: 75 % of the range
            {false, 0.5f, -1.0f, 1.5f},
        };
        for (const Case& test : cases)
        {
            // The clip is shared by all rows, so the loop flag is set anew for each one, before
            // the playable is allocated and evaluated.
            clip->EnsureMuscleClip().m_LoopTime = test.loop;
            AnimationClipPlayable playable;
            playable.SetClip(clip);
            playable.m_Reverse = test.reverse;
            playable.SetTime(test.time);
            playable.AnimationPlayableAllocate(values.constant);
            values.Evaluate(playable);
            CHECK(values.FloatWritten());
            CHECK(!values.IntWritten());
            CHECK_CLOSE(test.expected, values.Float(), 1e-4f);
            playable.DeallocateResources();
        }
    }

    TEST_FIXTURE(TimeCurveClip, ClipPlayable_NotInTheAnimationSet_WritesNothing_OrTheCurrentValuesWithoutDefaults)
    {
        AnimationClipPlayable playable;
        playable.SetClip(clip);
        // With a count of 0 the playable finds no bindings for its clip. Allocation must still
        // succeed and raise the flag.
        values.constant.clipBindingCount = 0;
        playable.AnimationPlayableAllocate(values.constant);
        CHECK(playable.ResourcesAllocated());
        values.Evaluate(playable);
        CHECK(!values.FloatWritten());

        // Without default writing, the node has to fill its output from the current values. The
        // input record carries none here, as at an animator's root, so the defaults stand in: the
        // float reads 2 and both flags are raised.
        playable.m_WriteDefaultValues = false;
        values.Evaluate(playable);
        CHECK(values.FloatWritten() && values.IntWritten());
        CHECK_EQUAL(2.0f, values.Float());
    }

    TEST_FIXTURE(TimeCurveClip, ClipPlayable_AdvancesOncePerUpdateBySpeed_PausedKeepsItsTime)
    {
        AnimationClipPlayable playable;
        playable.m_Speed = 2.0f;
        FrameData frame;
        frame.m_UpdateId = 1;
        frame.m_LastTime = 1.0;
        frame.m_Time = 1.1;
        playable.PrepareFrame(frame, nullptr);
        // The same update id again must not advance the time; the step is 0.1 s * speed 2 = 0.2,
        // and counting it twice would give 0.4.
        playable.PrepareFrame(frame, nullptr);
        CHECK_CLOSE(0.2f, playable.m_Time, 1e-5f);
        playable.SetPlayState(kPlayStatePaused);
        // A new id, so that only the paused state can be what holds the time back.
        frame.m_UpdateId = 2;
        playable.PrepareFrame(frame, nullptr);
        CHECK_CLOSE(0.2f, playable.m_Time, 1e-5f);
    }

    TEST_FIXTURE(TimeCurveClip, ClipPlayable_EventAtTimeZero_IsReportedOnEntry)
    {
        AnimationEvent event;
        event.time = 0.0f;
        event.functionName = "OnStart";
        clip->AddRuntimeEvent(event);
        AnimationClipPlayable playable;
        playable.SetClip(clip);
        playable.m_StateInfo.m_SpeedMultiplier = 1.5f;
        // Neither weight nor message: nothing due.
        std::vector<AnimationClipEventInfo> events;
        playable.PrepareAnimationEvents(0.0f, events);
        CHECK(events.empty());
        // Entering the state makes the events due even at weight 0.
        playable.SetStateMachineMessage(statemachine::kStateEnter);
        playable.PrepareAnimationEvents(0.0f, events);
        REQUIRE CHECK_EQUAL(1u, events.size());
        // The previous time is moved just below zero, so an event at exactly 0 lies after it and
        // is not lost on the first frame.
        CHECK(events[0].previousTime < 0.0f);
        CHECK_EQUAL(0.0f, events[0].time);
        CHECK_EQUAL(1.5f, events[0].speed);
        CHECK_EQUAL(clip->GetInstanceID(), events[0].clipInstanceID);
    }

    TEST_FIXTURE(TimeCurveClip, ClipPlayable_LeavingALoopingState_ReportsEventsUpToTheEndOfTheTransition)
    {
        AnimationEvent event;
        // The event gives the clip something to report. The entry describes a time range for the
        // whole clip, so there is one even where 0.5 s lies outside it, as with 1.6 to 1.8.
        event.time = 0.5f;
        event.functionName = "OnStep";
        clip->AddRuntimeEvent(event);
        // The transition start is a fraction of the clip, the duration is in seconds. For the
        // first row the end is 0.25 * 2 + 0.3 = 0.8 s; in the negative row -0.25 wraps to 0.75, so
        // 1.5 + 0.1 = 1.6 s. A previous time beyond that end is lowered to it, which keeps the
        // range from running backwards.
        struct Case
        {
            const char* name;
            int message;
            bool loop;
            bool withMemory;
            float previousSeconds, timeSeconds;
            float transitionStart, transitionDuration;
            float expectedPrevious, expectedTime;
        };
        // The 2 s clip plays 1:1, so seconds of playable time are seconds in the clip.
        const Case cases[] = {
            // 0.25 of the clip is 0.5 s, plus 0.3 s: time 0.8 and previous lowered to it.
            {"lowered", statemachine::kStateExit, true, true, 1.6f, 1.8f, 0.25f, 0.3f, 0.8f, 0.8f},
            {"previous below", statemachine::kStateExit, true, true, 0.2f, 0.4f, 0.25f, 0.3f, 0.2f, 0.8f},
            // 1.8 s + 0.5 s runs past the stop time: left as played.
            {"past the stop", statemachine::kStateExit, true, true, 1.6f, 1.8f, 0.9f, 0.5f, 1.6f, 1.8f},
            // A negative start wraps into the cycle before: 0.75 of the clip, 1.5 s.
            {"negative start", statemachine::kStateExit, true, true, 1.7f, 1.9f, -0.25f, 0.1f, 1.6f, 1.6f},
            {"not looping", statemachine::kStateExit, false, true, 1.6f, 1.8f, 0.25f, 0.3f, 1.6f, 1.8f},
            {"no memory", statemachine::kStateExit, true, false, 1.6f, 1.8f, 0.25f, 0.3f, 1.6f, 1.8f},
            // Entering wins over leaving: the start is moved before 0, the exit rule skipped.
            {"enter and exit", statemachine::kStateEnter | statemachine::kStateExit, true, true, 0.0f, 0.0f, 0.25f, 0.3f, -1e-6f, 0.0f},
        };
        for (const Case& test : cases)
        {
            clip->EnsureMuscleClip().m_LoopTime = test.loop;
            statemachine::StateMachineMemory memory;
            memory.m_TransitionStartTime = test.transitionStart;
            memory.m_TransitionDuration = test.transitionDuration;
            AnimationClipPlayable playable;
            playable.SetClip(clip);
            // Two calls are needed to set both ends of the range: the second turns the first time
            // into the previous one.
            playable.SetTime(test.previousSeconds);
            playable.SetTime(test.timeSeconds);
            // Without the state machine's memory the transition is unknown, so the exit rule
            // cannot apply and the range stays as played.
            playable.m_StateMachineMemory = test.withMemory ? &memory : nullptr;
            playable.SetStateMachineMessage(statemachine::StateMachineMessage(test.message));
            std::vector<AnimationClipEventInfo> events;
            playable.PrepareAnimationEvents(0.0f, events);
            REQUIRE CHECK_EQUAL(1u, events.size());
            // Adds the row's name to the failure, since the two checks below print numbers only.
            if (std::fabs(test.expectedPrevious - events[0].previousTime) > 1e-5f || std::fabs(test.expectedTime - events[0].time) > 1e-5f)
                CHECK_EQUAL(test.name, "");
            CHECK_CLOSE(test.expectedPrevious, events[0].previousTime, 1e-5f);
            CHECK_CLOSE(test.expectedTime, events[0].time, 1e-5f);
        }
    }

    TEST_FIXTURE(TimeCurveClip, HumanoidClip_DrivesTheMuscleIntoBothPoses_AdditiveSubtractsTheReferencePose)
    {
        const int muscle = kMuscleDoFStart + 3;
        // The pair holds the curve's values at the start and at the stop of the clip; the additive
        // case subtracts the first, 0.25.
        ValueDelta delta[1] = {{0.25f, 1.75f}};
        float referencePose[1] = {0.125f};
        struct Case
        {
            const char* name;
            bool additive;
            std::uint32_t deltaCount;
            std::uint32_t referenceCount;
            float expected;
        };
        const Case cases[] = {
            {"plain", false, 1, 0, 0.5f},
            // The reference comes from the clip's start values...
            {"additive on the start", true, 1, 0, 0.5f - 0.25f},
            // ...or from its own reference pose when it has one.
            {"additive on the reference pose", true, 1, 1, 0.5f - 0.125f},
            // A clip without either keeps the pose as sampled instead of reading past them.
            {"additive without references", true, 0, 0, 0.5f},
        };
        // Done once for all rows: the output is reused, and each evaluation clears it at the
        // start.
        values.MakeHuman();
        for (const Case& test : cases)
        {
            ClipMuscleConstant& constant = clip->EnsureMuscleClip();
            constant.m_LoopTime = false;
            // Drives this muscle from curve 0. The curve equals the time, so at 0.5 s the sampled
            // muscle is 0.5 before any reference is subtracted.
            constant.m_IndexArray[muscle] = 0;
            constant.m_ValueArrayDeltaCount = test.deltaCount;
            constant.m_ValueArrayDelta = test.deltaCount != 0 ? delta : nullptr;
            constant.m_ValueArrayReferencePoseCount = test.referenceCount;
            constant.m_ValueArrayReferencePose = test.referenceCount != 0 ? referencePose : nullptr;
            AnimationClipPlayable playable;
            playable.SetClip(clip);
            playable.SetTime(0.5f);
            playable.AnimationPlayableAllocate(values.constant);
            values.input.additive = test.additive;
            values.Evaluate(playable);
            values.input.additive = false;
            if (std::fabs(test.expected - values.Pose().m_DoFArray[3]) > 1e-5f)
                CHECK_EQUAL(test.name, "");
            CHECK_CLOSE(test.expected, values.Pose().m_DoFArray[3], 1e-5f);
            CHECK_CLOSE(test.expected, values.SecondPose().m_DoFArray[3], 1e-5f);
            if (test.additive)
            {
                // The additive pose is a difference, and this clip does not move the goals, so
                // they must come out at zero.
                for (const human::HumanGoal& goal : values.Pose().m_GoalArray)
                    CHECK_EQUAL(0.0f, float(goal.m_X.t.x));
            }
            playable.DeallocateResources();
            // The arrays are locals of the test while the clip lives on in the fixture, so the
            // pointers are taken out. The counts go to 0 with them, so that nothing reads through
            // a null pointer.
            constant.m_ValueArrayDelta = static_cast<ValueDelta*>(nullptr);
            constant.m_ValueArrayReferencePose = static_cast<float*>(nullptr);
            constant.m_ValueArrayDeltaCount = 0;
            constant.m_ValueArrayReferencePoseCount = 0;
        }
    }

    TEST(HumanoidMixer_BlendsBothPosesByTheirWeights_ClearsThemWhenNoInputIsActive)
    {
        // Unlike plain values, a pose gets no default for the missing weight: two inputs at 0.25
        // give 1 + 2 = 3. With both weights at 0 the pose is cleared, where a plain value would
        // keep its old number.
        struct Case
        {
            float weightA, weightB;
            float expected;
        };
        // a = 4, b = 8.
        const Case cases[] = {
            {0.25f, 0.25f, 0.25f * 4.0f + 0.25f * 8.0f},
            {0.5f, 0.5f, 6.0f},
            {1.0f, 0.0f, 4.0f},
            {0.0f, 0.0f, 0.0f},
        };
        for (const Case& test : cases)
        {
            Values values;
            values.MakeHuman();
            AnimationMixerPlayable mixer;
            FixedPosePlayable a(4.0f), b(8.0f);
            Playable::Connect(&a, &mixer, -1, -1);
            Playable::Connect(&b, &mixer, -1, -1);
            mixer.SetInputWeight(0, test.weightA);
            mixer.SetInputWeight(1, test.weightB);
            // Put into both poses, so that a pose the mixer forgot to write or clear is noticed.
            values.Pose().m_DoFArray[0] = 77.0f;
            values.SecondPose().m_DoFArray[0] = 77.0f;
            values.Evaluate(mixer);
            CHECK_CLOSE(test.expected, values.Pose().m_DoFArray[0], 1e-5f);
            CHECK_CLOSE(test.expected, values.SecondPose().m_DoFArray[0], 1e-5f);
            CHECK_CLOSE(test.expected, float(values.Pose().m_RootX.t.x), 1e-5f);
        }
    }

    TEST(HumanoidLayerMixer_OverridesAndAddsPoses_AHandPartNeedsTheAvatarsHand)
    {
        // Overriding at half weight gives 1 + 0.5 * (3 - 1) = 2, and adding gives 1 + 0.5 * 3 =
        // 2.5. The stub ignores the additive flag, so its 3 is added as it is.
        struct Case
        {
            bool additive;
            bool hasLeftHand;
            float expectedMuscle;
            float expectedLeftHand;
        };
        // Layer 0 writes 1 at full weight, layer 1 writes 3 at half weight.
        const Case cases[] = {
            {false, true, 2.0f, 2.0f},
            {true, true, 2.5f, 2.5f},
            // Without the left hand neither layer touches it.
            {false, false, 2.0f, 0.0f},
        };
        for (const Case& test : cases)
        {
            Values values;
            values.MakeHuman(test.hasLeftHand);
            AnimationLayerMixerPlayable layers;
            FixedPosePlayable base(1.0f), top(3.0f);
            Playable::Connect(&base, &layers, -1, -1);
            Playable::Connect(&top, &layers, -1, -1);
            layers.GetParameters(1).additive = test.additive;
            layers.SetInputWeight(1, 0.5f);
            layers.AnimationPlayableAllocateRecursive(values.constant);
            values.Evaluate(layers);
            CHECK_CLOSE(test.expectedMuscle, values.Pose().m_DoFArray[0], 1e-5f);
            CHECK_CLOSE(test.expectedMuscle, values.SecondPose().m_DoFArray[0], 1e-5f);
            // With the hand missing from the avatar the value stays at the cleared 0, although
            // both layers wrote one; the body muscle is still combined as usual.
            CHECK_CLOSE(test.expectedLeftHand, values.Pose().m_LeftHandPose.m_DoFArray[0], 1e-5f);
            layers.DeallocateResourcesRecursive();
        }
    }

    TEST(HumanoidSingleLayer_KeepsOnlyThePartsOfItsMask)
    {
        Values values;
        values.MakeHuman();
        AnimationLayerMixerPlayable layers;
        FixedPosePlayable only(3.0f);
        Playable::Connect(&only, &layers, -1, -1);
        human::HumanPoseMask mask;
        // Only the first muscle part is let through. The avatar has its left hand here, so the
        // zeros for hand and root below come from the mask alone.
        mask.set(human::kMaskDoFStartIndex, true);
        // The layer keeps a pointer to the mask, so the mask must outlive the evaluation.
        layers.GetParameters(0).humanPoseMask = &mask;
        layers.AnimationPlayableAllocateRecursive(values.constant);
        values.Evaluate(layers);
        CHECK_EQUAL(3.0f, values.Pose().m_DoFArray[0]);
        CHECK_EQUAL(0.0f, values.Pose().m_LeftHandPose.m_DoFArray[0]);
        CHECK_EQUAL(0.0f, float(values.Pose().m_RootX.t.x));
        layers.DeallocateResourcesRecursive();
    }
}
