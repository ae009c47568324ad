using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using NorvoEngine;

// The show: the actor walks on the spot by its humanoid clip, the puppet
// plays the same clip on the avatar it built itself, the actor looks at the
// ball (moved by the arrow keys in a window) and reaches for the lamp, the
// puppet takes poses from the game, and the extra is stripped of its bones
// and given them back. Each step checks what the bones show.
public class MimeShow : MonoBehaviour
{
    const float KeyWait = 60.0f;

    // How far the stride clip walks a second, for a human of scale one.
    public float stride;
    // How far the side step opens the right leg, as a muscle's value.
    public float sideStep;

    Animator actor;
    Animator puppetAnimator;
    Puppeteer puppet;
    Gaze gaze;
    GameObject extra;
    int leftLegFrontBack = -1;
    int leftArmDownUp = -1;

    IEnumerator Start()
    {
        Verdict.Begin("Mime");
        actor = GameObject.Find("Actor").GetComponent<Animator>();
        puppet = FindObjectOfType<Puppeteer>();
        puppetAnimator = puppet.GetComponent<Animator>();
        gaze = actor.GetComponent<Gaze>();
        extra = GameObject.Find("Extra");
        string[] muscles = HumanTrait.MuscleName;
        leftLegFrontBack = Array.IndexOf(muscles, "Left Upper Leg Front-Back");
        leftArmDownUp = Array.IndexOf(muscles, "Left Arm Down-Up");
        Verdict.Equal("the muscles scripts can name", 92, HumanTrait.MuscleCount);
        Verdict.Check("the leg's and the arm's muscles found by name", leftLegFrontBack >= 0 && leftArmDownUp >= 0,
                      leftLegFrontBack + " " + leftArmDownUp);
        CheckAvatars();
        CheckClip();
        yield return Walk();
        yield return Retarget();
        yield return Look();
        yield return Reach();
        Verdict.Screenshot();
        yield return null;
        yield return Poses();
        yield return Strip();
        yield return WalkOff();
        yield return Steps();
        Verdict.End();
    }

    IEnumerator Frames(int count)
    {
        for (int i = 0; i < count; i++)
            yield return null;
    }

    static string V(Vector3 v)
    {
        return v.x.ToString("F3") + " " + v.y.ToString("F3") + " " + v.z.ToString("F3");
    }

    void CheckAvatars()
    {
        Verdict.Check("the actor's stored avatar is a valid human one", actor.avatar != null && actor.avatar.isValid && actor.avatar.isHuman,
                      actor.avatar == null ? "none" : actor.avatar.isValid + " " + actor.avatar.isHuman);
        Verdict.Check("the actor's animator is a humanoid's", actor.isHuman, "isHuman false");
        Verdict.Check("the puppet's avatar built at run time is a valid human one",
                      puppet.built != null && puppet.built.isValid && puppet.built.isHuman,
                      puppet.built == null ? "none" : puppet.built.isValid + " " + puppet.built.isHuman);
        Verdict.Check("the puppet's animator is a humanoid's with it", puppetAnimator.isHuman && puppetAnimator.avatar == puppet.built,
                      puppetAnimator.isHuman + " " + (puppetAnimator.avatar == puppet.built));
        Transform head = actor.GetBoneTransform(HumanBodyBones.Head);
        Verdict.Equal("the head bone found through the avatar", "Head", head == null ? "none" : head.name);
        Verdict.Check("no transform for a bone the rig lacks", actor.GetBoneTransform(HumanBodyBones.LeftThumbProximal) == null, "found one");
    }

    void CheckClip()
    {
        Verdict.Equal("the controller's clips", 4, actor.runtimeAnimatorController.animationClips.Length);
        AnimationClip walk = actor.runtimeAnimatorController.animationClips[0];
        Verdict.Equal("the controller's clip", "Walk", walk.name);
        Verdict.Check("the walk is a human motion, not a legacy one", walk.isHumanMotion && !walk.legacy, walk.isHumanMotion + " " + walk.legacy);
        // The editor's own questions answer false in a built game.
        Verdict.Check("the walk's editor questions answer false in a built game", !walk.isAnimatorMotion && !walk.ValidateIfRetargetable(true),
                      walk.isAnimatorMotion + " " + walk.ValidateIfRetargetable(true));
        Verdict.Check("the walk loops", walk.isLooping, "false");
    }

    // The feet, relative to the actor, over one cycle: each swings forward
    // and back, the two on opposite sides.
    IEnumerator Walk()
    {
        Transform left = actor.GetBoneTransform(HumanBodyBones.LeftFoot);
        Transform right = actor.GetBoneTransform(HumanBodyBones.RightFoot);
        var leftZ = new List<float>();
        var apart = new List<float>();
        var legMuscle = new List<float>();
        HumanPoseHandler handler = new HumanPoseHandler(actor.avatar, actor.transform);
        HumanPose pose = new HumanPose();
        yield return Frames(2);
        for (int i = 0; i < 30; i++)
        {
            yield return null;
            float l = actor.transform.InverseTransformPoint(left.position).z;
            float r = actor.transform.InverseTransformPoint(right.position).z;
            leftZ.Add(l);
            apart.Add(l - r);
            handler.GetHumanPose(ref pose);
            legMuscle.Add(pose.muscles[leftLegFrontBack]);
        }
        handler.Dispose();
        Verdict.InRange("the left foot's swing forward and back over a step", 0.2f, 1.0f, leftZ.Max() - leftZ.Min());
        Verdict.Check("the feet pass each other, each in front in turn", apart.Max() > 0.1f && apart.Min() < -0.1f,
                      apart.Min().ToString("F3") + " to " + apart.Max().ToString("F3"));
        Verdict.Check("the left leg's muscle read back sweeps the clip's range",
                      legMuscle.Max() > 0.45f && legMuscle.Max() < 0.7f && legMuscle.Min() < -0.45f && legMuscle.Min() > -0.7f,
                      legMuscle.Min().ToString("F3") + " to " + legMuscle.Max().ToString("F3"));
        Debug.Log("Walked a step");
    }

    // The same clip on the smaller puppet: the same muscles, strides of its size.
    IEnumerator Retarget()
    {
        float worst = 0.0f;
        var actorZ = new List<float>();
        var puppetZ = new List<float>();
        Transform actorFoot = actor.GetBoneTransform(HumanBodyBones.LeftFoot);
        Transform puppetFoot = puppet.Bone(HumanBodyBones.LeftFoot);
        for (int i = 0; i < 30; i++)
        {
            yield return null;
            HumanPose a = puppet.ReadActor();
            HumanPose p = puppet.Read();
            worst = Math.Max(worst, Math.Abs(a.muscles[leftLegFrontBack] - p.muscles[leftLegFrontBack]));
            actorZ.Add(actor.transform.InverseTransformPoint(actorFoot.position).z);
            puppetZ.Add(puppet.transform.InverseTransformPoint(puppetFoot.position).z);
        }
        Verdict.InRange("the puppet's leg muscle the actor's, retargeted", 0.0f, 0.05f, worst);
        float ratio = (puppetZ.Max() - puppetZ.Min()) / (actorZ.Max() - actorZ.Min());
        Verdict.InRange("the puppet's stride its size's share of the actor's", 0.6f, 0.8f, ratio);
    }

    float HeadAngle()
    {
        Transform head = actor.GetBoneTransform(HumanBodyBones.Head);
        return Vector3.Angle(head.forward, gaze.ball.transform.position - head.position);
    }

    IEnumerator Look()
    {
        gaze.lookWeight = 0.0f;
        yield return Frames(3);
        float before = HeadAngle();
        Verdict.Check("the animator's IK pass calls the actor's script", gaze.passes > 0, "no pass");
        gaze.lookWeight = 1.0f;
        yield return Frames(3);
        float after = HeadAngle();
        Verdict.InRange("the head turned away from the ball without the look", 20.0f, 60.0f, before);
        Verdict.InRange("the head turned to the ball by the look", 0.0f, 10.0f, after);
        // In a window a person moves the ball; in batch the game does.
        Vector3 start = gaze.ball.transform.position;
        if (Application.isBatchmode)
            gaze.ball.transform.position = start + new Vector3(-1.2f, 0, 0);
        else
        {
            Debug.Log("Hold the left arrow to move the ball");
            float until = Time.realtimeSinceStartup + KeyWait;
            while (gaze.ball.transform.position.x > start.x - 1.2f)
            {
                if (Time.realtimeSinceStartup > until)
                {
                    Verdict.GiveUp("the ball moved by the left arrow");
                    yield break;
                }
                if (Input.GetKey(KeyCode.LeftArrow))
                    gaze.ball.transform.position += new Vector3(-0.1f, 0, 0);
                yield return null;
            }
            Debug.Log("Ball moved: let go");
        }
        yield return Frames(3);
        Verdict.InRange("the head followed the ball as it moved", 0.0f, 10.0f, HeadAngle());
        gaze.ball.transform.position = start;
        yield return Frames(2);
    }

    IEnumerator Reach()
    {
        // Both start the step together, so the photo after it shows the same
        // pose whatever the person's keys took.
        actor.Play("Walk", 0, 0.0f);
        puppetAnimator.Play("Walk", 0, 0.0f);
        Transform hand = actor.GetBoneTransform(HumanBodyBones.LeftHand);
        Vector3 lamp = gaze.lamp.transform.position;
        gaze.reachWeight = 0.0f;
        yield return Frames(2);
        float away = Vector3.Distance(hand.position, lamp);
        gaze.reachWeight = 1.0f;
        yield return Frames(3);
        float reached = Vector3.Distance(hand.position, lamp);
        Verdict.InRange("the left hand away from the lamp without the reach", 0.2f, 2.0f, away);
        Verdict.InRange("the left hand at the lamp by IK", 0.0f, 0.04f, reached);
        gaze.reachWeight = 0.0f;

        // The left foot onto the step, its knee forward to the hint.
        Transform foot = actor.GetBoneTransform(HumanBodyBones.LeftFoot);
        Transform knee = actor.GetBoneTransform(HumanBodyBones.LeftLowerLeg);
        Vector3 top = gaze.step.transform.position + new Vector3(0, 0.1f, 0);
        gaze.stepWeight = 1.0f;
        yield return Frames(3);
        Verdict.InRange("the left foot on the step by IK", 0.0f, 0.04f, Vector3.Distance(foot.position, top));
        Verdict.Check("the left knee forward to its hint", knee.position.z > foot.position.z - 0.02f && knee.position.z > 0.1f,
                      "knee " + V(knee.position) + ", foot " + V(foot.position));
        gaze.stepWeight = 0.0f;
        yield return Frames(2);
        Verdict.InRange("the left foot off the step without the weight", 0.1f, 2.0f, Vector3.Distance(foot.position, top));
        gaze.reachWeight = 1.0f;
        actor.Play("Walk", 0, 0.0f);
        puppetAnimator.Play("Walk", 0, 0.0f);
        yield return Frames(3);
    }

    // The puppet's animator stops; the game sets its pose, then copies the actor's.
    IEnumerator Poses()
    {
        puppet.Copy();
        yield return null;
        HumanPose raised = puppet.Read();
        for (int i = 0; i < raised.muscles.Length; i++)
            raised.muscles[i] = 0.0f;
        raised.muscles[leftArmDownUp] = 1.0f;
        puppet.copying = false;
        puppet.Pose(raised);
        Transform hand = puppet.Bone(HumanBodyBones.LeftHand);
        Transform shoulder = puppet.Bone(HumanBodyBones.LeftUpperArm);
        Verdict.Check("the puppet's left hand raised above its shoulder by the pose set", hand.position.y > shoulder.position.y + 0.1f,
                      "hand " + V(hand.position) + ", shoulder " + V(shoulder.position));
        HumanPose back = puppet.Read();
        Verdict.Near("the pose read back the one set", 1.0f, back.muscles[leftArmDownUp], 0.02f);
        puppet.copying = true;
        yield return Frames(3);
        Quaternion actorLeg = actor.GetBoneTransform(HumanBodyBones.LeftUpperLeg).localRotation;
        Quaternion puppetLeg = puppet.Bone(HumanBodyBones.LeftUpperLeg).localRotation;
        Verdict.InRange("the puppet's leg turned as the actor's by the copied pose", 0.0f, 2.0f, Quaternion.Angle(actorLeg, puppetLeg));
        Verdict.Check("the copied leg not at rest", Quaternion.Angle(puppetLeg, Quaternion.identity) > 5.0f, "at rest");
    }

    // The extra's bones go into its animator, but the exposed left foot,
    // which still walks; then they come back.
    IEnumerator Strip()
    {
        int before = extra.GetComponentsInChildren<Transform>().Length;
        AnimatorUtility.OptimizeTransformHierarchy(extra, new string[] { "LeftFoot" });
        int after = extra.GetComponentsInChildren<Transform>().Length;
        Verdict.Check("the extra's bones gone", extra.transform.Find("Hips") == null && after < before, before + " to " + after);
        Transform foot = extra.transform.Find("LeftFoot");
        Verdict.Check("the exposed foot a child of the extra", foot != null, "none");
        if (foot != null)
        {
            var z = new List<float>();
            for (int i = 0; i < 30; i++)
            {
                yield return null;
                z.Add(foot.localPosition.z);
            }
            Verdict.InRange("the exposed foot still walks", 0.15f, 1.0f, z.Max() - z.Min());
        }
        AnimatorUtility.DeoptimizeTransformHierarchy(extra);
        yield return null;
        Verdict.Check("the extra's bones back", extra.transform.Find("Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot") != null,
                      "no foot under the hips");
        Verdict.Equal("the extra's transforms all back", before, extra.GetComponentsInChildren<Transform>().Length);
    }

    // The extra strides off by its clip's root motion, at its own size's
    // speed, and then steps its root onto the mark by a matched target.
    IEnumerator WalkOff()
    {
        Animator walker = extra.GetComponent<Animator>();
        Verdict.Check("the extra's animator applies root motion", walker.applyRootMotion, "false");
        Vector3 start = extra.transform.position;
        // The walk's bob is root motion too: only the ground's plane stays.
        Verdict.Check("the extra stood on its spot while walking on it", new Vector2(start.x - 2.2f, start.z + 1.5f).magnitude < 0.01f, V(start));
        float scale = walker.humanScale;
        Verdict.InRange("the extra's human scale its size's", 0.6f, 1.0f, scale);
        walker.Play("Stride", 0, 0.0f);
        yield return null;
        start = extra.transform.position;
        float speeds = 0.0f;
        for (int i = 0; i < 30; i++)
        {
            yield return null;
            speeds += walker.velocity.z;
        }
        Vector3 walked = extra.transform.position - start;
        Verdict.Near("the extra strode forward its size's stride in a second", stride * scale, walked.z, 0.08f * stride * scale);
        Verdict.Near("the extra kept its line", 0.0f, walked.x, 0.02f);
        Verdict.Near("the animator's velocity the stride's over the cycle", stride * scale, speeds / 30, 0.08f * stride * scale);

        // Half a cycle from now the root is on the mark.
        Vector3 mark = GameObject.Find("Mark").transform.position;
        mark.y = extra.transform.position.y;
        float now = walker.GetCurrentAnimatorStateInfo(0).normalizedTime % 1.0f;
        walker.MatchTarget(mark, Quaternion.identity, AvatarTarget.Root, new MatchTargetWeightMask(new Vector3(1, 0, 1), 0), now, now + 0.5f);
        yield return null;
        Verdict.Check("the animator matching its target", walker.isMatchingTarget, "not matching");
        for (int i = 0; i < 60 && walker.isMatchingTarget; i++)
            yield return null;
        Verdict.Check("the match ended by its time", !walker.isMatchingTarget, "still matching");
        Vector3 at = extra.transform.position;
        Verdict.InRange("the extra's root on the mark", 0.0f, 0.06f, new Vector2(at.x - mark.x, at.z - mark.z).magnitude);
    }

    // The weight of each clip the base layer plays, by name (a clip played
    // twice summed).
    Dictionary<string, float> Weights()
    {
        var weights = new Dictionary<string, float>();
        foreach (AnimatorClipInfo info in actor.GetCurrentAnimatorClipInfo(0))
        {
            float sum;
            weights.TryGetValue(info.clip.name, out sum);
            weights[info.clip.name] = sum + info.weight;
        }
        return weights;
    }

    static float Of(Dictionary<string, float> weights, string name)
    {
        float weight;
        return weights.TryGetValue(name, out weight) ? weight : 0.0f;
    }

    // The actor steps by a 2-D blend of standing, the walk and the side
    // steps: right, left by the mirrored step, halfway between forward and
    // right, and standing at the middle.
    IEnumerator Steps()
    {
        gaze.lookWeight = 0.0f;
        gaze.reachWeight = 0.0f;
        int left = Array.IndexOf(HumanTrait.MuscleName, "Left Upper Leg In-Out");
        int right = Array.IndexOf(HumanTrait.MuscleName, "Right Upper Leg In-Out");
        HumanPoseHandler handler = new HumanPoseHandler(actor.avatar, actor.transform);
        HumanPose pose = new HumanPose();
        actor.SetFloat("X", 1.0f);
        actor.SetFloat("Y", 0.0f);
        actor.Play("Steps", 0, 0.0f);
        yield return Frames(3);
        Verdict.Near("the side step alone to the right", 1.0f, Of(Weights(), "SideStep"), 0.01f);
        handler.GetHumanPose(ref pose);
        Verdict.Near("the right leg out by the side step", sideStep, pose.muscles[right], 0.05f);
        Verdict.Near("the left leg in its rest by the side step", 0.0f, pose.muscles[left], 0.05f);

        actor.SetFloat("X", -1.0f);
        yield return Frames(3);
        Verdict.Near("the mirrored side step alone to the left", 1.0f, Of(Weights(), "SideStep"), 0.01f);
        handler.GetHumanPose(ref pose);
        Verdict.Near("the left leg out by the mirrored step", sideStep, pose.muscles[left], 0.05f);
        Verdict.Near("the right leg in its rest by the mirrored step", 0.0f, pose.muscles[right], 0.05f);

        actor.SetFloat("X", 0.7071f);
        actor.SetFloat("Y", 0.7071f);
        yield return Frames(3);
        Dictionary<string, float> halfway = Weights();
        Verdict.Near("the walk half the blend halfway to the right", 0.5f, Of(halfway, "Walk"), 0.05f);
        Verdict.Near("the side step half the blend halfway to the right", 0.5f, Of(halfway, "SideStep"), 0.05f);
        handler.GetHumanPose(ref pose);
        Verdict.Near("the right leg half out halfway", 0.5f * sideStep, pose.muscles[right], 0.08f);

        actor.SetFloat("X", 0.0f);
        actor.SetFloat("Y", 0.0f);
        yield return Frames(3);
        Verdict.Near("standing alone at the middle", 1.0f, Of(Weights(), "Idle"), 0.01f);
        handler.Dispose();
    }
}
