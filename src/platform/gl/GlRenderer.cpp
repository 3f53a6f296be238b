// The GL drawing of one frame: sky, opaque meshes and terrain, transparent meshes, particles, then the overlay.
#include "platform/gl/GlRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/gl/GlShaders.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Matrices.h"
#include "platform/math/Rotations.h"
#include "platform/math/Vectors.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RoadMarkings.h"
#include "platform/render/Terrain.h"

#include <stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine {
namespace {

// Draws the scene with instanced meshes, terrain, sky, particles and sun shadows, and then the
// overlay, keeping textures and buffers on the GPU between frames. RenderScene works out the
// camera's matrices and view planes, fills the shadow map, and draws what is solid before what is
// blended. Mesh renderers become DrawItems, which are sorted so that equal neighbours go out as
// one draw. The opaque pass also fills the transparent list, so it must run first. GL state
// carries over from pass to pass, which is why passes put back what they change. EndFrame moves
// the frame counter by which unused textures are dropped.
constexpr Color kNoCameraBackground{0.08f, 0.08f, 0.1f, 1.0f};
constexpr const char* kNoCameraMessage = "No camera is rendering the scene";
// Surface colours of the terrain layers (linear), in layer order: dirt, grass, asphalt.
constexpr Vector3 kLayerColors[3] = {{0.30f, 0.19f, 0.10f}, {0.15f, 0.33f, 0.07f}, {0.07f, 0.07f, 0.075f}};
// A terrain texture last used in frame 10 is deleted when the counter reaches 131, the first
// difference above 120.
constexpr std::uint64_t kKeepFrames = 120;

// Texture units of the lit program.
constexpr int kWeightsUnit = 0;
// This unit holds an array texture. GL rejects a draw whose samplers of different types share a
// unit, so it stays apart from the 2D ones.
constexpr int kSurfacesUnit = 1;
constexpr int kMarkingsUnit = 2;
constexpr int kShadowUnit = 3;
// First of the four vertex attributes (one per column) of a mesh instance's model matrix.
constexpr GLuint kModelAttribute = 3;

// What each quality draws.
struct QualityLevel {
    int shadowMapSize;     // 0: no sun shadows
    float shadowDistance;  // metres of the view that receive shadows
    int surfaceSize;       // texels per side of each generated surface
    int markingsSize;      // texels per side of a terrain's road paint (at most 10 cm each)
    bool multisample;
};
constexpr QualityLevel kLow{0, 0.0f, 128, 1024, false};
constexpr QualityLevel kHigh{2048, 70.0f, 256, 2048, true};
// Anything other than High gets the low level. The reference is to a constant and stays valid.
const QualityLevel& Level(GraphicsQuality quality) { return quality == GraphicsQuality::High ? kHigh : kLow; }

// Put in front of the fragment sources that write scene colour; the version line is added ahead of
// this when the program is compiled.
std::string WithColourOutput(const char* source) { return std::string(glsl::kColourOutput) + source; }

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }
Vector4 Rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }
// Linear 0.5 becomes about 0.73. Negative input is cut to 0, since a fractional power of it would
// be NaN.
float Gamma(float linear) { return std::pow(std::max(linear, 0.0f), 1.0f / 2.2f); }

// The key by which draws may share a mesh: a run is drawn with its first item's mesh, so whatever
// makes meshes differ must be in here. The tuple holds references into the item and must not
// outlive it.
auto GeometryOf(const GlRenderer::DrawItem& item) {
    return std::tie(item.primitive, item.size.x, item.size.y, item.size.z, item.mirrored);
}
// Must cover each uniform that DrawMeshes sets per run, or items would take on the look of the
// first one in their run. It copies its values, because the cast makes a temporary that could not
// be referred to.
auto LookOf(const GlRenderer::DrawItem& item) {
    return std::make_tuple(item.color.r, item.color.g, item.color.b, item.color.a, item.emission.x, item.emission.y,
                           item.emission.z, item.smoothness, static_cast<int>(item.surface.kind),
                           item.surface.repeatsPerMetre);
}
// Geometry decides first and look second, so items equal in both end up next to each other.
bool DrawOrder(const GlRenderer::DrawItem& a, const GlRenderer::DrawItem& b) {
    const auto ga = GeometryOf(a);
    const auto gb = GeometryOf(b);
    if (ga != gb) return ga < gb;
    return LookOf(a) < LookOf(b);
}

}  // namespace

// On failure the half-built renderer is destroyed here and the caller gets nullptr.
std::unique_ptr<GlRenderer> GlRenderer::Create() {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    if (!renderer->Build()) return nullptr;
    return renderer;
}

bool GlRenderer::Build() {
    lit_ = GlProgram::Create("lit", glsl::kLitVertex, WithColourOutput(glsl::kLitFragment).c_str());
    sky_ = GlProgram::Create("sky", glsl::kSkyVertex, WithColourOutput(glsl::kSkyFragment).c_str());
    particles_ =
        GlProgram::Create("particles", glsl::kParticleVertex, WithColourOutput(glsl::kParticleFragment).c_str());
    overlay_ = GlProgram::Create("overlay", glsl::kOverlayVertex, glsl::kOverlayFragment);
    shadow_ = GlProgram::Create("shadow", glsl::kShadowVertex, glsl::kShadowFragment);
    // Tested after all five were tried, so one run logs each shader that fails.
    if (!lit_ || !sky_ || !particles_ || !overlay_ || !shadow_) return false;
    surfaces_.Build(Level(quality_).surfaceSize);

    // Core GL does not draw without a vertex array bound, even when the shader reads no
    // attributes, as with the sky.
    glGenVertexArrays(1, &emptyVertexArray_);

    glGenVertexArrays(1, &particleArray_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleArray_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    // The vertex array remembers this buffer and layout, so later frames only refill the buffer.
    SetFloatVertexLayout({3, 2, 4});  // position, corner, colour

    glGenVertexArrays(1, &overlayArray_);
    glGenBuffers(1, &overlayBuffer_);
    // Not described here: DrawInstances attaches it to the vertex array of the mesh being drawn.
    glGenBuffers(1, &instanceBuffer_);
    glBindVertexArray(overlayArray_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
    SetFloatVertexLayout({2, 2, 4});  // position, uv, colour
    // Unbound so that later attribute setup cannot change the overlay's layout by accident.
    glBindVertexArray(0);

    // Stands in where an overlay quad has no texture of its own.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = CreateTexture(1, 1, white);
    return true;
}

// Needs the GL context to be current still, so the renderer has to be destroyed before its window.
GlRenderer::~GlRenderer() {
    for (auto& [id, texture] : weightTextures_) glDeleteTextures(1, &texture.id);
    for (auto& [id, texture] : markingTextures_) glDeleteTextures(1, &texture.id);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &particleBuffer_);
    glDeleteBuffers(1, &overlayBuffer_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &particleArray_);
    glDeleteVertexArrays(1, &overlayArray_);
    glDeleteVertexArrays(1, &emptyVertexArray_);
}

// ---- the scene ----

void GlRenderer::SetQuality(GraphicsQuality quality) {
    // The display calls this every frame, so an unchanged quality must not rebuild anything.
    if (quality == quality_) return;
    quality_ = quality;
    surfaces_.Build(Level(quality_).surfaceSize);
    if (Level(quality_).shadowMapSize == 0) shadowMap_.Release();
    // The size of the road paint depends on the quality, so it is painted again at next use. The
    // layer weights do not depend on it and stay.
    for (auto& [id, texture] : markingTextures_) glDeleteTextures(1, &texture.id);
    markingTextures_.clear();
    // The new level may ask for another map size, so a refused shadow map gets a new try.
    shadowsRefused_ = false;
}

// For draws without an index buffer the vertex count is passed instead; three of either make a
// triangle.
void GlRenderer::CountDraw(GLsizei indexCount) {
    ++stats_.drawCalls;
    stats_.triangles += indexCount / 3;
}

void GlRenderer::RenderScene(const RenderSystem& render, int width, int height) {
    // Reset at the start, so the figures stay readable after the frame, until the next scene.
    stats_ = {};
    glViewport(0, 0, width, height);
    Camera* camera = render.mainCamera();
    noCamera_ = camera == nullptr;
    if (!camera) {
        // One warning for each spell without a camera; the flag is lowered as soon as a camera is
        // back.
        if (!warnedNoCamera_) log::Warning("No main camera: the screen shows a message instead of the scene.");
        warnedNoCamera_ = true;
        DrawMessage(kNoCameraMessage, width, height);
        return;
    }
    warnedNoCamera_ = false;
    const RenderEnvironment environment = render.Environment();
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    // The limits keep the matrix finite for odd camera settings. With near 0.3 and far 0.1, far
    // becomes 0.3 x 1.001 + 0.001 = 0.3013, just beyond near.
    const Matrix4 projection = math::PerspectiveLH(
        std::clamp(camera->fieldOfView, 1e-3f, 179.0f), aspect, std::max(camera->nearClipPlane, 1e-4f),
        std::max(camera->farClipPlane, camera->nearClipPlane * 1.001f + 1e-3f));
    const Matrix4 viewProjection = projection * camera->worldToCameraMatrix();
    // The view volume's planes from the rows of the view-projection (left, right, bottom, top, near, far).
    const glm::mat4 rows = glm::transpose(viewProjection);
    for (int i = 0; i < 3; ++i) {
        for (int side = 0; side < 2; ++side) {
            // A point is inside while -w <= x <= w, which gives w + x >= 0 for one side and w - x
            // >= 0 for the other. Dividing by the normal's length turns the result into a distance
            // in world units, which InView compares with a radius.
            Vector4 plane = side == 0 ? rows[3] + rows[i] : rows[3] - rows[i];
            viewPlanes_[i * 2 + side] = plane / std::max(glm::length(Vector3(plane)), 1e-6f);
        }
    }

    // The shadow casters go into their own framebuffer first; the scene then goes where the caller bound.
    GLint target = 0;
    // The caller may have bound an offscreen image, so the binding is read and restored; going
    // back to 0 would draw on the window instead.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    // The answer is kept in the stats because SetFrameUniforms reads it there, so this has to come
    // first.
    stats_.shadows = DrawShadowCasters(render, *camera, aspect, environment);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
#ifdef GL_MULTISAMPLE  // desktop GL; GL ES and WebGL smooth whenever the framebuffer has samples
    if (Level(quality_).multisample) {
        glEnable(GL_MULTISAMPLE);
    } else {
        glDisable(GL_MULTISAMPLE);
    }
#endif

    const Color clear =
        camera->clearFlags == CameraClearFlags::Skybox ? environment.horizonColor : camera->backgroundColor;
    // A clear does not pass through a shader, so the colour is gamma-encoded here.
    glClearColor(Gamma(clear.r), Gamma(clear.g), Gamma(clear.b), 1.0f);
    // glClear leaves the depth buffer alone while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    lit_->Use();
    SetFrameUniforms(*lit_, render, *camera, viewProjection, environment);
    DrawMeshes(render, false, camera->transform().position());
    DrawTerrains(render);
    // After the solid bodies, so the depth test can drop the sky hidden behind them.
    if (camera->clearFlags == CameraClearFlags::Skybox) DrawSky(*camera, viewProjection, environment);

    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: 0.5 over an opaque 1 gives 0.5 + 1
    // x 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by solid ones but write no depth, so they do not cut out
    // what is drawn after them.
    glDepthMask(GL_FALSE);
    // The sky may have switched programs. Uniform values stay with their program, so the frame's
    // values need not be set again.
    lit_->Use();
    DrawMeshes(render, true, camera->transform().position());
    DrawParticles(render, *camera, viewProjection, environment);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The last mesh drawn may have been a mirrored one, which leaves the winding reversed.
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
}

// Returns true only when the map was filled for this frame. With false the lit shader is told to
// go without shadows.
bool GlRenderer::DrawShadowCasters(const RenderSystem& render, const Camera& camera, float aspect,
                                   const RenderEnvironment& environment) {
    const QualityLevel& level = Level(quality_);
    if (level.shadowMapSize == 0 || shadowsRefused_ || environment.sunIntensity <= 0.0f) return false;
    if (!shadowMap_.Build(level.shadowMapSize)) {
        // Remembered, so a refused map is not asked for every frame; a change of quality clears
        // it.
        shadowsRefused_ = true;
        return false;
    }
    const Transform& view = camera.transform();
    shadowMap_.Fit(math::Normalized(environment.sunDirection), view.position(), view.rotation(), camera.fieldOfView,
                   aspect, camera.nearClipPlane, level.shadowDistance);
    shadowMap_.BeginCasters();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both faces cast (thin panels and open shapes too); the slope-scaled offset keeps lit faces off their own
    // shadow, together with the receivers' normal offset.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    shadow_->Use();
    shadow_->Set("uViewProjection", shadowMap_.viewProjection());
    // Casters by geometry alone (colour does not matter to a shadow), one instanced draw per shape; glass and
    // other see-through surfaces let the sun through.
    shadowItems_.clear();
    DrawItem item;
    // Only bodies near the shaded part of the view can throw a shadow into it; 25 m of margin takes in a barn
    // standing beside it.
    const float reach = shadowMap_.receiverRadius() + 25.0f;
    for (const Renderer* renderer : render.renderers()) {
        // There is no InView test here: a body outside the picture can still throw its shadow into
        // it.
        if (!CollectDraw(*renderer, item) || item.color.a < 0.999f) continue;
        // Measured to the body's centre. With a receiver radius of 40 m the reach is 65 m, so a
        // body 70 m away is left out.
        if (glm::distance(Vector3(item.model[3]), shadowMap_.receiverCentre()) > reach) continue;
        shadowItems_.push_back(item);
    }
    // Look is left out of the order, so equal shapes of different colours share one draw.
    std::sort(shadowItems_.begin(), shadowItems_.end(),
              [](const DrawItem& a, const DrawItem& b) { return GeometryOf(a) < GeometryOf(b); });
    for (size_t first = 0; first < shadowItems_.size();) {
        // The run is the half-open range from first to last. It holds at least one item, so the
        // loop always moves on.
        size_t last = first + 1;
        while (last < shadowItems_.size() && GeometryOf(shadowItems_[last]) == GeometryOf(shadowItems_[first])) ++last;
        instanceModels_.clear();
        for (size_t i = first; i < last; ++i) instanceModels_.push_back(shadowItems_[i].model);
        DrawInstances(*shadowItems_[first].mesh, instanceModels_.data(), static_cast<int>(instanceModels_.size()));
        first = last;
    }
    // Terrains skip the distance test and are drawn one by one with a constant model matrix.
    for (const Terrain* terrain : render.terrains()) {
        const std::shared_ptr<const Mesh> mesh = terrain->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        const GLsizei count = meshes_.Bind(*mesh);
        SetConstantModel(glm::translate(Matrix4{1.0f}, terrain->transform().position()));
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        CountDraw(count);
    }
    // Left on, the offset would also push back the surfaces of the scene drawn next.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    return true;
}

// The program must already be in use, and the shadow pass must have run for this frame.
void GlRenderer::SetFrameUniforms(GlProgram& program, const RenderSystem& render, const Camera& camera,
                                  const Matrix4& viewProjection, const RenderEnvironment& environment) {
    const Vector3 cameraPosition = camera.transform().position();
    program.Set("uViewProjection", viewProjection);
    program.Set("uCameraPosition", cameraPosition);
    program.Set("uSunDirection", math::Normalized(environment.sunDirection));
    program.Set("uSunColor", Rgb(environment.sunColor) * environment.sunIntensity);
    // The ambient light as a hemisphere: brighter and a little bluer from the sky, darker and warmer from the
    // ground, so that the undersides of bodies and the faces turned down read as shade.
    const Vector3 ambient = Rgb(environment.ambientColor);
    // A quarter of the sky's colour is mixed in, scaled by how strong the ambient light is: an
    // ambient of length 0.6 takes the sky colour at half strength.
    program.Set("uSkyAmbient",
                glm::mix(ambient, Rgb(environment.skyColor) * (glm::length(ambient) / 1.2f), 0.25f) * 1.1f);
    program.Set("uGroundAmbient", ambient * Vector3(0.55f, 0.5f, 0.42f));
    // A density of 0 stands for no fog, so no separate switch is needed.
    program.Set("uFog", Vector4(Rgb(environment.fogColor), environment.fogEnabled ? environment.fogDensity : 0.0f));
    // Meshes are the normal case; DrawTerrains raises this for its own draws and lowers it again.
    program.Set("uTerrain", 0);
    program.Set("uWeights", kWeightsUnit);
    program.Set("uSurfaces", kSurfacesUnit);
    program.Set("uMarkings", kMarkingsUnit);
    program.Set("uShadowMap", kShadowUnit);
    glActiveTexture(GL_TEXTURE0 + kSurfacesUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces_.texture());
    const QualityLevel& level = Level(quality_);
    if (stats_.shadows) {
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
        program.Set("uShadowMatrix", shadowMap_.textureMatrix());
        // The first number switches shadows on. At the high level's 70 m the last two are 56 and
        // 66.5 m.
        program.Set("uShadow", Vector4(1.0f, shadowMap_.texelWorldSize(), level.shadowDistance * 0.8f,
                                       level.shadowDistance * 0.95f));
    } else {
        program.Set("uShadow", Vector4(0.0f));
    }

    // The nearest spot and point lights to the camera, up to what the shader holds.
    std::vector<const Light*>& local = localLights_;
    local.clear();
    for (const Light* light : render.lights()) {
        // Directional lights are left out; the sun comes from the environment.
        if (light->type != LightType::Directional && light->intensity > 0.0f) local.push_back(light);
    }
    std::sort(local.begin(), local.end(), [&](const Light* a, const Light* b) {
        return glm::distance(a->transform().position(), cameraPosition) <
               glm::distance(b->transform().position(), cameraPosition);
    });
    // Lights beyond the limit are dropped, and after the sort those are the farthest ones.
    const int count = std::min(static_cast<int>(local.size()), glsl::kMaxLights);
    program.Set("uLightCount", count);
    for (int i = 0; i < count; ++i) {
        const Light& light = *local[static_cast<size_t>(i)];
        const bool spot = light.type == LightType::Spot;
        // GL looks up array elements by their full name, such as uLightPosition[2].
        const std::string index = "[" + std::to_string(i) + "]";
        // The fourth component tells the kinds apart: 1 for a spot, 0 for a point light.
        program.Set(("uLightPosition" + index).c_str(), Vector4(light.transform().position(), spot ? 1.0f : 0.0f));
        // The angle is the full cone, so half of it counts: 60 degrees gives cos 30 = 0.866.
        const float cosOuter = std::cos(std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f * math::kDeg2Rad);
        program.Set(("uLightDirection" + index).c_str(), Vector4(light.transform().forward(), cosOuter));
        program.Set(("uLightColor" + index).c_str(), Vector4(Rgb(light.color) * light.intensity, light.range));
    }
}

// What a mesh renderer draws this frame, with what decides which draws can be one instanced draw: the same
// geometry (primitive and size), the same look and the same winding.
bool GlRenderer::CollectDraw(const Renderer& renderer, DrawItem& item) {
    // Renderers of another kind turn into nullptr here and are reported as nothing to draw, with
    // the item untouched.
    const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(&renderer);
    const MeshFilter* filter = meshRenderer ? meshRenderer->meshFilter() : nullptr;
    const std::shared_ptr<const Mesh> mesh = filter ? filter->mesh() : nullptr;
    if (!mesh || mesh->indices.empty()) return false;
    const Material* material = renderer.sharedMaterial().get();
    // Only a plain pointer is kept, so the mesh must stay alive until the item has been drawn.
    item.mesh = mesh.get();
    // The centre is applied in the object's own space, so it turns and scales with it. The last
    // column is then the mesh centre in the world, which the culling tests use.
    item.model = glm::translate(renderer.transform().localToWorldMatrix(), filter->center);
    // Meshes that are not primitives get their negated id as key, so id 42 becomes -42 and cannot
    // meet a primitive's value. Equal primitives share their value and can be drawn together.
    item.primitive = filter->primitive == PrimitiveType::Terrain ? -static_cast<std::int64_t>(mesh->id)
                                                                 : static_cast<std::int64_t>(filter->primitive);
    item.size = filter->size;
    item.color = material ? material->color() : kColorWhite;
    const bool emits = material && material->IsKeywordEnabled(Material::kEmissionKeyword);
    item.emission = emits ? Rgb(material->GetColor(Material::kEmissionColor)) : kVector3Zero;
    // Without a material the item is white, gives off no light and is slightly smooth.
    item.smoothness = material ? math::Clamp01(material->GetFloat(Material::kSmoothness)) : 0.2f;
    item.surface = SurfaceOf(renderer);
    // The sign turns negative when an odd number of axes is flipped: scale (-1, 1, 1) mirrors,
    // while (-1, -1, 1) is only a turn.
    item.mirrored = glm::determinant(glm::mat3(item.model)) < 0.0f;
    // The longest column is the largest axis scale. A 2 x 2 x 1 box has diagonal 3, so its radius
    // is 1.5, or 3 at double scale.
    const float scale = std::max({glm::length(Vector3(item.model[0])), glm::length(Vector3(item.model[1])),
                                  glm::length(Vector3(item.model[2]))});
    // The size's diagonal covers every primitive's extent; a mesh that is not a primitive is never skipped.
    item.radius = item.primitive < 0 ? 1e9f : 0.5f * glm::length(filter->size) * scale;
    return true;
}

// An item is dropped once its sphere lies wholly behind one plane: with radius 2 a distance of
// -1.5 stays and -2.5 goes. Near the corners an unseen item may pass, which costs a draw but no
// error in the picture.
bool GlRenderer::InView(const DrawItem& item) const {
    const Vector3 centre(item.model[3]);
    for (const Vector4& plane : viewPlanes_) {
        if (glm::dot(Vector3(plane), centre) + plane.w < -item.radius) return false;
    }
    return true;
}

void GlRenderer::DrawInstances(const Mesh& mesh, const Matrix4* models, int count) {
    // Binds the mesh's vertex array first, because the attribute setup below is recorded in
    // whichever one is bound.
    const GLsizei indices = meshes_.Bind(mesh);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // New storage on each call, so matrices of earlier draws that the GPU has not read yet are not
    // overwritten.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Matrix4) * static_cast<size_t>(count)), models,
                 GL_STREAM_DRAW);
    // A matrix attribute takes four locations, here 3 to 6, with its columns at byte offsets 0,
    // 16, 32 and 48.
    for (GLuint column = 0; column < 4; ++column) {
        const GLuint location = kModelAttribute + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                              reinterpret_cast<const void*>(sizeof(Vector4) * column));
        // Moves on once per instance rather than once per vertex, so a whole mesh uses one matrix.
        glVertexAttribDivisor(location, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, count);
    ++stats_.drawCalls;
    // Widened before multiplying, so many instances of a large mesh do not overflow 32 bits.
    stats_.triangles += static_cast<std::int64_t>(indices / 3) * count;
}

// The opaque call collects and culls the renderers for both lists, and the transparent call only
// sorts and draws what it left. Calling the latter alone would draw an old list.
void GlRenderer::DrawMeshes(const RenderSystem& render, bool transparent, const Vector3& cameraPosition) {
    std::vector<DrawItem>& items = transparent ? transparentItems_ : opaqueItems_;
    if (transparent) {
        // Far to near, so that nearer glass blends over what lies behind it; one draw each.
        std::sort(items.begin(), items.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    } else {
        // Clearing keeps the memory, so a steady scene needs no new allocation.
        opaqueItems_.clear();
        transparentItems_.clear();
        DrawItem item;
        for (const Renderer* renderer : render.renderers()) {
            if (!CollectDraw(*renderer, item) || !InView(item)) continue;
            item.distance = glm::distance(renderer->transform().position(), cameraPosition);
            (item.color.a < 0.999f ? transparentItems_ : opaqueItems_).push_back(item);
        }
        // Equal geometry and look side by side: each run is one instanced draw.
        std::sort(items.begin(), items.end(), DrawOrder);
    }
    for (size_t first = 0; first < items.size();) {
        size_t last = first + 1;
        // Transparent runs stay at one item, as grouping them could break the order from far to
        // near.
        while (!transparent && last < items.size() && GeometryOf(items[last]) == GeometryOf(items[first]) &&
               LookOf(items[last]) == LookOf(items[first])) {
            ++last;
        }
        const DrawItem& item = items[first];
        // These values hold for the whole run; only the matrix differs between its instances.
        lit_->Set("uColor", Rgba(item.color));
        lit_->Set("uEmission", item.emission);
        lit_->Set("uSmoothness", item.smoothness);
        lit_->Set("uSurface", static_cast<float>(static_cast<int>(item.surface.kind)));
        lit_->Set("uSurfaceScale", item.surface.repeatsPerMetre);
        // Outward-wound triangles are clockwise on screen in the left-handed view; a mirroring scale flips that.
        glFrontFace(item.mirrored ? GL_CCW : GL_CW);
        instanceModels_.clear();
        for (size_t i = first; i < last; ++i) instanceModels_.push_back(items[i].model);
        DrawInstances(*item.mesh, instanceModels_.data(), static_cast<int>(instanceModels_.size()));
        first = last;
    }
}

// The choice is kept per renderer and made again when its material pointer changes, which spares
// comparing names in every frame.
SurfaceChoice GlRenderer::SurfaceOf(const Renderer& renderer) {
    const Material* material = renderer.sharedMaterial().get();
    CachedSurface& cached = surfaceChoices_[renderer.instanceId()];
    if (cached.material != material) {
        cached.material = material;
        cached.choice = ChooseSurface(material ? std::string_view(material->name) : std::string_view(),
                                      renderer.gameObject().name());
    }
    return cached.choice;
}

// The terrain has no instance buffer: its model matrix is the constant value of the per-instance attribute.
void GlRenderer::SetConstantModel(const Matrix4& model) {
    // GL uses this constant while the attribute has no array enabled in the bound vertex array. It
    // belongs to the context and lasts until it is set again.
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttrib4fv(kModelAttribute + column, &model[static_cast<int>(column)][0]);
}

// Returns the texture to bind. It is itself left bound only after an upload, so the caller has to
// bind it either way.
GLuint GlRenderer::TerrainMarkings(const Terrain& terrain) {
    WeightTexture& texture = markingTextures_[terrain.instanceId()];
    // Marked as used even when nothing is uploaded, or EndFrame would delete a texture still in
    // use.
    texture.lastFrame = frame_;
    if (texture.id && texture.version == terrain.roadsVersion()) return texture.id;
    // At most 10 cm a texel: finer than that buys nothing at the lines' 15 cm width.
    const float longest = std::max(terrain.size.x, terrain.size.z);
    // A 100 m terrain gets about 1000 texels a side. One of 300 m would need 3000 and is held at
    // 2048 on high quality and 1024 on low.
    const int resolution = std::clamp(static_cast<int>(std::ceil(longest / 0.1f)), 16, Level(quality_).markingsSize);
    const std::vector<std::uint8_t> texels = road_markings::Build(terrain, resolution);
    if (!texture.id) glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // Rows of two-byte texels need not end on GL's default four-byte boundary: 17 texels are 34
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, resolution, resolution, 0, GL_RG, GL_UNSIGNED_BYTE, texels.data());
    // Only the top level was uploaded, so the smaller ones are made again each time; without them
    // the minifying filter would find the texture incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texture.version = terrain.roadsVersion();
    return texture.id;
}

GLuint GlRenderer::TerrainWeights(const Terrain& terrain) {
    WeightTexture& texture = weightTextures_[terrain.instanceId()];
    texture.lastFrame = frame_;
    if (texture.id && texture.version == terrain.weightsVersion()) return texture.id;
    const int width = terrain.alphamapWidth();
    const int height = terrain.alphamapHeight();
    // One channel per layer. Layers the terrain does not have stay 0.
    std::vector<std::uint8_t> texels(static_cast<size_t>(width * height * 4), 0);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Four channels hold at most four layers; further ones are left out.
            for (int layer = 0; layer < std::min(terrain.alphamapLayers(), 4); ++layer) {
                const float weight = math::Clamp01(terrain.GetWeight(column, row, layer));
                // At width 64, row 1, column 2 and layer 1 the index is (64 + 2) x 4 + 1 = 265. A
                // weight of 0.5 is stored as 128.
                texels[static_cast<size_t>(((row * width) + column) * 4 + layer)] =
                    static_cast<std::uint8_t>(std::lround(weight * 255.0f));
            }
        }
    }
    if (!texture.id) glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Noted after the upload, so the next call with an unchanged terrain returns early.
    texture.version = terrain.weightsVersion();
    return texture.id;
}

// Expects the lit program in use with its frame uniforms set, and runs before blending is switched
// on.
void GlRenderer::DrawTerrains(const RenderSystem& render) {
    for (const Terrain* terrain : render.terrains()) {
        const std::shared_ptr<const Mesh> mesh = terrain->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        // The terrain keeps to its object's position only: ground does not turn or scale.
        const Matrix4 model = glm::translate(Matrix4{1.0f}, terrain->transform().position());
        SetConstantModel(model);
        lit_->Set("uColor", Rgba(terrain->material ? terrain->material->color() : kColorWhite));
        lit_->Set("uEmission", kVector3Zero);
        lit_->Set("uSmoothness", 0.05f);
        lit_->Set("uTerrain", 1);
        for (int i = 0; i < 3; ++i) {
            lit_->Set(("uLayerColor[" + std::to_string(i) + "]").c_str(), kLayerColors[i]);
        }
        // Each upload binds on the active unit, so each goes to its own.
        glActiveTexture(GL_TEXTURE0 + kMarkingsUnit);
        glBindTexture(GL_TEXTURE_2D, TerrainMarkings(*terrain));
        // Done last, which also leaves unit 0 active.
        glActiveTexture(GL_TEXTURE0 + kWeightsUnit);
        glBindTexture(GL_TEXTURE_2D, TerrainWeights(*terrain));
        // A mirrored mesh drawn before may have left the other winding set.
        glFrontFace(GL_CW);
        // Both faces: a camera that ends up below the surface (inside a hillside) still sees ground, never a void
        // with the world floating in it.
        glDisable(GL_CULL_FACE);
        const GLsizei count = meshes_.Bind(*mesh);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        CountDraw(count);
        glEnable(GL_CULL_FACE);
        // Lowered at once, because the transparent meshes use the same program afterwards.
        lit_->Set("uTerrain", 0);
    }
}

void GlRenderer::DrawSky(const Camera& camera, const Matrix4& viewProjection, const RenderEnvironment& environment) {
    sky_->Use();
    sky_->Set("uInverseViewProjection", glm::inverse(viewProjection));
    sky_->Set("uCameraPosition", camera.transform().position());
    sky_->Set("uSkyColor", Rgb(environment.skyColor));
    sky_->Set("uHorizonColor", Rgb(environment.horizonColor));
    // With fog on, the ground colour comes from the fog instead of the horizon, at 80 % of its
    // brightness.
    sky_->Set("uGroundColor", Rgb(environment.fogEnabled ? environment.fogColor : environment.horizonColor) * 0.8f);
    sky_->Set("uSunDirection", math::Normalized(environment.sunDirection));
    sky_->Set("uSunColor", Rgb(environment.sunColor) * environment.sunIntensity);
    // The sky must not write depth, or it could hide the glass and particles drawn later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVertexArray_);
    // One triangle with no buffers behind it; the shader has only the vertex index to place its
    // corners by.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw(3);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawParticles(const RenderSystem& render, const Camera& camera, const Matrix4& viewProjection,
                               const RenderEnvironment& environment) {
    const Vector3 cameraPosition = camera.transform().position();
    const Transform& view = camera.transform();
    particleBatch_.Build(render, cameraPosition, view.forward(), view.right(), view.up());
    // Leaves before any GL call, so a scene without particles keeps its state untouched.
    if (particleBatch_.particleCount() == 0) return;
    particles_->Use();
    particles_->Set("uViewProjection", viewProjection);
    particles_->Set("uCameraPosition", cameraPosition);
    particles_->Set("uFog", Vector4(Rgb(environment.fogColor), environment.fogEnabled ? environment.fogDensity : 0.0f));
    // One light for the whole batch: ambient plus 60 % of the sun, at most 1.2 per channel.
    // Ambient 0.4 with sun 1.5 would give 1.3 and is cut to 1.2.
    const Vector3 light = glm::min(
        Rgb(environment.ambientColor) + Rgb(environment.sunColor) * environment.sunIntensity * 0.6f, Vector3{1.2f});
    particles_->Set("uLight", light);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleArray_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    const std::vector<float>& vertices = particleBatch_.vertices();
    // The vertices are made anew each frame, so the whole buffer is replaced.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, particleBatch_.vertexCount());
    CountDraw(particleBatch_.vertexCount());
    glEnable(GL_CULL_FACE);
}

// Clears whatever framebuffer is bound and draws the text as a small overlay of its own, so it
// works without a camera.
void GlRenderer::DrawMessage(const std::string& text, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(kNoCameraBackground.r, kNoCameraBackground.g, kNoCameraBackground.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Overlay message;
    OverlayText line;
    line.text = text;
    line.position = {static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
    line.alignment = {0.5f, 0.5f};
    // A height of 1080 gives 60 pixels; a height of 180 would give 10 and is raised to 18.
    line.fontSize = std::max(18.0f, static_cast<float>(height) / 18.0f);
    message.texts.push_back(line);
    DrawOverlay(message, width, height);
}

// ---- the overlay ----

void GlRenderer::DrawOverlay(const Overlay& overlay, int width, int height) {
    glViewport(0, 0, width, height);
    // Overlay parts cover each other by drawing order alone.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    overlay_->Use();
    const Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
    overlay_->Set("uScreenSize", screen);
    overlay_->Set("uTexture", 0);
    // DrawQuad and DrawText bind on the active unit, and the sampler reads unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(overlayArray_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
    // Without a layer list the texts lie over the quads; with one, its order decides.
    if (overlay.layers.empty()) {
        for (const OverlayQuad& quad : overlay.quads) DrawQuad(quad);
        for (const OverlayText& text : overlay.texts) DrawText(text);
    } else {
        for (const auto& [isText, index] : overlay.layers) {
            // An entry whose index is out of range is skipped.
            if (isText && index < overlay.texts.size()) DrawText(overlay.texts[index]);
            if (!isText && index < overlay.quads.size()) DrawQuad(overlay.quads[index]);
        }
    }
    glDisable(GL_BLEND);
    // Culling stays off here, since RenderScene switches it on itself.
    glEnable(GL_DEPTH_TEST);
}

namespace {

// Two triangles of a rectangle turned about `pivot`; uv (u0, v0) at the bottom-left corner.
void PushRectangle(std::vector<float>& out, const Vector2& min, const Vector2& max, const Vector2& pivot, float degrees,
                   const Vector2& uv0, const Vector2& uv1, const Color& color) {
    const float c = std::cos(degrees * math::kDeg2Rad);
    const float s = std::sin(degrees * math::kDeg2Rad);
    const auto turn = [&](Vector2 p) {
        // Turned about the pivot rather than the origin. With y up, 90 degrees takes a point right
        // of the pivot to the same distance above it.
        p -= pivot;
        return pivot + Vector2{p.x * c - p.y * s, p.x * s + p.y * c};
    };
    const Vector2 corners[4] = {turn(min), turn({max.x, min.y}), turn(max), turn({min.x, max.y})};
    const Vector2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
    // Two triangles sharing a diagonal make 6 vertices of 8 floats, in the order the overlay's
    // vertex array describes: position, uv, colour.
    for (int index : {0, 1, 2, 0, 2, 3}) {
        out.insert(out.end(), {corners[index].x, corners[index].y, uvs[index].x, uvs[index].y, color.r, color.g,
                               color.b, color.a});
    }
}

}  // namespace

void GlRenderer::DrawQuad(const OverlayQuad& quad) {
    std::vector<float>& vertices = overlayVertices_;  // scratch, kept between quads
    vertices.clear();
    const Vector2 half = quad.size * 0.5f;
    PushRectangle(vertices, quad.center - half, quad.center + half, quad.center, quad.rotation, quad.uvMin, quad.uvMax,
                  quad.color);
    overlay_->Set("uTextured", quad.texture ? 1 : 0);
    overlay_->Set("uQuadSize", quad.size);
    // Held to half the shorter side, so a 100 x 20 quad asking for 30 gets 10 and ends in half
    // circles.
    overlay_->Set("uCornerRadius", std::min(quad.cornerRadius, std::min(quad.size.x, quad.size.y) * 0.5f));
    glBindTexture(GL_TEXTURE_2D, quad.texture ? quad.texture : whiteTexture_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    // Overlay draws are not added to the scene's figures.
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void GlRenderer::DrawText(const OverlayText& text) {
    // The image is asked for in whole pixels; the scale below brings it back to the exact font
    // size.
    const int pixelHeight = static_cast<int>(std::lround(text.fontSize));
    const GlText::Texture* texture = text_.Get(text.text, pixelHeight, text.color);
    // Without an image there is nothing to show, and the label is skipped.
    if (!texture) return;
    // An image 200 x 40 at font size 20 is scaled by 0.5 and covers 100 x 20.
    const float scale = text.fontSize / static_cast<float>(texture->height);
    const Vector2 size{static_cast<float>(texture->width) * scale, text.fontSize};
    // Alignment 0 puts the left or bottom edge at the position, 0.5 the middle and 1 the opposite
    // edge.
    const Vector2 min = text.position - size * text.alignment;
    glBindTexture(GL_TEXTURE_2D, texture->id);
    // A rounded quad drawn before would otherwise leave its radius for the text.
    overlay_->Set("uCornerRadius", 0.0f);
    const auto draw = [&](const Vector2& offset, const Color& color, int mode) {
        std::vector<float>& vertices = overlayVertices_;
        vertices.clear();
        // Text rows are stored from the top, so the bottom edge samples v = 1.
        PushRectangle(vertices, min + offset, min + offset + size, text.position + offset, text.rotation, {0, 1},
                      {1, 0}, color);
        overlay_->Set("uTextured", mode);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    };
    if (text.outline > 0.0f && text.outlineColor.a > 0.0f) {
        // The glyphs' shape stamped round the label in eight directions, then the label over it.
        Color outline = text.outlineColor;
        // The outline fades together with its label.
        outline.a *= text.color.a;
        // The diagonals use 0.7, close to 1 / sqrt(2), so all eight stamps lie about equally far
        // out.
        constexpr float kDirections[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                             {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
        for (const auto& direction : kDirections) {
            draw(Vector2(direction[0], direction[1]) * text.outline, outline, 2);
        }
    }
    // White, because the text's colour was already handed over when the image was requested;
    // tinting again would apply it twice.
    draw(Vector2(0.0f), Color{1, 1, 1, text.color.a}, 1);
}

// Returns 0 for missing pixels or an empty size. Otherwise the caller owns the texture and gives
// it back through DeleteTexture.
std::uint32_t GlRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba) {
    if (!rgba || width <= 0 || height <= 0) return 0;
    // Rows arrive from the top; GL's v runs up from the bottom row.
    std::vector<std::uint8_t> flipped(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const size_t row = static_cast<size_t>(width) * 4;
    // In an image of 3 rows, row 0 goes to row 2 and row 1 stays where it is.
    for (int y = 0; y < height; ++y) {
        std::copy_n(rgba + static_cast<size_t>(y) * row, row,
                    flipped.data() + static_cast<size_t>(height - 1 - y) * row);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void GlRenderer::DeleteTexture(std::uint32_t texture) {
    if (texture) glDeleteTextures(1, &texture);
}

void GlRenderer::EndFrame() {
    // Counted up before the ages are tested, so a texture used in this frame has age 1.
    ++frame_;
    meshes_.EndFrame();
    // Renderers come and go; the choices are cheap to make again.
    if (surfaceChoices_.size() > 4096) surfaceChoices_.clear();
    text_.EndFrame();
    for (auto* textures : {&weightTextures_, &markingTextures_}) {
        for (auto it = textures->begin(); it != textures->end();) {
            if (frame_ - it->second.lastFrame > kKeepFrames) {
                glDeleteTextures(1, &it->second.id);
                // Erasing invalidates the iterator, so the loop goes on from the one erase
                // returns.
                it = textures->erase(it);
            } else {
                ++it;
            }
        }
    }
}

// ---- screenshots ----

bool GlRenderer::SaveScreenshot(const std::string& path, int width, int height) const {
    if (width <= 0 || height <= 0) {
        log::Error("Screenshot '{}' not written: the drawable is {}x{}.", path, width, height);
        return false;
    }
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<std::uint8_t> pixels(row * static_cast<size_t>(height));
    // Reads the window's back buffer, so the window's framebuffer must be bound and the swap still
    // to come.
    glReadBuffer(GL_BACK);
    // Rows are packed without gaps. At width 1366 a row is 4098 bytes; GL's default would pad it
    // to 4100 and write past the end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads rows from the bottom; PNG stores them from the top.
    std::vector<std::uint8_t> flipped(pixels.size());
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.data() + static_cast<size_t>(y) * row, row,
                    flipped.data() + static_cast<size_t>(height - 1 - y) * row);
    }
    // The writer returns 0 on failure. The last argument is the length of a row in bytes.
    if (stbi_write_png(path.c_str(), width, height, 3, flipped.data(), static_cast<int>(row)) == 0) {
        log::Error("Screenshot '{}' could not be written.", path);
        return false;
    }
    log::Info("Screenshot written to '{}' ({}x{}).", path, width, height);
    return true;
}

}  // namespace engine
