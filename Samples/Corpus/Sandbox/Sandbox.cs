using System.Collections.Generic;
using NorvoEngine;

// The sandbox's checks: what each contraption did by a frame of the
// game's fixed clock, then, in a window, the toy dragged with the pointer
// onto the far end of its shelf.
public class Sandbox : MonoBehaviour
{
    enum Step { Watching, PressOnToy, LiftToy, CarryToy, LetGo, Settling, Done }

    Step step = Step.Watching;
    int frame;
    int doneAt = -1;
    int settlingSince;
    float waitingSince;
    readonly Dictionary<string, Rigidbody2D> bodies = new Dictionary<string, Rigidbody2D>();
    readonly Dictionary<string, Vector2> starts = new Dictionary<string, Vector2>();
    float balloonHighest = float.MinValue, jumperHighest = float.MinValue;
    float springLowest = float.MaxValue, springHighest = float.MinValue;
    Grabber grabber;

    // The toy's place once dragged: the right end of its shelf.
    static readonly Vector2 ToyDrop = new Vector2(-6, 7);

    void Start()
    {
        Verdict.Begin("Sandbox");
        grabber = GetComponent<Grabber>();
        foreach (Rigidbody2D body in FindObjectsOfType<Rigidbody2D>())
        {
            bodies[body.name] = body;
            starts[body.name] = body.position;
        }
        Verdict.Equal("the sleeper's mode is read back", RigidbodySleepMode2D.StartAsleep, Body("Sleeper").sleepMode);
        // The pool's queue and the lists are the core library's, which comes
        // with the game.
        Verdict.Equal("the core library comes with the game",
                      System.IO.Path.GetDirectoryName(typeof(Sandbox).Assembly.Location),
                      System.IO.Path.GetDirectoryName(typeof(Queue<PooledBall>).Assembly.Location));
    }

    Rigidbody2D Body(string name) { return bodies[name]; }

    float Moved(string name, int axis) { return (Body(name).position - starts[name])[axis]; }

    static string NameOf(Collider2D collider) { return collider == null ? "nothing" : collider.name; }

    void Update()
    {
        frame++;
        Watch();
        switch (frame)
        {
            case 45: CheckBelt(); break;
            case 60: CheckBreaksAndSleep(); break;
            case 90: CheckMotorsAndFields(); CheckQueries(); break;
            case 150: CheckSettled(); Next(Application.isBatchmode ? Step.Done : Step.PressOnToy); break;
        }
        Play();
    }

    void Watch()
    {
        balloonHighest = Mathf.Max(balloonHighest, Body("Balloon").position.y);
        jumperHighest = Mathf.Max(jumperHighest, Body("Jumper").position.y);
        if (frame > 10)
        {
            float y = Body("Spring Weight").position.y;
            springLowest = Mathf.Min(springLowest, y);
            springHighest = Mathf.Max(springHighest, y);
        }
    }

    void CheckBelt()
    {
        Rigidbody2D parcel = Body("Parcel");
        Verdict.Near("the belt carries the parcel at its speed", 2.0f, parcel.velocity.x, 0.3f);
        Verdict.Check("the parcel rode the belt to the right", Moved("Parcel", 0) > 1.5f, "moved " + Moved("Parcel", 0));
    }

    void CheckBreaksAndSleep()
    {
        // The gates' motors drive them into their stops, one each way: the
        // twist breaks each hinge, whichever way it turns.
        Breakable.Break left = Breakable.Of("Left Gate"), right = Breakable.Of("Right Gate");
        Verdict.Check("the left gate's hinge broke", left != null, "no break");
        Verdict.Check("the right gate's hinge broke", right != null, "no break");
        if (left != null && right != null)
        {
            Verdict.Equal("a hinge broke each gate loose", "HingeJoint2D HingeJoint2D", left.kind + " " + right.kind);
            Verdict.Check("the gates were twisted opposite ways, each past 50",
                          left.torque * right.torque < 0 && Mathf.Abs(left.torque) > 50 && Mathf.Abs(right.torque) > 50,
                          "torques " + left.torque + " and " + right.torque);
        }
        Verdict.Check("a broken hinge is gone from its gate",
                      Body("Left Gate").GetComponent<HingeJoint2D>() == null &&
                          Body("Right Gate").GetComponent<HingeJoint2D>() == null,
                      "a hinge is still there");
        Verdict.Check("the loose gates fell", Moved("Left Gate", 1) < -0.5f && Moved("Right Gate", 1) < -0.5f,
                      "fell " + Moved("Left Gate", 1) + " and " + Moved("Right Gate", 1));

        Breakable.Break heavy = Breakable.Of("Heavy Weight");
        Verdict.Check("the heavy weight's rope broke", heavy != null && heavy.kind == "DistanceJoint2D",
                      heavy == null ? "no break" : heavy.kind);
        if (heavy != null)
            Verdict.Check("the pull that broke it was over the rope's strength", heavy.force > Rigging.RopeStrength,
                          "pull " + heavy.force);
        Verdict.Check("the light weight's rope held", Breakable.Of("Light Weight") == null &&
                      Body("Light Weight").GetComponent<DistanceJoint2D>() != null, "it broke");
        Vector2 hook = GameObject.Find("Light Hook").transform.position;
        Verdict.Near("the light weight hangs a rope's length below its hook", Rigging.RopeLength,
                     Vector2.Distance(hook, Body("Light Weight").position), 0.05f);
        Verdict.Equal("nothing else broke", 3, Breakable.breaks.Count);

        Verdict.Check("the fan blew the balloon up", balloonHighest > starts["Balloon"].y + 1.5f,
                      "highest " + balloonHighest);

        Rigidbody2D resting = Body("Resting Crate"), restless = Body("Restless Crate"), sleeper = Body("Sleeper");
        Verdict.Check("a crate at rest fell asleep", resting.IsSleeping(), "awake");
        Verdict.Check("a crate that never sleeps is awake", !restless.IsSleeping() && restless.IsAwake(), "asleep");
        Verdict.Check("the sleeper slept where it started, in the air", sleeper.IsSleeping() && Moved("Sleeper", 1) == 0,
                      "asleep " + sleeper.IsSleeping() + ", moved " + Moved("Sleeper", 1));
        resting.WakeUp();
        sleeper.WakeUp();
        Verdict.Check("woken, both are awake", resting.IsAwake() && sleeper.IsAwake() && !sleeper.IsSleeping(),
                      "still asleep");
    }

    void CheckMotorsAndFields()
    {
        Verdict.Check("the cart drove right on its wheels", Moved("Cart", 0) > 2, "moved " + Moved("Cart", 0));
        foreach (WheelJoint2D axle in Body("Cart").GetComponents<WheelJoint2D>())
            Verdict.Near("a wheel turns at its motor's speed", -150, axle.jointSpeed, 20);

        SliderJoint2D slider = Body("Elevator").GetComponent<SliderJoint2D>();
        // The car's own frame carries the rail: rising takes the world's
        // point of the rail below it, to the car's lower stop.
        Verdict.Equal("the elevator reached its stop", JointLimitState2D.LowerLimit, slider.limitState);
        Verdict.Near("the elevator rose its travel", Rigging.ElevatorTravel, Moved("Elevator", 1), 0.05f);
        Verdict.Near("the elevator kept to its rail", 0, Moved("Elevator", 0), 0.01f);

        Verdict.Check("the magnet pulled the steel ball in",
                      Vector2.Distance(Body("Steel Ball").position, new Vector2(-6, -2)) < 0.5f,
                      "at " + Body("Steel Ball").position);
        Verdict.Check("the ball thrown up went through the platform", jumperHighest > -1.55f, "highest " + jumperHighest);
        Verdict.Near("and landed on it", -1.55f, Body("Jumper").position.y, 0.1f);
        Verdict.Near("the woken sleeper fell to the ground", -8.1f, Body("Sleeper").position.y, 0.05f);
    }

    void CheckQueries()
    {
        Rigidbody2D parcel = Body("Parcel");
        Collider2D under = Physics2D.OverlapPoint(parcel.position);
        Verdict.Equal("the point of the parcel finds it", "Parcel", NameOf(under));
        Verdict.Equal("a point in the sky finds nothing", "nothing", NameOf(Physics2D.OverlapPoint(new Vector2(-8, 9))));

        int ground = 1 << LayerMask.NameToLayer("Ground");
        RaycastHit2D down = Physics2D.Raycast(new Vector2(-3.3f, 0), Vector2.down);
        Verdict.Equal("a ray down hits the crate below it", "Restless Crate", NameOf(down.collider));
        Verdict.Near("at the crate's top", 7.7f, down.distance, 0.02f);
        RaycastHit2D masked = Physics2D.Raycast(new Vector2(-3.3f, 0), Vector2.down, 20, ground);
        Verdict.Equal("a ray on the ground's layer passes the crate", "Ground", NameOf(masked.collider));
        Verdict.Near("and hits the ground's top", -8.5f, masked.point.y, 0.02f);

        RaycastHit2D line = Physics2D.Linecast(new Vector2(-9, -7), new Vector2(-3, -7));
        Verdict.Equal("a line from the cart's side meets the wall", "Wall", NameOf(line.collider));
        Verdict.Near("at its face", -6.2f, line.point.x, 0.02f);
        Verdict.Equal("a line over the wall is clear", "nothing",
                      NameOf(Physics2D.Linecast(new Vector2(-9, -5), new Vector2(-3, -5)).collider));

        RaycastHit2D swept = Physics2D.CircleCast(new Vector2(-3.1f, 0), 0.3f, Vector2.down);
        Verdict.Equal("a ball swept down meets the crate", "Restless Crate", NameOf(swept.collider));
        Verdict.Near("resting on its top", -7.4f, swept.centroid.y, 0.02f);
    }

    void CheckSettled()
    {
        Verdict.InRange("the light crate floats at the surface", -6.3f, -5.7f, Body("Float Crate").position.y);
        Verdict.Check("the heavy crate sank to the bottom", Body("Heavy Crate").position.y < -7.9f,
                      "at " + Body("Heavy Crate").position.y);
        Verdict.Check("the weight bobbed on its spring", springHighest - springLowest > 0.2f,
                      "between " + springLowest + " and " + springHighest);
        Verdict.InRange("and stayed on it", 5, 7, Body("Spring Weight").position.y);

        Dropper dropper = FindObjectOfType<Dropper>();
        Verdict.Equal("every ball was dropped", dropper.drops, dropper.Dropped);
        Verdict.Equal("the pool of balls never grew", dropper.poolSize, dropper.made.Count);
        Verdict.Check("every ball was used again", dropper.made.TrueForAll(ball => ball.Uses > 1), "a ball was used once");
        Verdict.Equal("each drop was heard once, by its ball", dropper.drops, PooledBall.heard);
        Verdict.Equal("no ball heard anything back in its pool", 0, PooledBall.heardWhilePooled);
        Verdict.Equal("each drop was heard once by the bin", dropper.drops, Bin.hits);
        Verdict.Equal("the bin heard no ball back in its pool", 0, Bin.pooledHits);
    }

    void Next(Step next, string say = null)
    {
        step = next;
        waitingSince = Time.realtimeSinceStartup;
        if (say != null)
            Debug.Log(say);
        if (next == Step.Done)
            doneAt = frame + 3;
    }

    void Play()
    {
        Rigidbody2D toy = Body("Toy");
        switch (step)
        {
            case Step.Watching:
                return;
            case Step.PressOnToy:
                Debug.Log("Press on the toy");
                step = Step.LiftToy;
                break;
            case Step.LiftToy:
                if (grabber.Held != null)
                    Next(Step.CarryToy, "Drag the toy to the end of its shelf");
                break;
            case Step.CarryToy:
                // Let go once the toy hangs still under the pointer, so that
                // it drops straight down.
                if (grabber.Held != null && Vector2.Distance(toy.position, ToyDrop) < 0.15f && toy.velocity.magnitude < 0.3f)
                {
                    Verdict.Check("the toy followed the pointer",
                                  Vector2.Distance(toy.position, Grabber.PointerInWorld()) < 0.3f,
                                  "toy at " + toy.position + ", pointer at " + Grabber.PointerInWorld());
                    Next(Step.LetGo, "Let go of the toy");
                }
                break;
            case Step.LetGo:
                if (grabber.Held == null)
                {
                    Next(Step.Settling);
                    settlingSince = frame;
                }
                break;
            case Step.Settling:
                // The game's own step: bounded in frames.
                if (frame - settlingSince > 300)
                    Verdict.GiveUp("the dropped toy's sleep");
                else if (toy.IsSleeping())
                {
                    Verdict.Equal("one grab", 1, grabber.Grabs);
                    Verdict.Check("the target joint went with the button", toy.GetComponent<TargetJoint2D>() == null,
                                  "still there");
                    Verdict.Near("the toy lies at the end of its shelf", -6, toy.position.x, 0.3f);
                    Verdict.Near("on the shelf", 3.65f, toy.position.y, 0.05f);
                    Next(Step.Done, "Sandbox done");
                }
                break;
            case Step.Done:
                if (frame == doneAt)
                    Verdict.Screenshot();
                if (frame >= doneAt + 2)
                    Verdict.End();
                return;
        }
        // The pointer is a person's: a wait on it is bounded in real time.
        if (step != Step.Settling && Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the step after " + step);
    }
}
