// The kart track: a rectangle of asphalt on grass, four trigger gates that
// count the laps, three karts on the grid (the player's towing a trailer),
// cones of capsules along the start straight, and a marshal on the pit lane
// north of the track.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // Both are measured from the origin to the middle of the asphalt, not to its edge. With a
    // track 3 wide the asphalt reaches x 7.5 and z 5, around a grass island that ends at x 4.5 and
    // z 2.
    const float kHalfLength = 6.0f;
    const float kHalfWidth = 3.5f;
    const float kTrackWidth = 3.0f;
    // The karts' own layer, so the rivals' casts can pick them out.
    const int kKartLayer = 8;

    void AddTrack(CorpusGameWriter& game, CorpusFile& scene)
    {
        Mesh& cube = game.Cube();
        Norvo::Material& asphalt = game.Material("Asphalt", ColorRGBAf(0.3f, 0.3f, 0.32f, 1));
        // One track width is added so that the strips overlap in the corners: 2 * 6 + 3 = 15 long
        // and 2 * 3.5 + 3 = 10 wide. Without it each corner would lack its outer square.
        const float length = 2 * kHalfLength + kTrackWidth, width = 2 * kHalfWidth + kTrackWidth;
        // The strips are 0.02 thick and lie on the grass, whose top is at y 0. They are drawn
        // only; the karts roll on the grass's collider beneath.
        const struct
        {
            const char* name;
            Vector3f position, size;
        } kStrips[] = {{"South Straight", Vector3f(0, 0.01f, -kHalfWidth), Vector3f(length, 0.02f, kTrackWidth)},
                       {"North Straight", Vector3f(0, 0.01f, kHalfWidth), Vector3f(length, 0.02f, kTrackWidth)},
                       {"East Bend", Vector3f(kHalfLength, 0.01f, 0), Vector3f(kTrackWidth, 0.02f, width)},
                       {"West Bend", Vector3f(-kHalfLength, 0.01f, 0), Vector3f(kTrackWidth, 0.02f, width)}};
        for (const auto& strip : kStrips)
            scene.Object(strip.name, strip.position, Vector3f(0, 0, 0), strip.size).Draw(cube, asphalt);

        // In driving order: the karts start eastwards on the south straight, so they pass south,
        // east, north and west. The position in this table becomes the gate's number. acrossX
        // marks a gate on a straight, where the track runs along x.
        const struct
        {
            float x, z;
            bool acrossX;
        } kGates[] = {{0, -kHalfWidth, true}, {kHalfLength, 0, false}, {0, kHalfWidth, true}, {-kHalfLength, 0, false}};
        for (int index = 0; index < 4; ++index)
        {
            const std::string name = "Gate " + std::to_string(index);
            const auto& gate = kGates[index];
            // Reaching out over the grass, where a kart running wide goes.
            const float across = 2 * kTrackWidth, outward = kTrackWidth / 2;
            // Pushes the gate away from the island by half a track width. The south gate moves
            // from z -3.5 to -5 and, 6 long, covers z -8 to -2: from the asphalt's inner edge to 3
            // units of grass outside.
            const Vector3f out = gate.acrossX ? Vector3f(0, 0, gate.z < 0 ? -outward : outward)
                                              : Vector3f(gate.x < 0 ? -outward : outward, 0, 0);
            CorpusObject object = scene.Object(name.c_str(), Vector3f(gate.x, 1.0f, gate.z) + out);
            BoxCollider& trigger = object.Add<BoxCollider>();
            // Thin along the driving direction and long across it. The height of 2 around y 1
            // starts at the ground.
            trigger.SetSize(gate.acrossX ? Vector3f(0.3f, 2.0f, across) : Vector3f(across, 2.0f, 0.3f));
            trigger.SetIsTrigger(true);
            object.Script("Gate", CorpusFields().Int(index));
        }

        // Orange cones on the grass south of the start straight, standing
        // capsules the rivals' casts see beside them.
        Norvo::Material& orange = game.Material("Cone", ColorRGBAf(1.0f, 0.45f, 0.05f, 1));
        for (int index = 0; index < 5; ++index)
        {
            const std::string name = "Cone " + std::to_string(index);
            // The cones stand at x -8, -5, -2, 1 and 4, and z -9.5, beyond the outer end of the
            // south gate at -8. A centre at 0.3 puts a capsule 0.6 high on the ground.
            CorpusObject cone = scene.Object(name.c_str(), Vector3f(-8.0f + 3.0f * index, 0.3f, -kHalfWidth - 6.0f));
            CapsuleCollider& capsule = cone.Add<CapsuleCollider>();
            capsule.SetRadius(0.15f);
            capsule.SetHeight(0.6f);
            // The model is a child with a scale of its own, so that the cone keeps a scale of one
            // and the capsule's radius and height stay in units.
            scene.Object("Cone Model", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.3f, 0.6f, 0.3f))
                .Draw(cube, orange)
                .Parent(cone);
        }
    }

    CorpusObject AddKart(CorpusGameWriter& game, CorpusFile& scene, const char* name, float x, const ColorRGBAf& paint,
                         float torque)
    {
        Mesh& cube = game.Cube();
        // The turn of 90 degrees points the kart's forward axis along +x, down the straight. Its
        // length of 3.4 therefore lies along x.
        CorpusObject kart = scene.Object(name, Vector3f(x, 0.6f, -kHalfWidth), Vector3f(0, 90, 0));
        kart.Layer(kKartLayer);
        kart.Add<Rigidbody>().SetMass(1000.0f);
        BoxCollider& body = kart.Add<BoxCollider>();
        // The same centre and size as the drawn body below; change them together. The underside is
        // at y 0.7 at the start, which leaves room for the wheels.
        body.SetCenter(Vector3f(0, 0.35f, 0));
        body.SetSize(Vector3f(1.5f, 0.5f, 3.4f));
        const std::string paintName = std::string(name) + " Paint";
        scene.Object("Body", Vector3f(0, 0.35f, 0), Vector3f(0, 0, 0), Vector3f(1.5f, 0.5f, 3.4f))
            .Draw(cube, game.Material(paintName.c_str(), paint))
            .Parent(kart);

        // The kart's script tunes radius, springs and grip at its start.
        CorpusCarWheels(game, scene, kart);
        // Torque is the one value here that differs between the karts.
        kart.Script("Kart", CorpusFields().Float(torque).Float(4000.0f).Float(30.0f));
        return kart;
    }

    bool WriteKart(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 22.0f, -6.0f), Vector3f(70, 0, 0), ColorRGBAf(0.5f, 0.7f, 0.9f, 1));
        scene.Sun(Vector3f(50, 30, 0));
        // The top is at y 0, and this is the collider the whole track rests on.
        scene.Object("Grass", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(60, 1, 60))
            .Draw(cube, game.Material("Grass", ColorRGBAf(0.25f, 0.55f, 0.2f, 1)))
            .Add<BoxCollider>();
        AddTrack(game, scene);

        // In a line behind the start gate, the fastest first.
        CorpusObject red = AddKart(game, scene, "Red", -2.5f, ColorRGBAf(0.85f, 0.1f, 0.1f, 1), 900.0f);
        CorpusObject blue = AddKart(game, scene, "Blue", -7.0f, ColorRGBAf(0.1f, 0.3f, 0.9f, 1), 700.0f);
        CorpusObject green = AddKart(game, scene, "Green", -13.0f, ColorRGBAf(0.1f, 0.7f, 0.2f, 1), 500.0f);

        // The blue kart's trailer; its tow bar is made at the start.
        CorpusObject trailer = scene.Object("Trailer", Vector3f(-9.8f, 0.9f, -kHalfWidth), Vector3f(0, 90, 0));
        trailer.Add<Rigidbody>().SetMass(50.0f);
        trailer.Add<CapsuleCollider>();
        scene.Object("Trailer Model", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(1.2f, 0.4f, 0.8f))
            .Draw(cube, game.Material("Trailer", ColorRGBAf(0.95f, 0.85f, 0.1f, 1)))
            .Parent(trailer);

        // The pit lane north of the track: a kerb to step up and a wall.
        Norvo::Material& concrete = game.Material("Concrete", ColorRGBAf(0.7f, 0.7f, 0.7f, 1));
        // The kerb is 0.2 high and covers x 0 to 4; the wall begins right at its end. The marshal
        // stands west of both on the same line, z 12.
        scene.Object("Kerb", Vector3f(2.0f, 0.1f, 12.0f), Vector3f(0, 0, 0), Vector3f(4.0f, 0.2f, 2.0f))
            .Draw(cube, concrete)
            .Add<BoxCollider>();
        scene.Object("Pit Wall", Vector3f(4.5f, 1.0f, 12.0f), Vector3f(0, 0, 0), Vector3f(1.0f, 2.0f, 3.0f))
            .Draw(cube, concrete)
            .Add<BoxCollider>();
        CorpusObject marshal = scene.Object("Marshal", Vector3f(-3.0f, 1.1f, 12.0f));
        marshal.Add<CharacterController>();
        scene.Object("Marshal Model", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 1.8f, 0.6f))
            .Draw(cube, game.Material("Overalls", ColorRGBAf(1.0f, 1.0f, 1.0f, 1)))
            .Parent(marshal);
        marshal.Script("Marshal", CorpusFields().Float(1.5f));

        // Cuts the corners: a bend's two marks lie 2 units before and after the corner of the
        // middle line. From (4, -3.5) to (6, -1.5) the straight path still passes about 0.7
        // outside the island's corner at (4.5, -2).
        const float cut = 2.0f;
        const float kMarks[8][2] = {{kHalfLength - cut, -kHalfWidth},  {kHalfLength, -kHalfWidth + cut},
                                    {kHalfLength, kHalfWidth - cut},   {kHalfLength - cut, kHalfWidth},
                                    {-kHalfLength + cut, kHalfWidth},  {-kHalfLength, kHalfWidth - cut},
                                    {-kHalfLength, -kHalfWidth + cut}, {-kHalfLength + cut, -kHalfWidth}};
        // Filled in driving order, beginning at the end of the start straight, and shared by the
        // three drivers.
        std::vector<const Object*> marks;
        for (int index = 0; index < 8; ++index)
        {
            const std::string name = "Mark " + std::to_string(index);
            marks.push_back(scene.Object(name.c_str(), Vector3f(kMarks[index][0], 0, kMarks[index][1]))
                                .gameObject()
                                .GetTransformPtr());
        }
        // Each kart's driver: straights, bends, reach.
        red.Script("Rival", CorpusFields().Float(6.5f).Float(4.5f).Float(2.5f).References(marks));
        blue.Script("Rival", CorpusFields().Float(6.5f).Float(4.5f).Float(2.5f).References(marks));
        green.Script("Rival", CorpusFields().Float(6.5f).Float(4.5f).Float(2.5f).References(marks));
        // Comes last, because the references look up the karts' and the marshal's scripts by name
        // and those have to be there already.
        scene.Object("Race").Script("KartRace", CorpusFields()
                                                    .Reference(&red.Behaviour("Kart"))
                                                    .Reference(&blue.Behaviour("Kart"))
                                                    .Reference(&green.Behaviour("Kart"))
                                                    .Reference(trailer.gameObject().GetTransformPtr())
                                                    .Reference(&marshal.Behaviour("Marshal")));
        return true;
    }
}

CorpusGame KartGame()
{
    return {"Kart", {"Kart"}, &WriteKart};
}
