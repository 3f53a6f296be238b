// Uploads meshes once as interleaved position, normal, uv buffers.
#include "platform/gl/GlMeshCache.h"

#include "platform/gl/GlProgram.h"

#include <vector>

namespace engine {

// Bind uploads a mesh when its id is not in the cache and otherwise just binds the kept vertex
// array; either way it stamps the entry with the current frame. EndFrame advances that frame and
// frees entries left unbound for too long. Lookup goes by id alone, so changed data under a cached
// id is not uploaded again.
GlMeshCache::~GlMeshCache() {
    for (auto& [id, entry] : entries_) Release(entry);
}

void GlMeshCache::Release(Entry& entry) {
    glDeleteVertexArrays(1, &entry.vertexArray);
    glDeleteBuffers(1, &entry.vertexBuffer);
    glDeleteBuffers(1, &entry.indexBuffer);
}

GLsizei GlMeshCache::Bind(const Mesh& mesh) {
    auto it = entries_.find(mesh.id);
    if (it == entries_.end()) {
        Entry entry;
        std::vector<float> interleaved;
        interleaved.reserve(mesh.positions.size() * 8);
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            const Vector3& p = mesh.positions[i];
            // Missing normals point up and missing uvs are zero, so each vertex fills its 8
            // floats.
            const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : kVector3Up;
            const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : kVector2Zero;
            interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        }
        glGenVertexArrays(1, &entry.vertexArray);
        glGenBuffers(1, &entry.vertexBuffer);
        glGenBuffers(1, &entry.indexBuffer);
        glBindVertexArray(entry.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                     GL_STATIC_DRAW);
        // The vertex array records this binding, so it must be bound already; a later Bind then
        // needs only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        SetFloatVertexLayout({3, 3, 2});  // position, normal, uv
        entry.indexCount = static_cast<GLsizei>(mesh.indices.size());
        it = entries_.emplace(mesh.id, entry).first;
    } else {
        glBindVertexArray(it->second.vertexArray);
    }
    it->second.lastFrame = frame_;
    return it->second.indexCount;
}

void GlMeshCache::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry bound in frame 10 goes once frame_ - 10 exceeds kKeepFrames; a later Bind
        // uploads it again.
        if (frame_ - it->second.lastFrame > kKeepFrames) {
            Release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
