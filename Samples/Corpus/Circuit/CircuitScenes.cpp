// The circuit: a car on four wheel colliders round a rectangle of track on
// grass, four trigger gates that count its laps, and a camera chasing it.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // The track's middle line runs round this rectangle, counter-clockwise
    // seen from above: east along its south side first.
    const float kHalfLength = 6.0f;
    const float kHalfWidth = 3.5f;
    const float kTrackWidth = 3.0f;

    void AddTrack(CorpusGameWriter& game, CorpusFile& scene)
    {
        Mesh& cube = game.Cube();
        Norvo::Material& asphalt = game.Material("Asphalt", ColorRGBAf(0.3f, 0.3f, 0.32f, 1));
        const float length = 2 * kHalfLength + kTrackWidth, width = 2 * kHalfWidth + kTrackWidth;
        scene
            .Object("South Straight", Vector3f(0, 0.01f, -kHalfWidth), Vector3f(0, 0, 0),
                    Vector3f(length, 0.02f, kTrackWidth))
            .Draw(cube, asphalt);
        scene
            .Object("North Straight", Vector3f(0, 0.01f, kHalfWidth), Vector3f(0, 0, 0),
                    Vector3f(length, 0.02f, kTrackWidth))
            .Draw(cube, asphalt);
        scene
            .Object("East Bend", Vector3f(kHalfLength, 0.01f, 0), Vector3f(0, 0, 0),
                    Vector3f(kTrackWidth, 0.02f, width))
            .Draw(cube, asphalt);
        scene
            .Object("West Bend", Vector3f(-kHalfLength, 0.01f, 0), Vector3f(0, 0, 0),
                    Vector3f(kTrackWidth, 0.02f, width))
            .Draw(cube, asphalt);
        // The start line, white across the south straight.
        scene
            .Object("Start Line", Vector3f(0, 0.025f, -kHalfWidth), Vector3f(0, 0, 0),
                    Vector3f(0.4f, 0.02f, kTrackWidth))
            .Draw(cube, game.Material("Line", ColorRGBAf(0.95f, 0.95f, 0.95f, 1)));

        // Gates across the track at the start and half way along each side,
        // in the order the car meets them; a post marks each one's edge.
        const struct
        {
            float x, z;
            bool acrossX;
        } kGates[] = {{0, -kHalfWidth, true}, {kHalfLength, 0, false}, {0, kHalfWidth, true}, {-kHalfLength, 0, false}};
        Norvo::Material& post = game.Material("Post", ColorRGBAf(0.95f, 0.8f, 0.1f, 1));
        for (int index = 0; index < 4; ++index)
        {
            const std::string name = "Checkpoint " + std::to_string(index);
            const auto& gate = kGates[index];
            CorpusObject object = scene.Object(name.c_str(), Vector3f(gate.x, 1.0f, gate.z));
            BoxCollider& trigger = object.Add<BoxCollider>();
            trigger.SetSize(gate.acrossX ? Vector3f(0.3f, 2.0f, kTrackWidth) : Vector3f(kTrackWidth, 2.0f, 0.3f));
            trigger.SetIsTrigger(true);
            object.Script("Checkpoint", CorpusFields().Int(index));
            // The post stands on the gate's outer edge.
            const Vector3f outside = gate.acrossX ? Vector3f(0, 0, gate.z < 0 ? -1.0f : 1.0f)
                                                  : Vector3f(gate.x < 0 ? -1.0f : 1.0f, 0, 0);
            scene
                .Object("Post", Vector3f(0, 0, 0) + outside * (kTrackWidth / 2 + 0.3f), Vector3f(0, 0, 0),
                        Vector3f(0.2f, 2.0f, 0.2f))
                .Draw(cube, post)
                .Parent(object);
        }
    }

    CorpusObject AddCar(CorpusGameWriter& game, CorpusFile& scene)
    {
        Mesh& cube = game.Cube();
        // On the grid behind the start line, facing east.
        CorpusObject car = scene.Object("Car", Vector3f(-3.0f, 0.6f, -kHalfWidth), Vector3f(0, 90, 0));
        car.Add<Rigidbody>().SetMass(1000.0f);
        BoxCollider& body = car.Add<BoxCollider>();
        body.SetCenter(Vector3f(0, 0.35f, 0));
        body.SetSize(Vector3f(1.5f, 0.5f, 3.4f));
        scene.Object("Body", Vector3f(0, 0.35f, 0), Vector3f(0, 0, 0), Vector3f(1.5f, 0.5f, 3.4f))
            .Draw(cube, game.Material("Paint", ColorRGBAf(0.85f, 0.1f, 0.1f, 1)))
            .Parent(car);
        scene.Object("Cabin", Vector3f(0, 0.8f, -0.3f), Vector3f(0, 0, 0), Vector3f(1.2f, 0.4f, 1.6f))
            .Draw(cube, game.Material("Glass", ColorRGBAf(0.2f, 0.25f, 0.35f, 1)))
            .Parent(car);

        // What the player sees of a wheel: the car script puts it where the
        // collider says the wheel is.
        for (WheelCollider* collider : CorpusCarWheels(game, scene, car))
        {
            collider->SetRadius(0.33f);
            collider->SetSuspensionDistance(0.2f);
            JointSpring spring;
            spring.spring = 35000.0f;
            spring.damper = 4500.0f;
            spring.targetPosition = 0.5f;
            collider->SetSuspensionSpring(spring);
            collider->SetMass(20.0f);
        }
        // Torques, full lock, the keys' top speed, then what it is asked to do,
        // none at the start.
        car.Script("Car",
                   CorpusFields().Float(700.0f).Float(4000.0f).Float(30.0f).Float(6.0f).Float(0).Float(0).Float(0).Bool(
                       false));
        return car;
    }

    bool WriteCircuit(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(-9.0f, 3.0f, -kHalfWidth), Vector3f(15, 90, 0),
                                          ColorRGBAf(0.5f, 0.7f, 0.9f, 1));
        scene.Sun(Vector3f(50, 30, 0));
        // Room round the track for the arrow keys' drive.
        scene.Object("Grass", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(120, 1, 120))
            .Draw(cube, game.Material("Grass", ColorRGBAf(0.25f, 0.55f, 0.2f, 1)))
            .Add<BoxCollider>();
        AddTrack(game, scene);
        CorpusObject car = AddCar(game, scene);
        // The camera follows the car from behind and above.
        CorpusObject(scene, *camera.GetGameObjectPtr())
            .Script("ChaseCamera", CorpusFields()
                                       .Reference(car.gameObject().GetTransformPtr())
                                       .Float(6.0f)
                                       .Float(2.5f)
                                       .Float(0.25f)
                                       .Float(5.0f));
        // The driver's marks round the middle line, a corner cut at each bend.
        const float cut = 2.0f;
        const float kMarks[8][2] = {{kHalfLength - cut, -kHalfWidth},  {kHalfLength, -kHalfWidth + cut},
                                    {kHalfLength, kHalfWidth - cut},   {kHalfLength - cut, kHalfWidth},
                                    {-kHalfLength + cut, kHalfWidth},  {-kHalfLength, kHalfWidth - cut},
                                    {-kHalfLength, -kHalfWidth + cut}, {-kHalfLength + cut, -kHalfWidth}};
        std::vector<const Object*> marks;
        for (int index = 0; index < 8; ++index)
        {
            const std::string name = "Mark " + std::to_string(index);
            marks.push_back(scene.Object(name.c_str(), Vector3f(kMarks[index][0], 0, kMarks[index][1]))
                                .gameObject()
                                .GetTransformPtr());
        }
        // Straights at 6.5 m/s, bends at 4.5, the next mark taken 2.5 m out.
        car.Script("Driver", CorpusFields().Float(6.5f).Float(4.5f).Float(2.5f).References(marks));
        scene.Object("Race").Script("Race", CorpusFields().Int(2).Reference(&car.Behaviour("Car")));
        return true;
    }
}

CorpusGame CircuitGame()
{
    return {"Circuit", {"Circuit"}, &WriteCircuit};
}
