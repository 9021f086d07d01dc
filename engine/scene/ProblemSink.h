#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace powder {

class Component;
class RefBase;
class SceneObject;
class Transform;

/// Collects what is wrong with the data of a tree of objects (a level): each problem names the object by its path
/// below the tree's root, the component's type, the field and what was expected. `powder check` prints them; an
/// editor can show each beside its field, a loader log them as warnings. Components add their own through
/// `Component::CheckData`; `CheckTree` walks a tree and asks each one.
class ProblemSink {
public:
    struct Problem {
        /// The object's path of names below the root ("Door/Left"), "the root" for the root itself; empty for a
        /// problem of the tree as a whole.
        std::string object;
        /// The component's registered type name; empty for a problem of an object or of the whole tree.
        std::string type;
        /// The field at fault ("left", "points[1]"); empty when no one field is.
        std::string field;
        /// The whole sentence, as printed: "Door on Gate: left is not set".
        std::string text;

        friend bool operator==(const Problem&, const Problem&) = default;
    };

    /// The part of the ground plane that what is checked must lie in, and its name in sentences.
    struct Area {
        /// X along world X, Y along world Z; lower edges inside, upper edges outside.
        Rect ground;
        std::string name;

        bool Contains(float x, float z) const { return ground.Contains(Vector2(x, z)); }
        /// The name with its extent: "the powder field (x -5 to 5, z -5 to 5)".
        std::string Text() const;
    };

    /// Problems are named below `root`; `area`, when given, is where the tree's contents must lie.
    explicit ProblemSink(const SceneObject& root, std::optional<Area> area = std::nullopt);

    /// Checks `object` and its descendants, inactive ones too, root first then depth first: each component's own
    /// `CheckData`, then each empty entry of its lists of references. A check must not add or remove components.
    void CheckTree(SceneObject& object);

    /// Adds "<Type> on <path>: <message>".
    void Add(const Component& component, std::string field, std::string message);
    /// Adds a problem put in the caller's own words.
    void Add(Problem problem);
    /// Adds "<field> is not set" when `reference` names no live object.
    void Require(const Component& component, std::string field, const RefBase& reference);
    /// Adds "<field> is <seconds>, expected more than 0 seconds" (or "0 or more") for a time out of range.
    void RequireTime(const Component& component, std::string field, float seconds, bool zeroAllowed);
    /// Adds "<what> reaches (x, z), outside <area>" for the first of `points` (planar: x, z) outside the area.
    /// Without an area it adds nothing.
    void RequireInside(const Component& component, std::string field, const std::vector<Vector2>& points,
                       std::string_view what);

    /// Adds "<what> spans x A to B, z C to D, outside <area>" when the planar extent of `points` (world points, the
    /// corners of what the component occupies) reaches beyond the area. Edges count as inside: a wall may run up
    /// to the field's border. Without an area it adds nothing.
    void RequireBoundsInside(const Component& component, std::string field, const std::vector<Vector3>& points,
                             std::string_view what);
    /// The eight world corners of the box of `size` centred on `center` in the space of `transform`.
    static std::vector<Vector3> BoxCorners(const Transform& transform, const Vector3& center, const Vector3& size);

    /// The object's path of names below the root ("Door/Left"); "the root" for the root itself.
    std::string PathOf(const SceneObject& object) const;
    const SceneObject& Root() const { return root; }
    const std::optional<Area>& GetArea() const { return area; }
    const std::vector<Problem>& Problems() const { return problems; }

    /// A number as sentences show it ("0.5", "-33.7").
    static std::string Number(float value);
    /// A planar point as sentences show it: "(x, z)".
    static std::string Point(float x, float z);
    /// The four planar points where a disc of `radius` around `centre` reaches furthest along -X, +X, -Z, +Z.
    static std::vector<Vector2> DiscExtremes(const Vector3& centre, float radius);

private:
    void AddEmptyEntries(Component& component);

    const SceneObject& root;
    std::optional<Area> area;
    std::vector<Problem> problems;
};

} // namespace powder
