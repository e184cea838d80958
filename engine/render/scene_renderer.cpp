/*
 * Draws a frame with OpenGL from the components found in the engine. AttachContext builds the Gpu
 * state and must succeed first; until then OnRender and Finish do nothing and ReadPixels returns
 * an empty picture. Draw batches the visible meshes, renders casters into a shadow map, then for
 * each camera draws meshes, ropes, and sprites, lines and particles together, and lastly the UI.
 * Apart from meshes, what is drawn becomes triangles in the shared flatVertices list, cut into
 * runs by AddRun and drawn by DrawRuns, so both lists are cleared before each group is collected.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/font_atlas.h"
#include "engine/render/gl/gl_api.h"
#include "engine/particles/particle_system.h"
#include "engine/render/light.h"
#include "engine/rope/rope.h"
#include "engine/rope/rope_solver.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/display.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace engine {

namespace {

constexpr int SHADOW_MAP_SIZE = 2048;
constexpr float SHADOW_RADIUS_MAX = 45.0f;  // world units around the camera's focus

// Vertex stage for meshes. The model matrix arrives as four per-instance columns, so one draw
// covers a whole batch. Normals go through the inverse transpose, which keeps them square to the
// surface under uneven scale: a model stretched 2 times in x needs its normals shrunk by 2 in x,
// not stretched.
const char* LIT_VS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPosition;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUv = aUv;
    vLightPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Fragment stage for meshes. Lightness averages nine depth comparisons around the pixel, so with
// three of them blocked it gives 6 / 9, about 0.67, of the light; with strength 0.5, mix turns
// that into 0.83. Points outside the map count as lit. The bias grows from 0.0008 facing the light
// to 0.0028 edge-on, where one texel covers more depth and a surface would shadow itself. Ambient
// light is added outside the shadow term, so it still reaches shadowed pixels.
const char* LIT_FS = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPosition;
uniform vec4 uColour;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uLit;
uniform int uShadows;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
out vec4 oColour;
float Lightness(vec3 n, float facing) {
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - facing);
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - bias));
    return sum / 9.0;
}
void main() {
    vec4 base = uColour * texture(uTexture, vUv);
    if (uLit == 0) { oColour = base; return; }
    vec3 n = normalize(vNormal);
    float facing = max(dot(n, -uLightDirection), 0.0);
    float lit = uShadows == 1 && facing > 0.0 ? Lightness(n, facing) : 1.0;
    lit = mix(1.0, lit, uShadowStrength);
    oColour = vec4(base.rgb * (uAmbient + uLightColour * facing * lit), base.a);
}
)";

// Depth-only version of the mesh transform. It must place vertices just as LIT_VS computes
// vLightPosition, or shadows would slide off their casters. Attribute locations match those of
// LIT_VS because both read the same vertex arrays.
const char* SHADOW_VS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

const char* SHADOW_FS = R"(#version 330 core
void main() {}
)";

// Used for ropes, sprites, lines, particles and UI, whose vertices are already in world or screen
// space, so there is no model matrix.
const char* FLAT_VS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColour;
out vec2 vUv;
void main() {
    vColour = aColour;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* FLAT_FS = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 oColour;
void main() {
    oColour = vColour * texture(uTexture, vUv);
    if (oColour.a <= 0.002) discard;
}
)";

// Nine floats, 36 bytes, without padding. AttachContext describes this layout to OpenGL with float
// offsets 0, 3 and 7, so the members and those offsets must change together.
struct FlatVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
    GLsizei indexCount = 0;
    size_t instanceCapacity = 0;
};

struct Texture {
    GLuint id = 0;
    int width = 1, height = 1;
    // 9-slice borders in pixels (left, bottom, right, top); all 0 for none.
    float border[4] = {0, 0, 0, 0};
};

// A stretch of flatVertices drawn in one call. `first` and `count` are in vertices; `texture` 0
// means plain white; `clip` is x, y, width and height in pixels and counts only when `clipped` is
// set.
struct Run {
    GLuint texture;
    int first;
    int count;
    bool clipped;
    int clip[4];
};

// An infinite or NaN entry would spoil the vertices it multiplies, so Draw leaves out mesh objects
// whose matrix fails this test.
bool Finite(const Matrix4x4& m) {
    for (float f : m.m)
        if (!std::isfinite(f)) return false;
    return true;
}


}  // namespace

struct SceneRenderer::Gpu {
    gl::GLApi gl;
    Program lit, shadow, flat;
    std::map<PrimitiveShape, GpuMesh> meshes;
    GLuint white = 0;
    GLuint softDot = 0;  // a round, soft-edged spot for particles
    GLuint shadowTexture = 0, shadowFramebuffer = 0;
    GLuint flatVao = 0, flatVbo = 0;
    size_t flatCapacity = 0;
    std::unordered_map<std::string, Texture> textures;  // by sprite path; id 0: unreadable
    // Run-time pictures, by address; the weak hold tells a live picture from
    // a new one that took a freed one's address.
    std::map<const PixelImage*, std::pair<std::weak_ptr<const PixelImage>, Texture>> pictures;
    std::unique_ptr<FontAtlas> font;
    GLuint fontTexture = 0;
    // Set on the first attempt, successful or not, so a missing font file is not looked for again
    // at each label.
    bool fontTried = false;
    std::set<std::string> reported;
    int drawCalls = 0;

    // Scratch, kept between frames so a steady frame reuses its memory.
    struct Batch {
        const Material* material;
        PrimitiveShape shape;
        std::vector<float> models;  // 16 per instance
    };
    std::vector<Batch> batches;
    std::vector<FlatVertex> flatVertices;
    std::vector<Run> runs;
    std::vector<UIVertex> uiVertices;
    std::vector<GlyphQuad> glyphs;

    void ReportOnce(const std::string& key, const std::string& message) {
        if (reported.insert(key).second) Log::Warning(message);
    }

    // Looks a uniform up once per program and caches the answer, including the -1 OpenGL gives for
    // an unused name, which the uniform calls silently ignore.
    GLint Uniform(Program& p, const char* name) {
        auto it = p.uniforms.find(name);
        if (it != p.uniforms.end()) return it->second;
        const GLint at = gl.GetUniformLocation(p.id, name);
        p.uniforms.emplace(name, at);
        return at;
    }

    // Compiles both stages and links them into out.id. On failure it returns false with the
    // driver's log, cut to the buffer's size, in `error`.
    bool Compile(Program& out, const char* vs, const char* fs, std::string& error) {
        auto stage = [&](GLenum type, const char* source) -> GLuint {
            const GLuint s = gl.CreateShader(type);
            gl.ShaderSource(s, 1, &source, nullptr);
            gl.CompileShader(s);
            GLint ok = 0;
            gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
            if (!ok) {
                char log[1024] = {};
                gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
                error = std::string("a shader does not compile: ") + log;
                gl.DeleteShader(s);
                return 0;
            }
            return s;
        };
        const GLuint v = stage(GL_VERTEX_SHADER, vs);
        if (!v) return false;
        const GLuint f = stage(GL_FRAGMENT_SHADER, fs);
        if (!f) {
            gl.DeleteShader(v);
            return false;
        }
        out.id = gl.CreateProgram();
        gl.AttachShader(out.id, v);
        gl.AttachShader(out.id, f);
        gl.LinkProgram(out.id);
        // The linked program keeps what it needs; the attached shader objects are only marked here
        // and go when the program does.
        gl.DeleteShader(v);
        gl.DeleteShader(f);
        GLint ok = 0;
        gl.GetProgramiv(out.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetProgramInfoLog(out.id, sizeof log, nullptr, log);
            error = std::string("a shader does not link: ") + log;
            return false;
        }
        return true;
    }

    // Uploads RGBA8 pixels and leaves the new texture bound to the active unit, so callers must
    // have the right unit active and bind what they draw with afterwards.
    GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool smooth) {
        GLuint id = 0;
        gl.GenTextures(1, &id);
        gl.BindTexture(GL_TEXTURE_2D, id);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // There are no mipmaps, and the default minifying filter needs them: without this the
        // texture would be incomplete and could not be sampled.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return id;
    }

    // The texture of a sprite path (a PNG under Resources, with an optional
    // "<path>.sprite.json" giving {"border": [left, bottom, right, top]} for
    // 9-slicing); null for none or an unreadable one.
    const Texture* PictureTexture(const std::shared_ptr<const PixelImage>& picture) {
        // Dead entries go first, before the lookup by address. A new picture allocated where a
        // freed one stood would otherwise find the old texture. The loop takes the next iterator
        // from erase because the erased one is no longer valid.
        for (auto it = pictures.begin(); it != pictures.end();) {
            if (it->second.first.expired()) {
                if (it->second.second.id) gl.DeleteTextures(1, &it->second.second.id);
                it = pictures.erase(it);
            } else {
                ++it;
            }
        }
        auto it = pictures.find(picture.get());
        if (it != pictures.end()) return &it->second.second;
        if (picture->Empty()) return nullptr;
        Texture t;
        t.id = MakeTexture(picture->width, picture->height, picture->rgba.data(), true);
        t.width = picture->width;
        t.height = picture->height;
        return &pictures.emplace(picture.get(), std::make_pair(std::weak_ptr<const PixelImage>(picture), t)).first->second.second;
    }

    // Loads a sprite's texture on first use. Failures are cached too, as an entry with id 0, so a
    // missing file is not opened again in each frame; callers get null and draw with white.
    const Texture* SpriteTexture(const std::string& path) {
        if (path.empty()) return nullptr;
        auto it = textures.find(path);
        if (it != textures.end()) return it->second.id ? &it->second : nullptr;
        Texture t;
        std::string error;
        const auto file = Resources::FileFor(path, ".png");
        std::optional<PixelImage> image;
        if (file) image = PixelImage::ReadPng(*file, &error);
        else error = "refused sprite path";
        if (image) {
            t.id = MakeTexture(image->width, image->height, image->rgba.data(), true);
            t.width = image->width;
            t.height = image->height;
            if (auto info = Resources::FileFor(path, ".sprite.json")) {
                std::error_code ec;
                if (std::filesystem::is_regular_file(*info, ec)) {
                    std::string reason;
                    auto json = Resources::ReadJsonFile(*info, &reason);
                    auto border = json && json->is_object() ? json->find("border") : json->end();
                    if (json && json->is_object() && border != json->end() && border->is_array() && border->size() == 4) {
                        // Entries that are not numbers, and negative ones, become 0: [4, -2, "x",
                        // 3] is read as 4, 0, 0, 3.
                        for (int i = 0; i < 4; ++i)
                            t.border[i] = (*border)[i].is_number() ? std::max(0.0f, (*border)[i].get<float>()) : 0.0f;
                    } else {
                        ReportOnce(path + "#border", Resources::DisplayName(*info) + ": expected {\"border\": [left, bottom, right, top]}" +
                                                         (reason.empty() ? "" : " (" + reason + ")"));
                    }
                }
            }
        } else {
            ReportOnce(path, "sprite \"" + path + "\" cannot be drawn: " + error);
        }
        auto [at, _] = textures.emplace(path, t);
        return at->second.id ? &at->second : nullptr;
    }

    // Builds a shape's buffers on first use. The vertex array records the attribute pointers
    // together with the buffer bound at each of those calls, and also the index buffer, so these
    // steps must happen while it is bound.
    const GpuMesh* Mesh(PrimitiveShape shape) {
        auto it = meshes.find(shape);
        if (it != meshes.end()) return &it->second;
        const MeshData data = PrimitiveMesh::Make(shape);
        GpuMesh m;
        gl.GenVertexArrays(1, &m.vao);
        gl.BindVertexArray(m.vao);
        gl.GenBuffers(1, &m.vbo);
        gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(), GL_STATIC_DRAW);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        gl.GenBuffers(1, &m.ibo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t), data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        gl.GenBuffers(1, &m.instances);
        gl.BindBuffer(GL_ARRAY_BUFFER, m.instances);
        for (int c = 0; c < 4; ++c) {
            gl.EnableVertexAttribArray(3 + c);
            // A mat4 takes four attribute slots, 3 to 6, one column each, at byte offsets 0, 16,
            // 32 and 48.
            gl.VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float), reinterpret_cast<void*>(c * 4 * sizeof(float)));
            // Divisor 1 moves to the next matrix per instance; without it each vertex would take
            // another one.
            gl.VertexAttribDivisor(3 + c, 1);
        }
        gl.BindVertexArray(0);
        return &meshes.emplace(shape, m).first->second;
    }

    void UploadInstances(const GpuMesh& mesh, const std::vector<float>& models) {
        gl.BindBuffer(GL_ARRAY_BUFFER, mesh.instances);
        gl.BufferData(GL_ARRAY_BUFFER, models.size() * sizeof(float), models.data(), GL_STREAM_DRAW);
    }

    // Leaves flatVao bound, which DrawRuns relies on for its draw calls.
    void UploadFlat() {
        gl.BindVertexArray(flatVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, flatVbo);
        gl.BufferData(GL_ARRAY_BUFFER, flatVertices.size() * sizeof(FlatVertex), flatVertices.data(), GL_STREAM_DRAW);
    }

    void EnsureFont() {
        if (fontTried) return;
        fontTried = true;
        std::string error;
        font = FontAtlas::Load(FontAtlas::DefaultFontFile(), &error);
        if (!font) {
            Log::Warning("text labels are not drawn: " + error);
            return;
        }
        // The font gives coverage alone. White pixels with coverage as alpha let the label's
        // colour tint the glyphs in the ordinary flat shader.
        std::vector<uint8_t> rgba(static_cast<size_t>(font->Width()) * font->Height() * 4, 255);
        for (size_t i = 0; i < font->Coverage().size(); ++i) rgba[i * 4 + 3] = font->Coverage()[i];
        fontTexture = MakeTexture(font->Width(), font->Height(), rgba.data(), true);
    }

    // Corners and texture coordinates must go around the edge in the same order. The vertices are
    // written out six per quad because the flat list has no index buffer.
    void Quad(const Vector3 corners[4], const Vector2 uvs[4], const Colour& c) {
        // Two triangles: 0-1-2, 0-2-3.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order)
            flatVertices.push_back({corners[i].x, corners[i].y, corners[i].z, c.r, c.g, c.b, c.a, uvs[i].x, uvs[i].y});
    }

    // Rings of TUBE_SIDES around each particle, turned along the rope by
    // carrying the previous ring's side vector forward (no twisting).
    template <class LightT>
    void Tube(const Rope& rope, const RopeSolver& solver, const LightT& light) {
        // With 8 sides each stretch between two particles adds 8 * 6 = 48 vertices; a rope of 10
        // particles gives 9 * 48 = 432.
        constexpr int TUBE_SIDES = 8;
        const int count = rope.ParticleCount();
        std::vector<Vector3> centres(count);
        for (int i = 0; i < count; ++i) centres[i] = rope.GetParticlePosition(i);
        auto radiusAt = [&](int i) {
            const int k = rope.SolverIndex(i);
            const auto& radii = solver.PrincipalRadii();
            return k >= 0 && k < static_cast<int>(radii.size()) && radii[k].x > 0 ? radii[k].x : rope.Radius();
        };
        auto colourAt = [&](int i) {
            const int k = rope.SolverIndex(i);
            const auto& colours = solver.Colours();
            return k >= 0 && k < static_cast<int>(colours.size()) ? colours[k] : rope.GetColour();
        };
        std::vector<Vector3> ringNormals(static_cast<size_t>(count) * TUBE_SIDES);
        Vector3 side;
        for (int i = 0; i < count; ++i) {
            // The direction at a particle runs from its predecessor to its successor, which sets
            // the ring between the directions of the two segments. At the ends the clamped indices
            // leave the single segment there is.
            const Vector3 along = (centres[std::min(i + 1, count - 1)] - centres[std::max(i - 1, 0)]).Normalised();
            if (i == 0) {
                // A vector square to the rope is enough for the first ring. When the rope starts
                // out vertical the cross product with up is close to zero, so right is used
                // instead.
                side = Vector3::Cross(along, Vector3::Up());
                if (side.SqrLength() < 1e-4f) side = Vector3::Cross(along, Vector3::Right());
            } else {
                // Removing the part along the new direction turns the old side vector as little as
                // possible, so corner k of this ring lines up with corner k of the ring before.
                side = side - along * Vector3::Dot(side, along);
            }
            side = side.Normalised();
            const Vector3 other = Vector3::Cross(along, side).Normalised();
            for (int k = 0; k < TUBE_SIDES; ++k) {
                const float a = Mathf::PI * 2.0f * k / TUBE_SIDES;
                ringNormals[static_cast<size_t>(i) * TUBE_SIDES + k] = side * std::cos(a) + other * std::sin(a);
            }
        }
        // The sum LIT_FS makes for lit meshes, without shadows, worked out per vertex here because
        // the flat shader knows no light. Alpha is set to 1 since ropes are drawn solid, with
        // blending off.
        auto shade = [&](const Colour& base, const Vector3& n) {
            const float facing = std::max(0.0f, Vector3::Dot(n, light.direction * -1.0f));
            Colour c = base * (light.ambient + light.colour * facing);
            c.a = 1;
            return c;
        };
        for (int i = 0; i + 1 < count; ++i) {
            const float r0 = radiusAt(i), r1 = radiusAt(i + 1);
            const Colour c0 = colourAt(i), c1 = colourAt(i + 1);
            for (int k = 0; k < TUBE_SIDES; ++k) {
                const int k1 = (k + 1) % TUBE_SIDES;
                const Vector3 n00 = ringNormals[static_cast<size_t>(i) * TUBE_SIDES + k];
                const Vector3 n01 = ringNormals[static_cast<size_t>(i) * TUBE_SIDES + k1];
                const Vector3 n10 = ringNormals[static_cast<size_t>(i + 1) * TUBE_SIDES + k];
                const Vector3 n11 = ringNormals[static_cast<size_t>(i + 1) * TUBE_SIDES + k1];
                const Vector3 p[4] = {centres[i] + n00 * r0, centres[i + 1] + n10 * r1, centres[i + 1] + n11 * r1,
                                      centres[i] + n01 * r0};
                const Colour c[4] = {shade(c0, n00), shade(c1, n10), shade(c1, n11), shade(c0, n01)};
                const int order[6] = {0, 1, 2, 0, 2, 3};
                for (int o : order)
                    flatVertices.push_back({p[o].x, p[o].y, p[o].z, c[o].r, c[o].g, c[o].b, c[o].a, 0.5f, 0.5f});
            }
        }
    }

    // Records the vertices added since `first` as a run. It extends the last run when texture and
    // clip agree and the vertices follow on directly: two sprites of one texture, 6 vertices each,
    // become one run of 12. Only the last run is considered, since joining an earlier one would
    // change the drawing order.
    void AddRun(GLuint texture, int first, bool clipped, const int clip[4]) {
        const int count = static_cast<int>(flatVertices.size()) - first;
        if (count <= 0) return;
        if (!runs.empty()) {
            Run& last = runs.back();
            const bool sameClip = last.clipped == clipped &&
                                  (!clipped || std::equal(clip, clip + 4, last.clip));
            if (last.texture == texture && sameClip && last.first + last.count == first) {
                last.count += count;
                return;
            }
        }
        Run r{texture, first, count, clipped, {0, 0, 0, 0}};
        if (clipped) std::copy(clip, clip + 4, r.clip);
        runs.push_back(r);
    }

    // Uploads the flat list once and draws its runs in order. Blending, depth and viewport are the
    // caller's to set. Scissoring is switched per run and left off at the end, because it would
    // also limit the next clear.
    void DrawRuns(const Matrix4x4& viewProjection) {
        if (runs.empty()) return;
        UploadFlat();
        gl.UseProgram(flat.id);
        gl.UniformMatrix4fv(Uniform(flat, "uViewProjection"), 1, GL_FALSE, viewProjection.m);
        gl.Uniform1i(Uniform(flat, "uTexture"), 0);
        gl.ActiveTexture(GL_TEXTURE0);
        for (const Run& r : runs) {
            gl.BindTexture(GL_TEXTURE_2D, r.texture ? r.texture : white);
            if (r.clipped) {
                gl.Enable(GL_SCISSOR_TEST);
                gl.Scissor(r.clip[0], r.clip[1], r.clip[2], r.clip[3]);
            } else {
                gl.Disable(GL_SCISSOR_TEST);
            }
            gl.DrawArrays(GL_TRIANGLES, r.first, r.count);
            ++drawCalls;
        }
        gl.Disable(GL_SCISSOR_TEST);
        gl.BindVertexArray(0);
    }
};

SceneRenderer::SceneRenderer(Engine& engine) : m_engine(engine) {
    // Canvases are laid out by the event system (UI slot, before this one)
    // even when nothing else has asked for it yet.
    engine.GetSubsystem<EventSystem>();
    engine.GetSubsystem<Display>();
}

SceneRenderer::~SceneRenderer() = default;

// Builds everything in a local Gpu and hands it to m_gpu at the very end, so a failed attach
// leaves the renderer as it was, with the reason in `error`. The context must be current on this
// thread, as OpenGL calls require.
bool SceneRenderer::AttachContext(ProcLoader load, std::string& error) {
    auto gpu = std::make_unique<Gpu>();
    const char* missing = nullptr;
    if (!gpu->gl.Load(load, &missing)) {
        error = std::string("the OpenGL context lacks ") + missing + " (OpenGL 3.3 core is needed)";
        return false;
    }
    auto& gl = gpu->gl;
    if (!gpu->Compile(gpu->lit, LIT_VS, LIT_FS, error) || !gpu->Compile(gpu->shadow, SHADOW_VS, SHADOW_FS, error) ||
        !gpu->Compile(gpu->flat, FLAT_VS, FLAT_FS, error))
        return false;
    // Stands in for a missing texture: multiplying by white leaves the vertex or material colour
    // unchanged, so one shader serves both cases.
    const uint8_t white[4] = {255, 255, 255, 255};
    gpu->white = gpu->MakeTexture(1, 1, white, false);
    {
        constexpr int DOT = 32;
        std::vector<uint8_t> dot(DOT * DOT * 4, 255);
        for (int y = 0; y < DOT; ++y)
            for (int x = 0; x < DOT; ++x) {
                const float dx = (x + 0.5f) / DOT * 2 - 1, dy = (y + 0.5f) / DOT * 2 - 1;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Full alpha up to two thirds of the radius, then a straight fall to 0 at the rim:
                // d = 0.8 gives about 0.6 * 255 = 153. Clamping clears the corners, where d
                // exceeds 1.
                dot[(y * DOT + x) * 4 + 3] = static_cast<uint8_t>(std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f) * 255);
            }
        gpu->softDot = gpu->MakeTexture(DOT, DOT, dot.data(), true);
    }

    gl.GenTextures(1, &gpu->shadowTexture);
    gl.BindTexture(GL_TEXTURE_2D, gpu->shadowTexture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0, GL_DEPTH_COMPONENT,
                  GL_UNSIGNED_INT, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the outcome of testing the given depth against the
    // stored one, which is what sampler2DShadow in LIT_FS expects. Linear filtering may then blend
    // the outcomes of neighbouring texels.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl.GenFramebuffers(1, &gpu->shadowFramebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, gpu->shadowFramebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gpu->shadowTexture, 0);
    // A framebuffer with no colour attachment must name no colour buffer to draw or read, or it
    // may count as incomplete.
    gl.DrawBuffer(GL_NONE);
    gl.ReadBuffer(GL_NONE);
    const bool shadowsReady = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowsReady) {
        error = "the shadow map's framebuffer is incomplete";
        return false;
    }

    gl.GenVertexArrays(1, &gpu->flatVao);
    gl.BindVertexArray(gpu->flatVao);
    gl.GenBuffers(1, &gpu->flatVbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, gpu->flatVbo);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(0));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(7 * sizeof(float)));
    gl.BindVertexArray(0);

    const char* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    m_description = std::string("OpenGL ") + (version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
    m_gpu = std::move(gpu);
    return true;
}

// Deletes the OpenGL objects by hand, since destroying Gpu releases only its memory. The context
// must still be current. With nothing attached the call does nothing, and AttachContext can be
// called again afterwards.
void SceneRenderer::DetachContext() {
    if (!m_gpu) return;
    auto& g = *m_gpu;
    auto& gl = g.gl;
    for (auto& [shape, m] : g.meshes) {
        gl.DeleteBuffers(1, &m.vbo);
        gl.DeleteBuffers(1, &m.ibo);
        gl.DeleteBuffers(1, &m.instances);
        gl.DeleteVertexArrays(1, &m.vao);
    }
    for (auto& [path, t] : g.textures)
        if (t.id) gl.DeleteTextures(1, &t.id);
    for (auto& [address, picture] : g.pictures)
        if (picture.second.id) gl.DeleteTextures(1, &picture.second.id);
    if (g.fontTexture) gl.DeleteTextures(1, &g.fontTexture);
    gl.DeleteTextures(1, &g.white);
    gl.DeleteTextures(1, &g.softDot);
    gl.DeleteTextures(1, &g.shadowTexture);
    gl.DeleteFramebuffers(1, &g.shadowFramebuffer);
    gl.DeleteBuffers(1, &g.flatVbo);
    gl.DeleteVertexArrays(1, &g.flatVao);
    for (Program* p : {&g.lit, &g.shadow, &g.flat}) gl.DeleteProgram(p->id);
    m_gpu.reset();
}

void SceneRenderer::OnRender(Engine& engine) {
    if (m_gpu) Draw();
}

namespace {

bool Visible(const Component& c) { return c.IsActiveAndEnabled(); }

struct LightSetup {
    Vector3 direction;  // the way the light travels
    Colour colour;
    Colour ambient;
    bool shadows;
    float shadowStrength;
};

// Takes the first visible light in the order FindAll gives and ignores further ones. Without one,
// the light comes from a fixed slanting direction with the colours and strengths of a default-made
// Light.
LightSetup SceneLight(Engine& engine) {
    LightSetup s;
    Light* light = nullptr;
    for (Light* l : engine.FindAll<Light>())
        if (Visible(*l)) {
            light = l;
            break;
        }
    if (light) {
        s.direction = light->GetTransform().Forward().Normalised();
        s.colour = light->GetColour() * light->Intensity();
        s.ambient = light->AmbientColour() * light->AmbientIntensity();
        s.shadows = light->Shadows();
        s.shadowStrength = light->ShadowStrength();
    } else {
        const Light defaults;
        s.direction = Vector3{0.45f, -0.8f, 0.4f}.Normalised();
        s.colour = defaults.GetColour() * defaults.Intensity();
        s.ambient = defaults.AmbientColour() * defaults.AmbientIntensity();
        s.shadows = defaults.Shadows();
        s.shadowStrength = defaults.ShadowStrength();
    }
    return s;
}

// Where the camera looks on the ground (y = 0) and how far its view
// reaches there, for fitting the shadow map to what is seen.
void GroundFocus(const Camera& camera, Vector3& focus, float& radius) {
    const Ray centre = camera.ViewportPointToRay({0.5f, 0.5f, 0});
    // Where a ray meets y = 0; false when it rises or is nearly level, as the point would then be
    // missing or extremely far away. From height 10 with direction y = -0.5, t is 20.
    auto hit = [&](const Ray& r, Vector3& out) {
        if (r.direction.y > -1e-3f) return false;
        const float t = -r.origin.y / r.direction.y;
        if (t < 0) return false;
        out = r.origin + r.direction * t;
        return true;
    };
    // A camera looking at the horizon or the sky has no centre on the ground, so a point 10 units
    // ahead is used.
    if (!hit(centre, focus)) focus = camera.GetTransform().Position() + camera.GetTransform().Forward() * 10.0f;
    radius = 5.0f;
    // The radius reaches the farthest of the four view corners on the ground, held between 5 and
    // SHADOW_RADIUS_MAX. A corner that misses the ground sees without end, so it asks for the
    // maximum. A smaller radius gives finer shadows from the same map.
    for (Vector2 corner : {Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 1}, Vector2{1, 1}}) {
        Vector3 p;
        if (hit(camera.ViewportPointToRay({corner.x, corner.y, 0}), p)) radius = std::max(radius, (p - focus).Length());
        else radius = SHADOW_RADIUS_MAX;
    }
    radius = std::min(radius, SHADOW_RADIUS_MAX);
}

}  // namespace

void SceneRenderer::Draw() {
    if (!m_gpu) return;
    Gpu& g = *m_gpu;
    auto& gl = g.gl;
    g.drawCalls = 0;
    m_stats = {};
    const Display& display = m_engine.GetSubsystem<Display>();
    const int width = std::max(1, display.Width()), height = std::max(1, display.Height());

    // Cameras, lowest depth first.
    std::vector<Camera*> cameras;
    for (Camera* c : m_engine.FindAll<Camera>())
        if (Visible(*c)) cameras.push_back(c);
    // Later cameras draw over earlier ones; the stable sort keeps cameras of equal depth in the
    // order they were found.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });

    // Mesh batches: one per mesh + material, in first-seen order.
    for (auto& b : g.batches) b.models.clear();
    // Batches in use this frame. Entries past `used` are leftovers kept for the capacity of their
    // lists; their material pointers may be stale and must not be followed.
    size_t used = 0;
    static const std::shared_ptr<Material> s_default = Material::Create("Default");
    std::vector<const MeshRenderer*> meshRenderers;
    for (MeshRenderer* r : m_engine.FindAll<MeshRenderer>()) {
        if (!Visible(*r)) continue;
        const auto shape = PrimitiveMesh::FromPath(r->Mesh());
        if (!shape) {
            g.ReportOnce("mesh:" + r->Mesh(), "mesh renderer on \"" + r->GetObject().Name() + "\": no mesh \"" + r->Mesh() +
                                                   "\" (meshes are Primitives/Box, Cylinder, Capsule, Sphere, Plane, Cone)");
            continue;
        }
        const Matrix4x4 model = r->GetTransform().LocalToWorld();
        if (!Finite(model)) continue;
        const Material* material = r->GetSharedMaterial() ? r->GetSharedMaterial().get() : s_default.get();
        // Materials are compared by address, so two equal but separate materials make two batches.
        // 100 boxes with one shared material end as one batch of 1600 floats.
        size_t at = 0;
        while (at < used && !(g.batches[at].material == material && g.batches[at].shape == *shape)) ++at;
        if (at == used) {
            if (used == g.batches.size()) g.batches.push_back({});
            g.batches[used].material = material;
            g.batches[used].shape = *shape;
            ++used;
        }
        g.batches[at].models.insert(g.batches[at].models.end(), model.m, model.m + 16);
        ++m_stats.meshObjects;
    }
    m_stats.meshBatches = static_cast<int>(used);
    // Opaque batches first, then see-through ones.
    std::stable_partition(g.batches.begin(), g.batches.begin() + used,
                          [](const Gpu::Batch& b) { return b.material->GetColour().a >= 1.0f; });

    const LightSetup light = SceneLight(m_engine);
    Matrix4x4 lightViewProjection = Matrix4x4::Identity();
    bool shadowsDrawn = false;
    if (light.shadows && !cameras.empty() && used > 0) {
        Vector3 focus;
        float radius;
        // The map is fitted to the view of the camera with the lowest depth and shared by the
        // others.
        GroundFocus(*cameras.front(), focus, radius);
        const float back = 60.0f;
        // The light has no position, so a viewpoint is made up 60 units back against its
        // direction. The depth range of 0.1 to 120 then reaches 60 units beyond the focus and
        // keeps tall casters on the light's side of it.
        const Vector3 eye = focus - light.direction * back;
        // A view needs an up vector that is not parallel to its direction; for light straight
        // down, forward takes over.
        const Vector3 up = std::abs(light.direction.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
        const Matrix4x4 view = Matrix4x4::LookAt(eye, focus, up);
        // An orthographic box, because the light's rays are parallel. It is 2 * radius wide, so a
        // radius of 20 gives 40 / 2048, about 0.02 units per texel.
        lightViewProjection = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.1f, back + 60.0f) * view;
        gl.BindFramebuffer(GL_FRAMEBUFFER, g.shadowFramebuffer);
        gl.Viewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthMask(GL_TRUE);
        gl.DepthFunc(GL_LEQUAL);
        gl.Disable(GL_BLEND);
        gl.ClearDepth(1.0);
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        // Pushes stored depths slightly away from the light, more on slanted faces, so that a
        // surface does not shadow itself through rounding.
        gl.PolygonOffset(1.5f, 2.0f);
        gl.UseProgram(g.shadow.id);
        gl.UniformMatrix4fv(g.Uniform(g.shadow, "uLightViewProjection"), 1, GL_FALSE, lightViewProjection.m);
        for (size_t i = 0; i < used; ++i) {
            const auto& b = g.batches[i];
            // Unlit and see-through materials cast no shadow. The map stores one depth per texel
            // and cannot hold partly blocked light.
            if (!b.material->Lit() || b.material->GetColour().a < 1.0f) continue;
            const GpuMesh* mesh = g.Mesh(b.shape);
            g.UploadInstances(*mesh, b.models);
            gl.BindVertexArray(mesh->vao);
            gl.DrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                     static_cast<GLsizei>(b.models.size() / 16));
            ++g.drawCalls;
        }
        // Left on, it would shift the depths of the visible pass as well.
        gl.Disable(GL_POLYGON_OFFSET_FILL);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowsDrawn = true;
    }

    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Viewport(0, 0, width, height);
    // Clear obeys the scissor and the depth mask, so the one is turned off and the other on first.
    // The black shows where no camera's rectangle reaches.
    gl.Disable(GL_SCISSOR_TEST);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0, 0, 0, 1);
    gl.ClearDepth(1.0);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Both sides of a triangle are drawn: a plane or sprite is also visible from behind, and a
    // mirroring scale does not make a mesh turn inside out.
    gl.Disable(GL_CULL_FACE);

    const int noClipAtAll[4] = {0, 0, 0, 0};
    for (Camera* camera : cameras) {
        const Rect px = camera->PixelRect();
        const int vx = static_cast<int>(std::floor(px.x)), vy = static_cast<int>(std::floor(px.y));
        const int vw = std::max(1, static_cast<int>(std::ceil(px.width))), vh = std::max(1, static_cast<int>(std::ceil(px.height)));
        gl.Viewport(vx, vy, vw, vh);
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(vx, vy, vw, vh);
        const Colour bg = camera->BackgroundColour();
        // A see-through batch of the camera before may have left depth writes off, and then the
        // clear would not touch depth.
        gl.DepthMask(GL_TRUE);
        // Background alpha works as a switch: above 0 the camera's rectangle is filled with the
        // opaque colour; otherwise the picture of the cameras before stays and only depth
        // restarts.
        if (bg.a > 0) {
            gl.ClearColor(bg.r, bg.g, bg.b, 1);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            gl.Clear(GL_DEPTH_BUFFER_BIT);
        }
        gl.Disable(GL_SCISSOR_TEST);
        const Matrix4x4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCamera();
        const Vector3 eye = camera->GetTransform().Position();

        // Meshes.
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.UseProgram(g.lit.id);
        gl.UniformMatrix4fv(g.Uniform(g.lit, "uViewProjection"), 1, GL_FALSE, viewProjection.m);
        gl.UniformMatrix4fv(g.Uniform(g.lit, "uLightViewProjection"), 1, GL_FALSE, lightViewProjection.m);
        gl.Uniform3f(g.Uniform(g.lit, "uLightDirection"), light.direction.x, light.direction.y, light.direction.z);
        gl.Uniform3f(g.Uniform(g.lit, "uLightColour"), light.colour.r, light.colour.g, light.colour.b);
        gl.Uniform3f(g.Uniform(g.lit, "uAmbient"), light.ambient.r, light.ambient.g, light.ambient.b);
        gl.Uniform1f(g.Uniform(g.lit, "uShadowStrength"), light.shadowStrength);
        gl.Uniform2f(g.Uniform(g.lit, "uShadowTexel"), 1.0f / SHADOW_MAP_SIZE, 1.0f / SHADOW_MAP_SIZE);
        gl.Uniform1i(g.Uniform(g.lit, "uTexture"), 0);
        // Colour textures use unit 0 and the shadow map unit 1. The two samplers have different
        // types, and OpenGL refuses to draw when such samplers share a unit, so this is set even
        // in frames without shadows.
        gl.Uniform1i(g.Uniform(g.lit, "uShadowMap"), 1);
        gl.ActiveTexture(GL_TEXTURE1);
        gl.BindTexture(GL_TEXTURE_2D, g.shadowTexture);
        // Back to unit 0 before the loop: loading a sprite binds its texture to the active unit
        // and would push out the shadow map on unit 1.
        gl.ActiveTexture(GL_TEXTURE0);
        for (size_t i = 0; i < used; ++i) {
            const auto& b = g.batches[i];
            const Colour c = b.material->GetColour();
            // See-through batches come last, in first-seen order among themselves. They blend over
            // what is there and leave depth alone, so that one does not hide another behind it.
            const bool seeThrough = c.a < 1.0f;
            if (seeThrough) {
                gl.Enable(GL_BLEND);
                // Colour is mixed by source alpha; the alpha channel has its own factors so that
                // it adds up as coverage: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
                gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                gl.DepthMask(GL_FALSE);
            } else {
                gl.Disable(GL_BLEND);
                gl.DepthMask(GL_TRUE);
            }
            // Fetched before the bind below, since a first load leaves its own binding behind.
            const Texture* texture = g.SpriteTexture(b.material->Texture());
            gl.BindTexture(GL_TEXTURE_2D, texture ? texture->id : g.white);
            gl.Uniform4f(g.Uniform(g.lit, "uColour"), c.r, c.g, c.b, c.a);
            gl.Uniform1i(g.Uniform(g.lit, "uLit"), b.material->Lit() ? 1 : 0);
            gl.Uniform1i(g.Uniform(g.lit, "uShadows"), shadowsDrawn && !seeThrough ? 1 : 0);
            const GpuMesh* mesh = g.Mesh(b.shape);
            g.UploadInstances(*mesh, b.models);
            gl.BindVertexArray(mesh->vao);
            gl.DrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                     static_cast<GLsizei>(b.models.size() / 16));
            ++g.drawCalls;
        }
        gl.BindVertexArray(0);

        // Ropes: a tube along each rope's particles, as thick as each
        // particle and in its colour, lit per vertex by the scene's light.
        g.flatVertices.clear();
        g.runs.clear();
        for (Rope* rope : m_engine.FindAll<Rope>()) {
            const RopeSolver* solver = rope->Solver();
            const int count = rope->ParticleCount();
            if (!Visible(*rope) || !solver || count < 2) continue;
            const int first = static_cast<int>(g.flatVertices.size());
            g.Tube(*rope, *solver, light);
            g.AddRun(0, first, false, noClipAtAll);
        }
        if (!g.runs.empty()) {
            gl.Disable(GL_BLEND);
            gl.DepthMask(GL_TRUE);
            g.DrawRuns(viewProjection);
        }

        // Sprites and lines, far to near, blended over the meshes.
        struct Flat {
            float distance;
            const Component* component;
        };
        // Sprites, lines and particle systems share one list because blending depends on order
        // across kinds. Each is sorted by one point: the object's position, the middle of the
        // line's bounds, or the system's first particle. Lines of fewer than two points and empty
        // systems are left out, which the steps below count on.
        std::vector<Flat> flats;
        for (SpriteRenderer* s : m_engine.FindAll<SpriteRenderer>())
            if (Visible(*s)) flats.push_back({(s->GetTransform().Position() - eye).Length(), s});
        for (LineRenderer* l : m_engine.FindAll<LineRenderer>())
            if (Visible(*l) && l->PositionCount() >= 2) flats.push_back({(l->WorldBounds().centre - eye).Length(), l});
        for (ParticleSystem* p : m_engine.FindAll<ParticleSystem>())
            if (Visible(*p) && p->ParticleCount() > 0)
                flats.push_back({(p->Particles().front().position - eye).Length(), p});
        std::stable_sort(flats.begin(), flats.end(), [](const Flat& a, const Flat& b) { return a.distance > b.distance; });
        g.flatVertices.clear();
        g.runs.clear();
        const int* noClip = noClipAtAll;
        for (const Flat& f : flats) {
            const int first = static_cast<int>(g.flatVertices.size());
            if (auto* p = dynamic_cast<const ParticleSystem*>(f.component)) {
                // Billboards: square to the camera, fading out over the last
                // third of each particle's life.
                const Vector3 right = camera->GetTransform().Right(), up = camera->GetTransform().Up();
                const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                for (const ParticleSystem::Particle& q : p->Particles()) {
                    // Share of the life used up; a lifetime of 0 counts as finished and gives
                    // alpha 0. At 0.8 the alpha factor is (1 - 0.8) * 3 = 0.6.
                    const float life = q.lifetime > 0 ? q.age / q.lifetime : 1.0f;
                    Colour c = p->StartColour();
                    c.a *= std::clamp((1.0f - life) * 3.0f, 0.0f, 1.0f);
                    const Vector3 r = right * (q.size * 0.5f), u = up * (q.size * 0.5f);
                    const Vector3 corners[4] = {q.position - r - u, q.position - r + u, q.position + r + u, q.position + r - u};
                    g.Quad(corners, uvs, c);
                }
                g.AddRun(g.softDot, first, false, noClip);
                continue;
            }
            // What is left in the list is a sprite or a line, and both are renderers, so the
            // static cast holds.
            const auto* renderer = static_cast<const Renderer*>(f.component);
            const Material* material = renderer->GetSharedMaterial().get();
            const Colour tint = material ? material->GetColour() : Colour::White();
            if (auto* s = dynamic_cast<const SpriteRenderer*>(renderer)) {
                const Matrix4x4 m = s->GetTransform().LocalToWorld();
                // Half sizes put the sprite's centre on its object's origin; the corners then go
                // through the full transform, so a sprite turns and scales with its object and
                // does not face the camera by itself.
                const float hx = s->Size().x * 0.5f, hy = s->Size().y * 0.5f;
                const Vector3 corners[4] = {m.MultiplyPoint3x4({-hx, -hy, 0}), m.MultiplyPoint3x4({-hx, hy, 0}),
                                            m.MultiplyPoint3x4({hx, hy, 0}), m.MultiplyPoint3x4({hx, -hy, 0})};
                const float u0 = s->FlipX() ? 1.0f : 0.0f, u1 = 1.0f - u0;
                const float v0 = s->FlipY() ? 1.0f : 0.0f, v1 = 1.0f - v0;
                const Vector2 uvs[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
                g.Quad(corners, uvs, s->GetColour() * tint);
                const Texture* t = g.SpriteTexture(s->Sprite());
                g.AddRun(t ? t->id : 0, first, false, noClip);
            } else if (auto* l = dynamic_cast<const LineRenderer*>(renderer)) {
                const Matrix4x4 m = l->UseWorldSpace() ? Matrix4x4::Identity() : l->GetTransform().LocalToWorld();
                std::vector<Vector3> pts;
                for (const Vector3& p : l->Positions()) pts.push_back(m.MultiplyPoint3x4(p));
                if (l->Loop()) pts.push_back(pts.front());
                const Colour c = tint;
                // At least 1, as two points are guaranteed above. WidthAt is asked at 0..1 along
                // the line, counted in points and not in length: with three points, at 0, 0.5 and
                // 1.
                const float last = static_cast<float>(pts.size() - 1);
                for (size_t i = 0; i + 1 < pts.size(); ++i) {
                    const Vector3 a = pts[i], b = pts[i + 1];
                    const Vector3 along = (b - a).Normalised();
                    // Square to both the segment and the direction to the eye, so the ribbon turns
                    // its flat side to the camera.
                    const Vector3 side = Vector3::Cross(along, (eye - (a + b) * 0.5f).Normalised()).Normalised();
                    // A proper side vector has length 1. Repeated points, or a segment pointing
                    // straight at the eye, leave it near 0 or not finite, and the segment is
                    // skipped.
                    if (!std::isfinite(side.x) || side.SqrLength() < 0.5f) continue;
                    const Vector3 sa = side * (l->WidthAt(i / last) * 0.5f), sb = side * (l->WidthAt((i + 1) / last) * 0.5f);
                    const Vector3 corners[4] = {a - sa, a + sa, b + sb, b - sb};
                    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                    g.Quad(corners, uvs, c);
                }
                g.AddRun(0, first, false, noClip);
            }
        }
        if (!g.runs.empty()) {
            gl.Enable(GL_BLEND);
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Depth is still tested, so nearer meshes cover these quads, but not written, so their
            // clear edges do not cut holes into what is drawn later.
            gl.DepthMask(GL_FALSE);
            g.DrawRuns(viewProjection);
            gl.DepthMask(GL_TRUE);
        }
    }

    // The UI over everything, in screen pixels.
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.flatVertices.clear();
    g.runs.clear();
    // Drawn in the order pointers find them, bottom first: world canvases
    // before screen ones, a farther world canvas before a nearer one, then
    // by sort order. (A speech bubble in the field never covers a pop-up.)
    struct Layer {
        Canvas* canvas;
        const Camera* worldCamera;  // a world canvas is seen through it
        float distance;             // of a world canvas from its camera
        int sortOrder;
    };
    std::vector<Layer> canvases;
    for (Canvas* c : m_engine.FindAll<Canvas>()) {
        if (!Visible(*c) || !c->IsRootCanvas()) continue;
        Layer layer{c, nullptr, 0.0f, c->EffectiveSortOrder()};
        if (c->IsWorldSpace()) {
            layer.worldCamera = c->WorldCamera();
            if (!layer.worldCamera) continue;  // nothing to see it through
            layer.distance =
                Vector3::Distance(layer.worldCamera->GetTransform().Position(), c->GetTransform().Position());
        }
        canvases.push_back(layer);
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](const Layer& a, const Layer& b) {
        // World canvases at distances 10 and 4 and a screen canvas come out as 10, 4, screen,
        // whatever their sort orders; sort order decides among screen canvases and between world
        // canvases equally far away.
        const bool aWorld = a.worldCamera != nullptr, bWorld = b.worldCamera != nullptr;
        if (aWorld != bWorld) return aWorld;
        if (aWorld && a.distance != b.distance) return a.distance > b.distance;
        return a.sortOrder < b.sortOrder;
    });
    for (const Layer& layer : canvases) {
        Canvas* canvas = layer.canvas;
        const float scale = canvas->ScaleFactor();
        // A world-space canvas is drawn where it stands in the world, as the
        // camera it is seen through shows it (over the meshes, like the rest
        // of the UI); a screen canvas in pixels.
        const Camera* worldCamera = layer.worldCamera;
        // Walks one canvas's objects and turns their graphics into flat vertices in screen pixels.
        // It carries what stays the same during the walk; clipping is passed down as arguments
        // because it changes from branch to branch.
        struct Walker {
            Gpu& g;
            float scale;
            RenderStats& stats;
            const Canvas& canvas;
            const Camera* worldCamera;
            // Canvas point to screen pixels; false behind the camera.
            bool Place(const Matrix4x4& toCanvas, Vector3 local, Vector3& screen) const {
                const Vector3 c = toCanvas.MultiplyPoint3x4(local);
                if (!worldCamera) {
                    screen = {c.x * scale, c.y * scale, 0};
                    return true;
                }
                screen = worldCamera->WorldToScreenPoint(canvas.CanvasToWorldPoint({c.x, c.y}));
                // Projecting a point behind the camera would put it in a false place, so it is
                // refused and the caller drops the whole quad.
                if (screen.z <= worldCamera->NearClip()) return false;
                // Depth has done its work; the final projection spans -1..1 in z, and a larger
                // value would be cut away.
                screen.z = 0;
                return true;
            }
            // Draws a parent before its children and earlier siblings before later ones, so what
            // comes later lies on top. The clip is passed by value: a mask narrows it for its own
            // object and what is below, not for siblings. An inactive object ends its whole
            // branch.
            void Visit(const SceneObject& object, bool clipped, Rect clip) {
                if (!object.ActiveInHierarchy()) return;
                // (Clipping is in screen pixels: a world canvas is not clipped.)
                if (const RectMask* mask = object.GetComponent<RectMask>(); mask && Visible(*mask) && !worldCamera) {
                    Rect r = mask->CanvasClipRect();
                    r = Rect::MinMaxRect(r.XMin() * scale, r.YMin() * scale, r.XMax() * scale, r.YMax() * scale);
                    // A mask inside a mask shows only their common area.
                    if (clipped)
                        r = Rect::MinMaxRect(std::max(r.XMin(), clip.XMin()), std::max(r.YMin(), clip.YMin()),
                                             std::min(r.XMax(), clip.XMax()), std::min(r.YMax(), clip.YMax()));
                    clip = r;
                    clipped = true;
                }
                int box[4] = {0, 0, 0, 0};
                if (clipped) {
                    // Rounded outwards so that partly covered pixels stay: 10.4 to 20.2 becomes x
                    // = 10 and width 21 - 10 = 11. Masks that do not meet can give a negative
                    // size, raised to 0 because OpenGL rejects it.
                    box[0] = static_cast<int>(std::floor(clip.XMin()));
                    box[1] = static_cast<int>(std::floor(clip.YMin()));
                    box[2] = std::max(0, static_cast<int>(std::ceil(clip.XMax())) - box[0]);
                    box[3] = std::max(0, static_cast<int>(std::ceil(clip.YMax())) - box[1]);
                }
                for (const auto& component : object.Components()) {
                    auto* graphic = dynamic_cast<const Graphic*>(component.get());
                    if (!graphic || !Visible(*graphic)) continue;
                    DrawGraphic(*graphic, clipped, box);
                }
                for (const Transform* child : object.GetTransform().Children()) Visit(child->GetObject(), clipped, clip);
            }
            void DrawGraphic(const Graphic& graphic, bool clipped, const int box[4]) {
                const RectTransform* rt = graphic.GetRectTransform();
                if (!rt) return;
                const float alpha = CanvasGroup::AlphaAt(graphic.GetObject());
                if (alpha <= 0 || graphic.GetColour().a <= 0) return;
                const Matrix4x4 toCanvas = rt->LocalToCanvas();
                const int first = static_cast<int>(g.flatVertices.size());
                GLuint texture = 0;
                if (auto* label = dynamic_cast<const TextLabel*>(&graphic)) {
                    g.EnsureFont();
                    if (!g.font) return;
                    g.glyphs.clear();
                    g.font->Layout(label->PlainText(), static_cast<float>(label->FontSize()), rt->LocalRect(),
                                   label->Alignment(), g.glyphs);
                    Colour c = label->GetColour();
                    c.a *= alpha;
                    for (const GlyphQuad& q : g.glyphs) {
                        const Rect& p = q.position;
                        Vector3 corners[4];
                        if (!Place(toCanvas, {p.XMin(), p.YMin(), 0}, corners[0]) ||
                            !Place(toCanvas, {p.XMin(), p.YMax(), 0}, corners[1]) ||
                            !Place(toCanvas, {p.XMax(), p.YMax(), 0}, corners[2]) ||
                            !Place(toCanvas, {p.XMax(), p.YMin(), 0}, corners[3]))
                            continue;
                        const Vector2 uvs[4] = {{q.uvMin.x, q.uvMin.y}, {q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMax.y},
                                                {q.uvMax.x, q.uvMin.y}};
                        g.Quad(corners, uvs, c);
                    }
                    texture = g.fontTexture;
                } else {
                    const Texture* t = nullptr;
                    // A picture held by the image takes precedence over its sprite path. Graphics
                    // that are neither labels nor images have no texture and come out in plain
                    // vertex colours.
                    if (auto* image = dynamic_cast<const Image*>(&graphic))
                        t = image->Picture() ? g.PictureTexture(image->Picture()) : g.SpriteTexture(image->Sprite());
                    texture = t ? t->id : 0;
                    g.uiVertices.clear();
                    const auto* image = dynamic_cast<const Image*>(&graphic);
                    // Slicing needs a loaded texture with a border and the Simple type; otherwise
                    // the graphic fills uiVertices itself through PopulateMesh.
                    const bool sliced = t && image && image->Type() == ImageType::Simple &&
                                        (t->border[0] > 0 || t->border[1] > 0 || t->border[2] > 0 || t->border[3] > 0);
                    if (sliced) {
                        SlicedQuads(*rt, *t, graphic.GetColour());
                    } else {
                        graphic.PopulateMesh(g.uiVertices);
                    }
                    // uiVertices is read as quads of four vertices in order around the edge. The
                    // quad takes the colour of its first vertex, and an incomplete group at the
                    // end is skipped.
                    for (size_t i = 0; i + 3 < g.uiVertices.size(); i += 4) {
                        Vector3 corners[4];
                        Vector2 uvs[4];
                        Colour c = g.uiVertices[i].colour;
                        c.a *= alpha;
                        bool placed = true;
                        for (int k = 0; k < 4; ++k) {
                            const UIVertex& v = g.uiVertices[i + k];
                            placed = placed && Place(toCanvas, {v.position.x, v.position.y, 0}, corners[k]);
                            uvs[k] = v.uv;
                        }
                        if (placed) g.Quad(corners, uvs, c);
                    }
                }
                g.AddRun(texture, first, clipped, box);
                ++stats.uiElements;
            }
            // Nine quads: corners keep their pixel size, edges and the middle stretch.
            void SlicedQuads(const RectTransform& rt, const Texture& t, const Colour& c) {
                const Rect r = rt.LocalRect();
                float l = t.border[0], b = t.border[1], rr = t.border[2], tp = t.border[3];
                // Borders wider than the element shrink to fit it.
                const float fx = l + rr > r.width && l + rr > 0 ? r.width / (l + rr) : 1.0f;
                // Shrinking works per axis and keeps the ratio: borders of 30 and 10 in a height
                // of 20 are scaled by 20 / 40 to 15 and 5, leaving no middle. The second test
                // avoids dividing by zero.
                const float fy = b + tp > r.height && b + tp > 0 ? r.height / (b + tp) : 1.0f;
                // Four cut lines per axis bound three columns: a width of 100 with borders of 8 is
                // cut at 0, 8, 92 and 100 from the left edge.
                const float xs[4] = {r.XMin(), r.XMin() + l * fx, r.XMax() - rr * fx, r.XMax()};
                const float ys[4] = {r.YMin(), r.YMin() + b * fy, r.YMax() - tp * fy, r.YMax()};
                // Cuts in the texture use the full border even when the one on screen shrank, so
                // the whole corner picture is squeezed in. 8 of 64 pixels is 0.125.
                const float us[4] = {0, l / t.width, 1 - rr / t.width, 1};
                const float vs[4] = {0, b / t.height, 1 - tp / t.height, 1};
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x) {
                        g.uiVertices.push_back({{xs[x], ys[y]}, c, {us[x], vs[y]}});
                        g.uiVertices.push_back({{xs[x], ys[y + 1]}, c, {us[x], vs[y + 1]}});
                        g.uiVertices.push_back({{xs[x + 1], ys[y + 1]}, c, {us[x + 1], vs[y + 1]}});
                        g.uiVertices.push_back({{xs[x + 1], ys[y]}, c, {us[x + 1], vs[y]}});
                    }
            }
        };
        Walker walker{g, scale, m_stats, *canvas, worldCamera};
        walker.Visit(canvas->GetObject(), false, Rect{});
    }
    // Drawn once for the whole UI, so neighbouring canvases with one texture can share a run. This
    // projection makes one unit one pixel, with (0, 0) at the bottom left, the origin scissor
    // boxes use too.
    g.DrawRuns(Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1));
    gl.Disable(GL_BLEND);
    m_stats.drawCalls = g.drawCalls;
}

void SceneRenderer::Finish() {
    if (m_gpu) m_gpu->gl.Finish();
}

// Copies the back buffer, so it must be called after drawing and before the buffers are swapped,
// which leaves the back buffer undefined. OpenGL delivers the bottom row first, as PixelImage
// stores it. Without a context the picture is empty.
PixelImage SceneRenderer::ReadPixels() const {
    PixelImage image;
    if (!m_gpu) return image;
    const Display& display = m_engine.GetSubsystem<Display>();
    image.width = std::max(1, display.Width());
    image.height = std::max(1, display.Height());
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    auto& gl = m_gpu->gl;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.ReadBuffer(GL_BACK);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // The back buffer has no meaningful alpha; the picture is opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace engine
