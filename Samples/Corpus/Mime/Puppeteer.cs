using System.Collections.Generic;
using NorvoEngine;

// The puppet comes without an avatar: it gets one built from its own bones
// at start, then plays the actor's clip retargeted to its size; when told to
// copy, it stops its animator and takes the actor's pose each frame.
public class Puppeteer : MonoBehaviour
{
    public GameObject actor;

    public bool copying { get; set; }
    public Avatar built { get; private set; }

    Animator animator;
    HumanPoseHandler actorPose;
    HumanPoseHandler ownPose;
    HumanPose pose = new HumanPose();
    float sizeRatio = 1.0f;

    void Awake()
    {
        animator = GetComponent<Animator>();
        built = AvatarBuilder.BuildHumanAvatar(gameObject, Describe());
        animator.avatar = built;
    }

    void Start()
    {
        ownPose = new HumanPoseHandler(built, transform);
        actorPose = new HumanPoseHandler(actor.GetComponent<Animator>().avatar, actor.transform);
        sizeRatio = Bone(HumanBodyBones.Hips).localPosition.y /
                    actor.GetComponent<Animator>().GetBoneTransform(HumanBodyBones.Hips).localPosition.y;
    }

    // Every human bone this rig has, by its own transform's name.
    HumanDescription Describe()
    {
        var transforms = new Dictionary<string, Transform>();
        foreach (Transform t in GetComponentsInChildren<Transform>())
            transforms[t.name] = t;
        var bones = new List<HumanBone>();
        foreach (string humanName in HumanTrait.BoneName)
        {
            string own = humanName.Replace(" ", "");
            if (!transforms.ContainsKey(own))
                continue;
            HumanBone bone = new HumanBone();
            bone.humanName = humanName;
            bone.boneName = own;
            bone.limit.useDefaultValues = true;
            bones.Add(bone);
        }
        var skeleton = new List<SkeletonBone>();
        foreach (Transform t in transforms.Values)
        {
            SkeletonBone bone = new SkeletonBone();
            bone.name = t.name;
            bone.position = t.localPosition;
            bone.rotation = t.localRotation;
            bone.scale = t.localScale;
            skeleton.Add(bone);
        }
        HumanDescription description = new HumanDescription();
        description.human = bones.ToArray();
        description.skeleton = skeleton.ToArray();
        description.upperArmTwist = 0.5f;
        description.lowerArmTwist = 0.5f;
        description.upperLegTwist = 0.5f;
        description.lowerLegTwist = 0.5f;
        description.armStretch = 0.05f;
        description.legStretch = 0.05f;
        description.feetSpacing = 0.0f;
        return description;
    }

    public Transform Bone(HumanBodyBones bone)
    {
        return animator.GetBoneTransform(bone);
    }

    public HumanPose Read()
    {
        HumanPose read = new HumanPose();
        ownPose.GetHumanPose(ref read);
        return read;
    }

    public HumanPose ReadActor()
    {
        HumanPose read = new HumanPose();
        actorPose.GetHumanPose(ref read);
        return read;
    }

    public void Pose(HumanPose set)
    {
        ownPose.SetHumanPose(ref set);
    }

    public void Copy()
    {
        copying = true;
        animator.enabled = false;
    }

    void LateUpdate()
    {
        if (!copying)
            return;
        actorPose.GetHumanPose(ref pose);
        pose.bodyPosition *= sizeRatio;
        ownPose.SetHumanPose(ref pose);
    }

    void OnDestroy()
    {
        if (ownPose != null)
            ownPose.Dispose();
        if (actorPose != null)
            actorPose.Dispose();
    }
}
