// Shaders: the six asset shaders compile, link and declare every uniform the
// game sets; a broken source is reported and the others still build; the
// block shader tiles the atlas per block, applies both light channels and fogs;
// creatures are tinted, dimmed by the time of day and fogged like the terrain;
// interface images crop, darken and fade, and text takes its coverage from
// the atlas's red channel;
// the sky turns with its rotation, darkens at night and stays behind the world.
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "block.h"
#include "mesh.h"
#include "shader.h"
#include "shader_suite.h"
#include "skybox.h"
#include "storage.h"
#include "test_support.h"

namespace {

// The window size comes from the shared suite, so every pixel coordinate below is counted in the
// same framebuffer the suite creates.
constexpr int WIDTH = ShaderSuite::WIDTH;
constexpr int HEIGHT = ShaderSuite::HEIGHT;

using ShaderTest = ShaderSuite;

// What the game relies on per shared shader: a label for failure traces, the managed program,
// every uniform name the game sets on it, and how many vertex attributes its vertex stage is
// given.
struct ShaderContract {
    const char* name;
    Shader* shader;
    std::vector<const char*> uniforms;
    size_t attrib_count;
};

// Builds a fresh list on each call; the six entries point at the ShaderManager programs, so the
// checks read whatever CompileAllShaders left in them.
std::vector<ShaderContract> Contracts() {
    return {
        {"ui image", &ShaderManager::UI_IMAGE_SHADER,
         {"u_ui_matrix", "u_model_matrix", "u_crop", "u_darkness", "u_opacity"}, 1},
        {"ui text", &ShaderManager::UI_TEXT_SHADER, {"u_ui_matrix", "u_font_atlas", "u_darkness"}, 1},
        {"block", &ShaderManager::BLOCK_SHADER, {"u_view", "u_proj", "u_fog_color", "u_fog_start", "u_fog_end"}, 4},
        {"simple unlit", &ShaderManager::SIMPLE_UNLIT_SHADER, {"u_model", "u_view", "u_proj"}, 2},
        {"mob", &ShaderManager::MOB_SHADER,
         {"u_lighting", "u_model", "u_view", "u_proj", "u_color", "u_fog_color", "u_fog_start", "u_fog_end"}, 2},
        {"skybox", &ShaderManager::SKYBOX_SHADER, {"u_view_projection", "u_rotation"}, 1},
    };
}

// glGetUniformLocation gives -1 for any name that is not an active uniform, so a uniform that is
// declared but never used by the shader also fails here.
TEST_F(ShaderTest, AllSixLinkAndDeclareTheirUniforms) {
    for (const ShaderContract& c : Contracts()) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.shader->GetID(), 0u);
        GLint linked = GL_FALSE;
        glGetProgramiv(c.shader->GetID(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        for (const char* uniform : c.uniforms)
            EXPECT_NE(glGetUniformLocation(c.shader->GetID(), uniform), -1) << uniform;
        EXPECT_EQ(c.shader->GetVertexAttribs().size(), c.attrib_count);
    }
    // The block list must describe BlockVertex itself: attributes back to back
    // in field order, filling its 48 bytes exactly.
    const VertexAttribs block = ShaderManager::BLOCK_SHADER.GetVertexAttribs();
    // Field offsets followed by the struct size: the difference between neighbours is the byte
    // width of each attribute, and the last difference runs to the end of the struct, so trailing
    // padding or a reordered field shows up as a mismatch.
    const size_t offsets[] = {offsetof(BlockVertex, position), offsetof(BlockVertex, uv),
                              offsetof(BlockVertex, face_normal), offsetof(BlockVertex, light), sizeof(BlockVertex)};
    ASSERT_EQ(block.size(), 4u);
    for (size_t i = 0; i < block.size(); ++i) {
        EXPECT_EQ(block[i].second, GL_FLOAT) << i;
        // An attribute of 3 floats must span exactly 12 bytes, for example position up to uv.
        EXPECT_EQ(block[i].first * sizeof(float), offsets[i + 1] - offsets[i]) << "attribute " << i;
    }
}

// Pairs a real vertex source with a fragment path that does not exist, so only the fragment stage
// and the link can fail.
TEST_F(ShaderTest, MissingSourceIsReportedAndTheProgramGoesOn) {
    Shader broken;
    broken.SetVertexShader(Storage::SHADERS / "mob.vert", ShaderManager::MOB_SHADER.GetVertexAttribs());
    broken.SetFragmentShader(Storage::SHADERS / "no_such.frag");
    ::testing::internal::CaptureStdout();
    broken.Compile();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n"), std::string::npos) << out;
    EXPECT_NE(out.find("ERROR::SHADER::PROGRAM::LINKING_FAILED\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("VERTEX::COMPILATION_FAILED"), std::string::npos) << out;
    // A program object is still created after a failed link, so the id stays nonzero.
    EXPECT_NE(broken.GetID(), 0u);
    // Setting a uniform on the failed program is harmless.
    broken.Use();
    // Errors raised by using the unlinked program are drained below so that none of them leaks
    // into later GL checks.
    broken.SetFloat("u_fog_start", 1.0f);
    glUseProgram(0);
    while (glGetError() != GL_NO_ERROR) {
    }
    // The shared shaders are untouched.
    GLint linked = GL_FALSE;
    // The failed program was built from a copy of the mob vertex source; the managed mob program
    // must still be linked.
    glGetProgramiv(ShaderManager::MOB_SHADER.GetID(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
}

// --- The block shader drawn on one quad over the whole window --------------

struct BlockVertexData {
    // Twelve floats: position, local uv plus tile origin, face normal, and two light channels, at
    // byte offsets 0, 12, 28 and 40.
    float position[3];
    float uv[4];
    float face_normal[3];
    float light[2];
};
// The stride of 48 handed to glVertexAttribPointer below depends on this size.
static_assert(sizeof(BlockVertexData) == 48);

// 14 x 14 tiles of 2 x 2 texels give a 28 x 28 texel atlas.
constexpr int ATLAS_TILES = 14;
constexpr int TEXELS_PER_TILE = 2;
constexpr int ATLAS_SIZE = ATLAS_TILES * TEXELS_PER_TILE;
// 15 % 14 = 1 is the column and 15 / 14 = 1 the row counted from the top, which is row 12 counted
// from the bottom.
constexpr int TILE = 15;  // column 1, row 1 from the top
const std::array<uint8_t, 4> TILE_LEFT = {200, 100, 240, 255};
const std::array<uint8_t, 4> TILE_RIGHT = {40, 220, 60, 255};
const std::array<uint8_t, 4> OTHER_TILES = {128, 128, 128, 255};

// A 28 x 28 atlas, bottom row first: tile 15 has a left and a right colour,
// every other tile is grey.
GLuint MakeAtlas() {
    // 28 * 28 texels of four bytes each, 3136 bytes in all.
    std::vector<uint8_t> pixels(ATLAS_SIZE * ATLAS_SIZE * 4);
    const int tile_col = TILE % ATLAS_TILES;
    // With TILE 15 this is 14 - 1 - 1 = 12, so the tile covers texel rows 24 and 25 and columns 2
    // and 3.
    const int tile_row_from_bottom = ATLAS_TILES - 1 - TILE / ATLAS_TILES;
    for (int y = 0; y < ATLAS_SIZE; ++y)
        for (int x = 0; x < ATLAS_SIZE; ++x) {
            const bool in_tile = x / TEXELS_PER_TILE == tile_col && y / TEXELS_PER_TILE == tile_row_from_bottom;
            // Even texel columns of the tile (column 2) take the left colour and odd ones (column
            // 3) the right colour.
            const auto& color = !in_tile ? OTHER_TILES : (x % TEXELS_PER_TILE == 0 ? TILE_LEFT : TILE_RIGHT);
            std::copy(color.begin(), color.end(), pixels.begin() + (y * ATLAS_SIZE + x) * 4);
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Nearest filtering keeps the two tile colours from blending at the sampled points.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ATLAS_SIZE, ATLAS_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

// Light is the per-vertex pair of channels; by default the fog has alpha 0 and ends at 1000, far
// past the quad 5 units away.
struct BlockDraw {
    glm::vec2 light;
    glm::vec4 fog_color{0.0f};
    float fog_end = 1000.0f;
};

// A top face two blocks wide and one deep, filling the window, 5 blocks in
// front of the eye.
std::array<uint8_t, 4> DrawBlockQuad(const BlockDraw& draw, int px, int py) {
    // The tile's lower-left corner in atlas coordinates: u0 = 1/14 and v0 = 12/14, with v counted
    // from the bottom row.
    const float u0 = static_cast<float>(TILE % ATLAS_TILES) / 14.0f;
    const float v0 = static_cast<float>(13 - TILE / ATLAS_TILES) / 14.0f;
    auto vertex = [&](float x, float y, float u, float v) {
        // The local uv and the tile origin share one vec4, so the shader can repeat the tile for
        // each whole unit of local uv.
        return BlockVertexData{{x, y, -5.0f}, {u, v, u0, v0}, {0.0f, -1.0f, 0.0f}, {draw.light.x, draw.light.y}};
    };
    // Two triangles spanning -1..1 in x and y, which the orthographic projection below maps onto
    // the whole window; u runs 0..2 across it.
    const BlockVertexData quad[6] = {vertex(-1, -1, 0, 0), vertex(1, -1, 2, 0), vertex(1, 1, 2, 1),
                                     vertex(1, 1, 2, 1),   vertex(-1, 1, 0, 1), vertex(-1, -1, 0, 0)};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    // Sizes and offsets follow BlockVertexData field by field, on attribute indices 0 to 3.
    const int sizes[4] = {3, 4, 3, 2};
    const size_t offsets[4] = {0, 12, 28, 40};
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, 48, reinterpret_cast<const void*>(offsets[i]));
        glEnableVertexAttribArray(i);
    }
    const GLuint atlas = MakeAtlas();
    Shader& shader = ShaderManager::BLOCK_SHADER;
    shader.Use();
    shader.SetVec4("u_fog_color", draw.fog_color);
    shader.SetMat4("u_view", glm::mat4(1.0f));
    // Near 0.1 and far 100 put the quad at z = -5 inside the view volume, with an identity view so
    // its distance from the eye is 5.
    shader.SetMat4("u_proj", glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 100.0f));
    shader.SetFloat("u_fog_start", 0.0f);
    // With fog_end 1 the quad lies beyond the fog end; with the default 1000 it lies well before
    // it.
    shader.SetFloat("u_fog_end", draw.fog_end);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    // No sampler uniform is set, so the atlas is bound on unit 0, which is where an unset sampler
    // uniform reads from.
    glBindTexture(GL_TEXTURE_2D, atlas);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    std::array<uint8_t, 4> pixel{};
    // Reads a single pixel, counted from the bottom-left corner, before the objects are deleted.
    glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    // Each draw deletes what it made, so the repeated calls in the cases do not pile up GL
    // objects.
    glDeleteTextures(1, &atlas);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    return pixel;
}

// A tolerance of 3 out of 255 per channel absorbs rounding in the shader and in the 8-bit
// framebuffer.
void ExpectColor(const std::array<uint8_t, 4>& got, glm::vec3 want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 3.0) << "channel " << i;
}

glm::vec3 Rgb(const std::array<uint8_t, 4>& c) { return {c[0], c[1], c[2]}; }

// The samples sit at the centres of the quarters, where u is 0.25, 0.75, 1.25 and 1.75; the
// fraction of u below one half picks the left texel and the rest the right one.
TEST_F(ShaderTest, BlockShaderRepeatsTheTileOncePerBlock) {
    // uv x runs 0..2 across the window: the tile's left and right halves
    // alternate in the four quarters.
    const BlockDraw glowing{{2.0f, 2.0f}};
    const std::array<std::array<uint8_t, 4>, 4> expected = {TILE_LEFT, TILE_RIGHT, TILE_LEFT, TILE_RIGHT};
    for (int quarter = 0; quarter < 4; ++quarter) {
        SCOPED_TRACE(quarter);
        ExpectColor(DrawBlockQuad(glowing, WIDTH * (2 * quarter + 1) / 8, HEIGHT / 2), Rgb(expected[quarter]));
    }
}

// The first light channel scales red and green and the second scales blue: at (0.2, 0.6) a red of
// 200 becomes 40 while a blue of 240 becomes 144.
TEST_F(ShaderTest, BlockShaderLightsAndFogs) {
    const glm::vec3 texel = Rgb(TILE_LEFT);
    // The fog colour in 0..255 units, 51, 102 and 153, which the fogged case must reach fully
    // because the quad lies past fog_end.
    const glm::vec3 fog(0.2f * 255, 0.4f * 255, 0.6f * 255);
    struct Case {
        const char* name;
        BlockDraw draw;
        glm::vec3 want;
    };
    const Case cases[] = {
        {"glowing block at full brightness", {{2.0f, 2.0f}}, texel},
        {"full light on a top face", {{1.0f, 1.0f}}, texel},
        {"half light", {{0.5f, 0.5f}}, texel * 0.5f},
        {"bluish night light", {{0.2f, 0.6f}}, glm::vec3(texel.r * 0.2f, texel.g * 0.2f, texel.b * 0.6f)},
        {"dark", {{0.0f, 0.0f}}, glm::vec3(0.0f)},
        {"beyond the fog end", {{1.0f, 1.0f}, {0.2f, 0.4f, 0.6f, 1.0f}, 1.0f}, fog},
        {"fog switched off by alpha 0", {{1.0f, 1.0f}, {0.2f, 0.4f, 0.6f, 0.0f}, 1.0f}, texel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WIDTH / 8 lies in the first quarter, where the left texel is sampled.
        ExpectColor(DrawBlockQuad(c.draw, WIDTH / 8, HEIGHT / 2), c.want);
    }
}

// --- The sky cube seen along -z ----------------------------------------------

// One texel per cube face, in face-target order +x, -x, +y, -y, +z, -z.
const std::array<glm::vec3, 6> FACE_COLORS = {glm::vec3(200, 0, 0),   glm::vec3(0, 200, 0),
                                              glm::vec3(0, 0, 200),   glm::vec3(200, 200, 0),
                                              glm::vec3(0, 200, 200), glm::vec3(200, 0, 200)};

// Angle goes to SkyRotation; the cleared depth, face alpha and clear colour set what the sky is
// drawn over; look_height tilts the view upwards.
struct SkyDraw {
    float angle;
    float cleared_depth = 1.0f;
    uint8_t face_alpha = 255;
    glm::vec3 clear_color{0.0f};  // the fog colour the sky is blended over
    float look_height = 0.5f;     // y of the unit direction seen at the centre
};

std::array<uint8_t, 4> DrawSky(const SkyDraw& draw) {
    std::vector<float> cube;
    // Two triangles per face of the cube from -1 to 1 (winding is irrelevant:
    // culling stays off here).
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            // Each face is split into two triangles, 6 faces of 6 vertices each, which is the 36
            // vertices drawn below.
            const glm::vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
            for (const glm::vec2& c : corners) {
                glm::vec3 p;
                p[axis] = side;
                // The other two coordinates follow the axis cyclically, so the three axes each
                // yield a pair of opposite faces.
                p[(axis + 1) % 3] = c.x;
                p[(axis + 2) % 3] = c.y;
                cube.insert(cube.end(), {p.x, p.y, p.z});
            }
        }
    GLuint vao = 0, vbo = 0, texture = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.size() * sizeof(float)), cube.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glEnableVertexAttribArray(0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    // Adding the face index to the +x target walks the GL cube map targets in their fixed order:
    // +x, -x, +y, -y, +z, -z.
    for (GLenum face = 0; face < 6; ++face) {
        const glm::vec3& c = FACE_COLORS[face];
        const uint8_t texel[4] = {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
                                  draw.face_alpha};
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    Shader& shader = ShaderManager::SKYBOX_SHADER;
    shader.Use();
    const float aspect = static_cast<float>(WIDTH) / HEIGHT;
    // A unit direction: look_height 0.5 gives z = -0.866, 30 degrees above -z; look_height 0 looks
    // straight along -z at the horizon.
    const glm::vec3 look(0.0f, draw.look_height, -std::sqrt(1.0f - draw.look_height * draw.look_height));
    const glm::mat4 look_up = glm::lookAt(glm::vec3(0.0f), look, glm::vec3(0.0f, 1.0f, 0.0f));
    shader.SetMat4("u_view_projection", glm::perspective(glm::radians(60.0f), aspect, 0.1f, 500.0f) * look_up);
    shader.SetMat3("u_rotation", SkyRotation(draw.angle));
    glEnable(GL_DEPTH_TEST);
    // With LEQUAL the sky passes only where the cleared depth is at least its own; the case
    // clearing to 0.5 expects the clear colour and no sky.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(draw.clear_color.r / 255.0f, draw.clear_color.g / 255.0f, draw.clear_color.b / 255.0f, 1);
    glClearDepth(draw.cleared_depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 36);
    std::array<uint8_t, 4> pixel{};
    glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    // Depth test, blending and clear depth are put back so that later draws in the suite start
    // from the same state.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearDepth(1.0f);
    glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    return pixel;
}

// Each case reads the centre pixel of the window, where the view direction set by look_height
// points.
TEST_F(ShaderTest, SkyTurnsWithTheSkyAngleAndBlendsOverTheFog) {
    const float half_pi = glm::half_pi<float>();
    struct Case {
        const char* name;
        SkyDraw draw;
        glm::vec3 want;
    };
    const Case cases[] = {
        // Noon: the cube's +y is turned to +z, so looking 30 degrees up from
        // -z shows -y.
        {"noon", {half_pi}, FACE_COLORS[3]},
        {"midnight", {-half_pi}, FACE_COLORS[2]},
        {"empty sky takes the fog hue", {half_pi, 1.0f, 128, glm::vec3(0, 100, 200)},
         FACE_COLORS[3] * (128.0f / 255.0f) + glm::vec3(0, 100, 200) * (127.0f / 255.0f)},
        {"the horizon thins into the fog", {half_pi, 1.0f, 255, glm::vec3(0, 100, 200), 0.0f}, glm::vec3(0, 100, 200)},
        {"nothing drawn in front of the sky", {half_pi, 0.5f}, glm::vec3(0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectColor(DrawSky(c.draw), c.want);
    }
}

// --- Creatures: one textured quad over the window ----------------------------

struct MobDraw {
    // The colour is a tint multiplied into the texel and lighting a single brightness factor; the
    // fog defaults match BlockDraw's, switched off and far away.
    glm::vec4 color;
    float lighting;
    glm::vec4 fog_color{0.0f};
    float fog_end = 1000.0f;
};

// Draws a quad of one texel 5 blocks in front of the eye with `shader`;
// `draw` null leaves every optional uniform untouched.
std::array<uint8_t, 4> DrawMobQuad(Shader& shader, const MobDraw* draw) {
    // Six vertices of five floats each, position then uv, filling the window at z = -5.
    const float quad[] = {-1, -1, -5, 0, 0, 1, -1, -5, 1, 0, 1, 1, -5, 1, 1,
                          1,  1,  -5, 1, 1, -1, 1, -5, 0, 1, -1, -1, -5, 0, 0};
    const uint8_t texel[4] = {200, 160, 120, 255};
    Mesh mesh;
    mesh.SetShader(shader);
    mesh.SetTexture(texel, 1, 1, 4, GL_NEAREST);
    mesh.SetVertexData(quad, 6, GL_STATIC_DRAW);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The matrices are set on every draw; with a null draw the callback returns before any of the
    // optional uniforms is touched.
    mesh.Render([draw](Shader* s) {
        s->SetMat4("u_model", glm::mat4(1.0f));
        s->SetMat4("u_view", glm::mat4(1.0f));
        s->SetMat4("u_proj", glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 100.0f));
        if (draw == nullptr) return;
        s->SetFloat("u_lighting", draw->lighting);
        s->SetVec4("u_color", draw->color);
        s->SetVec4("u_fog_color", draw->fog_color);
        s->SetFloat("u_fog_start", 0.0f);
        s->SetFloat("u_fog_end", draw->fog_end);
    });
    std::array<uint8_t, 4> pixel{};
    glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

// The first block builds its own program from the mob sources, so that none of its optional
// uniforms has ever been set, and deletes it afterwards.
TEST_F(ShaderTest, MobShaderTintsDimsAndFogs) {
    const glm::vec3 texel(200, 160, 120);
    {
        // Nothing set yet (the first-person view can draw before the first
        // lighting update): the skin shows as it is.
        Shader fresh;
        fresh.SetVertexShader(Storage::SHADERS / "mob.vert", ShaderManager::MOB_SHADER.GetVertexAttribs());
        fresh.SetFragmentShader(Storage::SHADERS / "mob.frag");
        fresh.Compile();
        SCOPED_TRACE("defaults");
        ExpectColor(DrawMobQuad(fresh, nullptr), texel);
        glDeleteProgram(fresh.GetID());
    }
    struct Case {
        const char* name;
        MobDraw draw;
        glm::vec3 want;
    };
    const Case cases[] = {
        {"plain daylight", {glm::vec4(1.0f), 1.0f}, texel},
        {"red pain flash at dusk", {{1.0f, 0.5f, 0.5f, 1.0f}, 0.8f}, texel * glm::vec3(0.8f, 0.4f, 0.4f)},
        {"beyond the fog end", {glm::vec4(1.0f), 1.0f, {0.2f, 0.4f, 0.6f, 1.0f}, 1.0f}, glm::vec3(51, 102, 153)},
        {"fog switched off", {glm::vec4(1.0f), 1.0f, {0.2f, 0.4f, 0.6f, 0.0f}, 1.0f}, texel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectColor(DrawMobQuad(ShaderManager::MOB_SHADER, &c.draw), c.want);
    }
}

// --- Interface images and text on the 1920 x 1080 canvas --------------------

glm::mat4 CanvasToClip() { return glm::ortho(0.0f, 1920.0f, 0.0f, 1080.0f, -1.0f, 1.0f); }

// A crop of (0, 0, 0.5, 1) maps the whole quad onto the left half of the image; darkness removes
// that fraction of brightness; opacity scales alpha.
struct ImageDraw {
    glm::vec4 crop;
    float darkness;
    float opacity;
};

// A 2 x 1 texture (left texel orange, right texel blue) on a unit quad
// stretched over the whole canvas, blended over black.
std::array<uint8_t, 4> DrawUiImage(const ImageDraw& draw, int px) {
    // Six vertices of position and uv on the unit square, which the model matrix below stretches
    // to 1920 x 1080.
    const float quad[] = {0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0};
    const uint8_t texels[] = {240, 120, 0, 255, 0, 80, 240, 255};
    Mesh mesh;
    mesh.SetShader(ShaderManager::UI_IMAGE_SHADER);
    mesh.SetTexture(texels, 2, 1, 4, GL_NEAREST);
    mesh.SetVertexData(quad, 6, GL_STATIC_DRAW);
    // Blending over black turns opacity into brightness: blue at 0.4 opacity reads 0.4 * 240 = 96.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    mesh.Render([&draw](Shader* s) {
        s->SetMat4("u_ui_matrix", CanvasToClip());
        s->SetMat4("u_model_matrix", glm::scale(glm::mat4(1.0f), glm::vec3(1920.0f, 1080.0f, 1.0f)));
        s->SetVec4("u_crop", draw.crop);
        s->SetFloat("u_darkness", draw.darkness);
        s->SetFloat("u_opacity", draw.opacity);
    });
    glDisable(GL_BLEND);
    std::array<uint8_t, 4> pixel{};
    // px is taken in window pixels, a quarter or three quarters across, at half height.
    glReadPixels(px, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

TEST_F(ShaderTest, UiImageShaderCropsDarkensAndFades) {
    const glm::vec3 orange(240, 120, 0), blue(0, 80, 240);
    const glm::vec4 whole(0, 0, 1, 1);
    struct Case {
        const char* name;
        ImageDraw draw;
        int px;
        glm::vec3 want;
    };
    const Case cases[] = {
        {"left half of the image", {whole, 0.0f, 1.0f}, WIDTH / 4, orange},
        {"right half of the image", {whole, 0.0f, 1.0f}, WIDTH * 3 / 4, blue},
        {"cropped to the left half", {{0, 0, 0.5f, 1}, 0.0f, 1.0f}, WIDTH * 3 / 4, orange},
        {"pressed button", {whole, 0.2f, 1.0f}, WIDTH / 4, orange * 0.8f},
        {"faded to 40 percent", {whole, 0.0f, 0.4f}, WIDTH * 3 / 4, blue * 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectColor(DrawUiImage(c.draw, c.px), c.want);
    }
}

TEST_F(ShaderTest, UiTextShaderTakesCoverageFromTheAtlasRed) {
    // One glyph quad over the canvas; the atlas is a single red byte of 50 %.
    struct TextVertex {
        // Position and atlas coordinate come first as one vec4 on attribute 0, then the colour on
        // attribute 1 at byte offset 16.
        float x, y, s, t;
        float r, g, b, a;
    };
    // Every corner samples the middle of the 1 x 1 atlas and carries the colour (1, 0.9, 0.2) with
    // alpha 1.
    auto corner = [](float x, float y) { return TextVertex{x, y, 0.5f, 0.5f, 1.0f, 0.9f, 0.2f, 1.0f}; };
    const TextVertex quad[6] = {corner(0, 0),       corner(1920, 0), corner(1920, 1080),
                                corner(1920, 1080), corner(0, 1080), corner(0, 0)};
    GLuint vao = 0, vbo = 0, atlas = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(TextVertex), nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<const void*>(16));
    glEnableVertexAttribArray(1);
    const uint8_t coverage = 128;
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A single-channel texture: the glyph's coverage can only come from its red channel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &coverage);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    Shader& shader = ShaderManager::UI_TEXT_SHADER;
    shader.Use();
    shader.SetMat4("u_ui_matrix", CanvasToClip());
    shader.SetInt("u_font_atlas", 0);
    shader.SetFloat("u_darkness", 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisable(GL_BLEND);
    std::array<uint8_t, 4> pixel{};
    glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    glDeleteTextures(1, &atlas);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    // Coverage 128 makes the alpha 128/255; blended over black, red comes out near 128, green near
    // 115 and blue near 26.
    ExpectColor(pixel, glm::vec3(255.0f, 229.5f, 51.0f) * (128.0f / 255.0f));
}

}  // namespace
