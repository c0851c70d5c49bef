// Chunk buffers: uploads alternate between the two buffer sets and grow the
// storage only when needed, and a chunk with more faces than 16-bit indices
// reach is drawn whole.
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <vector>

#include "chunk.h"
#include "chunk_manager.h"
#include "gl_context.h"
#include "test_support.h"

namespace {

// Every test in the suite shares one data root and one 64×64 OpenGL context, held in the static
// pointers; each test gets a fresh ChunkManager, so chunks built in one test never reach another.
class ChunkBuffersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new TempDataRoot();
        root_->InitStorage();
        // The context is made after the data root and destroyed before it in TearDownTestSuite.
        context_ = new TestGLContext(64, 64);
    }
    static void TearDownTestSuite() {
        delete context_;
        delete root_;
    }
    void SetUp() override {
        ASSERT_TRUE(context_->Ok()) << "no OpenGL 3.3 context";
        manager_.SetWorld(0, {1, 0.5f, 0.5f});
    }

    template <typename Fill>
    Chunk* Built(int cx, Fill fill) {
        Chunk* c = manager_.CreateChunk({cx, 0, 0}, false);
        Rebuild(c, fill);
        return c;
    }
    template <typename Fill>
    void Rebuild(Chunk* c, Fill fill) {
        // Every block of the column is set through fill, so a rebuild replaces the previous
        // contents entirely; the three steps after it build the mesh in memory only, leaving the
        // upload to each test's own UploadVertices call.
        for (int x = 0; x < CHUNK_SIZE; ++x)
            for (int z = 0; z < CHUNK_SIZE; ++z)
                for (int y = 0; y < WORLD_HEIGHT_LIMIT; ++y) c->SetBlock({x, y, z}, fill(x, y, z));
        c->PrepareJob();
        c->BuildLightmapInternal();
        c->BuildVertices();
    }

    static GLint ElementBufferSize(const Chunk* c, unsigned set) {
        // The element array binding is part of the vertex array's state, so binding the set's VAO
        // is what selects the buffer whose byte size is read; the VAO is unbound again afterwards.
        glBindVertexArray(c->GetOpaqueVAO(set));
        GLint size = 0;
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        glBindVertexArray(0);
        return size;
    }

    static TempDataRoot* root_;
    static TestGLContext* context_;
    ChunkManager manager_;
};

TempDataRoot* ChunkBuffersTest::root_ = nullptr;
TestGLContext* ChunkBuffersTest::context_ = nullptr;

BlockID Blocks(int count, int x, int y, int z) {
    // Places count rock blocks at x = 0, 2, 4, …, on row y 70, z 3, one apart, so each shows all
    // six faces: 6 faces × 6 indices = 36 indices per block, e.g. count 4 gives 144.
    return y == 70 && z == 3 && x < 2 * count && x % 2 == 0 ? BlockID::rock : BlockID::air;
}

// The corners of every triangle a chunk's opaque draw sends down the
// pipeline, in order, captured with transform feedback.
std::vector<glm::vec3> DrawnCorners(Chunk* c, size_t triangles) {
    // A pass-through shader: the position at attribute 0 is copied out unchanged as the captured
    // varying.
    static const char* VERTEX = "#version 330 core\nlayout(location = 0) in vec3 p;\nout vec3 corner;\n"
                                "void main() { corner = p; gl_Position = vec4(p, 1.0); }\n";
    static const char* FRAGMENT = "#version 330 core\nout vec4 color;\nvoid main() { color = vec4(1.0); }\n";
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] : {std::pair{GL_VERTEX_SHADER, VERTEX}, std::pair{GL_FRAGMENT_SHADER, FRAGMENT}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    const char* varyings[] = {"corner"};
    // The varying must be named before linking, or the link records nothing.
    glTransformFeedbackVaryings(program, 1, varyings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    glUseProgram(program);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
    // Room for one triangle beyond the expected count, so an extra triangle is still captured and
    // makes the comparison fail.
    const size_t bytes = (triangles + 1) * 3 * sizeof(glm::vec3);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_READ);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
    GLuint query = 0;
    glGenQueries(1, &query);
    // Rasterizer discard keeps the draw out of the framebuffer; only the captured corners matter.
    glEnable(GL_RASTERIZER_DISCARD);
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
    glBeginTransformFeedback(GL_TRIANGLES);
    c->RenderOpaques();
    glEndTransformFeedback();
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    glDisable(GL_RASTERIZER_DISCARD);
    GLuint written = 0;
    // Asking for GL_QUERY_RESULT waits until the draw has finished, so the buffer is complete when
    // read.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &written);
    std::vector<glm::vec3> corners(static_cast<size_t>(written) * 3);
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, static_cast<GLsizeiptr>(corners.size() * sizeof(glm::vec3)),
                       corners.data());
    glDeleteQueries(1, &query);
    glDeleteBuffers(1, &buffer);
    glUseProgram(0);
    glDeleteProgram(program);
    return corners;
}

// The corners the chunk's own vertex and index lists describe.
std::vector<glm::vec3> ExpectedCorners(const Chunk* c) {
    const auto& vertices = c->GetOpaqueVertices();
    const auto& indices = c->GetOpaqueIndices();
    std::vector<glm::vec3> corners;
    for (size_t i = 0; i < indices.size(); ++i) {
        // Indices restart for each draw range of MAX_QUADS_PER_DRAW quads (4 vertices, 6 indices
        // each), so index i belongs to range i / 6 / MAX_QUADS_PER_DRAW and is offset by that
        // range's first vertex, 4 × MAX_QUADS_PER_DRAW per range.
        const size_t range_base = (i / 6 / MAX_QUADS_PER_DRAW) * MAX_QUADS_PER_DRAW * 4;
        corners.push_back(vertices[range_base + indices[i]].position);
    }
    return corners;
}

}  // namespace

TEST_F(ChunkBuffersTest, UploadsAlternateSetsAndReuseStorage) {
    Chunk* c = Built(0, [](int x, int y, int z) { return Blocks(4, x, y, z); });
    EXPECT_EQ(c->GetOpaqueIndices().size(), 4u * 6 * 6);
    // The first upload lands in set 1, the next in set 0, and so on; the set not written keeps its
    // last count, as the 144 checked after the 72-index upload shows.
    ASSERT_TRUE(c->UploadVertices());
    EXPECT_EQ(c->GetState(), ChunkState::RENDERABLE);
    EXPECT_TRUE(c->HasUploadedVertices());
    EXPECT_EQ(c->GetGLIndex(), 1u);
    EXPECT_EQ(c->GetOpaqueIndexCount(1), 144u);
    EXPECT_FALSE(c->UploadVertices()) << "nothing new to upload";

    Rebuild(c, [](int x, int y, int z) { return Blocks(2, x, y, z); });
    ASSERT_TRUE(c->UploadVertices());
    EXPECT_EQ(c->GetGLIndex(), 0u);
    EXPECT_EQ(c->GetOpaqueIndexCount(0), 72u);
    EXPECT_EQ(c->GetOpaqueIndexCount(1), 144u);

    Rebuild(c, [](int x, int y, int z) { return Blocks(3, x, y, z); });
    ASSERT_TRUE(c->UploadVertices());
    EXPECT_EQ(c->GetGLIndex(), 1u);
    EXPECT_EQ(c->GetOpaqueIndexCount(1), 108u);
    // 144 two-byte indices: the 108-index mesh fits in set 1's earlier 288 bytes.
    EXPECT_EQ(ElementBufferSize(c, 1), 144 * 2) << "a smaller mesh reuses the storage";
    // 3 blocks × 6 faces × 2 triangles = 36 triangles.
    EXPECT_EQ(DrawnCorners(c, 36), ExpectedCorners(c));

    Rebuild(c, [](int x, int y, int z) { return Blocks(5, x, y, z); });
    ASSERT_TRUE(c->UploadVertices());
    EXPECT_EQ(c->GetGLIndex(), 0u);
    // Set 0 last held 72 indices, so the 180-index mesh needs new storage of 360 bytes.
    EXPECT_EQ(ElementBufferSize(c, 0), 180 * 2) << "a larger mesh replaces the storage";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ChunkBuffersTest, CheckerboardIsDrawnWhole) {
    Chunk* c = Built(1, [](int x, int y, int z) { return (x + y + z) % 2 ? BlockID::rock : BlockID::air; });
    const size_t quads = c->GetOpaqueVertices().size() / 4;
    // More than three ranges' worth of quads guarantees the draw spans at least four index ranges.
    ASSERT_GT(quads, 3 * MAX_QUADS_PER_DRAW);
    ASSERT_TRUE(c->UploadVertices());
    const std::vector<glm::vec3> drawn = DrawnCorners(c, quads * 2);
    ASSERT_EQ(drawn.size(), quads * 6);
    // Every quad's two triangles span its own four corners: nothing lost, nothing borrowed.
    const auto& vertices = c->GetOpaqueVertices();
    for (size_t q = 0; q < quads; ++q) {
        for (size_t k = 0; k < 6; ++k) {
            const glm::vec3 corner = drawn[q * 6 + k];
            bool own = false;
            // A quad's triangles may use only vertices q × 4 to q × 4 + 3; a wrong range offset
            // would pull corners from another quad.
            for (size_t v = 0; v < 4; ++v) own = own || vertices[q * 4 + v].position == corner;
            ASSERT_TRUE(own) << "quad " << q;
        }
    }
    EXPECT_EQ(drawn, ExpectedCorners(c));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The loading gate counts distinct interior chunks with a first mesh: a
// relight during loading re-uploads chunks without raising it, and border
// chunks that never had a mesh do not lower it when the patch moves.
TEST(LoadProgress, CountsEachInteriorChunksFirstMeshOnce) {
    TempDataRoot root;
    root.InitStorage();
    TestGLContext context(64, 64);
    ASSERT_TRUE(context.Ok());
    MoonSettings settings;
    settings.seed = 77;
    ChunkManager manager;
    manager.Start(0, settings, nullptr, 4);
    constexpr int D = 1;
    // With D = 1 the interior is a 3 × 3 patch of nine chunks.
    constexpr int INTERIOR = (2 * D + 1) * (2 * D + 1);
    const auto interior_meshed = [&manager] {
        int n = 0;
        for (Chunk* c : manager.GetAllChunks()) n += (!c->IsBorderChunk() && c->HasUploadedVertices()) ? 1 : 0;
        return n;
    };
    // Steps until the manager is idle and the relight frames are past, checking every frame that
    // the loaded count equals the interior chunks holding uploaded vertices and never passes nine,
    // with the patch re-centred each frame.
    const auto drive = [&](glm::ivec3 center, int frames_to_relight) {
        int frame = 0;
        StepUntil([&] { return manager.IsIdle() && frame > frames_to_relight; },
                  [&] {
                      manager.HandleChunkJobs();
                      manager.UploadReadyChunks();
                      if (frame < frames_to_relight) manager.UpdateGlobalLighting();  // a phase change while loading
                      EXPECT_EQ(manager.GetLoadedChunkCount(), interior_meshed());
                      EXPECT_LE(manager.GetLoadedChunkCount(), INTERIOR);
                      manager.AdjustChunkPatchAround(center, D);
                      ++frame;
                  });
        // Uploads anything that became ready on the last step.
        manager.UploadReadyChunks();
    };
    manager.CreateInitialPatchAround({0, 0, 0}, D);
    drive({0, 0, 0}, 200);
    EXPECT_EQ(manager.GetLoadedChunkCount(), INTERIOR);
    drive({1, 0, 0}, 0);  // five border chunks leave, three chunks are promoted
    // A second drive around the same centre re-checks the count on every frame after the move.
    drive({1, 0, 0}, 0);
    EXPECT_EQ(manager.GetLoadedChunkCount(), INTERIOR);
}
