// Frames per second of the sample game (Samples/SpinningCube) run by the
// player as a shipped game: headless (batch mode, null device) and in its
// 640 x 480 window on the software renderer (the core device), each beside a
// plain GL loop that draws the sample's cube with the sample's GLSL in a
// window of the same size, swapping every frame. Both rates count the frames
// after the first over the time since it ended. The playground sample
// (Samples/Playground) runs the same two ways, each beside a batch run of the
// same scene built to draw nothing (no camera, no canvas) while its physics,
// animation, particles and scripts step as ever, so the ratio is what
// drawing costs. The cube's two lines compare the CPU time per frame (the
// whole process's, over the same frames, the software renderer's threads
// among them) with a raw loop, the window's with one whose window has the
// samples per pixel the sample's quality level gives the player's: the
// player's frame timer paces its frames at 1,000 Hz at most, so its rate
// would measure the timer while the raw loop runs unpaced. Without a
// display the benchmark runs itself under xvfb-run. Prints:
//   bench sample-batch: <raw / ours CPU ms per frame> (±<spread>; ours <ms> cpu-ms, raw-gl <ms> cpu-ms)
//   bench sample-window: <raw / ours CPU ms per frame> (±<spread>; ours <ms> cpu-ms, raw-gl <ms> cpu-ms)
//   bench playground-batch: <ours / stepped fps> (±<spread>; ours <n> fps, stepped-only <n> fps)
//   bench playground-window: <ours / stepped fps> (±<spread>; ours <n> fps, stepped-only <n> fps)
//   bench gfx-thread-main-playground: <direct / render-thread main-thread CPU ms per frame>
//       (±<spread>; ours <ms> cpu-ms, direct <ms> cpu-ms)
// the last the playground's window with the render thread (-force-gfx-mt)
// against the same run with the device on the main thread
// (-force-gfx-direct), the rasterizer at two threads (LP_NUM_THREADS) both
// times.
#define GL_GLEXT_PROTOTYPES 1
#include "Benchmarks/BenchLine.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Samples/SpinningCube/SpinningCubeScene.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
    const int kRounds = kMinBenchRounds;
    // Seconds of game time each player run lasts, and of the raw loop.
    const char* const kRunSeconds = "2";
    const double kRawSeconds = 2.0;
    const int kWidth = 640;
    const int kHeight = 480;

    // What the sample's scene places (SpinningCubeScene.cpp): the camera,
    // the light, the ambient colour, the material and the spin.
    const Vector3f kCameraPosition(0, 1.2F, -3.5F);
    const Vector3f kCameraEulerDegrees(15, 0, 0);
    const float kFieldOfView = 60.0F;
    const Vector3f kLightEulerDegrees(50, 40, 0);
    const float kLightColor[4] = {1.0F, 0.96F, 0.84F, 1.0F};
    // The device passes the ambient colour at half strength.
    const float kAmbient[4] = {0.1F, 0.1F, 0.125F, 0.5F};
    const float kCubeColor[4] = {0.9F, 0.45F, 0.2F, 1.0F};
    const Vector3f kCubeEulerDegrees(-20, 30, 0);
    const float kDegreesPerSecond = 45.0F;

    Quaternionf FromDegrees(const Vector3f& degrees)
    {
        const float toRadians = float(M_PI) / 180.0F;
        return EulerToQuaternion(degrees * toRadians);
    }

    std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Runs a program to its end (killed after a minute); true on exit code 0.
    bool Run(const std::vector<std::string>& arguments, const std::string& home, const std::string& output)
    {
        const pid_t child = fork();
        if (child < 0)
            return false;
        if (child == 0)
        {
            if (!home.empty())
                setenv("HOME", home.c_str(), 1);
            FILE* out = std::freopen(output.c_str(), "w", stdout);
            if (out == nullptr || dup2(fileno(stdout), fileno(stderr)) < 0)
                _exit(126);
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        for (int waited = 0; waited < 600; ++waited)
        {
            if (waitpid(child, &status, WNOHANG) == child)
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            usleep(100000);
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return false;
    }

    // A run's frame rate and its CPU milliseconds per frame.
    struct FrameCost
    {
        double framesPerSecond = 0.0;
        double cpuMilliseconds = 0.0;
        // The main thread's own share, from "Main thread: <ms> ms CPU per frame".
        double mainThreadMilliseconds = 0.0;
    };

    // From the player's "Frame rate: <n> frames in <s> s (<r> fps), <c> ms
    // CPU per frame".
    bool ReadPlayerRate(const std::string& log, FrameCost& cost)
    {
        std::istringstream lines(ReadFile(log));
        std::string line;
        while (std::getline(lines, line))
        {
            int frames = 0;
            double seconds = 0.0, rate = 0.0, cpu = 0.0;
            if (std::sscanf(line.c_str(), "Frame rate: %d frames in %lf s (%lf fps), %lf ms CPU per frame", &frames,
                            &seconds, &rate, &cpu) == 4 &&
                frames > 0)
            {
                cost.framesPerSecond = rate;
                cost.cpuMilliseconds = cpu;
                while (std::getline(lines, line))
                    std::sscanf(line.c_str(), "Main thread: %lf ms CPU per frame", &cost.mainThreadMilliseconds);
                return true;
            }
        }
        return false;
    }

    // A sample's folder, its script assembly and its own builder options.
    struct SampleSpec
    {
        const char* sources;
        const char* scripts;
        std::vector<std::string> options;
    };

    // The cube quits after the run's seconds; the playground by itself once
    // its steps are done.
    SampleSpec SpinningCube()
    {
        return {NORVO_BENCH_SAMPLE_SOURCES, NORVO_BENCH_SAMPLE_SCRIPTS, {"-quit-after", kRunSeconds}};
    }

    SampleSpec Playground(bool drawn)
    {
        return {NORVO_BENCH_PLAYGROUND_SOURCES,
                NORVO_BENCH_PLAYGROUND_SCRIPTS,
                {"-sample", "Playground", "-shaders", NORVO_BENCH_SAMPLE_SOURCES, "-draw", drawn ? "all" : "nothing"}};
    }

    class SampleRuns
    {
    public:
        explicit SampleRuns(const std::string& work) : m_Work(work) {}

        // The sample as the build writes it; the window's without vertical
        // sync.
        bool Build(const std::string& name, const SampleSpec& sample, bool withoutVSync)
        {
            std::vector<std::string> arguments = {NORVO_BENCH_SAMPLE_BUILDER, Folder(name),
                                                  "-sources", sample.sources,
                                                  "-managed", NORVO_BENCH_MANAGED_DIR,
                                                  "-scripts", sample.scripts,
                                                  "-framework", NORVO_BENCH_MONO_FRAMEWORK};
            arguments.insert(arguments.end(), sample.options.begin(), sample.options.end());
            if (withoutVSync)
                arguments.insert(arguments.end(), {"-vsync-count", "0"});
            return Run(arguments, "", m_Work + "/" + name + "-builder.log");
        }

        // One player run on the folder; its frame cost, or false with the log kept.
        bool Play(const std::string& name, const std::vector<std::string>& options, FrameCost& cost)
        {
            const std::string log = m_Work + "/" + name + ".log";
            std::vector<std::string> arguments = {NORVO_BENCH_PLAYER};
            arguments.insert(arguments.end(), options.begin(), options.end());
            arguments.insert(arguments.end(), {"-datafolder", Folder(name), "-logfile", log, "-log-frame-rate"});
            // A fresh home: no preferences of earlier runs.
            const std::string home = m_Work + "/home-" + name;
            std::filesystem::remove_all(home);
            std::filesystem::create_directories(home);
            return Run(arguments, home, m_Work + "/" + name + ".out") && ReadPlayerRate(log, cost);
        }

        std::string Log(const std::string& name) const { return m_Work + "/" + name + ".log"; }

    private:
        std::string Folder(const std::string& name) const { return m_Work + "/" + name + "/Data"; }

        std::string m_Work;
    };

    // The sample's cube in a window as the player's would be, drawn with the
    // sample's GLSL and the uniforms the sample's scene gives it.
    class RawCubeLoop
    {
    public:
        ~RawCubeLoop()
        {
            if (m_Context != nullptr)
            {
                glDeleteProgram(m_Program);
                glDeleteBuffers(2, m_Buffers);
                glDeleteVertexArrays(1, &m_VertexArray);
                SDL_GL_DeleteContext(m_Context);
            }
            if (m_Window != nullptr)
                SDL_DestroyWindow(m_Window);
            if (m_Video)
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }

        // A window whose default framebuffer has the given samples per
        // pixel (0: single-sampled).
        bool Start(int samples, std::string& problem)
        {
            m_Video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            if (!m_Video)
                return Fail(problem, std::string("SDL video: ") + SDL_GetError());
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
            m_Window = SDL_CreateWindow("raw-gl", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
            if (m_Window == nullptr || (m_Context = SDL_GL_CreateContext(m_Window)) == nullptr)
                return Fail(problem, std::string("GL window: ") + SDL_GetError());
            SDL_GL_SetSwapInterval(0);
            return LinkProgram(problem) && MakeCube(problem);
        }

        // Frames per second and CPU time per frame over the seconds, counted
        // as the player counts.
        FrameCost Measure(double seconds)
        {
            using Clock = std::chrono::steady_clock;
            SDL_GL_MakeCurrent(m_Window, m_Context);
            const Clock::time_point start = Clock::now();
            Clock::time_point firstEnd = start, lastEnd = start;
            double firstCpu = 0.0;
            int frames = 0;
            while (std::chrono::duration<double>(lastEnd - start).count() < seconds)
            {
                SDL_Event event;
                while (SDL_PollEvent(&event))
                {
                }
                DrawFrame(std::chrono::duration<float>(Clock::now() - start).count());
                SDL_GL_SwapWindow(m_Window);
                lastEnd = Clock::now();
                if (frames++ == 0)
                {
                    firstEnd = lastEnd;
                    firstCpu = GetProcessCpuSeconds();
                }
            }
            const double cpu = GetProcessCpuSeconds() - firstCpu;
            const double elapsed = std::chrono::duration<double>(lastEnd - firstEnd).count();
            if (frames < 2 || elapsed <= 0.0)
                return {};
            return {double(frames - 1) / elapsed, 1000.0 * cpu / double(frames - 1)};
        }

    private:
        static bool Fail(std::string& problem, const std::string& what)
        {
            problem = what;
            return false;
        }

        GLuint Compile(GLenum stage, const std::string& text)
        {
            GLuint shader = glCreateShader(stage);
            const char* source = text.c_str();
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            GLint compiled = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            return compiled ? shader : 0;
        }

        // The sample's program: its stages are the VERTEX and FRAGMENT
        // blocks behind the version line.
        bool LinkProgram(std::string& problem)
        {
            const std::string glsl = ReadFile(std::string(NORVO_BENCH_SAMPLE_SOURCES) + "/Lit.glsl");
            const size_t versionEnd = glsl.find('\n');
            if (glsl.empty() || versionEnd == std::string::npos)
                return Fail(problem, "no Lit.glsl");
            const std::string version = glsl.substr(0, versionEnd + 1), body = glsl.substr(versionEnd + 1);
            const GLuint vertex = Compile(GL_VERTEX_SHADER, version + "#define VERTEX\n" + body);
            const GLuint fragment = Compile(GL_FRAGMENT_SHADER, version + "#define FRAGMENT\n" + body);
            m_Program = glCreateProgram();
            glAttachShader(m_Program, vertex);
            glAttachShader(m_Program, fragment);
            glBindAttribLocation(m_Program, 0, "in_POSITION0");
            glBindAttribLocation(m_Program, 2, "in_NORMAL0");
            glLinkProgram(m_Program);
            glDeleteShader(vertex);
            glDeleteShader(fragment);
            GLint linked = 0;
            glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
            if (vertex == 0 || fragment == 0 || !linked)
                return Fail(problem, "Lit.glsl does not compile or link");
            m_Mvp = glGetUniformLocation(m_Program, "glstate_matrix_mvp");
            m_Object2World = glGetUniformLocation(m_Program, "_Object2World");
            m_LightPosition = glGetUniformLocation(m_Program, "_WorldSpaceLightPos0");
            m_LightColor = glGetUniformLocation(m_Program, "_LightColor0");
            m_Ambient = glGetUniformLocation(m_Program, "glstate_lightmodel_ambient");
            m_Color = glGetUniformLocation(m_Program, "_Color");
            return true;
        }

        // The sample's own cube mesh, positions and normals interleaved.
        bool MakeCube(std::string& problem)
        {
            Mesh* mesh = MakeSpinningCubeMesh();
            if (mesh == nullptr)
                return Fail(problem, "no cube mesh");
            const size_t count = mesh->GetVertexCount();
            std::vector<Vector3f> positions(count), normals(count);
            mesh->ExtractVertexArray(positions.data());
            mesh->ExtractNormalArray(normals.data());
            dynamic_array<uint32_t> indices32(kMemTempAlloc);
            mesh->GetIndices(indices32, 0);
            DestroySingleObject(mesh);
            std::vector<float> vertices;
            for (size_t i = 0; i < count; ++i)
                vertices.insert(vertices.end(), {positions[i].x, positions[i].y, positions[i].z, normals[i].x, normals[i].y,
                                                 normals[i].z});
            std::vector<uint16_t> indices(indices32.begin(), indices32.end());
            m_IndexCount = GLsizei(indices.size());

            glGenVertexArrays(1, &m_VertexArray);
            glBindVertexArray(m_VertexArray);
            glGenBuffers(2, m_Buffers);
            glBindBuffer(GL_ARRAY_BUFFER, m_Buffers[0]);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Buffers[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
            return m_IndexCount > 0;
        }

        void DrawFrame(float seconds)
        {
            const Quaternionf spin = FromDegrees(Vector3f(0, kDegreesPerSecond * seconds, 0));
            Matrix4x4f world;
            world.SetTRS(Vector3f::zero, spin * FromDegrees(kCubeEulerDegrees), Vector3f(1, 1, 1));
            // The camera looks along +Z; GL's eye space along -Z.
            Matrix4x4f view;
            view.SetScale(Vector3f(1, 1, -1));
            Matrix4x4f worldToCamera;
            worldToCamera.SetTRInverse(kCameraPosition, FromDegrees(kCameraEulerDegrees));
            view *= worldToCamera;
            Matrix4x4f projection;
            projection.SetPerspective(kFieldOfView, float(kWidth) / float(kHeight), 0.3F, 1000.0F);
            const Matrix4x4f mvp = projection * view * world;
            const Vector3f toLight = -RotateVectorByQuaternion(FromDegrees(kLightEulerDegrees), Vector3f(0, 0, 1));
            const float lightPosition[4] = {toLight.x, toLight.y, toLight.z, 0.0F};

            glViewport(0, 0, kWidth, kHeight);
            glClearColor(0.1F, 0.12F, 0.16F, 1.0F);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glUseProgram(m_Program);
            glUniformMatrix4fv(m_Mvp, 1, GL_FALSE, mvp.GetPtr());
            glUniformMatrix4fv(m_Object2World, 1, GL_FALSE, world.GetPtr());
            glUniform4fv(m_LightPosition, 1, lightPosition);
            glUniform4fv(m_LightColor, 1, kLightColor);
            glUniform4fv(m_Ambient, 1, kAmbient);
            glUniform4fv(m_Color, 1, kCubeColor);
            glBindVertexArray(m_VertexArray);
            glDrawElements(GL_TRIANGLES, m_IndexCount, GL_UNSIGNED_SHORT, nullptr);
        }

        bool m_Video = false;
        SDL_Window* m_Window = nullptr;
        SDL_GLContext m_Context = nullptr;
        GLuint m_Program = 0;
        GLuint m_VertexArray = 0;
        GLuint m_Buffers[2] = {0, 0};
        GLsizei m_IndexCount = 0;
        GLint m_Mvp = -1, m_Object2World = -1, m_LightPosition = -1, m_LightColor = -1, m_Ambient = -1, m_Color = -1;
    };


    // The playground drawn in batch mode and in its window, and stepped
    // only, the three taking turns each round.
    int MeasurePlayground(SampleRuns& runs)
    {
        if (!runs.Build("playground-batch", Playground(true), false) || !runs.Build("playground-window", Playground(true), true) ||
            !runs.Build("playground-stepped", Playground(false), false))
        {
            PrintBenchFailure("playground-batch", "the playground could not be built");
            return 1;
        }
        std::vector<double> batch, window, stepped;
        const struct
        {
            const char* name;
            std::vector<std::string> options;
            std::vector<double>& rates;
        } plays[] = {{"playground-batch", {"-batchmode"}, batch},
                     {"playground-window", {"-force-glcore"}, window},
                     {"playground-stepped", {"-batchmode"}, stepped}};
        for (int round = 0; round < kRounds; ++round)
        {
            for (const auto& play : plays)
            {
                FrameCost cost;
                if (!runs.Play(play.name, play.options, cost))
                {
                    PrintBenchFailure(play.name, "no frame rate; see %s", runs.Log(play.name).c_str());
                    return 1;
                }
                play.rates.push_back(cost.framesPerSecond);
            }
        }
        PrintBenchRounds("playground-batch", BenchSense::kHigherIsBetter, "fps", PairRounds(batch, stepped), "stepped-only");
        PrintBenchRounds("playground-window", BenchSense::kHigherIsBetter, "fps", PairRounds(window, stepped), "stepped-only");
        return 0;
    }

    // The playground in its window on the core device, its main thread's CPU
    // time per frame with the render thread against without it, the two runs
    // taking turns each round; the rasterizer keeps two threads in both.
    int MeasurePlaygroundRenderThread(SampleRuns& runs)
    {
        const char* name = "gfx-thread-main-playground";
        if (!runs.Build("playground-thread", Playground(true), true))
        {
            PrintBenchFailure(name, "the playground could not be built");
            return 1;
        }
        const char* saved = std::getenv("LP_NUM_THREADS");
        const std::string savedThreads = saved != nullptr ? saved : "";
        setenv("LP_NUM_THREADS", "2", 1);
        BenchRounds rounds;
        bool ran = true;
        for (int round = 0; round < kRounds && ran; ++round)
        {
            FrameCost threaded, direct;
            ran = runs.Play("playground-thread", {"-force-glcore", "-force-gfx-mt"}, threaded) &&
                  runs.Play("playground-thread", {"-force-glcore", "-force-gfx-direct"}, direct) &&
                  threaded.mainThreadMilliseconds > 0.0 && direct.mainThreadMilliseconds > 0.0;
            rounds.Add(threaded.mainThreadMilliseconds, direct.mainThreadMilliseconds);
        }
        if (saved != nullptr)
            setenv("LP_NUM_THREADS", savedThreads.c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
        if (!ran)
        {
            PrintBenchFailure(name, "no main-thread time; see %s", runs.Log("playground-thread").c_str());
            return 1;
        }
        PrintBenchRounds(name, BenchSense::kLowerIsBetter, "cpu-ms", rounds, "direct");
        return 0;
    }

    int Measure(const std::string& work)
    {
        SampleRuns runs(work);
        if (!runs.Build("batch", SpinningCube(), false) || !runs.Build("window", SpinningCube(), true))
        {
            PrintBenchFailure("sample-batch", "the sample could not be built; see %s", work.c_str());
            return 1;
        }
        // The player's window draws with the samples of the sample's quality
        // level, the last of the built-in ones; the raw loop beside it alike.
        std::string problem;
        RawCubeLoop raw, rawMultisampled;
        const int samples = QualitySettings::InitializeDefaultQualitySettings().back().antiAliasing;
        if (!raw.Start(0, problem) || !rawMultisampled.Start(samples, problem))
        {
            PrintBenchFailure("sample-batch", "the raw GL loop: %s", problem.c_str());
            return 1;
        }
        // The runs take turns each round.
        BenchRounds batchCpu, windowCpu;
        for (int round = 0; round < kRounds; ++round)
        {
            FrameCost batch, window;
            if (!runs.Play("batch", {"-batchmode"}, batch) || !(batch.cpuMilliseconds > 0.0))
            {
                PrintBenchFailure("sample-batch", "no frame rate; see %s", runs.Log("batch").c_str());
                return 1;
            }
            if (!runs.Play("window", {"-force-glcore"}, window) || !(window.cpuMilliseconds > 0.0))
            {
                PrintBenchFailure("sample-window", "no frame rate; see %s", runs.Log("window").c_str());
                return 1;
            }
            const FrameCost rawCost = raw.Measure(kRawSeconds);
            if (rawCost.cpuMilliseconds > 0.0)
                batchCpu.Add(batch.cpuMilliseconds, rawCost.cpuMilliseconds);
            const FrameCost rawMultisampledCost = rawMultisampled.Measure(kRawSeconds);
            if (rawMultisampledCost.cpuMilliseconds > 0.0)
                windowCpu.Add(window.cpuMilliseconds, rawMultisampledCost.cpuMilliseconds);
        }
        PrintBenchRounds("sample-batch", BenchSense::kLowerIsBetter, "cpu-ms", batchCpu, "raw-gl");
        PrintBenchRounds("sample-window", BenchSense::kLowerIsBetter, "cpu-ms", windowCpu, "raw-gl");
        return MeasurePlayground(runs) != 0 ? 1 : MeasurePlaygroundRenderThread(runs);
    }
}

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    const bool underXvfb = argc > 1 && std::strcmp(argv[1], "--under-xvfb") == 0;
    if ((display == nullptr || *display == '\0') && !underXvfb)
    {
        // The player's window and the raw loop's need a display.
        char self[4096];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
        if (length > 0)
        {
            self[length] = '\0';
            char* const xvfb[] = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                  const_cast<char*>("-screen 0 1024x768x24"), self, const_cast<char*>("--under-xvfb"),
                                  nullptr};
            std::fflush(stdout);
            execvp("xvfb-run", xvfb);
        }
        PrintBenchSkipped("sample-batch", "no display and no xvfb-run");
        PrintBenchSkipped("sample-window", "no display and no xvfb-run");
        PrintBenchSkipped("playground-batch", "no display and no xvfb-run");
        PrintBenchSkipped("playground-window", "no display and no xvfb-run");
        return 0;
    }

    std::string work = (std::filesystem::temp_directory_path() / "norvo-bench-sample-XXXXXX").string();
    if (mkdtemp(work.data()) == nullptr)
    {
        PrintBenchFailure("sample-batch", "no temporary folder");
        return 1;
    }
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    const int status = Measure(work);
    CleanupObjectModel();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    // A failed run's logs stay for a look.
    if (status == 0)
        std::filesystem::remove_all(work);
    return status;
}
