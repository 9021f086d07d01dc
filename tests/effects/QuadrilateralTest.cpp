/*
 * Checks a value type that holds four corners and optional texture coordinates, together with its
 * triangle list and its operators for shifting and scaling. The tests compare whole lists, so the
 * order of the corners counts as well as their values. Input without exactly four usable points
 * leads to an empty quadrilateral, which the operators then keep empty.
 */
#include "effects/Quadrilateral.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

// Corners run along the bottom edge and then along the top edge. The triangle indices depend on
// this order.
const std::vector<Vector3> square{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
// What a complete quadrilateral gets when coordinates are asked for but not supplied in full.
const std::vector<Vector2> zeros(4);

TEST(Quadrilateral, ConstructorsTakeFourPointsOrNothing) {
    const Quadrilateral full(square[0], square[1], square[2], square[3], {0, 0}, {1, 0}, {0, 1}, {1, 1});
    EXPECT_EQ(full.Vertices(), square);
    EXPECT_EQ(full.UVs(), (std::vector<Vector2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_TRUE(Quadrilateral(square[0], square[1], square[2], square[3]).UVs().empty());
    EXPECT_EQ(Quadrilateral(square).Vertices(), square);
    EXPECT_TRUE(Quadrilateral(square).UVs().empty());

    struct Case {
        std::vector<Vector3> vertices;
        std::vector<Vector2> uvs;
        std::size_t vertexCount;
        std::vector<Vector2> uvsTaken;
    };
    // The points decide first: with three of them even four coordinates are dropped. With four
    // points, three or no coordinates are replaced by four zeros, not padded. The constructor
    // without a coordinate argument differs, as it leaves the list empty.
    const Case cases[] = {
        {square, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {square, {{1, 1}, {2, 2}, {3, 3}}, 4, zeros},
        {square, {}, 4, zeros},
        {{square[0], square[1], square[2]}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, 0, {}},
        {{}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        const Quadrilateral q(c.vertices, c.uvs);
        EXPECT_EQ(q.Vertices().size(), c.vertexCount);
        EXPECT_EQ(q.UVs(), c.uvsTaken);
    }
    const std::vector<Vector3> three{square[0], square[1], square[2]};
    EXPECT_TRUE(Quadrilateral(three).Vertices().empty()) << "three points make an empty quadrilateral";
    EXPECT_FALSE(Quadrilateral(three).IsComplete());
}

TEST(Quadrilateral, TrianglesAreANewListOnEveryRead) {
    std::vector<int> first = Quadrilateral::Triangles();
    // Both triangles share the edge between corners 1 and 2 and turn the same way, so they face
    // the same side.
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 1, 3, 2}));
    first[0] = 7;
    EXPECT_EQ(Quadrilateral::Triangles()[0], 0);
}

TEST(Quadrilateral, MovingAndScalingMakeNewQuadrilateralsWithCoordinates) {
    const Quadrilateral bare(square);
    const Quadrilateral moved = bare + Vector3(1, 2, 3);
    EXPECT_EQ(moved.Vertices(), (std::vector<Vector3>{{1, 2, 3}, {2, 2, 3}, {1, 3, 3}, {2, 3, 3}}));
    EXPECT_EQ(moved.UVs(), zeros) << "moving one without coordinates gives four zero ones";
    EXPECT_EQ((Vector3(1, 2, 3) + bare).Vertices(), moved.Vertices());
    EXPECT_EQ(bare.Vertices(), square) << "the source stays";

    const Quadrilateral mapped(square, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // Scaling multiplies each component separately. The corners lie at z = 0, so the factor 4
    // leaves no trace.
    EXPECT_EQ((mapped * Vector3(2, 3, 4)).Vertices(),
              (std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 0}}));
    // Existing coordinates pass through scaling unchanged, whichever side the factor stands on.
    EXPECT_EQ((Vector3(2, 3, 4) * mapped).UVs(), mapped.UVs());
    EXPECT_EQ((mapped * 2.0f).Vertices(), (2.0f * mapped).Vertices());
    EXPECT_EQ((mapped * 2.0f).Vertices()[3], Vector3(2, 2, 0));

    const Quadrilateral empty(std::vector<Vector3>{});
    EXPECT_TRUE((empty + Vector3(1, 1, 1)).Vertices().empty());
    EXPECT_TRUE((empty * 3.0f).UVs().empty()) << "an empty one stays empty, without coordinates";
}

} // namespace
} // namespace powder
