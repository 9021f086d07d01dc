#include "looks/MeshKit.h"

#include "engine/math/Mathf.h"

#include <cmath>
#include <utility>

namespace powder {

void MeshKit::Place(Vector3 newOffset, Quaternion newTurn, Vector3 newScale) {
    offset = newOffset;
    turn = newTurn;
    scale = newScale;
}

int MeshKit::Vertex(Vector3 position, Vector3 normal, Vector2 uv, Color color) {
    mesh.vertices.push_back(offset + turn * Vector3::Scale(scale, position));
    // Normals go with the inverse scale, so that a squashed shape still faces the right way.
    const Vector3 n(normal.x / scale.x, normal.y / scale.y, normal.z / scale.z);
    mesh.normals.push_back((turn * n).normalized());
    mesh.uv.push_back(uv);
    mesh.colors.push_back(color);
    return static_cast<int>(mesh.vertices.size()) - 1;
}

void MeshKit::Triangle(int a, int b, int c) {
    const Vector3 pa = mesh.vertices[a];
    const Vector3 face = Vector3::Cross(mesh.vertices[b] - pa, mesh.vertices[c] - pa);
    if (face.sqrMagnitude() < 1e-14f) {
        return;
    }
    if (Vector3::Dot(face, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]) < 0.0f) {
        std::swap(b, c);
    }
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
}

void MeshKit::Box(Vector3 centre, Vector3 size, Color top, Color side) {
    const Vector3 h = size * 0.5f;
    struct Face {
        Vector3 normal;
        Vector3 u;
        Vector3 v;
    };
    const Face faces[] = {
        {Vector3::up(), Vector3::right(), Vector3::forward()}, {Vector3::right(), Vector3::forward(), Vector3::up()},
        {Vector3::left(), Vector3::back(), Vector3::up()},     {Vector3::forward(), Vector3::left(), Vector3::up()},
        {Vector3::back(), Vector3::right(), Vector3::up()},
    };
    for (const Face& f : faces) {
        const float nu = std::abs(Vector3::Dot(f.u, size)) * 0.5f;
        const float nv = std::abs(Vector3::Dot(f.v, size)) * 0.5f;
        const Vector3 c = centre + Vector3::Scale(f.normal, h);
        const Color color = f.normal.y > 0.5f ? top : side;
        int corner[4];
        const float su[] = {-1, 1, 1, -1};
        const float sv[] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            const Vector3 p = c + f.u * (su[i] * nu) + f.v * (sv[i] * nv);
            corner[i] = Vertex(p, f.normal, {Vector3::Dot(p, f.u), Vector3::Dot(p, f.v)}, color);
        }
        Triangle(corner[0], corner[1], corner[2]);
        Triangle(corner[0], corner[2], corner[3]);
    }
}

void MeshKit::Prism(const std::vector<Vector2>& outline, float y0, float y1, Color top, Color side) {
    const int n = static_cast<int>(outline.size());
    if (n < 3) {
        return;
    }
    const int first = static_cast<int>(mesh.vertices.size());
    for (const Vector2& p : outline) {
        Vertex({p.x, y1, p.y}, Vector3::up(), {p.x, p.y}, top);
    }
    for (int i = 1; i + 1 < n; ++i) {
        Triangle(first, first + i, first + i + 1);
    }
    if (y1 <= y0) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        const Vector2 a = outline[i];
        const Vector2 b = outline[(i + 1) % n];
        Vector3 normal(b.y - a.y, 0.0f, a.x - b.x);
        // Outward, whichever way the outline runs.
        Vector2 centre;
        for (const Vector2& p : outline) {
            centre = centre + p;
        }
        centre = centre * (1.0f / static_cast<float>(n));
        if (Vector3::Dot(normal, Vector3(a.x - centre.x, 0.0f, a.y - centre.y)) < 0.0f) {
            normal = normal * -1.0f;
        }
        normal = normal.normalized();
        const float length = Vector2::Distance(a, b);
        const int v0 = Vertex({a.x, y0, a.y}, normal, {0.0f, y0}, side);
        const int v1 = Vertex({b.x, y0, b.y}, normal, {length, y0}, side);
        const int v2 = Vertex({b.x, y1, b.y}, normal, {length, y1}, side);
        const int v3 = Vertex({a.x, y1, a.y}, normal, {0.0f, y1}, side);
        Triangle(v0, v1, v2);
        Triangle(v0, v2, v3);
    }
}

void MeshKit::Revolve(const std::vector<Vector2>& profile, int segments, Color color) {
    const int rows = static_cast<int>(profile.size());
    if (rows < 2 || segments < 3) {
        return;
    }
    // Each band between two profile points gets its own vertices, so that edges stay sharp.
    for (int r = 0; r + 1 < rows; ++r) {
        const Vector2 a = profile[r];
        const Vector2 b = profile[r + 1];
        // The band's slope: outward and up across it.
        const Vector2 along(b.x - a.x, b.y - a.y);
        const int first = static_cast<int>(mesh.vertices.size());
        for (int s = 0; s <= segments; ++s) {
            const float angle = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 out(std::cos(angle), 0.0f, std::sin(angle));
            Vector3 normal = out * along.y + Vector3::up() * -along.x;
            if (normal.sqrMagnitude() < 1e-12f) {
                normal = Vector3::up();
            }
            normal = normal.normalized();
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            Vertex(out * a.x + Vector3::up() * a.y, normal, {u, static_cast<float>(r) / (rows - 1)}, color);
            Vertex(out * b.x + Vector3::up() * b.y, normal, {u, static_cast<float>(r + 1) / (rows - 1)}, color);
        }
        for (int s = 0; s < segments; ++s) {
            const int i = first + s * 2;
            Triangle(i, i + 2, i + 3);
            Triangle(i, i + 3, i + 1);
        }
    }
}

void MeshKit::Disc(float radius, float y, int segments, Color color) {
    const int centre = Vertex({0.0f, y, 0.0f}, Vector3::up(), {0.5f, 0.5f}, color);
    const int first = static_cast<int>(mesh.vertices.size());
    for (int s = 0; s < segments; ++s) {
        const float angle = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(angle);
        const float sn = std::sin(angle);
        Vertex({c * radius, y, sn * radius}, Vector3::up(), {0.5f + 0.5f * c, 0.5f + 0.5f * sn}, color);
    }
    for (int s = 0; s < segments; ++s) {
        Triangle(centre, first + s, first + (s + 1) % segments);
    }
}

void MeshKit::Ring(float inner, float outer, float y, int segments, Color color) {
    const int first = static_cast<int>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const float angle = 2.0f * Mathf::PI * u;
        const Vector3 out(std::cos(angle), 0.0f, std::sin(angle));
        Vertex(out * inner + Vector3::up() * y, Vector3::up(), {u, 0.0f}, color);
        Vertex(out * outer + Vector3::up() * y, Vector3::up(), {u, 1.0f}, color);
    }
    for (int s = 0; s < segments; ++s) {
        const int i = first + s * 2;
        Triangle(i, i + 2, i + 3);
        Triangle(i, i + 3, i + 1);
    }
}

std::shared_ptr<const Mesh> MeshKit::Build() {
    auto built = std::make_shared<const Mesh>(std::move(mesh));
    mesh = Mesh{};
    Unplace();
    return built;
}

} // namespace powder
