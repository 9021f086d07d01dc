#pragma once

#include <cstdint>
#include <unordered_map>

namespace powder {

struct Mesh;

/// Meshes on the GPU, one vertex array each, keyed by the mesh's address. Each vertex array reads its instances'
/// attributes (locations 4 to 9, one step per instance) from the instance buffer given at construction. A mesh
/// edited in code is uploaded again; one that no frame has drawn for a while is freed. Needs a current context.
class GlMeshCache {
public:
    struct GpuMesh {
        unsigned vao = 0;
        unsigned vertices = 0;
        unsigned indices = 0;
        int indexCount = 0;
        std::uint64_t fingerprint = 0;
        std::uint64_t lastUsed = 0;
    };

    explicit GlMeshCache(unsigned instanceBuffer);
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    /// `mesh` on the GPU, uploaded when new; one not `fixed` is compared with its upload once a frame.
    const GpuMesh& Get(const Mesh& mesh, bool fixed);
    /// Starts a frame: what `Evict` keeps is counted in frames.
    void NextFrame() { ++frame; }
    /// Frees the meshes no frame has drawn in the last `keep` frames.
    void Evict(std::uint64_t keep);

private:
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    unsigned instanceBuffer = 0;
    std::uint64_t frame = 0;
};

} // namespace powder
