using NorvoEngine;

// A car of the race: the peer that owns it drives it down its lane; the
// other peer sees it through the network views (the transform's state, and
// this script's distance, frames and finish flag in OnSerializeNetworkView).
public class Car : MonoBehaviour
{
    [System.NonSerialized] public float speed;
    [System.NonSerialized] public float distance;
    [System.NonSerialized] public int frames;
    [System.NonSerialized] public bool finished;
    [System.NonSerialized] public bool driving;
    [System.NonSerialized] public Vector3 velocity;
    [System.NonSerialized] public Quaternion steer = Quaternion.identity;

    // What the other peer's state brought, for the race's checks.
    [System.NonSerialized] public int statesRead;
    [System.NonSerialized] public bool readInOrder = true;
    [System.NonSerialized] public float farthestSeen = float.MinValue;
    // The owner's name, badge letter, lap and view, sent with each state.
    [System.NonSerialized] public bool identityRead = true;
    // The instantiation's message names no view.
    [System.NonSerialized] public bool madeWithoutAView;
    const short Laps = 1;

    float startX;
    double lastStamp;

    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        madeWithoutAView = info.networkView == null;
        NetworkView view = GetComponent<NetworkView>();
        // On the host its own car is red; on the guest the one it does not own.
        bool hostCar = view.isMine == Network.isServer;
        name = hostCar ? "Red" : "Blue";
        GetComponent<Renderer>().material.color = hostCar ? new Color(0.85f, 0.15f, 0.1f) : new Color(0.1f, 0.3f, 0.9f);
        startX = transform.position.x;
        RaceManager.Instance.Register(this, view.isMine);
    }

    public void Drive(float carSpeed)
    {
        speed = carSpeed;
        driving = true;
    }

    void Update()
    {
        NetworkView view = GetComponent<NetworkView>();
        if (view == null || !view.isMine || !driving || finished)
            return;
        frames++;
        distance = Mathf.Min(distance + speed * Time.deltaTime, RaceManager.Instance.length);
        velocity = new Vector3(speed, 0, 0);
        steer = Quaternion.Euler(0, frames, 0);
        transform.position = new Vector3(startX + distance, transform.position.y, transform.position.z);
        if (distance >= RaceManager.Instance.length)
        {
            finished = true;
            velocity = Vector3.zero;
            RaceManager.Instance.CrossedTheLine(this);
        }
    }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        if (stream.isWriting)
        {
            string driver = name;
            char badge = name[0];
            short lap = Laps;
            // The view whose state this is (the car has one for its
            // transform and one for this script).
            NetworkViewID viewID = info.networkView.viewID;
            stream.Serialize(ref distance);
            stream.Serialize(ref frames);
            stream.Serialize(ref finished);
            stream.Serialize(ref velocity);
            stream.Serialize(ref steer);
            stream.Serialize(ref driver);
            stream.Serialize(ref badge);
            stream.Serialize(ref lap);
            stream.Serialize(ref viewID);
            return;
        }
        if (!stream.isReading)
            return;
        if (info.timestamp < lastStamp)
            readInOrder = false;
        lastStamp = info.timestamp;
        float seenDistance = 0;
        int seenFrames = 0;
        bool seenFinished = false;
        stream.Serialize(ref seenDistance);
        stream.Serialize(ref seenFrames);
        stream.Serialize(ref seenFinished);
        stream.Serialize(ref velocity);
        stream.Serialize(ref steer);
        string seenDriver = "";
        char seenBadge = ' ';
        short seenLap = 0;
        NetworkViewID seenView = NetworkViewID.unassigned;
        stream.Serialize(ref seenDriver);
        stream.Serialize(ref seenBadge);
        stream.Serialize(ref seenLap);
        stream.Serialize(ref seenView);
        if (seenDriver != name || seenBadge != name[0] || seenLap != Laps || seenView != info.networkView.viewID)
            identityRead = false;
        if (seenDistance < distance || seenFrames < frames)
            readInOrder = false;
        distance = seenDistance;
        frames = seenFrames;
        finished = seenFinished;
        statesRead++;
    }

    void LateUpdate()
    {
        NetworkView view = GetComponent<NetworkView>();
        if (view == null || view.isMine)
            return;
        float x = transform.position.x;
        if (x < farthestSeen - 0.0001f)
            readInOrder = false;
        farthestSeen = Mathf.Max(farthestSeen, x);
    }
}
