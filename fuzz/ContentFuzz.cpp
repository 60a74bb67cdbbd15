// Content text through the JSON reader and the scene builder: a scene document is built and
// checked, any other record is built as one object (as a template is). Nothing may crash, hang or
// leak, whatever the text; refusals are fine.
#include "engine/content/Assets.h"
#include "engine/content/Json.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/core/Core.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace bt::fuzz
{
struct Link
{
    Ref<Component> to;
    ObjectRef where;
    std::vector<ObjectRef> along;
    std::string note;
    static void describe(RecordBuilder<Link>& b)
    {
        b.field("to", &Link::to).field("where", &Link::where).field("along", &Link::along).field("note", &Link::note);
    }
};

// Field shapes the game's kinds use: lists of references, records holding references, lists of
// such records, fixed lists, templates.
class Linked : public Component
{
    BT_COMPONENT(Linked, Component)
public:
    std::vector<ObjectRef> parts;
    std::vector<Ref<Linked>> peers;
    std::vector<Link> links;
    Link link;
    std::array<ObjectRef, 2> ends;
    std::vector<std::vector<ObjectRef>> rows;
    TemplateRef spawn;
    std::vector<float> weights;
    Vec3 offset{0.0f};
    static void describe(TypeBuilder<Linked>& t)
    {
        t.field("parts", &Linked::parts)
            .field("peers", &Linked::peers)
            .field("links", &Linked::links)
            .field("link", &Linked::link)
            .field("ends", &Linked::ends)
            .field("rows", &Linked::rows)
            .field("spawn", &Linked::spawn)
            .field("weights", &Linked::weights)
            .field("offset", &Linked::offset);
    }
};
BT_REGISTER_COMPONENT(Linked)
} // namespace bt::fuzz

namespace
{
// A template whose lists of references instances override: the shape that once let a resize
// leave pending references pointing into freed memory.
constexpr const char* RIG = R"({"name": "Rig", "components": [{"type": "Linked",
    "parts": ["/A", "/B"], "links": [{"to": "/A:Linked", "along": ["/B"]}, {"to": "/B:Linked"}], "ends": ["/A", "/"],
    "rows": [["/A"], ["/B", "/A"]]}],
    "children": [{"name": "A", "components": [{"type": "Linked", "peers": ["/B:Linked"]}]},
                 {"name": "B", "components": [{"type": "Linked"}]}]})";

// The game's content folder seen through a scratch one that adds the fuzz template, written once.
void makeContentFolder(const char* gameContent)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path scratch = fs::temp_directory_path(ec) / ("blocktown-fuzz-content-" + std::to_string(getpid()));
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch / "templates", ec);
    for (const auto& entry : fs::directory_iterator(gameContent, ec))
    {
        const fs::path name = entry.path().filename();
        if (name == "templates")
        {
            for (const auto& t : fs::directory_iterator(entry.path(), ec))
            {
                fs::create_symlink(t.path(), scratch / "templates" / t.path().filename(), ec);
            }
        }
        else
        {
            fs::create_symlink(entry.path(), scratch / name, ec);
        }
    }
    std::ofstream(scratch / "templates" / "fuzzrig.json") << RIG;
    bt::Content::setDirectory(scratch.string());
    static std::string made;
    made = scratch.string();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
}

// BT_FUZZ_VERBOSE=1 prints what the builder refused: for checking that seeds build.
bool verbose() { return std::getenv("BT_FUZZ_VERBOSE") != nullptr; }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Templates named by the input are read from the game's own content folder.
    if (const char* dir = std::getenv("BT_CONTENT_DIR"))
    {
        makeContentFolder(dir);
    }
    bt::Log::setSink([](bt::LogLevel, std::string_view) {}); // refusals are expected; keep the output for findings
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bt::World world;
    bt::Value doc;
    std::string error;
    if (!bt::parseJson(std::string_view(reinterpret_cast<const char*>(data), size), doc, error))
    {
        return 0;
    }
    const bt::LoadReport report = doc.find("objects") ? bt::SceneLoader::checkScene(world, doc, "fuzz.json")
                                                      : bt::SceneLoader::checkObject(world, doc, "fuzz.json");
    if (verbose())
    {
        for (const std::string& e : report.errors)
        {
            std::fprintf(stderr, "%s\n", e.c_str());
        }
    }
    return 0; // templates stay cached: they come from files, not from the input
}
