using NorvoEngine;

// A guard on the navigation mesh: he walks between his two posts, looks
// west a while at each, and sees the sneaker by a ray from his eyes when
// the sneaker is within his view's cone and range; seen, he chases him on
// the mesh, and back to his posts once he has lost him two thirds of a
// second.
public class Guard : MonoBehaviour
{
    public const float Range = 7.5f;
    public const float HalfCone = 50;
    const float LookAtPost = 6;
    const int LostAfterFrames = 20;

    public enum Mode { Patrol, Chase }

    public Mode State { get; private set; }
    public int Sightings { get; private set; }
    public int ShedHid { get; private set; }
    public int MostChaseCorners { get; private set; }
    public int Losses { get; private set; }
    public int PostsReachedAfterLoss { get; private set; }

    NavMeshAgent agent;
    Transform sneaker;
    Vector3[] posts;
    int post;
    float lookLeft = LookAtPost;
    int unseenFrames;
    bool lostSinceLastPost;

    void Start()
    {
        agent = GetComponent<NavMeshAgent>();
        sneaker = GameObject.Find("Sneaker").transform;
        posts = new[] { transform.position, transform.position + new Vector3(0, 0, 1.5f) };
        agent.SetDestination(posts[0]);
    }

    Vector3 Eyes { get { return transform.position + Vector3.up * 1.6f; } }

    // Whether the ray from the eyes reaches the sneaker; a ray stopped by
    // something else while he is in view is counted as hidden.
    bool Sees()
    {
        Vector3 toSneaker = sneaker.position - Eyes;
        if (toSneaker.magnitude > Range)
            return false;
        Vector3 flat = new Vector3(toSneaker.x, 0, toSneaker.z);
        Vector3 facing = new Vector3(transform.forward.x, 0, transform.forward.z);
        if (Vector3.Angle(facing, flat) > HalfCone)
            return false;
        RaycastHit hit;
        if (!Physics.Raycast(Eyes, toSneaker.normalized, out hit, Range))
            return false;
        if (hit.transform == sneaker)
            return true;
        if (hit.collider.name == "Shed")
        {
            if (ShedHid == 0)
                Debug.Log("The shed hid the sneaker from the " + name);
            ShedHid++;
        }
        return false;
    }

    void Update()
    {
        if (Time.deltaTime == 0)
            return;
        bool sees = Sees();
        if (State == Mode.Patrol)
        {
            if (sees)
            {
                State = Mode.Chase;
                Sightings++;
                agent.speed = 1.4f;
                Debug.Log("The " + name + " saw the sneaker");
            }
            else
                Patrol();
        }
        if (State == Mode.Chase)
            Chase(sees);
    }

    void Patrol()
    {
        if (agent.pathPending || agent.remainingDistance > 0.15f)
            return;
        // Back only at the post itself, not wherever he stopped.
        if (lostSinceLastPost && DistanceTo(posts[post]) < 0.5f)
        {
            lostSinceLastPost = false;
            PostsReachedAfterLoss++;
            Debug.Log("The " + name + " is back at his post");
        }
        transform.rotation = Quaternion.Euler(0, -90, 0);
        lookLeft -= Time.deltaTime;
        if (lookLeft > 0)
            return;
        lookLeft = LookAtPost;
        post = (post + 1) % posts.Length;
        agent.SetDestination(posts[post]);
    }

    void Chase(bool sees)
    {
        if (sees)
        {
            unseenFrames = 0;
            agent.SetDestination(sneaker.position);
        }
        else if (++unseenFrames >= LostAfterFrames)
        {
            Losses++;
            lostSinceLastPost = true;
            Debug.Log("The " + name + " lost the sneaker");
            BackToPost();
            return;
        }
        if (!agent.pathPending && agent.hasPath && agent.path.corners.Length > MostChaseCorners)
            MostChaseCorners = agent.path.corners.Length;
    }

    public void BackToPost()
    {
        State = Mode.Patrol;
        agent.speed = 1.2f;
        unseenFrames = 0;
        lookLeft = LookAtPost;
        agent.SetDestination(posts[post]);
    }

    // A catch starts the night again: every guard back at his first post.
    public void Restart()
    {
        post = 0;
        agent.Warp(posts[0]);
        transform.rotation = Quaternion.Euler(0, -90, 0);
        BackToPost();
    }

    public float DistanceTo(Vector3 at)
    {
        Vector3 apart = at - transform.position;
        apart.y = 0;
        return apart.magnitude;
    }
}
