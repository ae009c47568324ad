// The manor's study: an orthographic camera on a wall with a painting, a
// desk, a cabinet's drawer and a door on a hinge, each of the four a box
// collider the pointer finds; the doorway's dark behind the door, and the
// game's scripts.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    bool WriteManor(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        // 48 pixels a unit in the 640 x 480 window, its middle at the origin.
        Camera& camera = scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.08f, 0.06f, 0.05f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5.0f);
        scene.Sun(Vector3f(20, 10, 0));
        scene.Object("Wall", Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(14, 10, 0.2f))
            .Draw(game.Cube(), game.Material("Wallpaper", ColorRGBAf(0.45f, 0.4f, 0.3f, 1)));
        scene.Object("Doorway", Vector3f(4, -1, 0.6f), Vector3f(0, 0, 0), Vector3f(1.6f, 3, 0.1f))
            .Draw(game.Cube(), game.Material("Night", ColorRGBAf(0.02f, 0.02f, 0.08f, 1)));
        scene.Object("Cabinet", Vector3f(0.5f, -3.2f, 0.3f), Vector3f(0, 0, 0), Vector3f(2.2f, 2.2f, 0.4f))
            .Draw(game.Cube(), game.Material("Walnut", ColorRGBAf(0.3f, 0.18f, 0.1f, 1)));

        scene.Object("Painting", Vector3f(-3, 2, 0), Vector3f(0, 0, 0), Vector3f(2.4f, 1.6f, 0.1f))
            .Draw(game.Cube(), game.Material("Canvas", ColorRGBAf(0.2f, 0.45f, 0.25f, 1)))
            .Script("Hotspot", CorpusFields().String("look"))
            .Add<BoxCollider>();
        scene.Object("Desk", Vector3f(-3, -2.5f, 0), Vector3f(0, 0, 0), Vector3f(3, 1.2f, 0.6f))
            .Draw(game.Cube(), game.Material("Oak", ColorRGBAf(0.55f, 0.35f, 0.15f, 1)))
            .Script("Hotspot", CorpusFields().String("use"))
            .Add<BoxCollider>();
        scene.Object("Drawer", Vector3f(0.5f, -2.6f, 0), Vector3f(0, 0, 0), Vector3f(1.8f, 0.9f, 0.2f))
            .Draw(game.Cube(), game.Material("Drawer front", ColorRGBAf(0.6f, 0.3f, 0.2f, 1)))
            .Script("Hotspot", CorpusFields().String("use"))
            .Add<BoxCollider>();
        scene.Object("Note", Vector3f(0.5f, -2.0f, -0.3f), Vector3f(0, 0, 0), Vector3f(0.8f, 0.5f, 0.05f))
            .Draw(game.Cube(), game.Material("Paper", ColorRGBAf(0.95f, 0.95f, 0.9f, 1)));
        // The hinge at the door's left edge carries the clip; the door on it
        // hears the pointer.
        CorpusObject hinge = scene.Object("Hinge", Vector3f(3.2f, -1, 0));
        hinge.Script("ManorDoor");
        scene.Object("Door", Vector3f(0.8f, 0, 0), Vector3f(0, 0, 0), Vector3f(1.6f, 3, 0.2f))
            .Draw(game.Cube(), game.Material("Door panel", ColorRGBAf(0.7f, 0.15f, 0.1f, 1)))
            .Script("Hotspot", CorpusFields().String("use"))
            .Parent(hinge)
            .Add<BoxCollider>();
        scene.Object("Manor").Script("Manor");
        return true;
    }
}

CorpusGame ManorGame()
{
    return {"Manor", {"Manor", "Hotspot", "ManorDoor"}, &WriteManor};
}
