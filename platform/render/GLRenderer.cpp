/*
 * Draws a world with OpenGL ES 3: cameras first into offscreen targets, then their full-screen
 * passes, then a copy to the window with the fade, and last the 2D layer on top. Textures, meshes
 * and merged static geometry are uploaded when first needed and kept in caches that later frames
 * reuse, with version counters telling when static geometry must be merged again or only partly
 * hidden. The methods share GL state such as the bound program, active texture unit, depth mask
 * and one dynamic vertex array, so several lines exist only to leave that state as the next step
 * expects it.
 */
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/camera/Camera.h"
#include "platform/io/Paths.h"
#include "platform/render/DriverScope.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

// Image decoding and noise stay private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>
#pragma GCC diagnostic pop

namespace Platform {

namespace {

#include "platform/render/Shaders.inc"

// Returns the shader object even when compilation failed: the log goes to the console and the
// caller carries on, so a broken shader shows up as an error message, not as an exception.
GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Console::Error(std::string("shader compile failed: ") + log);
  }
  return s;
}

// A linked program with its uniform locations looked up by name. Build is meant to run once per
// object, since the cached locations belong to the program linked there.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;
  void Build(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetProgramInfoLog(id, sizeof log, nullptr, log);
      Console::Error(std::string("shader link failed: ") + log);
    }
    // Once attached, a shader is only marked for deletion here; GL keeps it until the program
    // itself goes.
    glDeleteShader(v);
    glDeleteShader(f);
  }
  // Asks GL once per name and remembers the answer, including -1 for a uniform the shader does not
  // have or use. GL ignores writes to location -1, so callers can set a uniform without checking
  // that it exists.
  GLint U(const std::string& name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    return uniforms[name] = glGetUniformLocation(id, name.c_str());
  }
};

// An indexed triangle mesh on the GPU. A vao of 0 means not uploaded yet, which is what MeshFor
// tests; count is the number of indices, not triangles.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

// Static geometry merged in world space, one batch per texture and city cell.
struct StaticBatch {
  // The bounds are in world space and cover the merged vertices, so the batch is culled as a
  // whole. Material colour is not kept here because it is baked into the vertices.
  GpuMesh gpu;
  std::string texture;
  Vector3 boundsMin, boundsMax;
  bool unlit = false;
  int layer = 0;
};

// Where one static renderer's triangles lie in its batch, so it can leave the drawing and
// come back by rewriting its own indices (degenerate while hidden) instead of a new merge.
struct StaticSlice {
  // Here first counts indices into the batch's index buffer, while base is the number of the
  // renderer's first vertex in the batch. The renderer is a borrowed pointer, so the slices must
  // be rebuilt before a destroyed renderer would be read through them.
  MeshRenderer* renderer = nullptr;
  size_t batch = 0;
  uint32_t first = 0, base = 0;
  bool hidden = false;
};

// A slice's indices into its batch: the mesh's own, or all on its first vertex (degenerate
// triangles, drawn as nothing) while it is hidden.
void AppendSliceIndices(const Mesh& mesh, uint32_t base, bool hidden, std::vector<uint32_t>& out) {
  // Hidden or not, the same number of indices comes out, which lets ApplyStaticHidden overwrite a
  // slice in place. With base 100, the triangle 0, 1, 2 becomes 100, 101, 102 when shown and 100,
  // 100, 100 when hidden.
  for (uint32_t i : mesh.indices) out.push_back(hidden ? base : base + i);
}

// Vertex layout of billboards and ribbons; DrawEffects describes it to GL by member offsets, so a
// new member needs a matching attribute there.
struct FxVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
};

// The mesh vertex must stay the first member: SetupMeshAttribs takes its offsets from MeshVertex
// alone and only the stride and the colour offset from this struct.
struct BatchVertex {
  MeshVertex v;
  Color color;
};

// An offscreen framebuffer and its textures. Normals and depth are both 0 in a colour-only target,
// as the ping-pong targets are.
struct Target {
  GLuint fbo = 0, color = 0, normals = 0, depth = 0;
  int width = 0, height = 0;
};

// Owns its GL objects through plain ids, so creation, drawing and destruction all need the same GL
// context to be current. RenderFrame leads the work; ReadPixels returns what the last frame left
// in the window.
class GLRenderer final : public Renderer {
 public:
  GLRenderer() {
    DriverScope driver;
    m_lit.Build(kLitVS, kLitFS);
    m_sky.Build(kSkyVS, kSkyFS);
    m_fx.Build(kFxVS, kFxFS);
    m_ui.Build(kUiVS, kUiFS);
    m_copy.Build(kPassVS, kCopyFS);
    // The keys are shader names: RenderFrame finds the program for an image effect by its
    // material's shaderName(), and skips the effect when the name is not in this map. A new effect
    // therefore needs an entry here.
    m_passes["Hidden/OutlineDepth"].Build(kPassVS, kOutlineFS);
    m_passes["Hidden/ContrastDebugger"].Build(kPassVS, kContrastFS);
    m_passes["Hidden/GrayscaleDebugger"].Build(kPassVS, kGrayscaleFS);
    // One oversized triangle covers the whole screen: its corners reach 3 in clip space, so the
    // visible square from -1 to 1 lies inside it, with no diagonal seam as two triangles would
    // have.
    float tri[] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &m_fullVao);
    glGenBuffers(1, &m_fullVbo);
    glBindVertexArray(m_fullVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_fullVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The stride of 8 bytes is two floats, one x, y pair per vertex.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glGenVertexArrays(1, &m_dynVao);
    glGenBuffers(1, &m_dynVbo);
    glGenBuffers(1, &m_dynIbo);
    glBindVertexArray(0);
  }

  ~GLRenderer() override {
    DriverScope driver;
    for (auto& [_, m] : m_meshes) Free(m);
    for (auto& b : m_batches) Free(b.gpu);
    for (auto& [_, t] : m_textures) glDeleteTextures(1, &t.id);
    for (auto* t : {&m_scene, &m_pingA, &m_pingB}) FreeTarget(*t);
    // The entries of m_cameraTextures are not deleted separately: their ids are the colour
    // textures of these targets.
    for (auto& [_, t] : m_cameraTargets) FreeTarget(t);
  }

  bool drawsPixels() const override { return true; }
  void Finish() override { glFinish(); }

  void RenderFrame(World& world, int width, int height) override;
  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

 private:
  // A texture id with its size in pixels. The version matters only for font atlases, where it is
  // compared with the atlas to see whether the upload is still current.
  struct Tex {
    GLuint id = 0;
    int w = 1, h = 1;
    uint32_t version = 0;
  };

  static void Free(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    // Clearing the ids makes a second call harmless, since GL ignores the deletion of object 0.
    m = {};
  }
  static void FreeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    for (GLuint tex : {t.color, t.normals, t.depth})
      if (tex) glDeleteTextures(1, &tex);
    t = {};
  }

  const Tex& Texture(const std::string& name);
  GpuMesh& MeshFor(const Mesh& mesh);
  void RebuildStatic();
  void ApplyStaticHidden();
  void EnsureTarget(Target& t, int w, int h, bool withDepth);
  // `intoTexture`: the image is stored top row first, as textures of the 2D layer are.
  void DrawCamera(World& world, Camera& cam, int width, int height, bool intoTexture = false);
  void DrawTextureCameras(World& world, const std::vector<Camera*>& cameras);
  void SetLighting(Camera& cam);
  void DrawEffects(World& world, const Matrix4x4& viewProj, Camera& cam);
  void Draw2D(World& world, int width, int height);
  void FullScreen() {
    glBindVertexArray(m_fullVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_stats.drawCalls;
  }

  // Scene geometry, sky, billboards and ribbons, the 2D layer, and the copy to the window.
  Program m_lit, m_sky, m_fx, m_ui, m_copy;
  std::map<std::string, Program> m_passes;
  GLuint m_fullVao = 0, m_fullVbo = 0;
  // Shared by DrawEffects and Draw2D, which refill the buffers with different vertex layouts; each
  // must therefore set up or disable the attribute slots it relies on.
  GLuint m_dynVao = 0, m_dynVbo = 0, m_dynIbo = 0;
  // Keyed by the mesh's address and uploaded once, so a mesh drawn from here has to keep both its
  // address and its contents.
  std::unordered_map<const Mesh*, GpuMesh> m_meshes;
  std::unordered_map<std::string, Tex> m_textures;
  std::vector<StaticBatch> m_batches;
  std::vector<StaticSlice> m_slices;
  std::vector<uint32_t> m_sliceIndices;  // scratch: one slice's indices as they are rewritten
  // The MeshRenderer counters as of the last merge and the last hiding pass; a difference makes
  // DrawCamera bring the static batches up to date.
  uint64_t m_staticVersion = 0;
  uint64_t m_staticHiddenVersion = 0;
  Target m_scene, m_pingA, m_pingB;
  // Cameras that draw into a named texture: their targets, and the textures UI images see.
  std::map<std::string, Target> m_cameraTargets;
  std::map<std::string, Tex> m_cameraTextures;
  EffectDrawList m_effects;
  DrawList2D m_2d;
  // Size of the last frame; zero until one was drawn, which makes ReadPixels return false.
  int m_lastW = 0, m_lastH = 0;
};

// Resolves a name in order: a camera's picture, a font atlas, the cache, then a generated builtin
// or an image file. Camera pictures come first so that a name they use reaches the current
// picture. Uploading binds on the active texture unit, so callers select unit 0 beforehand. The
// returned reference stays valid while further textures are added, because map nodes do not move.
const GLRenderer::Tex& GLRenderer::Texture(const std::string& requested) {
  std::string name = requested.empty() ? "builtin:white" : requested;
  if (auto rt = m_cameraTextures.find(name); rt != m_cameraTextures.end()) return rt->second;
  auto it = m_textures.find(name);
  // The number after the prefix is the pixel size, so "font:24" asks for the atlas of size 24;
  // std::stof throws when no number follows.
  if (name.rfind("font:", 0) == 0) {
    const FontAtlas* atlas = FontAtlas::Get(std::stof(name.substr(5)));
    if (it != m_textures.end() && atlas && it->second.version == atlas->version) return it->second;
    Tex t;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Coverage has one byte per pixel, so rows need not be a multiple of four bytes. With GL's
    // default alignment of 4, a 510-pixel row would be read as 512 bytes and the glyphs would
    // shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (atlas) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width, atlas->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                   atlas->coverage->data());
      t.w = atlas->width;
      t.h = atlas->height;
      t.version = atlas->version;
    } else {
      // Without a font file, a single pixel of zero coverage stands in, so the caller still gets a
      // valid texture.
      uint8_t z = 0;
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &z);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // No mipmaps are made for atlases, and GL's default minifying filter needs them; without this
    // line the texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return m_textures[name] = t;
  }
  if (it != m_textures.end()) return it->second;

  int w = 0, h = 0;
  std::vector<uint8_t> px;
  if (name == "builtin:white") {
    w = h = 1;
    px = {255, 255, 255, 255};
  } else if (name == "builtin:checker") {
    w = h = 64;
    px.resize(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Squares of 8 pixels: at x 0, y 0 the sum is 0 and the grey is 200; at x 8, y 0 it is 1
        // and the square is white.
        uint8_t v = ((x / 8 + y / 8) & 1) ? 255 : 200;
        uint8_t* p = &px[size_t((y * w + x) * 4)];
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
  } else if (name == "builtin:road") {
    // Asphalt with a dashed centre line along V.
    w = h = 64;
    px.resize(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The line covers columns 31 to 33, in rows 0 to 15 and 32 to 47; the other rows are the
        // gaps, so repeating the texture along V continues the dashes evenly.
        bool line = std::abs(x - 32) < 2 && (y / 16) % 2 == 0;
        float n = stb_perlin_noise3(float(x) * 0.3f, float(y) * 0.3f, 0, 0, 0, 0) * 12.0f;
        uint8_t v = line ? 240 : uint8_t(std::clamp(110.0f + n, 0.0f, 255.0f));
        uint8_t* p = &px[size_t((y * w + x) * 4)];
        p[0] = p[1] = v;
        p[2] = line ? 120 : v;
        p[3] = 255;
      }
  } else if (name == "builtin:particle") {
    w = h = 32;
    px.resize(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Maps pixel centres to the range -1 to 1 around the middle, so the spot is symmetric
        // although the width is even.
        float dx = (float(x) + 0.5f) / 16.0f - 1.0f, dy = (float(y) + 0.5f) / 16.0f - 1.0f;
        float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        uint8_t* p = &px[size_t((y * w + x) * 4)];
        p[0] = p[1] = p[2] = 255;
        // Squaring softens the edge: halfway out a is 0.5 and the stored alpha 63, a quarter of
        // full. The colour stays white so that vertex colours can tint it.
        p[3] = uint8_t(a * a * 255.0f);
      }
  } else if (name == "builtin:circle" || name == "builtin:ring") {
    // Anti-aliased disc (or a ring of a tenth of the radius) for on-screen controls.
    w = h = 128;
    px.resize(size_t(w * h * 4));
    bool ring = name == "builtin:ring";
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float dx = float(x) + 0.5f - 64.0f, dy = float(y) + 0.5f - 64.0f;
        float d = std::sqrt(dx * dx + dy * dy);
        // Alpha is 1 up to a distance of 62 and falls to 0 at 63, one pixel of smoothing; a pixel
        // 62.5 from the centre gets 127. The outermost pixels stay transparent, so repeat wrapping
        // brings no colour across the border.
        float a = std::clamp(63.0f - d, 0.0f, 1.0f);
        // The same one-pixel ramp on the inside, from 0 at 56 to 1 at 57, leaves a band about 7
        // pixels wide.
        if (ring) a *= std::clamp(d - 56.0f, 0.0f, 1.0f);
        uint8_t* p = &px[size_t((y * w + x) * 4)];
        p[0] = p[1] = p[2] = 255;
        p[3] = uint8_t(a * 255.0f);
      }
  } else if (name == "builtin:clouds") {
    w = h = 256;
    px.resize(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Tileable turbulence so the scrolling sky has no seam.
        float n = stb_perlin_fbm_noise3(float(x) / 64.0f, float(y) / 64.0f, 0.5f, 2.0f, 0.5f, 4);
        // Shifts and stretches the noise so that values up to -0.1 are black and values from 0.525
        // are white; noise of 0 gives 0.16, stored as 40.
        float v = std::clamp((n + 0.1f) * 1.6f, 0.0f, 1.0f);
        uint8_t* p = &px[size_t((y * w + x) * 4)];
        p[0] = p[1] = p[2] = uint8_t(v * 255.0f);
        p[3] = 255;
      }
  } else {
    std::filesystem::path path = name;
    // Relative names are taken from the game's data folder, absolute paths as they are.
    if (path.is_relative()) path = Paths::dataPath() / path;
    int comp = 0;
    // Asking for 4 channels converts any image to RGBA, which is the layout the upload below
    // expects whatever the file holds.
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &comp, 4);
    if (data) {
      px.assign(data, data + size_t(w) * size_t(h) * 4);
      stbi_image_free(data);
    } else {
      Console::Warning("texture '" + name + "' cannot be read (" + path.string() + "), drawing white");
      // The white substitute is cached under the name like a loaded image, so the warning appears
      // once and the file is not tried again in each frame.
      w = h = 1;
      px = {255, 255, 255, 255};
    }
  }
  Tex t;
  t.w = w;
  t.h = h;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // The minifying filter set next reads mipmaps, so they have to exist before the texture is
  // sampled.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Tiled materials use texture coordinates beyond 1, which must wrap instead of smearing the edge
  // pixels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return m_textures[name] = t;
}

// Describes the vertex buffer bound at the moment to the vertex array bound at the moment, so both
// must be bound before the call. Slots are 0 position, 1 normal, 2 uv and 3 colour. Without
// colour, slot 3 is switched off and the shader reads the constant that drawOne sets.
void SetupMeshAttribs(size_t stride, bool withColor, size_t colorOffset) {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(stride),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, GLsizei(stride),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  if (withColor) {
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(colorOffset));
  } else {
    glDisableVertexAttribArray(3);
  }
}

// Uploads a mesh the first time it is drawn and afterwards returns the cached buffers.
GpuMesh& GLRenderer::MeshFor(const Mesh& mesh) {
  auto& g = m_meshes[&mesh];
  if (g.vao) return g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
               GL_STATIC_DRAW);
  // The index buffer binding is stored in the vertex array, so it has to follow glBindVertexArray
  // above; later, binding g.vao alone brings it back.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * 4), mesh.indices.data(), GL_STATIC_DRAW);
  SetupMeshAttribs(sizeof(MeshVertex), false, 0);
  // Unbinding keeps later index buffer bindings from replacing the one recorded in this mesh.
  glBindVertexArray(0);
  g.count = GLsizei(mesh.indices.size());
  return g;
}

// Throws the old batches away and merges the static renderers again in two steps: vertices and
// indices are first gathered per key in main memory, then each group is uploaded as one batch.
// Transform, tiling and colour are baked in, so changing any of them on a static renderer shows
// only after another rebuild.
void GLRenderer::RebuildStatic() {
  for (auto& b : m_batches) Free(b.gpu);
  m_batches.clear();
  m_slices.clear();
  constexpr float kCell = 64.0f;
  struct Build {
    std::vector<BatchVertex> v;
    std::vector<uint32_t> i;
    std::vector<StaticSlice> slices;
    // Starts inside out, so that the first vertex sets both corners.
    Vector3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    bool unlit = false;
  };
  // The key is texture, cell x, cell z, unlit and layer: whatever is set or tested once per batch
  // at draw time must be part of it, or renderers that differ in it would be drawn alike.
  std::map<std::tuple<std::string, int, int, bool, int>, Build> builds;
  for (MeshRenderer* r : MeshRenderer::all()) {
    // Invisible renderers are left out entirely and need a new merge to appear, whereas those with
    // rendering forced off are merged with degenerate indices and can return cheaply.
    if (!r->m_static || !r->m_visible) continue;
    const Mesh& mesh = *r->mesh();
    Matrix4x4 m = r->meshToWorld();
    Vector3 p = r->transform().position();
    Material& mat = r->material();
    bool unlit = mat.shaderName() == "Unlit";
    // The renderer's position picks the cell, so its triangles stay together even where they reach
    // into the next one. Floor keeps cells equal in size across zero: x of -10 falls in cell -1
    // and x of 70 in cell 1, while truncation would put -10 and 10 together.
    auto key = std::make_tuple(mat.GetTexture("_MainTex"), int(std::floor(p.x / kCell)), int(std::floor(p.z / kCell)),
                               unlit, r->sceneObject().layer());
    Build& b = builds[key];
    b.unlit = unlit;
    Color c = mat.color();
    // Split before 32-bit index growth matters; keeps batches a cullable size too.
    uint32_t base = uint32_t(b.v.size());
    // Normals need the inverse transpose to stay perpendicular to their surface under uneven
    // scaling.
    Matrix4x4 normalM = m.inverse().transpose();
    for (const MeshVertex& v : mesh.vertices) {
      Vector2 uv{v.uv.x * r->m_tiling.x, v.uv.y * r->m_tiling.y};
      BatchVertex bv{{m.MultiplyPoint3x4(v.position), normalM.MultiplyVector(v.normal).normalized(), uv}, c};
      b.mn = Vector3::Min(b.mn, bv.v.position);
      b.mx = Vector3::Max(b.mx, bv.v.position);
      b.v.push_back(bv);
    }
    const bool hidden = r->forceRenderingOff();
    // The batch number 0 is only a placeholder; the real one is known when the group is uploaded
    // below.
    b.slices.push_back({r, 0, uint32_t(b.i.size()), base, hidden});
    AppendSliceIndices(mesh, base, hidden, b.i);
  }
  for (auto& [key, b] : builds) {
    StaticBatch sb;
    sb.texture = std::get<0>(key);
    sb.boundsMin = b.mn;
    sb.boundsMax = b.mx;
    sb.unlit = b.unlit;
    sb.layer = std::get<4>(key);
    glGenVertexArrays(1, &sb.gpu.vao);
    glGenBuffers(1, &sb.gpu.vbo);
    glGenBuffers(1, &sb.gpu.ibo);
    glBindVertexArray(sb.gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, sb.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.v.size() * sizeof(BatchVertex)), b.v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sb.gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(b.i.size() * 4), b.i.data(), GL_STATIC_DRAW);
    SetupMeshAttribs(sizeof(BatchVertex), true, offsetof(BatchVertex, color));
    glBindVertexArray(0);
    sb.gpu.count = GLsizei(b.i.size());
    for (StaticSlice& slice : b.slices) {
      // Taken before the batch is appended, so the current size is the index it is about to get.
      slice.batch = m_batches.size();
      m_slices.push_back(slice);
    }
    m_batches.push_back(std::move(sb));
  }
  // Both counters are taken over because the merge already used the current hidden flags; the
  // cheaper hiding pass then has nothing left to do.
  m_staticVersion = MeshRenderer::staticVersion();
  m_staticHiddenVersion = MeshRenderer::staticHiddenVersion();
}

// Compares each slice with its renderer and rewrites only the ones that changed, leaving vertices
// and the other slices alone. DrawCamera checks for a new merge first, so that the slices match
// the current set of static renderers here.
void GLRenderer::ApplyStaticHidden() {
  for (StaticSlice& slice : m_slices) {
    const bool hidden = slice.renderer->forceRenderingOff();
    if (hidden == slice.hidden) continue;
    slice.hidden = hidden;
    m_sliceIndices.clear();
    AppendSliceIndices(*slice.renderer->mesh(), slice.base, hidden, m_sliceIndices);
    // Binding the vertex array also selects its index buffer, the one the next call writes into.
    // Offsets are in bytes: a slice starting at index 300 is written from byte 1200.
    glBindVertexArray(m_batches[slice.batch].gpu.vao);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(slice.first) * 4, GLsizeiptr(m_sliceIndices.size() * 4),
                    m_sliceIndices.data());
  }
  glBindVertexArray(0);
  m_staticHiddenVersion = MeshRenderer::staticHiddenVersion();
}

// Keeps the target when size and kind already fit, otherwise frees and recreates it with new
// texture ids. It leaves the framebuffer bound only when it had to create one, so callers bind the
// target themselves and fetch its texture ids after the call.
void GLRenderer::EnsureTarget(Target& t, int w, int h, bool withDepth) {
  if (t.fbo && t.width == w && t.height == h && (t.depth != 0) == withDepth) return;
  FreeTarget(t);
  t.width = w;
  t.height = h;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  auto colorTex = [&](GLuint& id, GLenum attachment) {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, id, 0);
  };
  colorTex(t.color, GL_COLOR_ATTACHMENT0);
  if (withDepth) {
    colorTex(t.normals, GL_COLOR_ATTACHMENT1);
    glGenTextures(1, &t.depth);
    glBindTexture(GL_TEXTURE_2D, t.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // GLES 3 cannot filter plain depth textures linearly; with any other filter the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Edge filters sample past the border: repeating would bring the far edge's depth in.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Console::Error("render target incomplete");
}

// For each plane, tests the one box corner that lies farthest along the plane's normal; if even
// that is behind the plane, so is the whole box. For a normal of (1, 0, 0) this is a corner at
// mx.x. A box near a frustum corner can be outside yet kept, which costs a draw but never drops
// something visible.
bool OutsideFrustum(const std::array<Plane, 6>& planes, Vector3 mn, Vector3 mx) {
  for (const Plane& p : planes) {
    Vector3 v{p.normal.x >= 0 ? mx.x : mn.x, p.normal.y >= 0 ? mx.y : mn.y, p.normal.z >= 0 ? mx.z : mn.z};
    if (p.GetDistanceToPoint(v) < 0) return true;
  }
  return false;
}

void UploadMatrix(GLint loc, const Matrix4x4& m) {
  // Column-major storage, as GL expects.
  glUniformMatrix4fv(loc, 1, GL_FALSE, m.m.data());
}

// Writes the lights, fog and camera position into m_lit, which must be the program in use, because
// glUniform calls go to the current program.
void GLRenderer::SetLighting(Camera& cam) {
  const RenderSettings& rs = RenderSettings::Current();
  Vector3 dir{0.3f, -1.0f, 0.5f};
  Color lc{0, 0, 0, 1};
  int points = 0;
  for (Light* l : Light::all()) {
    if (!l->isActiveAndEnabled()) continue;
    // The first enabled directional light that gives any colour wins. One with intensity 0 leaves
    // the colour at black, so the next directional light can still take the place.
    if (l->m_type == LightType::Directional && lc.r + lc.g + lc.b == 0.0f) {
      // Point lights beyond the first four, in the order of Light::all(), are ignored; the range
      // is kept at 0.01 or more so that it is never zero.
      dir = l->transform().forward();
      lc = l->m_color * l->m_intensity;
    } else if (l->m_type == LightType::Point && points < 4) {
      Vector3 p = l->transform().position();
      std::string i = std::to_string(points);
      glUniform4f(m_lit.U("uPointPos[" + i + "]"), p.x, p.y, p.z, std::max(0.01f, l->m_range));
      Color c = l->m_color * l->m_intensity;
      glUniform3f(m_lit.U("uPointColor[" + i + "]"), c.r, c.g, c.b);
      ++points;
    }
  }
  dir = dir.normalized();
  glUniform1i(m_lit.U("uPointCount"), points);
  glUniform3f(m_lit.U("uLightDir"), dir.x, dir.y, dir.z);
  glUniform3f(m_lit.U("uLightColor"), lc.r, lc.g, lc.b);
  glUniform3f(m_lit.U("uAmbient"), rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
  glUniform1i(m_lit.U("uFogOn"), rs.fog ? 1 : 0);
  glUniform3f(m_lit.U("uFogColor"), rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
  glUniform2f(m_lit.U("uFog"), rs.fogStart, rs.fogEnd);
  Vector3 cp = cam.transform().position();
  glUniform3f(m_lit.U("uCamPos"), cp.x, cp.y, cp.z);
  glUniform1i(m_lit.U("uTex"), 0);
}

// Draws one camera's view into the framebuffer the caller has bound: sky, static batches, opaque
// moving renderers, transparent ones, then effects. Blended things come last so that they are
// tested against finished depth and mix with what is behind them.
void GLRenderer::DrawCamera(World& world, Camera& cam, int width, int height, bool intoTexture) {
  const RenderSettings& rs = RenderSettings::Current();
  Matrix4x4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
  if (intoTexture) {
    Matrix4x4 flip = Matrix4x4::identity();
    // Element 5 scales y in column-major storage, so clip height 0.5 becomes -0.5. The picture's
    // top then lands in the texture's first row. This also reverses triangle winding, which has no
    // effect because face culling is off.
    flip.m[5] = -1.0f;
    viewProj = flip * viewProj;
  }
  auto planes = Camera::CalculateFrustumPlanes(viewProj);

  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  // Clearing depth obeys the depth mask; with writes switched off the old depth would survive the
  // clear.
  glDepthMask(GL_TRUE);
  // A texture camera keeps its own background, alpha included (the panel shows through).
  Color bg = rs.fog && !intoTexture ? rs.fogColor : cam.m_backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, intoTexture ? bg.a : 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Sky first, at the far plane.
  if (cam.m_drawSky && rs.skybox && !intoTexture) {
    Material& sky = *rs.skybox;
    glUseProgram(m_sky.id);
    // With the depth test off nothing is written to depth either, so the sky leaves the cleared
    // far value and later geometry draws over it.
    glDisable(GL_DEPTH_TEST);
    Color top = sky.GetColor("_Color"), hor = sky.GetColor("_HorizonColor");
    glUniform4f(m_sky.U("uTop"), top.r, top.g, top.b, 1);
    glUniform4f(m_sky.U("uHorizon"), hor.r, hor.g, hor.b, 1);
    Vector4 t = sky.GetVector("_Tiling"), o = sky.GetVector("_Offset"), po = sky.GetVector("_PreOffset");
    // The horizon sits at the screen's vertical centre when the camera is level.
    glUniform4f(m_sky.U("uTiling"), t.x, t.y, 0, 0);
    glUniform4f(m_sky.U("uOffset"), o.x, o.y - 0.5f * t.y, 0, 0);
    glUniform4f(m_sky.U("uPreOffset"), po.x, po.y, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(sky.GetTexture("_MainTex")).id);
    glUniform1i(m_sky.U("uTex"), 0);
    FullScreen();
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glUseProgram(m_lit.id);
  UploadMatrix(m_lit.U("uViewProj"), viewProj);
  SetLighting(cam);
  // Must follow SetLighting, which sets the fog switch from the render settings.
  if (intoTexture) glUniform1i(m_lit.U("uFogOn"), 0);
  glActiveTexture(GL_TEXTURE0);

  if (m_staticVersion != MeshRenderer::staticVersion()) RebuildStatic();
  if (m_staticHiddenVersion != MeshRenderer::staticHiddenVersion()) ApplyStaticHidden();
  // Static vertices already hold world positions, colours and tiled coordinates, so the per-object
  // uniforms are set to neutral values. They must be reset for each camera, because drawOne leaves
  // the last object's values behind.
  UploadMatrix(m_lit.U("uModel"), Matrix4x4::identity());
  glUniform4f(m_lit.U("uColor"), 1, 1, 1, 1);
  glUniform1f(m_lit.U("uEmission"), 0);
  glUniform1i(m_lit.U("uSprite"), 0);
  glUniform2f(m_lit.U("uTiling"), 1, 1);
  for (const StaticBatch& b : m_batches) {
    if (!cam.Films(b.layer)) continue;
    if (OutsideFrustum(planes, b.boundsMin, b.boundsMax)) {
      ++m_stats.culled;
      continue;
    }
    glUniform1i(m_lit.U("uUnlit"), b.unlit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, Texture(b.texture).id);
    glBindVertexArray(b.gpu.vao);
    glDrawElements(GL_TRIANGLES, b.gpu.count, GL_UNSIGNED_INT, nullptr);
    ++m_stats.drawCalls;
    ++m_stats.staticBatches;
    m_stats.triangles += b.gpu.count / 3;
  }

  // Moving renderers, opaque first, then the transparent ones without depth writes.
  std::vector<MeshRenderer*> transparent;
  // Draws a single moving renderer with m_lit; a colour in its property block replaces the
  // material's, so renderers can share a material and still differ.
  auto drawOne = [&](MeshRenderer* r) {
    const Mesh& mesh = *r->mesh();
    Matrix4x4 m = r->meshToWorld();
    Material& mat = r->material();
    Color c = mat.color();
    if (r->propertyBlock().Has("_Color")) c = r->propertyBlock().GetColor("_Color");
    UploadMatrix(m_lit.U("uModel"), m);
    glUniform2f(m_lit.U("uTiling"), r->m_tiling.x, r->m_tiling.y);
    glUniform4f(m_lit.U("uColor"), c.r, c.g, c.b, c.a);
    glUniform1f(m_lit.U("uEmission"), mat.GetFloat("_Emission"));
    bool sprite = mat.shaderName() == "Sprites/Nubra";
    glUniform1i(m_lit.U("uUnlit"), (sprite || mat.shaderName() == "Unlit") ? 1 : 0);
    glUniform1i(m_lit.U("uSprite"), sprite ? 1 : 0);
    if (sprite) {
      const MaterialPropertyBlock& b = r->propertyBlock();
      // Looks up each property on its own: a block that holds only _HueShift changes that value,
      // while the others still come from the material.
      auto f = [&](const char* n) { return b.Has(n) ? b.GetFloat(n) : mat.GetFloat(n); };
      Color tint = b.Has("_Tint") ? b.GetColor("_Tint") : mat.GetColor("_Tint");
      glUniform4f(m_lit.U("uHsv"), f("_HueShift"), f("_Saturation"), f("_Value"), f("_GrayscaleAmount"));
      glUniform2f(m_lit.U("uHueBlend"), f("_HueDestination"), f("_HueBlend"));
      glUniform4f(m_lit.U("uTint"), tint.r, tint.g, tint.b, tint.a);
    }
    glBindTexture(GL_TEXTURE_2D, Texture(mat.GetTexture("_MainTex")).id);
    GpuMesh& g = MeshFor(mesh);
    glBindVertexArray(g.vao);
    // Plain meshes have no colour array, so slot 3 reads this constant white. It is context state
    // and not part of the vertex array, hence set with each draw.
    glVertexAttrib4f(3, 1, 1, 1, 1);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++m_stats.drawCalls;
    m_stats.triangles += g.count / 3;
  };
  for (MeshRenderer* r : MeshRenderer::all()) {
    if (r->m_static || !CameraFilms(cam, *r)) continue;
    const Mesh& mesh = *r->mesh();
    Matrix4x4 m = r->meshToWorld();
    // Cull with the bounding sphere of the scaled mesh.
    Vector3 centre = m.MultiplyPoint3x4((mesh.boundsMin + mesh.boundsMax) * 0.5f);
    Vector3 ls = Vector3::Scale(r->transform().lossyScale(), r->m_size);
    // Half the box diagonal times the largest scale: a unit cube scaled by (2, 1, 1) gives 0.866 ×
    // 2 = 1.73. Taking the largest axis makes the sphere cover the mesh in any rotation.
    float radius = ((mesh.boundsMax - mesh.boundsMin) * 0.5f).magnitude() *
                   std::max({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)});
    bool out = false;
    for (const Plane& p : planes)
      if (p.GetDistanceToPoint(centre) < -radius) out = true;
    if (out) {
      ++m_stats.culled;
      continue;
    }
    // The material's own alpha decides; these renderers wait until the opaque ones have filled the
    // depth buffer.
    if (r->material().color().a < 0.999f) {
      transparent.push_back(r);
      continue;
    }
    drawOne(r);
  }
  if (!transparent.empty()) {
    glEnable(GL_BLEND);
    // In a texture the alpha itself is kept, so it accumulates with a factor of one: two layers of
    // 0.5 give 0.75. The plain blend would multiply alpha by itself and store 0.25 after the first
    // layer.
    if (intoTexture)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by nearer opaque ones but do not hide each other.
    // Writing is switched back on afterwards for the draws and clears that follow.
    glDepthMask(GL_FALSE);
    for (MeshRenderer* r : transparent) drawOne(r);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  DrawEffects(world, viewProj, cam);
  glBindVertexArray(0);
}

// Runs before the window's cameras and the 2D layer, so that images using these textures show the
// current frame.
void GLRenderer::DrawTextureCameras(World& world, const std::vector<Camera*>& cameras) {
  GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
  for (Camera* cam : cameras) {
    if (!cam->rendersToTexture()) continue;
    Target& t = m_cameraTargets[cam->m_targetTexture];
    EnsureTarget(t, cam->pixelWidth(), cam->pixelHeight(), true);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glDrawBuffers(2, both);
    DrawCamera(world, *cam, t.width, t.height, true);
    // Registered anew each frame, because EnsureTarget may have replaced the colour texture after
    // a size change.
    m_cameraTextures[cam->m_targetTexture] = Tex{t.color, t.width, t.height, 0};
    ++m_stats.textureTargets;
  }
}

// Collects billboards and ribbons afresh for this camera, turns them into one triangle list in
// world space and draws it in a single call, tested against the scene's depth but not writing to
// it.
void GLRenderer::DrawEffects(World& world, const Matrix4x4& viewProj, Camera& cam) {
  m_effects.Clear();
  onCollectEffects().Invoke(world, m_effects);
  if (m_effects.billboards.empty() && m_effects.ribbons.empty()) return;
  std::vector<FxVertex> v;
  std::vector<uint32_t> idx;
  Vector3 right = cam.transform().right(), up = cam.transform().up(), camPos = cam.transform().position();
  for (const Billboard& b : m_effects.billboards) {
    if (!cam.Films(b.layer)) continue;
    uint32_t base = uint32_t(v.size());
    // Half the size along the camera's own right and up axes, so that the square faces the camera
    // from any direction.
    Vector3 r = right * (b.size * 0.5f), u = up * (b.size * 0.5f);
    v.push_back({b.position - r - u, {0, 0}, b.color});
    v.push_back({b.position - r + u, {0, 1}, b.color});
    v.push_back({b.position + r + u, {1, 1}, b.color});
    v.push_back({b.position + r - u, {1, 0}, b.color});
    idx.insert(idx.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
  }
  for (const Ribbon& rb : m_effects.ribbons) {
    size_t n = rb.points.size();
    // A single point has no direction to build a strip along.
    if (n < 2 || !cam.Films(rb.layer)) continue;
    uint32_t base = uint32_t(v.size());
    for (size_t i = 0; i < n; ++i) {
      // Points towards the next point; the last one has none and reuses the segment before it.
      Vector3 along = (i + 1 < n ? rb.points[i + 1] - rb.points[i] : rb.points[i] - rb.points[i - 1]);
      // Perpendicular to the strip and to either the world's up, which lays the ribbon flat, or
      // the line to the camera, which turns its broad side to the viewer.
      Vector3 side = Vector3::Cross(along, rb.flat ? Vector3::up() : camPos - rb.points[i]).normalized();
      // A point without a width of its own gets 0.2, that is 0.1 to either side.
      float w = (i < rb.widths.size() ? rb.widths[i] : 0.2f) * 0.5f;
      Color c = i < rb.colors.size() ? rb.colors[i] : Color::white();
      // Lifted a little off flat ground so skid marks do not fight with the road.
      Vector3 lift = rb.flat ? Vector3{0, 0.03f, 0} : Vector3::zero();
      v.push_back({rb.points[i] - side * w + lift, {0.5f, 0.02f}, c});
      v.push_back({rb.points[i] + side * w + lift, {0.5f, 0.98f}, c});
    }
    for (uint32_t i = 0; i + 1 < uint32_t(n); ++i) {
      // Two vertices per point, so n points give n - 1 quads. With base 0, the second quad starts
      // at vertex 2 and uses 2, 3, 5 and 5, 4, 2.
      uint32_t a = base + i * 2;
      idx.insert(idx.end(), {a, a + 1, a + 3, a + 3, a + 2, a});
    }
  }
  if (idx.empty()) return;
  // Ribbons sample the particle texture's middle column across the strip: opaque in the
  // centre, soft at the edges.
  glUseProgram(m_fx.id);
  UploadMatrix(m_fx.U("uViewProj"), viewProj);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, Texture("builtin:particle").id);
  glUniform1i(m_fx.U("uTex"), 0);
  glEnable(GL_BLEND);
  // Into a texture with a clear background the colour is kept premultiplied and the alpha
  // accumulated, so the 2D layer can lay it over the screen once.
  if (cam.rendersToTexture())
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  else
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(m_dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, m_dynVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(FxVertex)), v.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_dynIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                        reinterpret_cast<void*>(offsetof(FxVertex, position)));
  // Slot 1 holds colour in Draw2D's layout of this same vertex array; left enabled, it would read
  // this buffer with the wrong stride. The same goes for slots 4 and 5 below.
  glDisableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(FxVertex), reinterpret_cast<void*>(offsetof(FxVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(FxVertex), reinterpret_cast<void*>(offsetof(FxVertex, color)));
  for (int k = 4; k < 6; ++k) glDisableVertexAttribArray(GLuint(k));
  glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_INT, nullptr);
  ++m_stats.drawCalls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Lets the onDraw2D handlers fill the list, uploads it once and draws its commands in order, so
// later commands cover earlier ones. It draws into the framebuffer already bound, which
// RenderFrame has set to the window.
void GLRenderer::Draw2D(World& world, int width, int height) {
  m_2d.Clear();
  m_2d.screenSize = {float(width), float(height)};
  onDraw2D().Invoke(world, m_2d);
  if (m_2d.commands().empty()) return;
  glUseProgram(m_ui.id);
  glUniform2f(m_ui.U("uScreen"), float(width), float(height));
  glUniform1i(m_ui.U("uTex"), 0);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(m_dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, m_dynVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_2d.vertices().size() * sizeof(UIVertex)), m_2d.vertices().data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_dynIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_2d.indices().size() * 4), m_2d.indices().data(), GL_STREAM_DRAW);
  auto attr = [](GLuint loc, int n, size_t off) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(off));
  };
  attr(0, 3, offsetof(UIVertex, position));
  attr(1, 4, offsetof(UIVertex, color));
  attr(2, 2, offsetof(UIVertex, uv0));
  attr(3, 2, offsetof(UIVertex, uv1));
  attr(4, 3, offsetof(UIVertex, normal));
  attr(5, 4, offsetof(UIVertex, tangent));
  glActiveTexture(GL_TEXTURE0);
  for (const DrawCommand2D& c : m_2d.commands()) {
    if (c.indexCount == 0) continue;
    if (c.hasClip) {
      glEnable(GL_SCISSOR_TEST);
      // Clip rectangles and GL's scissor box both count from the bottom-left corner, so no flip is
      // needed; fractions are rounded down for the origin and up for the size.
      glScissor(GLint(std::floor(c.clip.x)), GLint(std::floor(c.clip.y)), GLsizei(std::ceil(c.clip.width)),
                GLsizei(std::ceil(c.clip.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    const Tex& t = Texture(c.texture);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // A camera's picture holds premultiplied colour (see DrawEffects).
    bool premultiplied = m_cameraTextures.contains(c.texture);
    // Multiplying by alpha again would darken such a picture: colour 0.5 at alpha 0.5 is stored as
    // 0.25 and would add only 0.125.
    glBlendFunc(premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUniform1i(m_ui.U("uAlphaTex"), c.alphaTexture ? 1 : 0);
    glUniform2f(m_ui.U("uTexSize"), float(t.w), float(t.h));
    // The last argument is a byte offset into the bound index buffer, four bytes per index.
    glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(c.firstIndex) * 4));
    ++m_stats.drawCalls;
  }
  // A scissor left on would also limit the next frame's clears and copies to the last clip
  // rectangle.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  for (GLuint k = 1; k < 6; ++k) glDisableVertexAttribArray(k);
  glBindVertexArray(0);
}

// Hands a material's properties to a pass by matching their names with the program's uniforms;
// properties the shader does not use are skipped. The program must be in use already. Texture
// properties are not bound here: RenderFrame supplies the pass's input images itself.
void SetPassUniforms(Program& p, const Material& mat) {
  for (const auto& [name, prop] : mat.properties()) {
    GLint loc = p.U(name);
    if (loc < 0) continue;
    switch (prop.kind) {
      case PropertyKind::Float: glUniform1f(loc, prop.value.x); break;
      case PropertyKind::Vector:
      case PropertyKind::Color: glUniform4f(loc, prop.value.x, prop.value.y, prop.value.z, prop.value.w); break;
      case PropertyKind::Matrix: UploadMatrix(loc, prop.matrix); break;
      case PropertyKind::Texture: break;
    }
  }
}

void GLRenderer::RenderFrame(World& world, int width, int height) {
  DriverScope driver;
  m_stats = {};
  // A window can report a size of zero, for which no complete render target can be made.
  width = std::max(1, width);
  height = std::max(1, height);
  m_lastW = width;
  m_lastH = height;
  EnsureTarget(m_scene, width, height, true);
  std::vector<Camera*> cameras = CamerasToDraw(width, height);
  // These cameras use their own framebuffers, so the scene target is bound again below; they are
  // then removed from the list so that they are not drawn to the window as well.
  DrawTextureCameras(world, cameras);
  std::erase_if(cameras, [](Camera* c) { return c->rendersToTexture(); });
  glBindFramebuffer(GL_FRAMEBUFFER, m_scene.fbo);
  GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
  glDrawBuffers(2, both);
  // Without a camera nothing else would clear the scene target, and the copy below would show its
  // old contents.
  if (cameras.empty()) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  GLuint image = m_scene.color;
  bool post = false;
  for (Camera* cam : cameras) {
    // Each camera clears the shared scene target, so the last one's picture and its
    // post-processing flag are what reach the window.
    post = cam->postProcessing;
    glBindFramebuffer(GL_FRAMEBUFFER, m_scene.fbo);
    glDrawBuffers(2, both);
    DrawCamera(world, *cam, width, height);
    // The camera's full-screen passes, ping-ponging between two targets.
    image = m_scene.color;
    for (ImageEffect* effect : cam->imageEffects()) {
      // A null material means that the effect has nothing to draw this time; the image passes on
      // unchanged.
      Material* mat = effect->PrepareImageEffect(*cam, width, height);
      if (!mat) continue;
      auto it = m_passes.find(mat->shaderName());
      if (it == m_passes.end()) continue;
      // A pass must not read the texture it writes. The first reads the scene and writes A, the
      // second reads A and writes B, the third reads B and writes A again.
      Target& out = image == m_pingA.color ? m_pingB : m_pingA;
      EnsureTarget(out, width, height, false);
      glBindFramebuffer(GL_FRAMEBUFFER, out.fbo);
      GLenum one[] = {GL_COLOR_ATTACHMENT0};
      glDrawBuffers(1, one);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      Program& p = it->second;
      glUseProgram(p.id);
      SetPassUniforms(p, *mat);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, image);
      glUniform1i(p.U("uMain"), 0);
      glActiveTexture(GL_TEXTURE1);
      // Depth and normals come from the scene target in each pass, since the ping-pong targets
      // carry colour only.
      glBindTexture(GL_TEXTURE_2D, m_scene.depth);
      glUniform1i(p.U("uDepth"), 1);
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, m_scene.normals);
      glUniform1i(p.U("uDepthNormals"), 2);
      // Later texture bindings go to the active unit and expect it to be unit 0.
      glActiveTexture(GL_TEXTURE0);
      FullScreen();
      image = out.color;
    }
  }
  // To the window, with the screen fade over the 3D image and under the 2D layer.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(m_copy.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, image);
  glUniform1i(m_copy.U("uMain"), 0);
  Color f = CurrentFade(world);
  glUniform4f(m_copy.U("uFade"), f.r, f.g, f.b, std::clamp(f.a, 0.0f, 1.0f));
  glUniform1i(m_copy.U("uPost"), post ? 1 : 0);
  FullScreen();
  Draw2D(world, width, height);
}

// Reads back the window's framebuffer at the size of the last frame, so call it after RenderFrame
// and before the buffers are swapped, when the contents are still defined. Returns false and
// leaves the arguments alone when no frame was drawn yet.
bool GLRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  DriverScope driver;
  if (m_lastW <= 0) return false;
  width = m_lastW;
  height = m_lastH;
  std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  rgba.resize(raw.size());
  size_t row = size_t(width) * 4;
  // GL delivers the bottom row first and the result is top row first: with a height of 3, output
  // row 0 is copied from raw row 2.
  for (int y = 0; y < height; ++y) std::copy_n(&raw[size_t(height - 1 - y) * row], row, &rgba[size_t(y) * row]);
  return true;
}

}  // namespace

// Needs a current GL context, because the constructor compiles the shaders and creates buffers at
// once.
std::unique_ptr<Renderer> CreateGLRenderer() { return std::make_unique<GLRenderer>(); }

}  // namespace Platform
