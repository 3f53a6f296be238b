// The physics components are reflected so that scene files can set their fields, nested settings included.
#include "platform/core/Reflection.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <gtest/gtest.h>

namespace physicstest {
namespace {

using namespace engine;

// Compares names exactly, including case. The callback cannot end the walk early, so a match is
// carried along in the flag until the last field.
bool HasField(const TypeInfo& type, const std::string& name) {
    bool found = false;
    type.ForEachField([&](const FieldInfo& field) { found = found || field.name == name; });
    return found;
}

// Types are looked up by their text name, as scene data would name them. The lists are a required
// minimum: a field added to a component passes, while one renamed or no longer registered fails.
TEST(PhysicsReflectionTest, ComponentsAreRegisteredWithTheirFields) {
    const struct {
        const char* type;
        std::vector<std::string> fields;
    } cases[] = {
        {"Rigidbody",
         {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "interpolation", "collisionDetectionMode",
          "constraints", "sleepThreshold"}},
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"CapsuleCollider", {"center", "radius", "height", "direction"}},
        {"MeshCollider", {"vertices", "triangles"}},
        {"TerrainCollider", {"width", "depth", "cellSize", "heights"}},
        {"WheelCollider",
         {"mass", "radius", "suspensionDistance", "suspensionSpring", "forceAppPointDistance", "wheelDampingRate",
          "forwardFriction", "sidewaysFriction", "motorTorque", "brakeTorque", "steerAngle"}},
        {"CharacterController", {"height", "radius", "center", "stepOffset", "slopeLimit", "skinWidth"}},
        {"ConfigurableJoint",
         {"connectedBody", "anchor", "connectedAnchor", "autoConfigureConnectedAnchor", "xMotion", "angularYMotion",
          "angularXDrive", "angularYZDrive", "targetRotation", "breakForce", "breakTorque"}},
    };
    for (const auto& c : cases) {
        const TypeInfo* type = TypeRegistry::Find(c.type);
        // Must stop the test here, since the pointer is dereferenced next. The field checks only
        // record failures, so one run reports each missing field of a type.
        ASSERT_NE(type, nullptr) << c.type;
        for (const std::string& field : c.fields) EXPECT_TRUE(HasField(*type, field)) << c.type << "." << field;
    }
}

TEST(PhysicsReflectionTest, NestedSettingsAndEnumsWriteByName) {
    // The wheel belongs to no object and no setting is changed, so the values read below are the
    // defaults.
    WheelCollider wheel;
    const FieldInfo* spring = WheelCollider::StaticType().FindField("suspensionSpring");
    ASSERT_NE(spring, nullptr);
    // The whole spring is written as one nested JSON object with a key for each setting.
    const Json json = spring->toJson(static_cast<const Component*>(&wheel));
    EXPECT_FLOAT_EQ(json["spring"].get<float>(), 35000.0f);
    EXPECT_FLOAT_EQ(json["targetPosition"].get<float>(), 0.5f);

    ConfigurableJoint joint;
    // Set explicitly, so the text expected below comes from this value and not from a default.
    joint.angularYMotion = ConfigurableJointMotion::Limited;
    const FieldInfo* motion = ConfigurableJoint::StaticType().FindField("angularYMotion");
    ASSERT_NE(motion, nullptr);
    // The enum is written as its name, not its number, so the text does not depend on the order of
    // the enum's values.
    EXPECT_EQ(motion->toJson(static_cast<const Component*>(&joint)), Json("Limited"));
}

}  // namespace
}  // namespace physicstest
