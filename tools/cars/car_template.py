"""A player car's template (content/templates/cars/<model>.json) from its entry in content/cars.json,
and the parts every car shares: the engine's sounds, the crash, the traffic sensor ahead, the paint,
the seat with its driver, the getting-out point."""
import json

ENGINE_SOUND = {
    "type": "VehicleEngineSound",
    "idleClip": "sounds/engine_idle.wav",
    "midClip": "sounds/engine_mid.wav",
    "highClip": "sounds/engine_high.wav",
    "idleRpm": 900,
    "midRpm": 3000,
    "highRpm": 6000,
    "volume": 0.7,
    "throttleBoost": 0.3,
}
CENTER_OF_MASS = [0, 0.55, 0]  # inside the body: a car driven into a wall does not pitch up and climb it
# The trigger box in front of the nose that stops a traffic car behind whatever stands in its lane.
SENSOR_HEIGHT, SENSOR_LENGTH, SENSOR_Y = 1.0, 2.4, 0.7
WHEELS = [("FrontLeftWheel", -1, 1), ("FrontRightWheel", 1, 1), ("RearLeftWheel", -1, -1), ("RearRightWheel", 1, -1)]
FAR_WHEEL = 70  # metres: past this a wheel is drawn with its few-sided far model
DRIVER_LAYER = 10  # the seated driver's bones, which the layer matrix keeps off their own car
# bone: position, mass, collider, joint anchor and spans (none for the torso), rotation, mesh part
DRIVER = {
    "Torso": ([0, 0.35, 0], 25, {"type": "BoxCollider", "size": [0.4, 0.55, 0.25]}, None, None, "chest"),
    "Head": ([0, 0.8, 0], 5, {"type": "SphereCollider", "radius": 0.13}, ([0, -0.15, 0], 30, 30, 30), None, "head"),
    "LeftArm": ([-0.27, 0.45, 0.12], 4, {"type": "BoxCollider", "size": [0.12, 0.5, 0.12]},
                ([0, 0.25, 0], 40, 40, 20), [-60, 0, 0], "arm"),
    "RightArm": ([0.27, 0.45, 0.12], 4, {"type": "BoxCollider", "size": [0.12, 0.5, 0.12]},
                 ([0, 0.25, 0], 40, 40, 20), [-60, 0, 0], "arm"),
    "LeftLeg": ([-0.11, 0.08, 0.3], 10, {"type": "BoxCollider", "size": [0.16, 0.7, 0.16]},
                ([0, 0.35, 0], 60, 60, 10), [-80, 0, 0], "leg"),
    "RightLeg": ([0.11, 0.08, 0.3], 10, {"type": "BoxCollider", "size": [0.16, 0.7, 0.16]},
                 ([0, 0.35, 0], 60, 60, 10), [-80, 0, 0], "leg"),
}
HEAD_SIZE = [0.26, 0.26, 0.26]  # the head's mesh; every other bone's mesh has its box's size
SOFT_TAGS = ["Human", "Player"]  # running people over is no crash


def _r(x):
    return round(x, 3)


def body_box(shape, collider):
    """The body collider: the car's footprint, from the collider's bottom to its top."""
    size = [2 * shape["halfWidth"], _r(collider["top"] - collider["bottom"]), 2 * shape["halfLength"]]
    return [0, _r((collider["bottom"] + collider["top"]) / 2), 0], size


def _painted(name, model, part, mask):
    return {"name": name, "position": [0, 0, 0], "components": [{
        "type": "MeshRenderer", "meshFile": "meshes/cars/%s_%s.btm" % (model, part),
        "material": mask["material"], "maskColor": mask["color"]}]}


def _body(car, model):
    position, size = body_box(car["shape"], car["collider"])
    mask = {"material": car["name"] + "Paint", "color": car["colors"][0]}
    collider = {"name": "Collider", "tag": "VehicleCollider", "layer": 9, "position": position,
                "components": [{"type": "BoxCollider", "size": size}]}
    trim = {"name": "Trim", "components": [{"type": "MeshRenderer", "meshFile": "meshes/cars/%s_trim.btm" % model}]}
    return {"name": "Body", "layer": 9, "children": [
        collider, _painted("Shell", model, "body", mask), _painted("Cabin", model, "cabin", mask), trim]}


def _wheels(car, model):
    out = []
    for name, side, end in WHEELS:
        tyre = {"type": "MeshRenderer", "meshFile": "meshes/cars/%s_wheel.btm" % model, "farDistance": FAR_WHEEL,
                "farMeshFile": "meshes/cars/%s_wheel_far.btm" % model}
        out.append({"name": name,
                    "position": [side * car["wheels"]["x"], car["shape"]["wheelRadius"], end * car["wheels"]["z"]],
                    "children": [{"name": "Tyre", "components": [tyre]}]})
    return out


def _bone(name, bone, outfit):
    position, mass, collider, joint, rotation, part = bone
    components = [{"type": "RigidBody", "mass": mass, "isKinematic": True}, dict(collider)]
    if joint:
        anchor, swing1, swing2, twist = joint
        components.append({"type": "ConeTwistJoint", "connectedBody": "/Seat/Driver/Torso:RigidBody",
                           "anchor": anchor, "swingSpan1": swing1, "swingSpan2": swing2, "twistSpan": twist})
    mesh = {"name": "Mesh", "layer": DRIVER_LAYER, "scale": HEAD_SIZE if name == "Head" else collider["size"],
            "components": [{"type": "MeshRenderer", "meshFile": "meshes/people/pedestrian%d_%s.btm" % (outfit, part),
                            "color": [1, 1, 1, 1]}]}
    out = {"name": name, "layer": DRIVER_LAYER, "position": position, "components": components, "children": [mesh]}
    if rotation:
        out["rotation"] = rotation
    return out


def _seat(car):
    bones = [_bone(name, bone, car["driverOutfit"]) for name, bone in DRIVER.items()]
    driver = {"name": "Driver", "active": False, "components": [{"type": "WalkAnimation"}], "children": bones}
    return {"name": "Seat", "position": car["seat"], "children": [driver]}


def _components(car, model):
    shape = car["shape"]
    tuning = dict(car["tuning"], wheelRadius=shape["wheelRadius"])
    return [
        {"type": "RigidBody", "mass": car["mass"], "centerOfMass": CENTER_OF_MASS},
        {"type": "VehicleController", "tuning": tuning},
        {"type": "VehicleCrash", "crashSound": "sounds/crash.wav", "softTags": SOFT_TAGS},
        dict(ENGINE_SOUND),
        {"type": "BoxCollider", "isTrigger": True, "center": [0, SENSOR_Y, _r(shape["halfLength"] + SENSOR_LENGTH / 2)],
         "size": [2 * shape["halfWidth"], SENSOR_HEIGHT, SENSOR_LENGTH]},
        {"type": "SplineMover"},
        {"type": "CarComponents", "sitPointDriver": "/Seat", "handleTriggerDriver": "/DriverExit",
         "driver": "/Seat/Driver"},
        {"type": "CarColor", "body": "/Body/Shell:MeshRenderer", "parts": ["/Body/Cabin:MeshRenderer"],
         "colors": car["colors"]},
        {"type": "CarDamage", "explodedCarTemplate": "wrecks/" + model, "smoke": "/Smoke", "fire": "/Fire"},
        {"type": "EnterExitCar"},
    ]


def _damage(car):
    """Smoke from under the bonnet below half health, flames below a quarter; both off until then."""
    bonnet = [0, _r(car["shape"]["beltFront"] + 0.1), _r(car["shape"]["halfLength"] * 0.6)]
    smoke = {"name": "Smoke", "active": False, "position": bonnet, "components": [
        {"type": "ParticleEmitter", "effect": "Smoke", "burstOnEnable": False, "rate": 6, "scale": 0.7}]}
    fire = {"name": "Fire", "active": False, "position": bonnet, "components": [
        {"type": "ParticleEmitter", "effect": "Fire", "burstOnEnable": False, "rate": 12, "scale": 0.9},
        {"type": "ParticleEmitter", "effect": "Smoke", "burstOnEnable": False, "rate": 5, "scale": 1.0}]}
    return [smoke, fire]


def template(car, model):
    return {"name": car["name"], "layer": 9, "components": _components(car, model),
            "children": [_body(car, model)] + _wheels(car, model) + [
                _seat(car), {"name": "DriverExit", "position": car["driverExit"]}] + _damage(car)}


def to_json(value, depth=0):
    """The templates' layout: two spaces a level, a list of numbers (a vector, a colour) on one line."""
    pad, inner = "  " * depth, "  " * (depth + 1)
    if isinstance(value, dict):
        items = ["%s%s: %s" % (inner, to_json(k), to_json(v, depth + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
            return "[" + ", ".join(to_json(v) for v in value) + "]"
        return "[\n" + ",\n".join(inner + to_json(v, depth + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value)
