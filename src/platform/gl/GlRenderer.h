// Draws a render system's scene with OpenGL 3.3 from its main camera: the sun's shadow map, the sky, lit meshes
// with generated surface textures, sky/ground ambient, spot and point lights, emission, fog, the terrain with its
// textured layers blended by the weight map and its road markings, and camera-facing particles, all through one
// filmic tone map; then the interface overlay. Needs a current GL context (GlWindow).
#pragma once

#include "platform/gl/GlMeshCache.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlShadowMap.h"
#include "platform/gl/GlSurfaces.h"
#include "platform/gl/GlText.h"
#include "platform/gl/Overlay.h"
#include "platform/render/DisplayOptions.h"
#include "platform/render/ParticleBatch.h"
#include "platform/render/RenderEnvironment.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class RenderSystem;

class GlRenderer {
public:
    // Compiles the shaders in the current context; nullptr after an error line when they do not build.
    static std::unique_ptr<GlRenderer> Create();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws the scene into the current framebuffer, `width` x `height` pixels. Without a main camera the screen
    // shows a message saying so (and one warning is logged each time the camera goes missing).
    void RenderScene(const RenderSystem& render, int width, int height);
    // Clears the screen dark and shows `message` centred (the no-camera screen).
    void DrawMessage(const std::string& message, int width, int height);
    // Draws screen-space quads and text over what is drawn (no depth test, alpha blended).
    void DrawOverlay(const Overlay& overlay, int width, int height);
    // Ends the frame: releases cached meshes, textures and text not used for a while.
    void EndFrame();

    // Writes what has been drawn into the back buffer this frame as an RGB PNG (call before the swap). False
    // after an error line naming the file when it cannot be written.
    bool SaveScreenshot(const std::string& path, int width, int height) const;

    // An RGBA8 texture for overlay quads (rows from the top); 0 when `rgba` is empty or sizes are not positive.
    std::uint32_t CreateTexture(int width, int height, const std::uint8_t* rgba);
    void DeleteTexture(std::uint32_t texture);

    // Shadows, texture sizes and multisampling follow the quality from the next frame on.
    void SetQuality(GraphicsQuality quality);
    GraphicsQuality quality() const { return quality_; }

    // What the latest RenderScene sent to the GPU (the overlay not counted).
    struct FrameStats {
        int drawCalls = 0;
        std::int64_t triangles = 0;
        bool shadows = false;
    };
    const FrameStats& lastSceneStats() const { return stats_; }

    GlText& text() { return text_; }

    // One mesh renderer's draw this frame (internal to the renderer; public for its sorting helpers).
    struct DrawItem {
        // Held by the renderer's MeshFilter; valid only within the frame it was collected in.
        const Mesh* mesh = nullptr;
        Matrix4 model{1.0f};
        std::int64_t primitive = 0;  // PrimitiveType, or minus the mesh id for a mesh that is not a primitive
        Vector3 size{0.0f};
        Color color = kColorWhite;
        Vector3 emission{0.0f};
        float smoothness = 0.2f;
        SurfaceChoice surface;
        bool mirrored = false;
        float distance = 0.0f;  // from the camera, metres
        float radius = 0.0f;    // of a sphere round the mesh at the model's origin, world metres
    };
    // True when the latest RenderScene found no main camera and drew the message instead.
    bool showingNoCameraMessage() const { return noCamera_; }

private:
    GlRenderer() = default;
    bool Build();
    void DrawSky(const Camera& camera, const Matrix4& viewProjection, const RenderEnvironment& environment);
    void SetFrameUniforms(GlProgram& program, const RenderSystem& render, const Camera& camera,
                          const Matrix4& viewProjection, const RenderEnvironment& environment);
    void DrawMeshes(const RenderSystem& render, bool transparent, const Vector3& cameraPosition);
    void DrawTerrains(const RenderSystem& render);
    bool DrawShadowCasters(const RenderSystem& render, const Camera& camera, float aspect,
                           const RenderEnvironment& environment);
    SurfaceChoice SurfaceOf(const class Renderer& renderer);
    bool CollectDraw(const class Renderer& renderer, DrawItem& item);
    // One instanced draw of `count` copies of the mesh, each with its model matrix (world from object).
    void DrawInstances(const Mesh& mesh, const Matrix4* models, int count);
    void SetConstantModel(const Matrix4& model);
    void CountDraw(GLsizei indexCount);
    void DrawParticles(const RenderSystem& render, const Camera& camera, const Matrix4& viewProjection,
                       const RenderEnvironment& environment);
    void DrawQuad(const OverlayQuad& quad);
    void DrawText(const OverlayText& text);
    GLuint TerrainWeights(const class Terrain& terrain);
    GLuint TerrainMarkings(const class Terrain& terrain);

    std::unique_ptr<GlProgram> lit_;
    std::unique_ptr<GlProgram> sky_;
    std::unique_ptr<GlProgram> particles_;
    std::unique_ptr<GlProgram> overlay_;
    std::unique_ptr<GlProgram> shadow_;
    GlShadowMap shadowMap_;
    GlSurfaces surfaces_;
    GraphicsQuality quality_ = GraphicsQuality::High;
    bool shadowsRefused_ = false;
    FrameStats stats_;
    GlMeshCache meshes_;
    GlText text_;
    GLuint emptyVertexArray_ = 0;
    GLuint particleArray_ = 0;
    GLuint particleBuffer_ = 0;
    GLuint overlayArray_ = 0;
    GLuint overlayBuffer_ = 0;
    GLuint whiteTexture_ = 0;
    struct WeightTexture {
        GLuint id = 0;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
    };
    std::unordered_map<std::uint64_t, WeightTexture> weightTextures_;   // by terrain instance id
    std::unordered_map<std::uint64_t, WeightTexture> markingTextures_;  // by terrain instance id, roads version
    struct CachedSurface {
        const void* material = nullptr;
        SurfaceChoice choice;
    };
    std::unordered_map<std::uint64_t, CachedSurface> surfaceChoices_;  // by renderer instance id
    std::vector<float> overlayVertices_;
    ParticleBatch particleBatch_;
    // The camera's view volume as six planes (xyz normal into the volume, w offset), for skipping what is out of
    // sight.
    Vector4 viewPlanes_[6];
    bool InView(const DrawItem& item) const;
    std::vector<DrawItem> opaqueItems_;
    std::vector<DrawItem> transparentItems_;
    std::vector<DrawItem> shadowItems_;
    std::vector<Matrix4> instanceModels_;
    GLuint instanceBuffer_ = 0;
    std::vector<const class Light*> localLights_;
    std::uint64_t frame_ = 0;
    bool noCamera_ = false;
    bool warnedNoCamera_ = false;
};

}  // namespace engine
