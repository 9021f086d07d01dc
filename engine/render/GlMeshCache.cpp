#include "engine/render/GlMeshCache.h"

#include "engine/render/GlApi.h"
#include "engine/render/Mesh.h"

#include <vector>

namespace powder {

namespace {

/// Sizes and a hash of the contents, so a mesh edited in code is uploaded again.
std::uint64_t Fingerprint(const Mesh& mesh) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) {
            h = (h ^ p[i]) * 1099511628211ull;
        }
    };
    const std::size_t sizes[] = {mesh.vertices.size(), mesh.triangles.size(), mesh.uv.size(), mesh.colors.size(),
                                 mesh.normals.size()};
    mix(sizes, sizeof(sizes));
    mix(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vector3));
    mix(mesh.triangles.data(), mesh.triangles.size() * sizeof(int));
    mix(mesh.uv.data(), mesh.uv.size() * sizeof(Vector2));
    mix(mesh.colors.data(), mesh.colors.size() * sizeof(Color));
    mix(mesh.normals.data(), mesh.normals.size() * sizeof(Vector3));
    return h;
}

/// Whether a triangle names three vertices that exist; the others are left out rather than read out of bounds.
bool ValidTriangle(int a, int b, int c, int vertexCount) {
    return a >= 0 && b >= 0 && c >= 0 && a < vertexCount && b < vertexCount && c < vertexCount;
}

/// Smooth normals for a mesh built without them, so that it is lit.
std::vector<Vector3> ComputeNormals(const Mesh& mesh) {
    std::vector<Vector3> normals(mesh.vertices.size(), Vector3::zero());
    const int count = static_cast<int>(mesh.vertices.size());
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int a = mesh.triangles[t];
        const int b = mesh.triangles[t + 1];
        const int c = mesh.triangles[t + 2];
        if (!ValidTriangle(a, b, c, count)) {
            continue;
        }
        const Vector3 face = Vector3::Cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& n : normals) {
        n = n.normalized();
    }
    return normals;
}

void Upload(GlMeshCache::GpuMesh& gpu, const Mesh& mesh, GLuint instanceBuffer) {
    const std::size_t n = mesh.vertices.size();
    const std::vector<Vector3> computed = mesh.normals.size() == n ? std::vector<Vector3>{} : ComputeNormals(mesh);
    const std::vector<Vector3>& normals = mesh.normals.size() == n ? mesh.normals : computed;
    std::vector<float> data;
    data.reserve(n * 12);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = mesh.vertices[i];
        const Vector3 normal = normals[i];
        const Vector2 uv = mesh.uv.size() == n ? mesh.uv[i] : Vector2::zero();
        const Color c = mesh.colors.size() == n ? mesh.colors[i] : Color::white();
        data.insert(data.end(), {p.x, p.y, p.z, normal.x, normal.y, normal.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    std::vector<GLuint> indices;
    indices.reserve(mesh.triangles.size());
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int a = mesh.triangles[t];
        const int b = mesh.triangles[t + 1];
        const int c = mesh.triangles[t + 2];
        if (ValidTriangle(a, b, c, static_cast<int>(n))) {
            indices.insert(indices.end(), {GLuint(a), GLuint(b), GLuint(c)});
        }
    }
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint a = 4; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(indices.size());
}

void Free(GlMeshCache::GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vertices);
    glDeleteBuffers(1, &gpu.indices);
}

} // namespace

GlMeshCache::GlMeshCache(unsigned instanceBuffer) : instanceBuffer(instanceBuffer) {}

GlMeshCache::~GlMeshCache() {
    for (auto& [key, gpu] : meshes) {
        Free(gpu);
    }
}

const GlMeshCache::GpuMesh& GlMeshCache::Get(const Mesh& mesh, bool fixed) {
    GpuMesh& gpu = meshes[&mesh];
    if (gpu.vao == 0) {
        gpu.fingerprint = Fingerprint(mesh);
        Upload(gpu, mesh, instanceBuffer);
    } else if (!fixed && gpu.lastUsed != frame) {
        const std::uint64_t now = Fingerprint(mesh);
        if (now != gpu.fingerprint) {
            gpu.fingerprint = now;
            Upload(gpu, mesh, instanceBuffer);
        }
    }
    gpu.lastUsed = frame;
    return gpu;
}

void GlMeshCache::Evict(std::uint64_t keep) {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastUsed > keep) {
            Free(it->second);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace powder
