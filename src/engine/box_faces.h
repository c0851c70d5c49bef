// box_faces.h: textured quads for Mesh vertex lists of position and texture
// coordinate (x, y, z, u, v): the faces of axis-aligned boxes, wound
// counter-clockwise as seen from outside so back-face culling keeps them.
// Pure functions, any thread.
#pragma once

#include <vector>

#include <glm/glm.hpp>

enum class BoxFace { POS_X, NEG_X, POS_Y, NEG_Y, POS_Z, NEG_Z };

constexpr int FLOATS_PER_TEXTURED_VERTEX = 5;

// How a face takes the texture: u follows world axis `u_axis` and v world
// axis `v_axis` linearly, being `at_low` where the box has its low corner
// on those axes and `at_high` at its high corner.
struct FaceTexture {
    int u_axis = 0;
    int v_axis = 1;
    glm::vec2 at_low{0.0f, 0.0f};
    glm::vec2 at_high{1.0f, 1.0f};
};

// Appends the two triangles of the `face` side of the box from `low` to `high`.
void AppendBoxFace(std::vector<float>& vertices, glm::vec3 low, glm::vec3 high, BoxFace face,
                   const FaceTexture& texture);

// All six faces of a cube of half size `half` around the origin, each face
// showing the whole texture.
std::vector<float> TexturedCube(float half);

// Turns every triangle over, for models drawn through a mirroring transform.
void ReverseWinding(std::vector<float>& vertices);
