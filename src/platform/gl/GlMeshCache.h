// GPU copies of meshes, keyed by mesh id; entries unused for a while are released.
#pragma once

#include "platform/render/Mesh.h"

#include "platform/gl/GlApi.h"

#include <unordered_map>

namespace engine {

class GlMeshCache {
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // Binds the mesh's vertex array (uploading it first if new) and returns its index count; 0 for an empty mesh.
    GLsizei Bind(const Mesh& mesh);
    // Ends a frame: frees the buffers of meshes not drawn for `kKeepFrames` frames.
    void EndFrame();

private:
    struct Entry {
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;
        std::uint64_t lastFrame = 0;
    };
    static constexpr std::uint64_t kKeepFrames = 120;
    static void Release(Entry& entry);

    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
