/*
 * Turns shader text into linked GL programs and feeds them named values. Text passes through
 * include expansion, then gets one define per stage before it is compiled, and the linked
 * program's active uniforms are recorded in a table. applyProperties() walks that table and, for
 * each uniform, takes the value from the first property block that has one. ShaderProgram adds
 * variants on top: glFor() picks or links a program specialised for the current values of the
 * switches, and falls back to the general program when none applies.
 */
#include "platform/gpu/shader_program.h"

#include <limits>
#include <map>
#include <regex>
#include <sstream>

#include "platform/core/log.h"
#include "platform/gpu/gl.h"
#include "platform/gpu/property_block.h"
#include "platform/gpu/texture.h"
#include "platform/files/bytes.h"
#include "platform/resources/builtin_resources.h"

namespace platform {
namespace {

// A function-local static is built on first use, so includes can be registered even while other
// static objects are still being initialised.
std::map<std::string, std::string>& includes() {
    static std::map<std::string, std::string> texts;
    return texts;
}

// Replaces each include line with the registered text, itself expanded the same way. The caller
// starts at depth 0, so eight levels of nesting pass and a ninth fails; this also ends an include
// that reaches itself. An unknown name or a failure deeper down fails the whole expansion.
Result<std::string> expandIncludes(const std::string& text, int depth) {
    if (depth > 8) return fail("includes nested too deeply");
    static const std::regex includeLine(R"re(^[ \t]*#[ \t]*include[ \t]+"([^"]+)"[ \t]*$)re");
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, includeLine)) {
            auto it = includes().find(m[1].str());
            if (it == includes().end()) return fail("unknown include \"" + m[1].str() + "\"");
            auto inner = expandIncludes(it->second, depth + 1);
            if (!inner) return inner;
            out += *inner;
            out += '\n';
        } else {
            out += line;
            out += '\n';
        }
    }
    return out;
}

// The text with a define line after #version (or a #version line added first).
std::string withDefine(const std::string& text, const std::string& define) {
    // GLSL wants #version ahead of the other directives, so the define goes on the line after it
    // rather than at the top.
    std::size_t v = text.find("#version");
    if (v == std::string::npos) return "#version 450 core\n#define " + define + "\n#line 1\n" + text;
    std::size_t eol = text.find('\n', v);
    if (eol == std::string::npos) return text + "\n#define " + define + "\n";
    int lineOfVersion = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(eol), '\n'));
    return text.substr(0, eol + 1) + "#define " + define + "\n#line " + std::to_string(lineOfVersion + 1) + "\n" +
           text.substr(eol + 1);
}

// Any define other than VERTEX or FRAGMENT selects a compute shader.
GLenum stageOf(const std::string& define) {
    if (define == "VERTEX") return GL_VERTEX_SHADER;
    if (define == "FRAGMENT") return GL_FRAGMENT_SHADER;
    return GL_COMPUTE_SHADER;
}

// Booleans share the Int kind because GL lets an integer call set them. Types that end up as Other
// stay in the uniform table, but applyProperties() passes over them.
UniformKind kindOf(GLenum type) {
    switch (type) {
        case GL_FLOAT:
            return UniformKind::Float;
        case GL_INT:
        case GL_BOOL:
            return UniformKind::Int;
        case GL_UNSIGNED_INT:
            return UniformKind::UInt;
        case GL_FLOAT_VEC2:
            return UniformKind::Vec2;
        case GL_FLOAT_VEC3:
            return UniformKind::Vec3;
        case GL_FLOAT_VEC4:
            return UniformKind::Vec4;
        case GL_FLOAT_MAT4:
            return UniformKind::Mat4;
        case GL_SAMPLER_2D:
            return UniformKind::Sampler;
        case GL_IMAGE_2D:
            return UniformKind::Image;
        default:
            return UniformKind::Other;
    }
}

// Strips comments so that a declaration inside one is not counted. A line comment stops before its
// newline, which is kept, and a block comment leaves one space, so the words on either side do not
// run together. An unclosed block comment swallows the rest.
std::string withoutComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
        } else if (text.compare(i, 2, "/*") == 0) {
            std::size_t close = text.find("*/", i + 2);
            out += ' ';
            if (close == std::string::npos) break;
            i = close + 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Every uniform name the text declares, read from its declarations ("uniform float a, b[4];",
// with any layout and qualifiers). The compiler drops uniforms that do not reach an output, and
// a material may still set those, so they must count as known.
std::set<std::string> declaredUniforms(const std::string& rawText) {
    // The match may not cross an opening brace, so a uniform block such as "uniform Name { ... };"
    // is not taken for a list of plain uniforms.
    static const std::regex declaration(R"(\buniform\b([^;{]*);)");
    static const std::regex layout(R"(layout\s*\([^)]*\))");
    static const std::regex identifier(R"([A-Za-z_]\w*)");
    const std::string text = withoutComments(rawText);
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration); it != std::sregex_iterator(); ++it) {
        std::string body = std::regex_replace((*it)[1].str(), layout, " ");
        std::vector<std::string> parts;
        std::size_t from = 0;
        int depth = 0;
        for (std::size_t i = 0; i <= body.size(); ++i) {
            // A comma is pretended after the last character so that the final declarator is stored
            // by the same branch as the others.
            char ch = i < body.size() ? body[i] : ',';
            if (ch == '(' || ch == '[') ++depth;
            if (ch == ')' || ch == ']') --depth;
            // Commas inside brackets belong to a size or an initialiser: "a = vec2(0, 1), b"
            // splits into two parts, not three.
            if (ch == ',' && depth == 0) {
                parts.push_back(body.substr(from, i - from));
                from = i + 1;
            }
        }
        for (std::size_t p = 0; p < parts.size(); ++p) {
            // Only what stands before an array size or an initialiser names the uniform.
            std::string part = parts[p].substr(0, parts[p].find_first_of("[="));
            std::vector<std::string> words;
            for (auto w = std::sregex_iterator(part.begin(), part.end(), identifier); w != std::sregex_iterator(); ++w)
                words.push_back(w->str());
            if (words.empty()) continue;
            // The first declarator follows its qualifiers and type; the others stand alone.
            if (p == 0 && words.size() < 2) continue;
            // The last word is the name. For "uniform highp float a, b[4];" the parts give {highp,
            // float, a} and {b}, so a and b are stored.
            names.insert(words.back());
        }
    }
    return names;
}

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing null, and is 0 when there is no log; at least one
    // byte is kept so the buffer is never empty. The trailing nulls and newlines are trimmed
    // below.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

}  // namespace

// Registering a name again replaces its text. Programs already linked keep the old one, but a
// variant that glFor() links later expands its includes afresh and picks up the new text.
void registerShaderInclude(const std::string& name, std::string text) { includes()[name] = std::move(text); }

// Also runs when link() gives up halfway, since the unfinished program is already owned there. The
// context must be current.
GlProgram::~GlProgram() {
    if (m_name) glDeleteProgram(m_name);
}

// The pointer leads into the program's own table, so it must not outlive the program.
const UniformInfo* GlProgram::uniform(const std::string& name) const {
    for (const UniformInfo& u : m_uniforms)
        if (u.name == name) return &u;
    return nullptr;
}

// Accepts names found in the source as well as active uniforms, so setting a uniform that the
// compiler dropped is not reported as a misspelling.
bool GlProgram::declares(const std::string& name) const { return m_declared.count(name) > 0 || uniform(name); }

// Builds one program from a single text compiled once per stage define. On failure the result
// carries the label and the GL log, and the partly built program is deleted with its unique_ptr.
Result<std::unique_ptr<GlProgram>> GlProgram::link(const std::string& label, const std::string& rawText,
                                                   const std::vector<std::string>& stageDefines,
                                                   const std::string& extraDefines) {
    auto text = expandIncludes(rawText, 0);
    if (!text) return fail("program \"" + label + "\": " + text.message());
    std::unique_ptr<GlProgram> program(new GlProgram());
    program->m_label = label;
    program->m_declared = declaredUniforms(*text);
    program->m_name = glCreateProgram();
    std::vector<GLuint> shaders;
    // GL keeps a deleted shader alive while it is attached, so each one is detached first. This
    // runs after success too, because a linked program no longer needs its shader objects.
    auto cleanup = [&] {
        for (GLuint s : shaders) {
            glDetachShader(program->m_name, s);
            glDeleteShader(s);
        }
    };
    for (const std::string& define : stageDefines) {
        // withDefine() writes just one "#define ", so further ones are embedded in the string.
        // VERTEX with extra "VARIANT_MODE 1" becomes the lines "#define VERTEX" and "#define
        // VARIANT_MODE 1".
        std::string source = withDefine(*text, extraDefines.empty() ? define : define + "\n#define " + extraDefines);
        GLuint shader = glCreateShader(stageOf(define));
        const char* src = source.c_str();
        glShaderSource(shader, 1, &src, nullptr);
        glCompileShader(shader);
        // Recorded and attached before the status check, so that cleanup() also covers a shader
        // that failed to compile.
        shaders.push_back(shader);
        glAttachShader(program->m_name, shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            // The log must be read before cleanup() deletes the shader it belongs to.
            std::string log = infoLog(shader, false);
            cleanup();
            return fail("program \"" + label + "\": the " + define + " stage does not compile:\n" + log);
        }
    }
    glLinkProgram(program->m_name);
    GLint linked = 0;
    glGetProgramiv(program->m_name, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::string log = infoLog(program->m_name, true);
        cleanup();
        return fail("program \"" + label + "\" does not link:\n" + log);
    }
    cleanup();

    GLint count = 0;
    glGetProgramiv(program->m_name, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program->m_name, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
        std::string n(name, static_cast<std::size_t>(length));
        // GL reports an array under its first element. "weights[0]" is stored as "weights", the
        // name under which callers set it.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        // Struct members and elements of nested arrays have no plain name to look up, so they stay
        // out of the table.
        if (n.find('.') != std::string::npos || n.find('[') != std::string::npos) continue;
        GLint location = glGetUniformLocation(program->m_name, name);
        // Members of uniform blocks are active but have no location, so they cannot be set one by
        // one.
        if (location < 0) continue;
        program->m_uniforms.push_back({n, location, size, kindOf(type)});
    }
    return program;
}

// Blocks are given in order of priority, and null entries are allowed. The values go straight to
// this program without it having to be in use. Texture bindings, however, belong to the context
// and are numbered from 0 for each program, so applying another program replaces them; call this
// before each draw or dispatch that relies on them.
void GlProgram::applyProperties(std::initializer_list<const PropertyBlock*> blocks) const {
    int textureUnit = 0;
    int imageUnit = 0;
    // The first block holding the name decides, even if its value has a type the uniform cannot
    // take; later blocks are not tried then.
    auto lookup = [&](const std::string& name) -> const PropertyValue* {
        for (const PropertyBlock* b : blocks)
            if (b)
                if (const PropertyValue* v = b->find(name)) return v;
        return nullptr;
    };
    const GLuint p = m_name;
    for (const UniformInfo& u : m_uniforms) {
        if (u.kind == UniformKind::Sampler || u.kind == UniformKind::Image) {
            const PropertyValue* v = lookup(u.name);
            const Texture* tex = nullptr;
            if (v)
                if (auto* t = std::get_if<std::shared_ptr<const Texture>>(v)) tex = t->get();
            if (u.kind == UniformKind::Sampler) {
                // A sampler without a texture still uses up its unit and has it unbound, so it
                // does not read what an earlier draw left there.
                glBindTextureUnit(static_cast<GLuint>(textureUnit), tex ? tex->glName() : 0);
                glProgramUniform1i(p, u.location, textureUnit++);
            } else {
                if (tex) {
                    glBindImageTexture(static_cast<GLuint>(imageUnit), tex->glName(), 0, GL_FALSE, 0, GL_READ_WRITE,
                                       GL_RGBA8);
                    // Bound for reading and writing: the pass may write any of it.
                    tex->noteWritten(std::nullopt);
                }
                glProgramUniform1i(p, u.location, imageUnit++);
            }
            // The size follows the texture actually bound: 256 by 128 gives (0.00390625,
            // 0.0078125, 256, 128). Without a texture it is all zeros, which avoids dividing by a
            // missing size.
            if (const UniformInfo* texel = uniform(u.name + "_TexelSize"); texel && texel->kind == UniformKind::Vec4) {
                if (tex)
                    glProgramUniform4f(p, texel->location, 1.0f / tex->width(), 1.0f / tex->height(),
                                       static_cast<float>(tex->width()), static_cast<float>(tex->height()));
                else
                    glProgramUniform4f(p, texel->location, 0, 0, 0, 0);
            }
            continue;
        }
        const PropertyValue* v = lookup(u.name);
        // GL keeps uniform values in the program, so a name that no block sets retains what an
        // earlier call gave it.
        if (!v) continue;
        switch (u.kind) {
            case UniformKind::Float:
                if (auto* arr = std::get_if<std::vector<float>>(v)) {
                    // Never more elements than the uniform declares: ten floats for a float[4]
                    // upload four. A shorter list leaves the remaining elements as they were.
                    GLsizei n =
                        static_cast<GLsizei>(std::min<std::size_t>(arr->size(), static_cast<std::size_t>(u.arraySize)));
                    if (n > 0) glProgramUniform1fv(p, u.location, n, arr->data());
                } else if (auto* f = std::get_if<float>(v)) {
                    glProgramUniform1f(p, u.location, *f);
                } else if (auto* i = std::get_if<int>(v)) {
                    glProgramUniform1f(p, u.location, static_cast<float>(*i));
                }
                break;
            case UniformKind::Int:
                if (auto* i = std::get_if<int>(v))
                    glProgramUniform1i(p, u.location, *i);
                else if (auto* f = std::get_if<float>(v))
                    glProgramUniform1i(p, u.location, static_cast<int>(*f));
                break;
            case UniformKind::UInt: {
                int value = 0;
                if (auto* i = std::get_if<int>(v))
                    value = *i;
                else if (auto* f = std::get_if<float>(v))
                    value = static_cast<int>(*f);
                else
                    break;
                // Negative numbers become 0; a plain cast would turn -1 into 4294967295.
                glProgramUniform1ui(p, u.location, static_cast<GLuint>(std::max(0, value)));
                break;
            }
            case UniformKind::Vec2:
            case UniformKind::Vec3:
            case UniformKind::Vec4: {
                const int components = u.kind == UniformKind::Vec2 ? 2 : u.kind == UniformKind::Vec3 ? 3 : 4;
                if (auto* arr = std::get_if<std::vector<float>>(v)) {
                    // Counts whole vectors, not floats. Ten floats for a vec4[4] make 10 / 4 = 2
                    // vectors, and the two floats left over are ignored.
                    std::size_t n = std::min(arr->size() / static_cast<std::size_t>(components),
                                             static_cast<std::size_t>(u.arraySize));
                    GLsizei count = static_cast<GLsizei>(n);
                    if (count == 0) break;
                    if (components == 2)
                        glProgramUniform2fv(p, u.location, count, arr->data());
                    else if (components == 3)
                        glProgramUniform3fv(p, u.location, count, arr->data());
                    else
                        glProgramUniform4fv(p, u.location, count, arr->data());
                    break;
                }
                Vec4 q;
                if (auto* c = std::get_if<Color>(v))
                    q = c->toVec4();
                else if (auto* vv = std::get_if<Vec4>(v))
                    q = *vv;
                else if (auto* f = std::get_if<float>(v))
                    q = {*f, *f, *f, *f};
                else
                    break;
                if (u.kind == UniformKind::Vec2)
                    glProgramUniform2f(p, u.location, q.x, q.y);
                else if (u.kind == UniformKind::Vec3)
                    glProgramUniform3f(p, u.location, q.x, q.y, q.z);
                else
                    glProgramUniform4f(p, u.location, q.x, q.y, q.z, q.w);
                break;
            }
            case UniformKind::Mat4:
                // GL_FALSE means no transpose, so the matrix is read column by column.
                if (auto* m = std::get_if<Mat4>(v)) glProgramUniformMatrix4fv(p, u.location, 1, GL_FALSE, m->m);
                break;
            default:
                break;
        }
    }
}

namespace {

// The lines "#pragma variant NAME v1 v2 ...": int uniforms whose listed values get programs of
// their own.
std::vector<VariantSwitch> readVariantLines(const std::string& text) {
    std::vector<VariantSwitch> switches;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string hash, pragma;
        if (!(words >> hash >> pragma) || hash != "#pragma" || pragma != "variant") continue;
        VariantSwitch sw;
        words >> sw.name;
        int v = 0;
        while (words >> v) sw.values.insert(v);
        if (!sw.name.empty() && !sw.values.empty()) switches.push_back(std::move(sw));
    }
    return switches;
}

// Stands in a variant key for a switch that is unset or has a value outside its list, so such
// cases share one program.
constexpr int kNotListed = std::numeric_limits<int>::min();

}  // namespace

// Failures to load or build are logged here and returned as null, so callers must check the
// pointer.
std::shared_ptr<ShaderProgram> ShaderProgram::fromResource(const std::string& folder, const std::string& name,
                                                           const std::string& what) {
    auto bytes = loadResourceBytes(folder + "/" + name + ".glsl");
    if (!bytes) {
        logError(what, " ", name, ": ", bytes.message());
        return nullptr;
    }
    auto built = fromText(name, textOf(*bytes));
    if (!built) {
        logError(built.message());
        return nullptr;
    }
    return *built;
}

// Links the general program without any VARIANT_ define, so a broken text fails at once. The
// source is kept just when it has switches, since glFor() needs it to link variants later.
Result<std::shared_ptr<ShaderProgram>> ShaderProgram::fromText(const std::string& name, const std::string& text) {
    auto gl = GlProgram::link(name, text, {"VERTEX", "FRAGMENT"});
    if (!gl) return fail(gl.message());
    std::shared_ptr<ShaderProgram> program(new ShaderProgram(std::move(*gl)));
    program->m_switches = readVariantLines(text);
    if (!program->m_switches.empty()) program->m_text = text;
    return program;
}

// Chooses the program for the values about to be drawn with. Given switches MODE {0, 1} and SIDE
// {1, 2}, the values MODE = 1 and SIDE = 7 give the key (1, kNotListed) and the define
// "VARIANT_MODE 1"; SIDE stays an ordinary uniform. A variant is linked the first time its key
// turns up, so that call costs a compile and needs the context. Pass the same blocks to
// applyProperties(), so that both see the same values.
const GlProgram& ShaderProgram::glFor(std::initializer_list<const PropertyBlock*> blocks) const {
    if (m_switches.empty()) return *m_program;
    std::vector<int> key;
    std::string defines, label;
    for (const VariantSwitch& sw : m_switches) {
        const PropertyValue* value = nullptr;
        for (const PropertyBlock* b : blocks)
            if (b && (value = b->find(sw.name))) break;
        int v = kNotListed;
        if (value) {
            if (const int* i = std::get_if<int>(value))
                v = *i;
            else if (const float* f = std::get_if<float>(value))
                v = static_cast<int>(*f);
        }
        if (!sw.values.count(v)) v = kNotListed;
        // One entry per switch, in the order of m_switches, so equal keys mean equal defines.
        key.push_back(v);
        if (v == kNotListed) continue;
        // The first define gets its "#define " from link(); each later one has to bring its own.
        if (!defines.empty()) defines += "\n#define ";
        defines += "VARIANT_" + sw.name + " " + std::to_string(v);
        label += " " + sw.name + " " + std::to_string(v);
    }
    if (defines.empty()) return *m_program;
    auto found = m_variants.find(key);
    // A null entry marks a variant that failed to link before, and the general program serves
    // instead.
    if (found != m_variants.end()) return found->second ? *found->second : *m_program;
    auto variant =
        GlProgram::link(m_program->name() + " (" + label.substr(1) + ")", m_text, {"VERTEX", "FRAGMENT"}, defines);
    if (!variant) {
        // The whole program still does the work, only slower.
        logWarning(variant.message());
        // Remembering the failure keeps later draws from compiling the same variant and logging
        // the same warning again.
        m_variants[key] = nullptr;
        return *m_program;
    }
    return *(m_variants[key] = std::move(*variant));
}

}  // namespace platform
