// Content text through the JSON reader and the scene builder: a scene document is built and
// checked, any other record is built as one object (as a template is). Nothing may crash, hang or
// leak, whatever the text; refusals are fine.
#include "engine/content/Assets.h"
#include "engine/content/Json.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/core/Core.h"

#include <cstdint>
#include <cstdlib>
#include <string>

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

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Templates named by the input are read from the game's own content folder.
    if (const char* dir = std::getenv("BT_CONTENT_DIR"))
    {
        bt::Content::setDirectory(dir);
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
    if (doc.find("objects"))
    {
        bt::SceneLoader::checkScene(world, doc, "fuzz.json");
    }
    else
    {
        bt::SceneLoader::checkObject(world, doc, "fuzz.json");
    }
    bt::Templates::clearCache();
    return 0;
}
