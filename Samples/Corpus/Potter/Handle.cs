using NorvoEngine;

// The pot's handle: a strip skinned to two bones the script makes, bent at
// its middle when the pot is fired.
public class Handle : MonoBehaviour
{
    public Material look;

    public SkinnedMeshRenderer Skin { get; private set; }
    public Transform Root { get; private set; }
    public Transform Tip { get; private set; }

    void Start()
    {
        Root = new GameObject("Handle Root").transform;
        Root.SetParent(transform, false);
        Tip = new GameObject("Handle Tip").transform;
        Tip.SetParent(Root, false);
        Tip.localPosition = new Vector3(1, 0, 0);

        // Three pairs of vertices along the strip: the first on the root
        // bone, the middle shared, the last on the tip bone.
        Mesh strip = new Mesh();
        strip.name = "Handle";
        strip.vertices = new[] { new Vector3(0, 0, -0.2f), new Vector3(0, 0, 0.2f), new Vector3(1, 0, -0.2f),
                                 new Vector3(1, 0, 0.2f), new Vector3(2, 0, -0.2f), new Vector3(2, 0, 0.2f) };
        strip.triangles = new[] { 0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5 };
        BoneWeight[] weights = new BoneWeight[6];
        for (int i = 0; i < 6; i++)
        {
            float onTip = (i / 2) * 0.5f;
            weights[i].boneIndex0 = 0;
            weights[i].weight0 = 1 - onTip;
            weights[i].boneIndex1 = 1;
            weights[i].weight1 = onTip;
        }
        strip.boneWeights = weights;
        strip.bindposes = new[] { Root.worldToLocalMatrix * transform.localToWorldMatrix,
                                  Tip.worldToLocalMatrix * transform.localToWorldMatrix };
        strip.RecalculateNormals();
        strip.RecalculateBounds();

        Skin = gameObject.AddComponent<SkinnedMeshRenderer>();
        Skin.bones = new[] { Root, Tip };
        Skin.rootBone = Root;
        Skin.sharedMesh = strip;
        Skin.sharedMaterial = look;
        Skin.updateWhenOffscreen = true;
    }

    public void Bend(float degrees) { Tip.localRotation = Quaternion.Euler(0, degrees, 0); }
}
