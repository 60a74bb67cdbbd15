// navbake: bakes a scene's navigation inputs into the bake file the scene loads instead of baking
// at start. Run it after changing a large scene (the city), and commit the file it writes:
//     navbake freeRide2                   -> content/navigation/freeRide2.navbake
//     navbake freeRide2 path/to/out.navbake
// The scene names the file with a NavMeshSurface whose bakeFile is "navigation/<scene>.navbake".
#include "engine/content/Assets.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
int fail(const std::string& message)
{
    std::fprintf(stderr, "navbake: %s\n", message.c_str());
    return 1;
}

// Loads the bake into an empty world, as the game will, and reports how long that takes.
bool verify(const std::string& file, double& milliseconds, size_t& vertexCount)
{
    bt::World world;
    const auto start = std::chrono::steady_clock::now();
    bt::NavMesh& mesh = world.system<bt::NavMesh>();
    if (!mesh.loadBakeFile(file))
    {
        return false;
    }
    milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    vertexCount = mesh.vertices().size();
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || std::string(argv[1]) == "--help")
    {
        std::fprintf(stderr, "usage: navbake <scene name> [output file]\n");
        return 2;
    }
    const std::string scene = argv[1];
    std::vector<std::string> errors;
    if (!bt::SceneManager::loadProject(errors))
    {
        for (const std::string& e : errors)
        {
            std::fprintf(stderr, "%s\n", e.c_str());
        }
        return fail("content/project.json is broken");
    }
    const std::string out =
        argc == 3 ? std::string(argv[2]) : bt::Content::directory() + "/navigation/" + scene + ".navbake";
    bt::World world;
    if (!bt::SceneManager::loadSceneNow(world, scene))
    {
        return fail("scene \"" + scene + "\" cannot be loaded");
    }
    bt::NavMesh& mesh = world.system<bt::NavMesh>();
    if (!mesh.bake())
    {
        return fail("the bake made no mesh");
    }
    const double bakeMs = mesh.lastBuildMilliseconds();
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(out).parent_path();
    if (!parent.empty())
    {
        std::filesystem::create_directories(parent, ec);
    }
    if (!mesh.saveBakeFile(out))
    {
        return fail("cannot write " + out);
    }
    double loadMs = 0.0;
    size_t vertices = 0;
    if (!verify(out, loadMs, vertices))
    {
        return fail("the written file does not load again");
    }
    std::printf("navbake: %s: %d tiles, %zu vertices, baked in %.0f ms, loads in %.1f ms -> %s\n", scene.c_str(),
                mesh.tileCount(), vertices, bakeMs, loadMs, out.c_str());
    return 0;
}
