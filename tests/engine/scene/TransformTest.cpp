/*
 * Compares Transform's world placements with the same chains multiplied out in GLM, which serves
 * as an independent reference. TransformChain builds a line of nested objects in an engine and,
 * beside it, the expected matrix of each level. The tests then read placements, set them in world
 * space, and move objects between parents, over chains that mix turns, stretches and a mirrored
 * axis. Comparisons allow small rounding differences, and the labels passed along name the chain
 * that failed.
 */
#include "engine/scene/Transform.h"

#include "engine/runtime/Engine.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

struct Placement {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

/// The GLM product T * R * S of one level.
glm::mat4 Trs(const Placement& p) {
    // Both sides start from the engine's own Euler conversion, so the comparison tests how
    // placements combine and not the Euler convention.
    const Quaternion q = Quaternion::Euler(p.euler);
    // Read from right to left, a point is scaled, then turned, then moved. The quaternion is
    // passed w first.
    return glm::translate(glm::mat4(1), glm::vec3(p.position.x, p.position.y, p.position.z)) *
           glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)) *
           glm::scale(glm::mat4(1), glm::vec3(p.scale.x, p.scale.y, p.scale.z));
}

Vector3 FromGlm(const glm::vec4& v) {
    return Vector3(v.x, v.y, v.z);
}

// The tolerance is absolute and per axis, which suits the small coordinates used here; much larger
// values would need a wider one for floats.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

/// Chains of placements from the root down, non-uniform scales under turns among them.
const std::vector<std::vector<Placement>> chains = {
    {{Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(2, 1, 1)},
     {Vector3(0, 0, 0), Vector3(0, 90, 0), Vector3(1, 1, 1)},
     {Vector3(1, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 1)}},
    {{Vector3(1, 2, 3), Vector3(10, 20, 30), Vector3(1, 2, 3)},
     {Vector3(-1, 0.5f, 2), Vector3(45, 0, 15), Vector3(0.5f, 1, 2)},
     {Vector3(0.25f, -1, 1), Vector3(0, 70, 5), Vector3(3, 1, 0.5f)}},
    {{Vector3(0, 1, 0), Vector3(0, 30, 0), Vector3(1, 1, 1)},
     {Vector3(2, 0, 0), Vector3(0, 0, 0), Vector3(4, 0.25f, 1)},
     {Vector3(0, 0, 1), Vector3(90, 0, 0), Vector3(1, 1, 1)},
     {Vector3(1, 1, 1), Vector3(15, 25, 35), Vector3(-1, 2, 1)}},
    // Uniform scales only: every placement under it is one without shear.
    {{Vector3(1, 0, 0), Vector3(0, 45, 0), Vector3(2, 2, 2)},
     {Vector3(0, 1, 0), Vector3(30, 0, 0), Vector3(0.5f, 0.5f, 0.5f)}},
};
// Index of the last chain above. The stricter scale and matrix checks apply only to it, so it must
// follow that chain if the list is reordered.
constexpr std::size_t uniformChain = 3;

// Builds one object per placement, each the child of the one before, and fills levels and expected
// in step, so the same index names the same level in both. The expected matrices are computed once
// and do not follow later changes to the transforms.
class TransformChain {
public:
    explicit TransformChain(Engine& engine, const std::vector<Placement>& placements) {
        Transform* parent = nullptr;
        for (const Placement& p : placements) {
            Transform& t = engine.GetScene().CreateObject("level").GetTransform();
            // The first level gets a null parent and stays a root. Local values are set after
            // parenting, so they count relative to that parent.
            t.SetParent(parent, false);
            t.SetLocalPosition(p.position);
            t.SetLocalRotation(Quaternion::Euler(p.euler));
            t.SetLocalScale(p.scale);
            levels.push_back(&t);
            // Each level multiplies its parent's matrix on the left. The root has none and starts
            // from the identity, which also avoids calling back() on an empty list.
            expected.push_back((parent != nullptr ? expected.back() : glm::mat4(1)) * Trs(p));
            parent = &t;
        }
    }
    // Pointers to transforms that live in the engine's scene, so the engine must outlive the
    // chain.
    std::vector<Transform*> levels;
    /// GLM's local-to-world of each level.
    std::vector<glm::mat4> expected;
};

TEST(Transform, ScaleAboveATurnStretchesAlongTheAxisItNames) {
    Engine engine;
    TransformChain chain(engine, chains[0]);
    // The turn takes (1, 0, 0) to (0, 0, -1), and the root then stretches only x, which is 0 by
    // now. Merging the scales per axis before turning would wrongly give a z of -2.
    ExpectNear(chain.levels[2]->Position(), Vector3(0, 0, -1), "the child of a turned parent under a stretched root");
}

TEST(Transform, WorldPlacementMatchesGlmMatrixProducts) {
    for (std::size_t c = 0; c < chains.size(); ++c) {
        // A new engine for each chain, so that levels of one chain never share a scene with
        // another.
        Engine engine;
        TransformChain chain(engine, chains[c]);
        for (std::size_t i = 0; i < chain.levels.size(); ++i) {
            const std::string what = "chain " + std::to_string(c) + " level " + std::to_string(i);
            const Transform& t = *chain.levels[i];
            const glm::mat4& m = chain.expected[i];
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 4; ++column) {
                    // GLM indexes by column first, the engine's matrix by row first, hence the
                    // swapped indices.
                    EXPECT_NEAR(t.LocalToWorldMatrix()(row, column), m[column][row], 1e-4f) << what;
                }
            }
            // The fourth column of the matrix holds the translation, which is the level's world
            // position.
            ExpectNear(t.Position(), FromGlm(m[3]), what + " position");
            const Vector3 local(0.3f, -0.7f, 1.1f);
            ExpectNear(t.TransformPoint(local), FromGlm(m * glm::vec4(local.x, local.y, local.z, 1)), what + " point");
            const Vector3 world(-2, 0.5f, 3);
            // The inverse exists because no scale in the chains is zero; a zero would flatten an
            // axis and leave nothing to invert.
            ExpectNear(t.InverseTransformPoint(world),
                       FromGlm(glm::inverse(m) * glm::vec4(world.x, world.y, world.z, 1)), what + " inverse point");
        }
    }
}

TEST(Transform, SettingWorldPositionAndRotationUnderScaledTurnedParentsReadsBack) {
    for (std::size_t c = 0; c < chains.size(); ++c) {
        Engine engine;
        TransformChain chain(engine, chains[c]);
        // The last level has no children, so moving it leaves the expected matrices of the levels
        // above valid.
        Transform& leaf = *chain.levels.back();
        const std::string what = "chain " + std::to_string(c);
        const Vector3 target(1.5f, -2, 0.75f);
        const Quaternion turn = Quaternion::Euler(20, 200, 40);
        leaf.SetPosition(target);
        ExpectNear(leaf.Position(), target, what + " set position");
        // GLM places the new local position where it was asked for.
        const glm::mat4& parent = chain.expected[chain.expected.size() - 2];
        // Reading back through Transform alone could hide an error made the same way in both
        // directions, so the stored local position is also pushed through GLM's parent matrix.
        // This needs a parent, so a chain must have at least two levels.
        const Vector3 local = leaf.LocalPosition();
        ExpectNear(FromGlm(parent * glm::vec4(local.x, local.y, local.z, 1)), target, what + " through GLM");
        // The negated target differs from the position just set, so a call that changed only the
        // rotation would be caught.
        leaf.SetPositionAndRotation(-target, turn);
        ExpectNear(leaf.Position(), -target, what + " set both");
        // Compared by the angle between them, because a quaternion and its negative describe the
        // same turn and their components may differ in sign.
        EXPECT_NEAR(Quaternion::Angle(leaf.Rotation(), turn), 0, 0.05f) << what;
    }
}

TEST(Transform, ReparentingKeepsTheWorldPlacementUnderScaledTurnedParents) {
    // Position and rotation are always kept; the scale wherever the placement under the new parent can hold it
    // without shear (under uniform scales), and otherwise along the object's own axes.
    const Vector3 scales[] = {Vector3(1, 1, 1), Vector3(2, 2, 2), Vector3(2, 1, 0.5f)};
    for (std::size_t c = 0; c < chains.size(); ++c) {
        for (const Vector3& scale : scales) {
            Engine engine;
            TransformChain chain(engine, chains[c]);
            Transform& moved = engine.GetScene().CreateObject("moved").GetTransform();
            moved.SetPosition(Vector3(0.5f, 1, -1));
            moved.SetRotation(Quaternion::Euler(0, 30, 0));
            moved.SetLocalScale(scale);
            // Taken while the object is still a root, as the reference for both moves; reading it
            // after SetParent would compare the result with itself.
            const Matrix4x4 before = moved.LocalToWorldMatrix();
            const Quaternion rotation = moved.Rotation();
            // The z values 1, 2 and 0.5 differ, so z alone is enough to tell the three scales
            // apart in a failure message.
            const std::string what = "chain " + std::to_string(c) + " scale " + std::to_string(scale.z);
            moved.SetParent(chain.levels.back(), true);
            ExpectNear(moved.Position(), before.GetPosition(), what + " position");
            EXPECT_NEAR(Quaternion::Angle(moved.Rotation(), rotation), 0, 0.05f) << what;
            // A stretch above a turn can produce a shear that position, rotation and scale cannot
            // express, so the full matrix is compared only where the parents scale uniformly.
            if (c == uniformChain) {
                for (int row = 0; row < 4; ++row) {
                    for (int column = 0; column < 4; ++column) {
                        EXPECT_NEAR(moved.LocalToWorldMatrix()(row, column), before(row, column), 1e-4f) << what;
                    }
                }
            }
            // The way back starts from the local values computed for the first move, so it also
            // shows whether errors build up over a round trip.
            moved.SetParent(nullptr, true);
            ExpectNear(moved.Position(), before.GetPosition(), what + " back at the root");
            EXPECT_NEAR(Quaternion::Angle(moved.Rotation(), rotation), 0, 0.05f) << what;
            if (c == uniformChain) {
                ExpectNear(moved.LossyScale(), scale, what + " scale back at the root");
            }
        }
    }
}

TEST(Transform, ReparentingUnderAnAxisAlignedStretchKeepsTheWholeMatrix) {
    Engine engine;
    Transform& stretched = engine.GetScene().CreateObject("stretched").GetTransform();
    // Under the quarter turn about y, the local x stretch of 2 lies along world z and the local z
    // stretch of 0.5 along world x.
    stretched.SetLocalScale(Vector3(2, 1, 0.5f));
    stretched.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    stretched.SetLocalPosition(Vector3(1, 2, 3));
    Transform& moved = engine.GetScene().CreateObject("moved").GetTransform();
    // A half turn keeps the object's axes parallel to the world's, and so to the stretched
    // parent's. No shear arises, and the whole matrix can be kept despite the uneven scale.
    moved.SetLocalRotation(Quaternion::Euler(0, 180, 0));
    moved.SetLocalScale(Vector3(3, 3, 1));
    moved.SetLocalPosition(Vector3(-1, 0, 4));
    const Matrix4x4 before = moved.LocalToWorldMatrix();
    moved.SetParent(&stretched, true);
    // Along world x 3 / 0.5 = 6, along y 3 / 1 = 3, along z 1 / 2 = 0.5. Dividing axis by axis
    // without regard to the turn would give (1.5, 3, 2).
    ExpectNear(moved.LocalScale(), Vector3(6, 3, 0.5f), "the parent's stretches fall on the other axes");
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(moved.LocalToWorldMatrix()(row, column), before(row, column), 1e-4f) << row << column;
        }
    }
}

} // namespace
} // namespace powder
