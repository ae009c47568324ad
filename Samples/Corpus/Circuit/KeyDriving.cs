using NorvoEngine;

// After the race, in a window: the player drives the car with the arrow
// keys. The log says which keys to hold, and the window check's keyboard
// holds them; each step checks what the keys did to the wheels and the car.
public class KeyDriving : MonoBehaviour
{
    enum Step { Drive, Left, Right, LetGo, Brake, Stopped, Done }

    Step step = Step.Drive;
    Car car;
    Race race;
    float heading;
    bool steered;
    int fullAxisAt = -1;
    float waitingSince;

    public void Begin(Car driven, Race owner)
    {
        car = driven;
        race = owner;
        car.braking = 0;
        car.keyboard = true;
        Say("Hold Up to drive");
    }

    void Say(string what)
    {
        waitingSince = Time.realtimeSinceStartup;
        Debug.Log(what);
    }

    float Turned { get { return Mathf.DeltaAngle(heading, car.transform.eulerAngles.y); } }

    void Update()
    {
        if (car == null || step == Step.Done)
            return;
        switch (step)
        {
            case Step.Drive:
                if (Input.GetKey(KeyCode.UpArrow) && car.Speed > 2)
                {
                    Verdict.Check("Up drives the rear wheels", car.Rear[0].motorTorque > 0, car.Rear[0].motorTorque + " N m");
                    Verdict.Equal("Up leaves the front wheels undriven", 0.0f, car.Front[0].motorTorque);
                    Next(Step.Left, "Driving: hold Left too");
                }
                break;
            case Step.Left:
                Steer(-1, "left", Step.Right, "Turned left: let go of Left, hold Right");
                break;
            case Step.Right:
                Steer(1, "right", Step.LetGo, "Turned right: let go of both");
                break;
            case Step.LetGo:
                if (!Input.anyKey)
                    Next(Step.Brake, "Hold Down to brake");
                break;
            case Step.Brake:
                if (Input.GetKey(KeyCode.DownArrow) && car.braking > 0.99f)
                {
                    Verdict.Check("Down brakes the car that rolls forward", car.Front[0].brakeTorque > 0 &&
                                  car.Rear[1].brakeTorque > 0, car.Front[0].brakeTorque + " N m");
                    Verdict.Equal("braking cuts the motor", 0.0f, car.Rear[0].motorTorque);
                    Next(Step.Stopped, "Braking");
                }
                break;
            case Step.Stopped:
                if (Mathf.Abs(car.Speed) < 0.2f)
                {
                    Verdict.Check("Down brought the car to a stand", Input.GetKey(KeyCode.DownArrow), "let go first");
                    Next(Step.Done, "Stopped: let go");
                    car.keyboard = false;
                    car.throttle = 0;
                    car.braking = 1;
                    race.Done();
                }
                break;
        }
        // The keyboard is a person's: a wait on it is bounded in real time.
        if (step != Step.Done && Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the keys of step " + step);
    }

    void Next(Step next, string say)
    {
        step = next;
        steered = false;
        fullAxisAt = -1;
        Say(say);
    }

    // Full lock the key's way (the wheels take it at the next physics
    // step), then the car turning that way.
    void Steer(float sign, string side, Step next, string say)
    {
        if (fullAxisAt < 0 && car.steering * sign >= 1)
            fullAxisAt = Time.frameCount;
        if (!steered && fullAxisAt >= 0 && Time.frameCount > fullAxisAt)
        {
            steered = true;
            heading = car.transform.eulerAngles.y;
            float angle = car.Front[0].steerAngle;
            Verdict.Near("the " + side + " arrow turns the front wheels to full lock", sign * car.maxSteerAngle, angle, 0.01f);
            Verdict.Equal("the " + side + " arrow leaves the rear wheels straight", 0.0f, car.Rear[0].steerAngle);
        }
        if (steered && Turned * sign > 10)
        {
            Verdict.Check("the car turned " + side, true, "");
            Next(next, say);
        }
    }
}
