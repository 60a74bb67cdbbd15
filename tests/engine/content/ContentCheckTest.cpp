// The content check over a whole folder: content that used to pass, hang or abort it is named as a
// problem with its file and field, and the check itself never throws or waits.
#include "engine/content/Assets.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"
#include "engine/core/Core.h"
#include "tests/support/ContentFolder.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bt::test
{
// An asset type with nothing in it: the cases here are about paths, and no picture is ever
// decoded.
struct Picture
{
};

// A component naming an asset file, as textures and sounds are named.
class Decal : public Component
{
    BT_COMPONENT(Decal, Component)
public:
    Asset<Picture> image;
    static void describe(TypeBuilder<Decal>& t) { t.field("image", &Decal::image); }
};
// Registering the class is what lets the scene text below name it as the type "Decal".
BT_REGISTER_COMPONENT(Decal)

namespace
{
namespace fs = std::filesystem;

// Checked on its own; the game's own layers and scenes come back afterwards.
class CheckFolder : public ContentFolder
{
public:
    CheckFolder() : ContentFolder("check")
    {
        // Both folders must exist beforehand, because the FIFO and symlink calls in the cases do
        // not create missing parents.
        fs::create_directories(dir + "/scenes");
        fs::create_directories(dir + "/templates");
    }
    ~CheckFolder()
    {
        std::vector<std::string> ignored;
        SceneManager::loadProject(ignored);
    }
    // Joins the problems into one text, one per line, so a case can search all of them at once and
    // healthy content compares equal to an empty string.
    std::string all() const
    {
        std::string out;
        for (const std::string& e : checkAllContent())
        {
            out += e + "\n";
        }
        return out;
    }
};

// The scene name "main" stands for the file scenes/main.json, which nearly every case then writes,
// replaces or spoils.
constexpr const char* PROJECT = R"({"scenes": ["main"]})";
constexpr const char* EMPTY_SCENE = R"({"objects": []})";

std::string decalScene(const std::string& image)
{
    return R"({"objects": [{"name": "Wall", "components": [{"type": "Decal", "image": ")" + image + R"("}]}]})";
}

// One kind of broken content: a label for the failure text, a function that spoils a fresh folder,
// and a piece of the message that the check must give.
struct Case
{
    const char* name;
    std::function<void(CheckFolder&)> make;
    const char* message;
};

TEST(ContentCheck, NamesTheFileAndFieldOfContentThatUsedToPassOrStopTheCheck)
{
    // 300 characters is more than the 255 that common file systems allow for one part of a path.
    const std::string longPart(300, 'x');
    // The FIFO and /dev/zero cases would hang a check that simply read the file: a FIFO with no
    // writer blocks, and /dev/zero never ends. Both have to be recognised by their file type
    // first.
    const Case cases[] = {
        {"a NUL inside an asset path",
         [](CheckFolder& f) { f.write("scenes/main.json", decalScene("textures/a.png\\u0000.txt")); },
         "content/scenes/main.json: /Wall: Decal.image: asset path holds a NUL byte after \"textures/a.png\""},
        {"an asset path part longer than a file name can be",
         [&](CheckFolder& f) { f.write("scenes/main.json", decalScene(longPart + ".png")); },
         "content/scenes/main.json: /Wall: Decal.image: bad asset path (File name too long)"},
        {"an asset path through a symlink loop",
         [](CheckFolder& f) {
             // The link's target is relative to its own folder, so it points at itself and can
             // never be resolved.
             fs::create_symlink("loop", f.dir + "/loop");
             f.write("scenes/main.json", decalScene("loop/a.png"));
         },
         "Decal.image: bad asset path (Too many levels of symbolic links): loop/a.png"},
        {"an asset path naming a folder",
         [](CheckFolder& f) { f.write("scenes/main.json", decalScene("scenes")); },
         "Decal.image: asset path names a folder, not a file: scenes"},
        {"a scene file that is a FIFO",
         [](CheckFolder& f) { ASSERT_EQ(mkfifo((f.dir + "/scenes/main.json").c_str(), 0600), 0); },
         "content/scenes/main.json: not a regular file"},
        {"a scene file that is /dev/zero",
         [](CheckFolder& f) { fs::create_symlink("/dev/zero", f.dir + "/scenes/main.json"); },
         "content/scenes/main.json: not a regular file"},
        {"a folder named like a scene",
         [](CheckFolder& f) {
             // The listed scene is written properly, so the folder beside it is the only thing
             // wrong.
             f.write("scenes/main.json", EMPTY_SCENE);
             fs::create_directories(f.dir + "/scenes/old.json");
         },
         "content/scenes/old.json: a folder named like a content file"},
        {"a template file that is a symlink loop",
         [](CheckFolder& f) {
             f.write("scenes/main.json", EMPTY_SCENE);
             fs::create_symlink("cars.json", f.dir + "/templates/cars.json");
         },
         "content/templates/cars.json: cannot be read: Too many levels of symbolic links"},
        {"a project key with the wrong case",
         [](CheckFolder& f) {
             // Replaces the project file written before the case runs. JSON keys are
             // case-sensitive, so startscene is a different key from startScene and would
             // otherwise be silently ignored.
             f.write("project.json", R"({"scenes": ["main"], "startscene": "main"})");
             f.write("scenes/main.json", EMPTY_SCENE);
         },
         "content/project.json: startscene: unknown key"},
        {"a start scene that is not a name",
         [](CheckFolder& f) {
             f.write("project.json", R"({"scenes": ["main"], "startScene": 1})");
             f.write("scenes/main.json", EMPTY_SCENE);
         },
         "content/project.json: startScene: expected a scene name, found a number"},
        {"collision pairs that are not a list",
         [](CheckFolder& f) {
             f.write("project.json", R"({"scenes": ["main"], "ignoreCollisions": {"Default": "UI"}})");
             f.write("scenes/main.json", EMPTY_SCENE);
         },
         "content/project.json: ignoreCollisions: expected a list of"},
        {"two layers of one name",
         [](CheckFolder& f) {
             // The keys are layer numbers and the values are names, so the clash is between the
             // values; the message names the second layer and points back to the first.
             f.write("project.json", R"({"scenes": ["main"], "layers": {"8": "Player", "9": "Player"}})");
             f.write("scenes/main.json", EMPTY_SCENE);
         },
         "content/project.json: layers.9: the name \"Player\" is already layer 8"},
        {"no scene at all",
         [](CheckFolder& f) { f.write("project.json", R"({"scenes": []})"); },
         "content/project.json: scenes: the list is empty, so the game has no scene to start"},
    };
    for (const Case& c : cases)
    {
        // A new folder for each case, so no spoiled file is left for the next one.
        CheckFolder folder;
        // Written before the case's own function, which may replace it with a broken project.
        folder.write("project.json", PROJECT);
        c.make(folder);
        const std::string problems = folder.all();
        // A search, not a comparison: a case may bring further problems along, and only the
        // expected one is required.
        EXPECT_NE(problems.find(c.message), std::string::npos) << c.name << "; got:\n" << problems;
    }

    // The counterpart to the cases: the same base with nothing spoiled must give no problem, or a
    // check that complains about everything would pass the loop above.
    CheckFolder healthy;
    healthy.write("project.json", PROJECT);
    healthy.write("scenes/main.json", EMPTY_SCENE);
    EXPECT_EQ(healthy.all(), "");
}
} // namespace
} // namespace bt::test
