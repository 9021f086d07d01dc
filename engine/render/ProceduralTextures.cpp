#include "engine/render/ProceduralTextures.h"

#include <map>
#include <mutex>

namespace powder {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, ProceduralTextures::Generator> generators;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

void ProceduralTextures::Register(const std::string& name, Generator generator) {
    Registry& r = TheRegistry();
    const std::lock_guard lock(r.mutex);
    r.generators[name.starts_with("@") ? name : "@" + name] = std::move(generator);
}

std::optional<ProceduralTextures::Picture> ProceduralTextures::Make(const std::string& path) {
    Generator generator;
    {
        Registry& r = TheRegistry();
        const std::lock_guard lock(r.mutex);
        const auto it = r.generators.find(path);
        if (it == r.generators.end()) {
            return std::nullopt;
        }
        generator = it->second;
    }
    Picture picture = generator();
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return std::nullopt;
    }
    return picture;
}

} // namespace powder
