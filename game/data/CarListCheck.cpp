/*
 * Checks the car list, cars.json, and adds a message to the caller's errors for what it finds
 * wrong. checkAll parses the document and makes two passes over it: the first reads a copy without
 * tunings into the record types below, whose describe functions carry the field names and ranges;
 * the second goes through the raw cars for required keys and tries their tunings on a vehicle
 * component in the scratch world. Both passes report through one CarListContext, which puts the
 * file and field in front of a message. The records read are thrown away; only the errors count.
 */
#include "game/data/CarListCheck.h"

#include "engine/content/Assets.h"
#include "engine/content/Json.h"
#include "engine/content/Template.h"
#include "engine/core/Core.h"
#include "engine/core/Files.h"

namespace bt
{
namespace carlist
{
namespace
{
constexpr const char* FILE_SHOWN = "content/cars.json";

enum class RoofPiece
{
    Spoiler,
    Sunroof,
    Lights,
    None
};
} // namespace
} // namespace carlist

// A specialisation has to stand in the template's own namespace, bt, so carlist is closed around
// it; it also has to come before Shape, whose roofPiece field is read by these names.
template <> struct EnumNames<carlist::RoofPiece>
{
    static constexpr std::pair<const char*, carlist::RoofPiece> values[] = {{"spoiler", carlist::RoofPiece::Spoiler},
                                                                            {"sunroof", carlist::RoofPiece::Sunroof},
                                                                            {"lights", carlist::RoofPiece::Lights},
                                                                            {"none", carlist::RoofPiece::None}};
};

namespace carlist
{
namespace
{
// Sizes in metres, positions in metres from the car's centre: a car fits in 20 m by 10 m.
constexpr Range POSITION{-10, 10};

struct Shape
{
    float halfLength = 0, halfWidth = 0, bottom = 0, beltRear = 0, beltFront = 0, frontTop = 0, rearTop = 0;
    Vec3 cabinBottom{0.0f}, cabinTop{0.0f};
    float roof = 0, wheelRadius = 0, wheelWidth = 0;
    int32_t sideWindows = 0;
    RoofPiece roofPiece = RoofPiece::None;
    // Not among SHAPE_NEEDS, so a shape without a bed is not reported as lacking one and keeps
    // this zero.
    Vec2 bed{0.0f};
    static void describe(RecordBuilder<Shape>& b)
    {
        b.field("halfLength", &Shape::halfLength, Range{0.5, 10})
            .field("halfWidth", &Shape::halfWidth, Range{0.3, 5})
            .field("bottom", &Shape::bottom, Range{0, 3})
            .field("beltRear", &Shape::beltRear, Range{0, 5})
            .field("beltFront", &Shape::beltFront, Range{0, 5})
            .field("frontTop", &Shape::frontTop, POSITION)
            .field("rearTop", &Shape::rearTop, POSITION)
            .field("cabinBottom", &Shape::cabinBottom, POSITION)
            .field("cabinTop", &Shape::cabinTop, POSITION)
            .field("roof", &Shape::roof, Range{0.3, 6})
            .field("wheelRadius", &Shape::wheelRadius, Range{0.1, 2})
            .field("wheelWidth", &Shape::wheelWidth, Range{0.05, 2})
            .field("sideWindows", &Shape::sideWindows, Range{0, 8})
            .field("roofPiece", &Shape::roofPiece)
            .field("bed", &Shape::bed, POSITION);
    }
};

struct Span
{
    float bottom = 0, top = 0;
    static void describe(RecordBuilder<Span>& b)
    {
        b.field("bottom", &Span::bottom, Range{0, 5}).field("top", &Span::top, Range{0.1, 10});
    }
};

struct Wheels
{
    float x = 0, z = 0;
    static void describe(RecordBuilder<Wheels>& b)
    {
        b.field("x", &Wheels::x, Range{0.1, 5}).field("z", &Wheels::z, Range{0.1, 10});
    }
};

struct Cargo
{
    Vec3 position{0.0f}, scale{0.0f};
    static void describe(RecordBuilder<Cargo>& b)
    {
        b.field("position", &Cargo::position, POSITION).field("scale", &Cargo::scale, Range{0.01, 20});
    }
};

// One of the player's cars. Its price is the wallet's to pay: no more than the most it holds.
struct Car
{
    std::string name, model;
    TemplateRef templ;
    int32_t price = 0, driverOutfit = 0;
    bool locked = false;
    float mass = 0;
    Shape shape;
    Span collider;
    Wheels wheels;
    Vec3 seat{0.0f}, driverExit{0.0f};
    std::vector<Color> colors;
    static void describe(RecordBuilder<Car>& b)
    {
        b.field("name", &Car::name, Range{1, 40})
            .field("model", &Car::model, Range{1, 40})
            .field("template", &Car::templ)
            .field("price", &Car::price, Range{0, 999999999})
            .field("locked", &Car::locked)
            .field("mass", &Car::mass, Range{100, 100000})
            .field("shape", &Car::shape)
            .field("collider", &Car::collider)
            .field("wheels", &Car::wheels)
            .field("seat", &Car::seat, POSITION)
            .field("driverExit", &Car::driverExit, POSITION)
            .field("driverOutfit", &Car::driverOutfit, Range{0, 5})
            .field("colors", &Car::colors, Range{1, 16});
    }
};
// A model that only drives in traffic, built on one of the cars' chassis.
struct TrafficModel
{
    std::string name, model, chassis;
    Cargo cargo;
    Span collider;
    std::vector<Color> colors;
    static void describe(RecordBuilder<TrafficModel>& b)
    {
        b.field("name", &TrafficModel::name, Range{1, 40})
            .field("model", &TrafficModel::model, Range{1, 40})
            .field("chassis", &TrafficModel::chassis, Range{1, 40})
            .field("cargo", &TrafficModel::cargo)
            .field("collider", &TrafficModel::collider)
            .field("colors", &TrafficModel::colors, Range{1, 16});
    }
};

struct CarList
{
    std::string comment;
    std::vector<Car> cars;
    std::vector<TrafficModel> trafficOnly;
    static void describe(RecordBuilder<CarList>& b)
    {
        b.field("comment", &CarList::comment)
            .field("cars", &CarList::cars, Range{1, 64})
            .field("trafficOnly", &CarList::trafficOnly, Range{0, 64});
    }
};

// Errors name the list's own file and the entry's field; templates are found as scenes find them.
class CarListContext : public LoadContext
{
public:
    explicit CarListContext(std::vector<std::string>& errors) : _errors(errors) {}
    // The path comes from the fields pushed at that moment, so callers must push before they check
    // and pop after. With none pushed, the message follows the file name directly.
    void error(std::string_view what) override
    {
        const std::string field = fieldPath();
        _errors.push_back(std::string(FILE_SHOWN) + ": " + (field.empty() ? "" : field + ": ") + std::string(what));
    }
    void deferReference(std::string, const TypeInfo*) override { error("the car list holds no object references"); }
    // Null without an error: assets are neither loaded nor reported by this context.
    std::shared_ptr<void> loadAsset(std::type_index, const std::string&) override { return nullptr; }
    std::shared_ptr<const void> findResource(std::string_view kind, const std::string& name) override
    {
        std::string err;
        // Only the kind "template" is looked up. Another kind leaves both t and err empty and gets
        // the general message, as in: no material "Red".
        TemplateRef t = kind == "template" ? Templates::find(name, err) : TemplateRef{};
        if (!t)
        {
            error(err.empty() ? "no " + std::string(kind) + " \"" + name + "\"" : err);
        }
        return t.data;
    }
    bool knowsScene(const std::string&) const override { return true; }

private:
    std::vector<std::string>& _errors;
};

// Every car needs each of these: the tools write the garage, templates and city from them.
const char* const CAR_NEEDS[] = {"name",     "template", "price", "locked",     "mass",         "tuning", "shape",
                                 "collider", "wheels",   "seat",  "driverExit", "driverOutfit", "colors"};
const char* const SHAPE_NEEDS[] = {"halfLength",  "halfWidth",  "bottom",      "beltRear", "beltFront",
                                   "frontTop",    "rearTop",    "cabinBottom", "cabinTop", "roof",
                                   "wheelRadius", "wheelWidth", "sideWindows", "roofPiece"};

// A missing key would leave its member at the default, mass at 0 for instance, so presence is
// tested on the parsed document and each missing key gets its own error. A record that is not an
// object is passed over here.
void needKeys(const Value& record, std::span<const char* const> keys, LoadContext& ctx)
{
    for (const char* key : keys)
    {
        if (record.isObject() && !record.find(key))
        {
            ctx.error(std::string("lacks ") + key);
        }
    }
}

// The tuning through the vehicle kind's own field, so its fields and ranges are the kit's.
void checkTuning(World& scratch, const Value& tuning, LoadContext& ctx)
{
    // Looked up by name in the type registry, so this code needs no header of the kit. Each step
    // may fail: an unknown kind, one that cannot be created, or no such field.
    const TypeInfo* kind = TypeRegistry::find("VehicleController");
    const FieldInfo* field = kind && kind->canCreate() ? kind->findField("tuning") : nullptr;
    if (!field)
    {
        return; // a program without the vehicle kit has no tuning to hold it to
    }
    // Reported but not fatal: the tuning is still read below, so its other errors show in the same
    // run.
    if (tuning.isObject() && tuning.find("wheelRadius"))
    {
        ctx.error("wheelRadius comes from shape.wheelRadius; leave it out");
    }
    // The field is read into a real component, so a dormant object holds one for the length of the
    // read. It is destroyed straight after, so holders do not pile up in the scratch world car by
    // car.
    SceneObject& holder = scratch.createDormantObject("Tuning");
    field->read(holder.addComponent(*kind), tuning, ctx);
    scratch.destroyNow(holder);
}

void checkCars(World& scratch, const Value& doc, LoadContext& ctx)
{
    const Value* cars = doc.find("cars");
    for (size_t i = 0; cars && cars->isArray() && i < cars->asArray().size(); ++i)
    {
        const Value& car = cars->asArray()[i];
        // Two steps of path for each car, the list and the index counted from 0, matched by the
        // two pops at the round's end; a missing pop would put later errors under the wrong field.
        ctx.pushField("cars");
        ctx.pushField(detail::indexField(i));
        needKeys(car, CAR_NEEDS, ctx);
        // find is asked only of an object; a missing shape was already reported by needKeys, so it
        // is skipped here.
        if (const Value* shape = car.isObject() ? car.find("shape") : nullptr)
        {
            ctx.pushField("shape");
            needKeys(*shape, SHAPE_NEEDS, ctx);
            ctx.popField();
        }
        if (const Value* tuning = car.isObject() ? car.find("tuning") : nullptr)
        {
            ctx.pushField("tuning");
            checkTuning(scratch, *tuning, ctx);
            ctx.popField();
        }
        ctx.popField();
        ctx.popField();
    }
}

// The document without the cars' tunings, which are read apart.
Value withoutTunings(const Value& doc)
{
    // Car has no tuning field, so the record read must not meet the key. The change is made on a
    // copy, since checkCars still needs the tunings in the document.
    Value out = doc;
    const Value* cars = doc.find("cars");
    if (!cars || !cars->isArray())
    {
        return out;
    }
    Value::Array list;
    for (const Value& car : cars->asArray())
    {
        if (!car.isObject())
        {
            // Kept as it is, so the record read still sees the odd entry and the cars after it
            // keep their index.
            list.push_back(car);
            continue;
        }
        Value copy = Value::object();
        for (const auto& [key, value] : car.members())
        {
            if (key != "tuning")
            {
                copy.set(key, value);
            }
        }
        list.push_back(std::move(copy));
    }
    out.set("cars", Value(std::move(list)));
    return out;
}
} // namespace

void checkAll(World& scratch, std::vector<std::string>& errors)
{
    const std::string full = Content::resolve("cars.json");
    // Having no car list is not an error: the check ends without a message.
    if (full.empty() || files::kindOf(full) == files::Kind::Missing)
    {
        return;
    }
    std::string text, err;
    Value doc;
    // Parsing is tried only once the text is read, and err comes from whichever step failed.
    // Without a document nothing else can be checked, so this is the sole error added.
    if (!readTextFile(full, text, err) || !parseJson(text, doc, err))
    {
        errors.push_back(std::string(FILE_SHOWN) + ": " + err);
        return;
    }
    CarListContext ctx(errors);
    CarList list;
    readRecordFields(FieldCodec<CarList>::fields(), &list, withoutTunings(doc), ctx, "the car list");
    checkCars(scratch, doc, ctx);
}
} // namespace carlist
} // namespace bt

namespace game
{
// Errors are appended and the vector is never cleared, so messages already in it stay.
void checkCarList(bt::World& scratch, std::vector<std::string>& errors) { bt::carlist::checkAll(scratch, errors); }
} // namespace game
