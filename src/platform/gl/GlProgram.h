// A linked GL shader program with cached uniform locations. Sources are written once in the shared subset of
// GLSL 3.30 core and GLSL ES 3.00; the version line is prepended here.
#pragma once

#include "platform/gl/GlApi.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/math/Types.h"

namespace engine {

class GlProgram {
public:
    // Compiles and links; nullptr after one error line naming `name` and the compiler's message.
    static std::unique_ptr<GlProgram> Create(const std::string& name, const char* vertexSource,
                                             const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(program_); }
    GLint Location(const char* uniform);

    void Set(const char* uniform, int value) { glUniform1i(Location(uniform), value); }
    void Set(const char* uniform, float value) { glUniform1f(Location(uniform), value); }
    void Set(const char* uniform, const Vector2& value) { glUniform2f(Location(uniform), value.x, value.y); }
    void Set(const char* uniform, const Vector3& value) { glUniform3f(Location(uniform), value.x, value.y, value.z); }
    void Set(const char* uniform, const Vector4& value) {
        glUniform4f(Location(uniform), value.x, value.y, value.z, value.w);
    }
    void Set(const char* uniform, const Matrix4& value);

private:
    explicit GlProgram(GLuint program) : program_(program) {}

    GLuint program_;
    std::unordered_map<std::string, GLint> locations_;
};

// Describes the bound vertex buffer to the bound vertex array: tightly packed float attributes 0, 1, 2, ...
// with the given component counts, in that order.
void SetFloatVertexLayout(std::initializer_list<GLint> componentCounts);

}  // namespace engine
