// Shader compilation with readable failures.
#include "platform/gl/GlProgram.h"

#include "platform/core/Log.h"

#include <glm/gtc/type_ptr.hpp>

#include <string>
#include <vector>

namespace engine {
namespace {

// Turns a vertex and a fragment source into a linked program, or into one logged error and
// nullptr, with the GL objects made so far deleted. Create compiles the vertex stage first and
// goes on to the fragment stage only if that worked. The finished program looks up its uniforms by
// name on first use and remembers them; setting one acts on the program in use, so Use comes
// first.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so an empty log still reads as a terminated string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, text.data())
              : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    // The version line goes in as a separate first string, because GLSL wants it ahead of other
    // code.
    const char* parts[2] = {kGlslVersionLine, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log::Error("Shader '{}' ({} stage) does not compile: {}", name,
                   stage == GL_VERTEX_SHADER ? "vertex" : "fragment", InfoLog(shader, false));
        glDeleteShader(shader);
        // GL never hands out 0 as a shader name, so it can stand for failure.
        return 0;
    }
    return shader;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::Create(const std::string& name, const char* vertexSource,
                                             const char* fragmentSource) {
    GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = vertex ? Compile(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!fragment) {
        if (vertex) glDeleteShader(vertex);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        log::Error("Shader '{}' does not link: {}", name, InfoLog(program, true));
        glDeleteProgram(program);
        return nullptr;
    }
    return std::unique_ptr<GlProgram>(new GlProgram(program));
}

GlProgram::~GlProgram() { glDeleteProgram(program_); }

GLint GlProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const GLint location = glGetUniformLocation(program_, uniform);
    // A missing uniform is remembered too, as -1, and GL ignores values set there.
    locations_.emplace(uniform, location);
    return location;
}

void GlProgram::Set(const char* uniform, const Matrix4& value) {
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

// Counts {3, 2, 4} give a stride of 36 bytes and offsets 0, 12 and 20.
void SetFloatVertexLayout(std::initializer_list<GLint> componentCounts) {
    GLsizei stride = 0;
    for (GLint count : componentCounts) stride += count * static_cast<GLsizei>(sizeof(float));
    GLuint index = 0;
    std::size_t offset = 0;
    for (GLint count : componentCounts) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(count) * sizeof(float);
        ++index;
    }
}

}  // namespace engine
