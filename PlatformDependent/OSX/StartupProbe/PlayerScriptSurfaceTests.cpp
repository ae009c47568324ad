#include "PlatformDependent/OSX/Input/EventConversion.h"
#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/OSX/GameCenter/GcAchievement.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Video/testing/MovieTestEncoder.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include <cstdio>
#include <unistd.h>
#include <fstream>
#include <UnitTest++/UnitTest++.h>
#include <string>

// The calls a game's scripts are written with, made as its scripts make
// them after the player's own start-up.
namespace PlayerScriptSurfaceTestsDetail
{
    using namespace startupprobe;

    struct SurfaceFixture
    {
        SurfaceFixture() : scripts(LoadProbeAssembly("serviceScripts")) {}

        std::string Call(const char* method) { return CallStatic(scripts, "ServiceProbe", "Surface", method); }

        MonoImage* scripts;
    };

    // An OnGUI scene of the probe's scripts, and the window's pointer and
    // keys as its delegate queues them for the GUI: window coordinates from
    // the top left, keys by their scancode (the keyboard's usage) with the
    // characters they type, split into the key and its character.
    struct GuiFixture : SurfaceFixture
    {
        ~GuiFixture()
        {
            if (scripts != nullptr)
            {
                Gui("Clear");
                Gui("Take");
            }
        }

        std::string Gui(const char* method, const char* argument = nullptr)
        {
            return CallStatic(scripts, "ServiceProbe", "GuiSurface", method, argument);
        }

        static float ViewHeight()
        {
            ScreenManager* screen = GetScreenManagerPtr();
            return screen != nullptr ? float(screen->GetHeight()) : 480.0f;
        }

        static void QueuePointer(int type, float x, float y, float deltaX = 0, float deltaY = 0, int clicks = 1)
        {
            const WindowContentView view(ViewHeight());
            PlatformEvent event;
            event.type = type;
            event.clickCount = clicks;
            event.x = x;
            event.y = y;
            event.deltaX = deltaX;
            event.deltaY = deltaY;
            GetGUIEventManager().QueueEvent(MakeInputEvent(event, &view));
        }

        static void Click(float x, float y)
        {
            QueuePointer(PlatformEventType::kLeftMouseDown, x, y);
            QueuePointer(PlatformEventType::kLeftMouseUp, x, y);
        }

        static void Drag(float fromX, float fromY, float toX, float toY)
        {
            QueuePointer(PlatformEventType::kLeftMouseDown, fromX, fromY);
            QueuePointer(PlatformEventType::kLeftMouseDragged, toX, toY, toX - fromX, toY - fromY);
            QueuePointer(PlatformEventType::kLeftMouseUp, toX, toY);
        }

        // The pointer moved there, as the delegate tells the input manager.
        static void PointerAt(float x, float y)
        {
            const WindowContentView view(ViewHeight());
            GetInputManager().SetMousePosition(view.ConvertFromWindow(Vector2f(x, y)));
        }

        // The pointer moved there, with the move's event a window queues.
        static void MoveTo(float x, float y)
        {
            PointerAt(x, y);
            QueuePointer(PlatformEventType::kMouseMoved, x, y);
        }

        // The wheel over where the input manager has the pointer.
        static void Wheel(float lines)
        {
            const WindowContentView view(ViewHeight());
            PlatformEvent event;
            event.type = PlatformEventType::kScrollWheel;
            event.deltaY = -lines;
            GetGUIEventManager().QueueEvent(MakeInputEvent(event, &view));
        }

        static void Key(int usage, const char16_t* characters = u"", std::uint32_t modifierFlags = 0,
                        bool release = true)
        {
            const WindowContentView view(ViewHeight());
            PlatformEvent event;
            event.type = PlatformEventType::kKeyDown;
            event.keyCode = std::uint16_t(usage);
            event.characters = characters;
            event.modifierFlags = modifierFlags;
            InputEvent down = MakeInputEvent(event, &view);
            HandleKeyEventsLikeWindows(down);
            GetGUIEventManager().QueueEvent(down);
            if (!release)
                return;
            event.type = PlatformEventType::kKeyUp;
            GetGUIEventManager().QueueEvent(MakeInputEvent(event, &view));
        }

        static void Type(const char16_t* text)
        {
            for (const char16_t* c = text; *c != 0; ++c)
            {
                const char16_t unit[] = {*c, 0};
                const int usage = *c >= u'a' && *c <= u'z' ? 4 + (*c - u'a')
                                                           : (*c >= u'A' && *c <= u'Z' ? 4 + (*c - u'A') : 45);
                const bool upper = *c >= u'A' && *c <= u'Z';
                Key(usage, unit, upper ? std::uint32_t(PlatformModifierFlag::kShift) : 0u);
            }
        }

        std::string Play(int frames = 1)
        {
            for (int i = 0; i < frames; ++i)
                PlayerLoop(true, true, nullptr);
            return Gui("Take");
        }

        // Frames as a window's player draws them: each batch frame, then the
        // overlays' GUI repaint of the main display that a drawn frame ends
        // with and a batch frame leaves out.
        std::string PlayDrawn(int frames = 1)
        {
            for (int i = 0; i < frames; ++i)
            {
                PlayerLoop(true, true, nullptr);
                if (gPlayerLoopCallbacks.IMGUIRenderOverlays != nullptr)
                    gPlayerLoopCallbacks.IMGUIRenderOverlays(0);
            }
            return Gui("Take");
        }
    };

    // The scripts of GenreSurfaceProbe.cs that work over the player's frames,
    // and a server the player reaches on 127.0.0.1.
    struct GenreFramesFixture : SurfaceFixture
    {
        GenreFramesFixture() : server(LocalHttpServer::kHttp, 60.0) {}

        std::string Frames(const char* method, const char* argument = nullptr)
        {
            return CallStatic(scripts, "ServiceProbe", "GenreFrames", method, argument);
        }

        // Frames until the call answers something but "waiting", at most 200.
        std::string PlayUntilDone(const char* method)
        {
            std::string answer = Frames(method);
            for (int frame = 0; frame < 200 && answer == "waiting"; ++frame)
            {
                PlayerLoop(true, true, nullptr);
                answer = Frames(method);
            }
            return answer;
        }

        LocalHttpServer server;
    };

    // A player signed in to the game service's stand-in, with friends, other
    // players, achievements and a leaderboard; the requests of the social
    // scripts answered through the player's frames. Signed out, the service
    // answers as to nobody, and no achievements are loaded yet, as in a
    // game's first session.
    struct SocialFixture : SurfaceFixture
    {
        explicit SocialFixture(bool signedIn = true)
        {
            if (!signedIn)
            {
                gamekit::testing::Reset();
                GameCenter::GcAchievement::ClearCacheForTests();
                return;
            }
            gamekit::testing::Account account;
            account.local = gamekit::Player{"Me", "G:1", false};
            account.friends = {gamekit::Player{"Ann", "G:2", true}};
            account.others = {gamekit::Player{"Bob", "G:3", false}, gamekit::Player{"Cy", "G:4", false}};
            gamekit::Achievement sixty;
            sixty.identifier = "sixty";
            sixty.percentComplete = 60;
            gamekit::Achievement done;
            done.identifier = "done";
            done.percentComplete = 100;
            done.completed = true;
            done.lastReportedDate = 1700000000;
            account.achievements = {sixty, done};
            gamekit::AchievementDescription described;
            described.identifier = "sixty";
            described.title = "Sixty";
            described.maximumPoints = 10;
            account.descriptions = {described};
            gamekit::Score big;
            big.leaderboardIdentifier = "board";
            big.value = std::int64_t(1) << 40;
            big.playerID = "G:1";
            big.formattedValue = "1T";
            big.rank = 1;
            account.scores = {big};
            account.leaderboardTitle = "Best";
            account.leaderboardMaxRange = 42;
            gamekit::testing::SignIn(account);
        }
        ~SocialFixture()
        {
            gamekit::testing::WaitUntilIdle();
            PlayerLoop(true, true, nullptr);
            gamekit::testing::Reset();
        }

        // The request made, then the frames until its answer is said, at
        // most 20 of them.
        std::string Ask(const char* method)
        {
            const std::string requested = CallStatic(scripts, "ServiceProbe", "SocialSurface", method);
            if (requested != "requested")
                return requested;
            std::string said;
            for (int frame = 0; frame < 20 && said.empty(); ++frame)
            {
                gamekit::testing::WaitUntilIdle();
                PlayerLoop(true, true, nullptr);
                said = CallStatic(scripts, "ServiceProbe", "SocialSurface", "Take");
            }
            return said;
        }
    };

    struct SignedOutSocialFixture : SocialFixture
    {
        SignedOutSocialFixture() : SocialFixture(false) {}
    };

    // The keyboard's usages of the keys the fields are driven with.
    enum Usage
    {
        kUsageReturn = 40,
        kUsageEscape = 41,
        kUsageBackspace = 42,
        kUsageTab = 43,
        kUsageF1 = 58,
        kUsageHome = 74,
        kUsageEnd = 77,
        kUsageRight = 79,
        kUsageLeft = 80,
        kUsageUp = 82,
    };
}

SUITE(PlayerScriptSurfaceTests)
{
    using namespace PlayerScriptSurfaceTestsDetail;

    // A destroyed object and its components equal null and read as false,
    // while the script object itself is still there; a live object equals
    // the one a search finds.
    TEST_FIXTURE(SurfaceFixture, DestroyedObjects_EqualNullAndReadAsFalse)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("alive:True,True,True,True gone:True,True,False,True,True,True null:True,True,True",
                    Call("DestroyedObjectsEqualNull"));
    }

    // The generic searches find what the type-argument forms find: in
    // children (inactive ones on request), in parents, by interface, among
    // all objects; a generic clone and add give the typed component.
    TEST_FIXTURE(SurfaceFixture, GenericComponentCalls_FindWhatTheirTypesName)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("get:True,True children:Child,Child,Child,Hidden list:2 parent:Root,Hidden,Child interface:True "
                    "components:2,1 find:1,True clone:Root(Clone),True after:True",
                    Call("GenericComponentCalls"));
    }

    // A message with one value, or with only its name, reaches the handler
    // as the three-argument form does.
    TEST_FIXTURE(SurfaceFixture, ShortMessageForms_ReachTheirHandlers)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("health:5 heard:Target:ping Below:ping Below:ping Target:ping tag:Untagged,True",
                    Call("ShortMessageForms"));
    }

    // A style a script made keeps the images it was given (its own states'
    // and a state assigned to it, and a copy's) through an unload of unused
    // assets and a collection, with only the style held.
    TEST_FIXTURE(SurfaceFixture, ScriptStyle_KeepsItsImagesThroughAnUnload)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("StyleKeepsItsImagesFirst"));
        for (int i = 0; i < 3; ++i)
            PlayerLoop(true, true, nullptr);
        CHECK_EQUAL("StyleImage,PressedImage,StyleImage", Call("StyleKeepsItsImagesThen"));
    }

    // The scene manager's events reach a script: an additive load (the
    // scene loaded when heard), the active scene set to it and back, its
    // unload; a script that stopped listening hears no more.
    TEST_FIXTURE(SurfaceFixture, SceneManagerEvents_ReachTheScriptsThatListen)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("requested", Call("ListenToScenes"));
        for (int frame = 0; frame < 100 && Call("AnnexLoaded") != "True"; ++frame)
            PlayerLoop(true, true, nullptr);
        REQUIRE CHECK_EQUAL("True", Call("AnnexLoaded"));
        CHECK_EQUAL("loaded:Annex,Additive,True active:Playground>Annex active:Annex>Playground unloaded:Annex",
                    Call("SwitchAndUnloadAnnex"));
        PlayerLoop(true, true, nullptr);
        REQUIRE CHECK_EQUAL("requested", Call("LoadAnnexUnheard"));
        for (int frame = 0; frame < 100 && Call("AnnexLoaded") != "True"; ++frame)
            PlayerLoop(true, true, nullptr);
        REQUIRE CHECK_EQUAL("True", Call("AnnexLoaded"));
        CHECK_EQUAL("heard:", Call("UnloadAnnexUnheard"));
        PlayerLoop(true, true, nullptr);
    }

    // A class marked to allow one component a game object is refused a
    // second time, also as a subclass, with the message that names both (a
    // plain log entry, as every refused AddComponent's);
    // classes carrying the editor's field and class attributes add as any.
    TEST_FIXTURE(SurfaceFixture, DisallowMultipleComponent_RefusesTheSecond)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(
            LogType_Log, "Can't add 'OnlyOne' to Holder because a 'OnlyOne' is already added to the game object!");
        ExpectLogMessageTriggeredByTest(
            LogType_Log, "Can't add 'OnlyOneMore' to Holder because a 'OnlyOne' is already added to the game object!");
        ExpectLogMessageTriggeredByTest(
            LogType_Log, "Can't add 'OnlyOne' to Other because a 'OnlyOneMore' is already added to the game "
                         "object!\nA GameObject can only contain one 'OnlyOne' component.");
        CHECK_EQUAL("True,True,True,True,True,1 attributed:3,7,True", Call("OneComponentOnly"));
    }

    // The calls of the common genres' scripts, each family as games make
    // them: what it computed or did.
    TEST_FIXTURE(SurfaceFixture, GenreCalls_ComputeWhatGamesAskOfThem)
    {
        REQUIRE CHECK(scripts != nullptr);
        struct Case
        {
            const char* method;
            const char* expected;
        };
        const Case cases[] = {
            // A line, an ease in and out (3t^2 - 2t^3) and a constant.
            {"Curves", "1.00,3.00 0.16,0.50,0.84 5.00,5.00 2,ClampForever"},
            {"Vectors",
             "(0.71,0.00,0.71) (0.00,1.00,0.00)(1.00,0.00,0.00)(0.00,0.00,-1.00) (0.71,0.00,0.71) (2.00,2.00,2.00) "
             "90.00,-90.00 90.00,(0.00,1.00) (1.00,0.00,0.00),(1.00,1.00,0.00)"},
            {"Rotations", "(0.00,0.00,1.00) (0.00,90.00,0.00) (0.00,45.00,0.00) (0.00,80.00,0.00) (0.00,30.00,0.00) "
                          "(0.00,90.00,0.00) 90.00(0.00,1.00,0.00) 90.00"},
            {"Maths", "3.00,365.00,360.00,20.00,0.50,1.50,0.50,0.16,15.00,4,8,2,0.62"},
            {"ColoursAndMasks", "True,0.50,FF8000,0000FF80 replays 1.000.000.00 17"},
            // A wall 4.5 ahead, a ball beside the path.
            {"Casts",
             "line:CastWall4.50 short:none sphere:CastBall ray:hit all:2 raycast:hit overlap:1 capsule:hit box:hit"},
            {"ObjectsAndTextures",
             "3 True(10.00,1.00,0.00)(0.00,1.00,0.00)(-10.00,0.00,5.00) (1.00,0.00,0.00) True,True "
             "41.001.00 jpeg:True"},
            {"OlderCalls", "False,True/Locked/False,False/True Playground,0,True,False 20=20"},
            // Moved along the other's x, the world's -z; the mover turned a
            // quarter about y and scaled by 2.
            {"Shorthands", "(1.00,2.00,2.00)(1.00,2.00,0.00)(-1.00,0.00,0.00)(0.00,2.00,0.00)(0.00,1.00,0.00)"
                           "(1.00,0.00,0.00)(0.00,0.00,1.00) RGBA(0A, 14, AB, FF) True,An icon,True"},
            // The near plane faces along the view, +z.
            {"BlocksTexturesAndFrustums", "2.00,3.00,(1.0, 0.0, 0.0, 1.0),True RGBA(0.000, 1.000, 0.000, 1.000),2 "
                                          "True,True,False,(0.00,0.00,1.00)"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, CallStatic(scripts, "ServiceProbe", "Genre", c.method));
    }

    // A coroutine waits as games wait: until a flag (set at frame 3), while
    // a count of updates runs (two), a real-time moment of none (the next
    // frame), a custom yield of its own (three updates).
    TEST_FIXTURE(GenreFramesFixture, CoroutineYields_WaitForWhatTheySay)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Frames("StartWaiting"));
        for (int i = 0; i < 3; ++i)
            PlayerLoop(true, true, nullptr);
        Frames("Release");
        for (int i = 0; i < 10; ++i)
            PlayerLoop(true, true, nullptr);
        CHECK_EQUAL("start@1 until@4 while@6 realtime@7 custom@10", Frames("StopWaiting"));
    }

    // A sound played where something happened: a source of its own there,
    // heard in 3-D at the volume given, gone once the clip has played.
    TEST_FIXTURE(GenreFramesFixture, PlayClipAtPoint_PlaysThereAndGoesWhenDone)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("(5.0, 6.0, 7.0) Blip,0.5,1,True", Frames("PlayAtPoint"));
        PlayerLoop(true, true, nullptr);
        CHECK_EQUAL("False", Frames("ShotGone"));
        for (int frame = 0; frame < 30 && Frames("ShotGone") != "True"; ++frame)
            PlayerLoop(true, true, nullptr);
        CHECK_EQUAL("True", Frames("ShotGone"));
    }

    // A form's fields go as a form sends them: url-encoded with its content
    // type, spaces as pluses.
    TEST_FIXTURE(GenreFramesFixture, FormPost_SendsItsFieldsEncoded)
    {
        REQUIRE CHECK(scripts != nullptr);
        LocalHttpServer::Response stored;
        stored.body = "stored";
        server.SetResponse("/scores", stored);
        REQUIRE CHECK_EQUAL("requested", Frames("PostForm", server.Url("/scores").c_str()));
        CHECK_EQUAL("stored", PlayUntilDone("PostDone"));
        const std::vector<LocalHttpServer::RecordedRequest> requests = server.GetRequests();
        REQUIRE CHECK_EQUAL(1u, requests.size());
        CHECK_EQUAL("POST", requests[0].method);
        CHECK_EQUAL("application/x-www-form-urlencoded", requests[0].Header("Content-Type"));
        CHECK_EQUAL("name=Ada+Lovelace&score=42", requests[0].body);
        CHECK_EQUAL("a+b%26c%3dd%2f%c3%a9 a b&c", Frames("EscapedField"));
    }

    // The request helpers send what their names say: a text posted as one
    // url-encoded value, fields url-encoded, a form with its type, a text
    // put as UTF-8, a head and a delete with no body, a texture read and a
    // bundle asked for by version.
    TEST_FIXTURE(GenreFramesFixture, WebRequestHelpers_SendWhatTheirNamesSay)
    {
        REQUIRE CHECK(scripts != nullptr);
        for (const char* path : {"/text", "/fields", "/form", "/put", "/head", "/delete"})
        {
            LocalHttpServer::Response answer;
            answer.body = std::string("at ") + (path + 1);
            server.SetResponse(path, answer);
        }
        REQUIRE CHECK_EQUAL("sent GET True", Frames("SendHelperRequests", server.Url("").c_str()));
        CHECK_EQUAL("POST 200 at text, POST 200 at fields, POST 200 at form, PUT 200 at put, HEAD 200 -, "
                    "DELETE 200 -, GET 0 3x2",
                    PlayUntilDone("HelperRequestsDone"));
        struct Sent
        {
            const char* path;
            const char* method;
            const char* contentType;
            const char* body;
        };
        const Sent expected[] = {
            {"/text", "POST", "application/x-www-form-urlencoded", "a%3d1%26b+c"},
            {"/fields", "POST", "application/x-www-form-urlencoded", "name=Ada+Lovelace&level=3%26up"},
            {"/form", "POST", "application/x-www-form-urlencoded", "name=Ada+Lovelace"},
            {"/put", "PUT", nullptr, "text \xc3\xa9"},
            {"/head", "HEAD", nullptr, ""},
            {"/delete", "DELETE", nullptr, ""},
        };
        const std::vector<LocalHttpServer::RecordedRequest> requests = server.GetRequests();
        CHECK_EQUAL(6u, requests.size());
        for (const Sent& sent : expected)
        {
            const LocalHttpServer::RecordedRequest* found = nullptr;
            for (const LocalHttpServer::RecordedRequest& request : requests)
                if (request.target == sent.path)
                    found = &request;
            REQUIRE CHECK(found != nullptr);
            CHECK_EQUAL(sent.method, found->method);
            if (sent.contentType != nullptr)
                CHECK_EQUAL(sent.contentType, found->Header("Content-Type"));
            CHECK_EQUAL(sent.body, found->body);
        }
    }

    // A downloaded movie is the download's movie texture, of the movie's
    // size once it is ready, with a length, and plays, loops and stops.
    TEST_FIXTURE(GenreFramesFixture, DownloadedMovie_IsAMovieTextureThatPlays)
    {
        REQUIRE CHECK(scripts != nullptr);
        // Noise for its sound: a movie loads once 16384 bytes of it are in.
        movietest::MoviePlan plan;
        plan.width = 32;
        plan.height = 32;
        plan.frames = 20;
        plan.channels = 2;
        plan.sample = [](int frame, int channel) {
            const std::uint32_t hash = (std::uint32_t(frame) * 2654435761u) ^ (std::uint32_t(channel) * 40503u);
            return float(hash % 2001u) / 2000.0F - 0.5F;
        };
        const std::vector<std::uint8_t> movie = movietest::EncodeMovie(plan);
        REQUIRE CHECK(movie.size() > 16384);
        const std::string path = "/tmp/norvo-probe-movie-" + std::to_string(getpid()) + ".ogv";
        {
            std::ofstream file(path, std::ios::binary);
            file.write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
        }
        REQUIRE CHECK_EQUAL("requested", Frames("FetchMovie", ("file://" + path).c_str()));
        REQUIRE CHECK_EQUAL("MovieTexture", PlayUntilDone("MovieDone"));
        CHECK_EQUAL("32x32 timed:True playing:True loop:True stopped:True", PlayUntilDone("MovieReady"));
        std::remove(path.c_str());
    }

    // A failed assertion logs it and the script goes on, also one given the
    // object it is about; one that holds says nothing.
    TEST_FIXTURE(GenreFramesFixture, DebugAssert_LogsWhatFailed)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Assert, "the probe's own check");
        ExpectLogMessageTriggeredByTest(LogType_Assert, "checked 3");
        ExpectLogMessageTriggeredByTest(LogType_Assert, "with its object");
        ExpectLogMessageTriggeredByTest(LogType_Assert, "checked 4 with its object");
        ExpectLogMessageTriggeredByTest(LogType_Assert, "asserted 5");
        CHECK_EQUAL("ok", Frames("Asserts"));
    }

    // The social calls of a game reach the game service and answer its
    // callbacks with what the service holds: the signed-in player, friends,
    // players by ID, descriptions, achievements (a date from its seconds),
    // progress and a score reported, scores (a 64-bit value from its
    // halves) and a leaderboard's title, range and scores.
    TEST_FIXTURE(SocialFixture, SocialCalls_AnswerWithWhatTheServiceHolds)
    {
        REQUIRE CHECK(scripts != nullptr);
        const struct
        {
            const char* method;
            const char* said;
        } steps[] = {
            {"SignIn", "auth:True,Me,G:1,True,False"},
            {"Friends", "friends:True,Ann/G:2/friend"},
            {"Users", "users:Bob/G:3,Cy/G:4"},
            {"Descriptions", "descriptions:sixty/Sixty/10"},
            {"Achievements", "achievements:sixty/60/False/1970,done/100/True/2023"},
            {"Progress", "progress:True"},
            {"Report", "reported:True"},
            {"Scores", "scores:1099511627776/G:1/1/1T"},
            {"Board", "board:True,Best,42,1,1099511627776,False"},
            {"BoardOfUsers", "board:True,Best,42,1,G:1"},
            {"ResetAll", "reset:True"},
            {"Views", "views:returned"},
        };
        for (const auto& step : steps)
            CHECK_EQUAL(step.said, Ask(step.method));
    }

    // Achievements and scores loaded, which the service's stand-in answers
    // on a thread of its own, reach the game's callbacks on the main thread
    // in its frames, where a callback may call the engine.
    TEST_FIXTURE(SocialFixture, LoadedAchievementsAndScores_AnswerOnTheMainThread)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("achievements:2@main", Ask("AchievementsWhere"));
        CHECK_EQUAL("scores:1@main", Ask("ScoresWhere"));
    }

    // With nobody signed in, a progress report cannot load the achievements
    // it is made against: the game hears false, on the main thread, and
    // does not wait for ever.
    TEST_FIXTURE(SignedOutSocialFixture, ProgressWithNobodySignedIn_AnswersFalse)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("progress:False@main", Ask("ProgressWhere"));
    }

    // A menu laid out in an area: each control where the layout puts it
    // (margins, a flexible space sharing a row's room, fixed sizes kept),
    // each clicked or dragged where it is.
    TEST_FIXTURE(GuiFixture, LayoutMenu_PlacesItsControlsAndTheyAnswerWhereTheyAre)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Gui("Build", "GuiMenu"));
        Click(5, 5);
        CHECK_EQUAL("title@4,4,192,20 start@4,28,192,30 a@4,66,40,30 b@156,66,40,30 row@0,62,200,38 "
                    "sound@4,104,192,20 volume@4,128,192,12 narrow@4,158,60,24",
                    Play());
        Click(150, 90);
        Click(120, 130);
        Click(270, 130);
        Click(150, 164);
        Drag(200, 184, 400, 184);
        CHECK_EQUAL("start a b sound:True,changed volume:5 volume:10", Play());
    }

    // Typing into fields: characters, Backspace, the arrows and Home, Return
    // ending a single line, the length limit, a line break in an area, a
    // password kept in the clear.
    TEST_FIXTURE(GuiFixture, TextFields_EditWithTheKeyboard)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Gui("Build", "GuiFields"));
        Click(205, 20);
        Type(u"Ada");
        Key(kUsageBackspace);
        Type(u"am");
        Key(kUsageLeft);
        Key(kUsageLeft);
        Type(u"x");
        Key(kUsageHome);
        Type(u"Q");
        Key(kUsageEnd);
        Type(u"longer");
        Key(kUsageF1);
        Key(kUsageReturn, u"\r");
        Key(kUsageF1);
        Type(u"z");
        CHECK_EQUAL("line:A line:Ad line:Ada line:Ad line:Ada line:Adam line:Adxam line:QAdxam line:QAdxaml "
                    "line:QAdxamlo focus:line,True focus:none,False",
                    Play());
        Click(100, 60);
        Type(u"a");
        Key(kUsageReturn, u"\r");
        Type(u"b");
        Key(kUsageUp);
        Type(u"c");
        Click(100, 150);
        Type(u"sec");
        CHECK_EQUAL("note:a note:a| note:a|b note:ac|b secret:s secret:se secret:sec", Play());
    }

    // A scroll view scrolled by the wheel, by ScrollTo and by its bar, whose
    // button is clicked where it shows; a laid-out list higher than its view.
    TEST_FIXTURE(GuiFixture, ScrollViews_ScrollAndPlaceTheirContent)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Gui("Build", "GuiScrolls"));
        Click(500, 400);
        CHECK_EQUAL("row7@4,172,96,20 list@0,0,120,100", Play());
        PointerAt(50, 50);
        Wheel(5);
        Click(500, 400);
        CHECK_EQUAL("scroll:0,100", Play());
        Key(kUsageF1);
        Click(40, 90);
        CHECK_EQUAL("scroll:0,220 deep", Play());
        Drag(92, 60, 92, 45);
        Click(92, 10);
        CHECK_EQUAL("scroll:0,160 scroll:0,60", Play());
        // The wheel over the laid-out list scrolls it, and it stays so.
        PointerAt(250, 50);
        Wheel(2);
        Click(500, 400);
        CHECK_EQUAL("list:0,40", Play());
        Click(500, 400);
        CHECK_EQUAL("", Play());
    }

    // A name field under a laid-out log takes the focus a script gives it by
    // name and what is typed, with a log too short for a bar and with one
    // long enough to show it.
    TEST_FIXTURE(GuiFixture, ScrolledLog_LeavesTheFieldUnderItItsFocusAndKeys)
    {
        REQUIRE CHECK(scripts != nullptr);
        for (const char* rows : {"2", "8"})
        {
            REQUIRE CHECK_EQUAL("ok", Gui("ChatRows", rows));
            REQUIRE CHECK_EQUAL("ok", Gui("Build", "GuiChat"));
            Type(u"Zo\u00EB \u00DCnal");
            Key(kUsageF1);
            CHECK_EQUAL("name:Zo\xC3\xAB \xC3\x9Cnal,name", Play());
        }
    }

    // The wheel scrolls a laid-out log with its bar showing, and a scroll
    // view drawn after it; each keeps its place in the frames after.
    TEST_FIXTURE(GuiFixture, ScrolledLog_AndTheViewAfterItScrollByTheWheel)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Gui("ChatRows", "8"));
        REQUIRE CHECK_EQUAL("ok", Gui("Build", "GuiChat"));
        Click(500, 400);
        CHECK_EQUAL("", Play());
        PointerAt(50, 50);
        Wheel(2);
        Click(500, 400);
        CHECK_EQUAL("log:0,40", Play());
        PointerAt(350, 50);
        Wheel(3);
        Click(500, 400);
        CHECK_EQUAL("view:0,60", Play());
        Click(500, 400);
        CHECK_EQUAL("", Play());
    }

    // A scrolled backlog that grows in the event its button answered lays
    // out the new line in the next frame and keeps its scroll position, and
    // the rest of that OnGUI runs.
    TEST_FIXTURE(GuiFixture, GrowingBacklog_LaysOutTheNewLineAndTheRestRuns)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Gui("Build", "GuiBacklog"));
        Click(150, 290);
        CHECK_EQUAL("row7@0,196,184,28 footer@4,232,192,20", Play());
        // The wheel's event is used inside the view.
        PointerAt(100, 100);
        Wheel(1);
        Click(150, 290);
        CHECK_EQUAL("rest:8 scroll:0,20", Play());
        Click(100, 10);
        CHECK_EQUAL("rest:8 added@4,4,192,20 rest:9", Play());
        Click(150, 290);
        CHECK_EQUAL("row8@0,224,184,28", Play());
    }

    // A double click on a field's word selects it where the skin's settings
    // say so, a triple click the line; a new skin's settings are its own.
    TEST_FIXTURE(GuiFixture, SkinSettings_DecideWhatClicksSelect)
    {
        REQUIRE CHECK(scripts != nullptr);
        const struct
        {
            const char* pickWords;
            const char* twice;
        } cases[] = {{"True", "picked:beta"}, {"False", "picked:"}};
        for (const auto& c : cases)
        {
            REQUIRE CHECK_EQUAL("ok", Gui("PickWords", c.pickWords));
            REQUIRE CHECK_EQUAL("ok", Gui("Build", "GuiWordPick"));
            for (int clicks = 1; clicks <= 2; ++clicks)
            {
                QueuePointer(PlatformEventType::kLeftMouseDown, 80, 22, 0, 0, clicks);
                QueuePointer(PlatformEventType::kLeftMouseUp, 80, 22, 0, 0, clicks);
            }
            Key(kUsageF1);
            CHECK_EQUAL(c.twice, Play());
            QueuePointer(PlatformEventType::kLeftMouseDown, 80, 22, 0, 0, 3);
            QueuePointer(PlatformEventType::kLeftMouseUp, 80, 22, 0, 0, 3);
            Key(kUsageF1);
            CHECK_EQUAL("picked:alpha beta", Play());
        }
        CHECK_EQUAL("True,True,RGBA(1.000, 1.000, 1.000, 1.000),RGBA(0.240, 0.480, 0.900, 0.600) flash:2.00 "
                    "system:True own:True,True",
                    Gui("SkinSettings"));
    }

    // A view stepped towards a rectangle moves at most a step an event and
    // says so, until the rectangle shows; a style's size around content is
    // its padding added or its fixed size.
    TEST_FIXTURE(GuiFixture, ScrollTowards_StepsUntilTheRectangleShows)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Gui("Build", "GuiScrollSteps"));
        for (int i = 0; i < 3; ++i)
            Click(500, 400);
        CHECK_EQUAL("step:True step:True scroll:100 step:True scroll:200 step:False scroll:220 step:False step:False",
                    Play());
        CHECK_EQUAL("14,17 30,17", Gui("ScreenSizes"));
    }

    // A window sized to its controls, its button clicked, dragged by its
    // title; a window of a forced size laying its controls out inside.
    TEST_FIXTURE(GuiFixture, Windows_LayOutTheirControlsAndDrag)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Gui("Build", "GuiWindows"));
        Click(600, 400);
        CHECK_EQUAL("window@300,20,120,90", Play());
        Click(350, 80);
        Drag(350, 25, 360, 45);
        Click(40, 340);
        CHECK_EQUAL("volume@12,24,96,20 close close@12,48,96,30 window@310,40,120,90 inside", Play());
    }

    // Toolbar and grid cells, a vertical slider and a
    // scrollbar dragged, a button under a doubling GUI matrix.
    TEST_FIXTURE(GuiFixture, GridsSlidersAndMatrix_AnswerTheirClicks)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Gui("Build", "GuiGrids"));
        Click(125, 20);
        Click(125, 90);
        Drag(306, 105, 306, 160);
        Click(100, 237);
        Click(430, 320);
        CHECK_EQUAL("tab:1 cell:3 level:4.270833 bar:10 big", Play());
    }

    // Repaints: the tooltip of the control under the pointer (none over no
    // control), and a repeat button true in each repaint while it is held
    // down under the pointer, not once it is let go or the pointer leaves.
    TEST_FIXTURE(GuiFixture, Repaints_ShowTheTooltipAndRepeatWhileHeld)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Gui("Build", "GuiRepaints"));
        MoveTo(50, 25);
        CHECK_EQUAL("tip:Costs 5 gold repeats:0", PlayDrawn());
        MoveTo(150, 25);
        CHECK_EQUAL("tip:Your purse repeats:0", PlayDrawn());
        MoveTo(250, 25);
        CHECK_EQUAL("tip:Open the map repeats:0", PlayDrawn());
        MoveTo(300, 300);
        CHECK_EQUAL("tip: repeats:0", PlayDrawn());
        MoveTo(50, 75);
        QueuePointer(PlatformEventType::kLeftMouseDown, 50, 75);
        CHECK_EQUAL("tip: repeats:1 tip: repeats:2 tip: repeats:3", PlayDrawn(3));
        // Dragged off it and back, still held.
        PointerAt(300, 75);
        QueuePointer(PlatformEventType::kLeftMouseDragged, 300, 75, 250, 0);
        CHECK_EQUAL("tip: repeats:3", PlayDrawn());
        PointerAt(50, 75);
        QueuePointer(PlatformEventType::kLeftMouseDragged, 50, 75, -250, 0);
        CHECK_EQUAL("tip: repeats:4", PlayDrawn());
        QueuePointer(PlatformEventType::kLeftMouseUp, 50, 75);
        CHECK_EQUAL("tip: repeats:4 tip: repeats:4", PlayDrawn(2));
        // The textures it draws in each scale mode go where the mode puts them.
        CHECK_EQUAL("StretchToFill 10,100,40,40 0,0,1,1; ScaleAndCrop 10,100,40,40 0.25,0,0.5,1; "
                    "ScaleToFit 10,110,40,20 0,0,1,1; StretchToFill 0,0,10,40 0,0,1,1; "
                    "ScaleAndCrop 0,0,10,40 0.4375,0,0.125,1; ScaleToFit 0,17.5,10,5 0,0,1,1",
                    Gui("ScaledTextureRects"));
    }

    // The built-in skin and its styles by name, a style of a script's own,
    // GUI.skin set back, keyboard events made from key names.
    TEST_FIXTURE(GuiFixture, Skin_IsTheBuiltInOneWithItsStylesByName)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Gui("Build", "SkinReader"));
        Click(5, 5);
        Play();
        CHECK_EQUAL(
            "GameSkin button,textfield,box,True 20,MiddleCenter,TextOnly,Clip,0 True Shift, Control,Return,F3,+",
            Gui("Skin"));
    }
}
