// The OpenGL 3.3 core renderer: one program, one vertex layout, one streamed vertex buffer and
// one static index buffer serve both the quad batch and the untextured primitives.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render_core.h"
#include "platform/window_sdl.h"
#include "platform/last_error.h"

namespace platform {

namespace {

const char* const kVertexShader = R"(#version 330 core
uniform vec2 u_size;
uniform vec2 u_offset;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_texcoord;
layout(location = 2) in vec4 a_color;
// Every vertex has w 1, so perspective-correct interpolation would only add a division per pixel.
noperspective out vec2 v_texcoord;
noperspective out vec4 v_color;
void main()
{
    vec2 p = (a_position + u_offset) / u_size;
    gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
    v_texcoord = a_texcoord;
    v_color = a_color;
}
)";

// The colour operations of the blend word, one program each (OP is defined before this text): a
// software rasteriser runs every branch of a shader for every pixel, so one program choosing
// among them would pay for all five. Alpha is always texture alpha x vertex alpha. The last
// program passes the texel through: modulating by opaque white gives the texel exactly, so quads
// in white and the present take it without interpolating and multiplying a colour per pixel.
const char* const kFragmentShaderBody = R"(
uniform sampler2D u_texture;
noperspective in vec2 v_texcoord;
noperspective in vec4 v_color;
out vec4 o_color;
void main()
{
    vec4 t = texture(u_texture, v_texcoord);
#if OP == 5
    o_color = t;
#else
    vec3 c = v_color.rgb;
#if OP == 0
    vec3 rgb = t.rgb * c;
#elif OP == 1
    vec3 rgb = min(t.rgb + c, vec3(1.0));
#elif OP == 2
    vec3 rgb = max(t.rgb - c, vec3(0.0));
#elif OP == 3
    vec3 rgb = max(c - t.rgb, vec3(0.0));
#else
    vec3 rgb = c;
#endif
    o_color = vec4(rgb, t.a * v_color.a);
#endif
}
)";

constexpr size_t kVertexCapacity = RendererCore::kMaxBatchQuads * 4;
constexpr GLsizeiptr kVertexBytes = static_cast<GLsizeiptr>(kVertexCapacity * sizeof(QuadVertex));
constexpr int kColorOnly = 4;
constexpr int kTextureOnly = 5;
constexpr int kPrograms = 6;

GLuint compileShader(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetShaderInfoLog(shader, sizeof text - 1, nullptr, text);
        detail::setLastError("Shader compilation failed: %s", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

std::string glString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? std::string(text) : std::string();
}

GLenum compressedFormatOf(CompressedFormat format)
{
    switch (format) {
    case CompressedFormat::DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case CompressedFormat::DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case CompressedFormat::DXT5: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
    return 0;
}

GLenum modeOf(Primitive type)
{
    switch (type) {
    case Primitive::LineList: return GL_LINES;
    case Primitive::LineStrip: return GL_LINE_STRIP;
    case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    case Primitive::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_POINTS;
}

// True when every pixel of the rows has alpha 255.
bool allOpaque(const uint32_t* pixels, int width, int height, int pitch)
{
    for (int row = 0; row < height; ++row) {
        const uint32_t* p = pixels + static_cast<size_t>(row) * static_cast<size_t>(pitch);
        uint32_t all = 0xFFFFFFFFu;
        for (int i = 0; i < width; ++i)
            all &= p[i];
        if (all < 0xFF000000u)
            return false;
    }
    return true;
}

// True when the quad puts texel centres on pixel centres, one to one: corners on whole pixels
// and texture coordinates that are the positions moved by a whole number of texels (no scale,
// rotation or mirroring). Linear sampling then reads a single texel per pixel, as point sampling
// does.
bool texelAligned(const QuadVertex* quad, float width, float height)
{
    // Texture coordinates are fractions of the size, so k / size x size can miss k by a few
    // ulps; far less than a 256th of a texel, the finest step of linear filtering.
    constexpr float kSlack = 1.f / 4096.f;
    float offsetX = 0.f;
    float offsetY = 0.f;
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& c = quad[i];
        const float tx = c.u * width;
        const float ty = c.v * height;
        const float texelX = std::round(tx);
        const float texelY = std::round(ty);
        if (!(std::fabs(tx - texelX) <= kSlack && std::fabs(ty - texelY) <= kSlack)
            || c.x != std::floor(c.x) || c.y != std::floor(c.y))
            return false;
        const float dx = c.x - texelX;
        const float dy = c.y - texelY;
        if (i == 0) {
            offsetX = dx;
            offsetY = dy;
        } else if (dx != offsetX || dy != offsetY) {
            return false;
        }
    }
    return true;
}

class GLRenderer final : public RendererCore {
public:
    GLRenderer(Window& window, int width, int height) : RendererCore(width, height), m_window(window) {}
    ~GLRenderer() override;

    bool init();

    bool isNull() const override { return false; }
    bool supportsCompressed() const override { return m_s3tc; }
    bool readPixels(const PixelRect& rect, uint32_t* out) override;
    PointF windowToBackBuffer(float x, float y) const override;
    PointF backBufferToWindow(float x, float y) const override;
    std::string rendererName() const override { return glString(GL_RENDERER); }
    std::string vendorName() const override { return glString(GL_VENDOR); }
    std::string versionString() const override { return glString(GL_VERSION); }
    int videoMemoryMB() const override;
    int maxTextureSize() const override;

protected:
    void deviceClear(uint32_t argb) override;
    bool deviceCreateTexture(TextureInfo& info, const uint32_t* pixels, int pitch) override;
    bool deviceCreateCompressed(TextureInfo& info, CompressedFormat format, const void* blocks,
        size_t bytes) override;
    void deviceUpdateTexture(
        TextureInfo& info, const PixelRect& rect, const uint32_t* pixels, int pitch) override;
    void deviceDestroyTexture(const TextureInfo& info) override;
    void deviceAlphaMode(uint32_t mode) override;
    void deviceColorOp(uint32_t op) override;
    void deviceFilter(bool linear) override;
    void deviceClip(const PixelRect& rect) override;
    void deviceQuads(uint32_t handle, const QuadVertex* vertices, size_t quadCount) override;
    void deviceBatchQuads(
        const TextureInfo* texture, const QuadVertex* vertices, size_t quadCount) override;
    void devicePrimitive(Primitive type, const ColorVertex* vertices, size_t count) override;
    void devicePresent() override;

private:
    GLint upload(const void* data, size_t vertexCount);
    void bindTexture(GLuint name);
    void bindSampler(bool linear);
    void setBlending(bool on);
    void sendQuads(uint32_t handle, const QuadVertex* vertices, size_t quadCount, int program);
    bool buildPrograms();
    void useProgram(int op);
    void setLineOffset(bool lines);
    void applyDrawTargetState();
    // What a present shows: the window's client and drawable sizes and the picture rectangle
    // in the drawable.
    struct Shown {
        Size client;
        Size drawable;
        PixelRect picture;
    };
    Shown shownNow() const;

    Window& m_window;
    GLuint m_programs[kPrograms] = {}; // by colour operation, then the texel copy
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
    GLuint m_ibo = 0;
    GLuint m_white = 0;
    GLuint m_samplers[2] = {0, 0}; // point, linear
    GLuint m_fbo = 0;
    GLuint m_colorTexture = 0;
    GLint m_uniformOffsets[kPrograms] = {};
    bool m_lineOffsets[kPrograms] = {}; // u_offset of each program set for lines
    GLintptr m_vboOffset = 0;
    GLuint m_boundTexture = 0;
    int m_programOp = -1; // the program in use
    bool m_samplerLinear = true; // the sampler bound, which the batch may set to point
    bool m_blending = true; // the batch turns blending off for opaque quads
    bool m_s3tc = false;
    GLint m_maxTextureSize = 0;
    Shown m_shown;          // at the last present
    bool m_presented = false;
    std::vector<QuadVertex> m_primitiveScratch;
    std::vector<uint32_t> m_rowScratch;
};

GLRenderer::~GLRenderer()
{
    SDL_GL_MakeCurrent(m_window.impl().window, m_window.impl().context);
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteTextures(1, &m_colorTexture);
    glDeleteTextures(1, &m_white);
    glDeleteSamplers(2, m_samplers);
    glDeleteBuffers(1, &m_ibo);
    glDeleteBuffers(1, &m_vbo);
    glDeleteVertexArrays(1, &m_vao);
    for (GLuint program : m_programs)
        glDeleteProgram(program);
}

bool GLRenderer::buildPrograms()
{
    const GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader);
    if (!vs)
        return false;
    bool ok = true;
    for (int op = 0; op < kPrograms && ok; ++op) {
        const std::string source
            = "#version 330 core\n#define OP " + std::to_string(op) + "\n" + kFragmentShaderBody;
        const GLuint fs = compileShader(GL_FRAGMENT_SHADER, source.c_str());
        if (!fs) {
            ok = false;
            break;
        }
        const GLuint program = glCreateProgram();
        m_programs[op] = program;
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            detail::setLastError("Shader program link failed");
            ok = false;
            break;
        }
        glUseProgram(program);
        glUniform2f(glGetUniformLocation(program, "u_size"), static_cast<float>(m_width),
            static_cast<float>(m_height));
        glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
        m_uniformOffsets[op] = glGetUniformLocation(program, "u_offset");
        glUniform2f(m_uniformOffsets[op], 0.f, 0.f);
    }
    glDeleteShader(vs);
    return ok;
}

bool GLRenderer::init()
{
    if (SDL_GL_MakeCurrent(m_window.impl().window, m_window.impl().context) != 0) {
        detail::setLastError("The window's OpenGL context cannot be made current (%s)", SDL_GetError());
        return false;
    }
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
        detail::setLastError("OpenGL 3.3 is required, the driver offers %d.%d", epoxy_gl_version() / 10,
            epoxy_gl_version() % 10);
        return false;
    }
    m_s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);

    if (!buildPrograms())
        return false;
    useProgram(static_cast<int>(m_colorOp));

    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, kVertexBytes, nullptr, GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_BGRA as the size reads the ARGB word's bytes (B, G, R, A in memory) as red-green-blue-alpha.
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
        reinterpret_cast<void*>(offsetof(QuadVertex, argb)));

    std::vector<uint16_t> indices(kMaxBatchQuads * 6);
    for (size_t q = 0; q < kMaxBatchQuads; ++q) {
        const auto base = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[q * 6];
        i[0] = base;
        i[1] = static_cast<uint16_t>(base + 1);
        i[2] = static_cast<uint16_t>(base + 2);
        i[3] = base;
        i[4] = static_cast<uint16_t>(base + 2);
        i[5] = static_cast<uint16_t>(base + 3);
    }
    glGenBuffers(1, &m_ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
        indices.data(), GL_STATIC_DRAW);

    glGenSamplers(2, m_samplers);
    for (int i = 0; i < 2; ++i) {
        const GLint filter = i ? GL_LINEAR : GL_NEAREST;
        glSamplerParameteri(m_samplers[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(m_samplers[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(m_samplers[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(m_samplers[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, m_samplers[m_linear ? 1 : 0]);
    m_samplerLinear = m_linear;

    const uint32_t white = 0xFFFFFFFF;
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    m_boundTexture = m_white;

    glGenTextures(1, &m_colorTexture);
    glBindTexture(GL_TEXTURE_2D, m_colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, m_boundTexture);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        detail::setLastError("Back buffer %dx%d cannot be created", m_width, m_height);
        return false;
    }

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    deviceAlphaMode(m_alphaMode);
    applyDrawTargetState();
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (glGetError() != GL_NO_ERROR) {
        detail::setLastError("OpenGL set-up failed");
        return false;
    }
    return true;
}

// The back buffer is the target of all drawing; its alpha stays opaque like a display surface.
void GLRenderer::applyDrawTargetState()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, m_width, m_height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    deviceClip(m_clip);
}

void GLRenderer::deviceClear(uint32_t argb)
{
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.f,
        static_cast<float>((argb >> 8) & 0xFF) / 255.f, static_cast<float>(argb & 0xFF) / 255.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
}

void GLRenderer::bindTexture(GLuint name)
{
    if (name == m_boundTexture)
        return;
    glBindTexture(GL_TEXTURE_2D, name);
    m_boundTexture = name;
}

bool GLRenderer::deviceCreateTexture(TextureInfo& info, const uint32_t* pixels, int pitch)
{
    if (info.width > m_maxTextureSize || info.height > m_maxTextureSize) {
        detail::setLastError("Texture %dx%d exceeds the driver's limit of %d", info.width, info.height,
            m_maxTextureSize);
        return false;
    }
    std::vector<uint32_t> zero;
    if (!pixels) {
        zero.assign(static_cast<size_t>(info.width) * static_cast<size_t>(info.height), 0u);
        pixels = zero.data();
        pitch = info.width;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    bindTexture(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The ARGB words' bytes (B, G, R, A in memory) are stored as they come and the sampler swaps
    // red and blue back: drivers then copy uploads instead of converting every pixel, which is
    // what a video frame or a locked image re-uploaded every frame costs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, info.width, info.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (glGetError() != GL_NO_ERROR) {
        detail::setLastError("Texture %dx%d cannot be created", info.width, info.height);
        bindTexture(m_white);
        glDeleteTextures(1, &name);
        return false;
    }
    info.handle = name;
    info.opaque = allOpaque(pixels, info.width, info.height, pitch);
    return true;
}

bool GLRenderer::deviceCreateCompressed(TextureInfo& info, CompressedFormat format, const void* blocks,
    size_t bytes)
{
    if (info.width > m_maxTextureSize || info.height > m_maxTextureSize)
        return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    bindTexture(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, compressedFormatOf(format), info.width, info.height, 0,
        static_cast<GLsizei>(bytes), blocks);
    if (glGetError() != GL_NO_ERROR) {
        detail::setLastError("Compressed texture %dx%d cannot be created", info.width, info.height);
        bindTexture(m_white);
        glDeleteTextures(1, &name);
        return false;
    }
    info.handle = name;
    return true;
}

void GLRenderer::deviceUpdateTexture(
    TextureInfo& info, const PixelRect& rect, const uint32_t* pixels, int pitch)
{
    if (info.opaque && !allOpaque(pixels, rect.width, rect.height, pitch))
        info.opaque = false;
    bindTexture(info.handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_RGBA,
        GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GLRenderer::deviceDestroyTexture(const TextureInfo& info)
{
    if (m_boundTexture == info.handle)
        bindTexture(m_white);
    glDeleteTextures(1, &info.handle);
}

void GLRenderer::deviceAlphaMode(uint32_t mode)
{
    glBlendFunc(GL_SRC_ALPHA, mode == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

void GLRenderer::deviceColorOp(uint32_t) {} // applied with the next quads

void GLRenderer::deviceFilter(bool linear)
{
    bindSampler(linear);
}

void GLRenderer::bindSampler(bool linear)
{
    if (linear == m_samplerLinear)
        return;
    glBindSampler(0, m_samplers[linear ? 1 : 0]);
    m_samplerLinear = linear;
}

void GLRenderer::setBlending(bool on)
{
    if (on == m_blending)
        return;
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    m_blending = on;
}

void GLRenderer::deviceClip(const PixelRect& rect)
{
    // The scissor counts rows from the bottom.
    glScissor(rect.x, m_height - rect.y - rect.height, rect.width, rect.height);
}

void GLRenderer::useProgram(int op)
{
    if (op == m_programOp)
        return;
    glUseProgram(m_programs[op]);
    m_programOp = op;
}

// Applies to the program in use; each keeps its own.
void GLRenderer::setLineOffset(bool lines)
{
    if (lines == m_lineOffsets[m_programOp])
        return;
    // Integer coordinates name pixel centres for lines, as the engine's primitives expect. The
    // small lift keeps end points off the exact centre, where rasterisers disagree about a
    // downward line's first pixel; every line then lights its first pixel and not its last.
    constexpr float kLift = 1.f / 32.f;
    glUniform2f(m_uniformOffsets[m_programOp], lines ? 0.5f : 0.f, lines ? 0.5f - kLift : 0.f);
    m_lineOffsets[m_programOp] = lines;
}

// Streams vertices into the buffer; when it is full the buffer is orphaned so the driver can
// keep the old storage for draws still in flight. Answers the first vertex's index.
GLint GLRenderer::upload(const void* data, size_t vertexCount)
{
    const auto bytes = static_cast<GLsizeiptr>(vertexCount * sizeof(QuadVertex));
    if (m_vboOffset + bytes > kVertexBytes) {
        glBufferData(GL_ARRAY_BUFFER, kVertexBytes, nullptr, GL_STREAM_DRAW);
        m_vboOffset = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, m_vboOffset, bytes, data);
    const auto first = static_cast<GLint>(m_vboOffset / static_cast<GLintptr>(sizeof(QuadVertex)));
    m_vboOffset += bytes;
    return first;
}

void GLRenderer::deviceQuads(uint32_t handle, const QuadVertex* vertices, size_t quadCount)
{
    setBlending(true);
    bindSampler(m_linear);
    sendQuads(handle, vertices, quadCount, static_cast<int>(m_colorOp));
}

// On a software rasteriser blending and linear filtering are most of a quad's cost; where they
// cannot change a pixel they are left out. Blending at source alpha 1 gives the source, a
// texel-aligned quad samples one texel per pixel either way, and modulating by white gives the
// texel. The whole batch takes the cheaper route or none of it does, so the number of draw calls
// stays the same.
void GLRenderer::deviceBatchQuads(
    const TextureInfo* texture, const QuadVertex* vertices, size_t quadCount)
{
    bool opaque = true;
    bool white = m_colorOp == 0;
    // Without a texture every texel is the same white, so point sampling is exact too.
    bool aligned = m_linear && texture;
    const auto width = static_cast<float>(texture ? texture->width : 1);
    const auto height = static_cast<float>(texture ? texture->height : 1);
    for (size_t q = 0; q < quadCount && (opaque || aligned || white); ++q) {
        const QuadVertex* quad = vertices + q * 4;
        opaque = opaque && opaqueQuad(texture, quad);
        aligned = aligned && texelAligned(quad, width, height);
        white = white && (quad[0].argb & quad[1].argb & quad[2].argb & quad[3].argb) == 0xFFFFFFFFu;
    }
    setBlending(!opaque);
    bindSampler(m_linear && texture && !aligned);
    sendQuads(texture ? texture->handle : 0, vertices, quadCount,
        white ? kTextureOnly : static_cast<int>(m_colorOp));
}

void GLRenderer::sendQuads(
    uint32_t handle, const QuadVertex* vertices, size_t quadCount, int program)
{
    bindTexture(handle ? handle : m_white);
    useProgram(program);
    setLineOffset(false);
    const GLint first = upload(vertices, quadCount * 4);
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_SHORT,
        nullptr, first);
}

void GLRenderer::devicePrimitive(Primitive type, const ColorVertex* vertices, size_t count)
{
    // Strips and fans cannot be split, so a primitive larger than the stream gets a buffer of
    // its own size.
    m_primitiveScratch.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_primitiveScratch[i] = QuadVertex{vertices[i].x, vertices[i].y, 0.f, 0.f, vertices[i].argb};
    setBlending(true);
    bindTexture(m_white);
    useProgram(kColorOnly);
    setLineOffset(type == Primitive::LineList || type == Primitive::LineStrip);
    GLint first;
    if (count > kVertexCapacity) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(QuadVertex)),
            m_primitiveScratch.data(), GL_STREAM_DRAW);
        first = 0;
        m_vboOffset = kVertexBytes; // the next upload restores the stream's own size
    } else {
        first = upload(m_primitiveScratch.data(), count);
    }
    glDrawArrays(modeOf(type), first, static_cast<GLsizei>(count));
}

GLRenderer::Shown GLRenderer::shownNow() const
{
    Shown shown;
    shown.client = m_window.clientSize();
    shown.drawable = m_window.drawableSize();
    shown.picture = pictureRect(m_width, m_height, shown.drawable.width, shown.drawable.height);
    return shown;
}

namespace {

// The units of `to` in one unit of `from`, along each axis (1 where `from` is empty): window
// points against drawable pixels.
PointF unitsPerUnit(Size from, Size to)
{
    return PointF{from.width > 0 ? static_cast<float>(to.width) / static_cast<float>(from.width) : 1.f,
        from.height > 0 ? static_cast<float>(to.height) / static_cast<float>(from.height) : 1.f};
}

} // namespace

PointF GLRenderer::windowToBackBuffer(float x, float y) const
{
    const Shown shown = m_presented ? m_shown : shownNow();
    // Client coordinates are points; the picture was placed in drawable pixels.
    const PointF scale = unitsPerUnit(shown.client, shown.drawable);
    return targetToSource(shown.picture, m_width, m_height, x * scale.x, y * scale.y);
}

PointF GLRenderer::backBufferToWindow(float x, float y) const
{
    const Shown shown = m_presented ? m_shown : shownNow();
    const PointF p = sourceToTarget(shown.picture, m_width, m_height, x, y);
    const PointF scale = unitsPerUnit(shown.drawable, shown.client);
    return PointF{p.x * scale.x, p.y * scale.y};
}

void GLRenderer::devicePresent()
{
    // The window's real size now, which after a switch may not be the one asked for; the mouse
    // is mapped through the same picture until the next present.
    m_shown = shownNow();
    m_presented = true;
    const Size drawable = m_shown.drawable;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, drawable.width, drawable.height);
    const PixelRect& picture = m_shown.picture;
    const GLint left = picture.x;
    const GLint right = picture.x + picture.width;
    const GLint top = picture.y;
    const GLint bottom = picture.y + picture.height;
    // The picture covers the window where no bars show; clearing under it is a full-window fill.
    if (left > 0 || top > 0 || right < drawable.width || bottom < drawable.height || right <= left
        || bottom <= top) {
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (right > left && bottom > top) {
        // The back buffer goes to the window as a quad of its texture through the texel copy over
        // the letterbox's viewport: each window pixel samples the back buffer at its centre, as a
        // filtered blit does, but a software rasteriser blits through a general shader with a
        // perspective division per pixel, which costs it a third more than this quad.
        const bool exact = right - left == m_width && bottom - top == m_height;
        glViewport(left, drawable.height - bottom, right - left, bottom - top);
        setBlending(false);
        bindSampler(!exact);
        bindTexture(m_colorTexture);
        useProgram(kTextureOnly);
        setLineOffset(false);
        // GL rows run bottom-up: the back buffer's top row is the texture's last.
        const auto w = static_cast<float>(m_width);
        const auto h = static_cast<float>(m_height);
        const QuadVertex quad[4]
            = { { 0.f, 0.f, 0.f, 1.f, 0xFFFFFFFFu }, { w, 0.f, 1.f, 1.f, 0xFFFFFFFFu },
                  { w, h, 1.f, 0.f, 0xFFFFFFFFu }, { 0.f, h, 0.f, 0.f, 0xFFFFFFFFu } };
        const GLint first = upload(quad, 4);
        glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, first);
        // Drawing goes back into that texture: it is left bound only where it is read.
        bindTexture(m_white);
    }
    m_window.swapBuffers();
    applyDrawTargetState();
}

bool GLRenderer::readPixels(const PixelRect& rect, uint32_t* out)
{
    if (!out || rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0
        || rect.width > m_width - rect.x || rect.height > m_height - rect.y)
        return false;
    flush();
    issuePendingClear();
    const size_t rowPixels = static_cast<size_t>(rect.width);
    m_rowScratch.resize(rowPixels * static_cast<size_t>(rect.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(rect.x, m_height - rect.y - rect.height, rect.width, rect.height, GL_BGRA,
        GL_UNSIGNED_BYTE, m_rowScratch.data());
    // GL rows run bottom-up; ours run top-down.
    for (int row = 0; row < rect.height; ++row) {
        const uint32_t* src = &m_rowScratch[static_cast<size_t>(rect.height - 1 - row) * rowPixels];
        uint32_t* dst = out + static_cast<size_t>(row) * rowPixels;
        for (size_t i = 0; i < rowPixels; ++i)
            dst[i] = src[i] | 0xFF000000u;
    }
    return glGetError() == GL_NO_ERROR;
}

int GLRenderer::maxTextureSize() const
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

int GLRenderer::videoMemoryMB() const
{
    constexpr GLenum kDedicatedVideoMemoryNvx = 0x9047; // kilobytes
    constexpr GLenum kTextureFreeMemoryAti = 0x87FC;     // kilobytes, the first of four values
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kb = 0;
        glGetIntegerv(kDedicatedVideoMemoryNvx, &kb);
        return kb / 1024;
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        GLint values[4] = {0, 0, 0, 0};
        glGetIntegerv(kTextureFreeMemoryAti, values);
        return values[0] / 1024;
    }
    return 0;
}

} // namespace

std::unique_ptr<Renderer> Renderer::createGL(Window& window, int backBufferWidth, int backBufferHeight)
{
    if (backBufferWidth <= 0 || backBufferHeight <= 0)
        return nullptr;
    auto renderer = std::make_unique<GLRenderer>(window, backBufferWidth, backBufferHeight);
    if (!renderer->init())
        return nullptr;
    return renderer;
}

} // namespace platform
