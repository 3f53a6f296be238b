// Procedural meshes of the primitive shapes, centred on the origin, built once on the CPU so that every backend
// only uploads them. Sizes in metres; `segments` around the y axis, `rings` from pole to pole.
#pragma once

#include "platform/render/Mesh.h"

#include <memory>

namespace engine::primitives {

// Box of full size `size` with flat faces (24 vertices).
std::shared_ptr<const Mesh> Box(const Vector3& size);
// Upright cylinder (axis y) of `radius` and full `height`, with flat caps.
std::shared_ptr<const Mesh> Cylinder(float radius, float height, int segments = 24);
// Upright cylinder with rounded edges (a round bale), `radius` and full `height`.
std::shared_ptr<const Mesh> Bale(float radius, float height, int segments = 32);
// Upright tyre (axis y) of outer `radius` and `width`: rounded shoulders and a tread of lugs in two offset rows.
std::shared_ptr<const Mesh> Tyre(float radius, float width, int segments = 48);
// Sphere of `radius`.
std::shared_ptr<const Mesh> Sphere(float radius, int segments = 24, int rings = 16);
// Upright capsule (axis y) of `radius` and full `height` including both caps (height >= 2 radius).
std::shared_ptr<const Mesh> Capsule(float radius, float height, int segments = 24, int rings = 16);
// Flat plane in x-z facing +y, `sizeX` by `sizeZ`, split into `cells` x `cells` quads.
std::shared_ptr<const Mesh> Plane(float sizeX, float sizeZ, int cells = 10);
// A height grid of `width` x `depth` samples spanning sizeX by sizeZ from the origin along +x and +z;
// heights[z * width + x] in metres. uv = (x / sizeX, z / sizeZ).
std::shared_ptr<const Mesh> HeightGrid(int width, int depth, float sizeX, float sizeZ,
                                       const std::vector<float>& heights);

}  // namespace engine::primitives
