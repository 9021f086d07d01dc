#pragma once

#include "engine/assets/FileLimits.h"
#include "engine/core/DataError.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SettingsAsset.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace powder {

class SceneHost;

/// Loads the JSON data files under one assets folder (format in docs/data-files.md): templates, settings
/// assets and scenes. Each file loads once; a file that fails to load leaves everything already loaded as it
/// was. Paths are relative to the folder and may not leave it; each file is known by its normalised path, so
/// "./a.json" and "a.json" are one file. Any bytes give either the loaded object or one error.
class AssetDatabase {
public:
    AssetDatabase(SceneHost& engine, std::filesystem::path root);

    /// The frame loop whose scenes the loaded objects go into.
    SceneHost& Host() { return engine; }
    ~AssetDatabase();

    const std::filesystem::path& Root() const { return root; }

    /// The root object of a template file, held in the engine's template scene.
    Result<SceneObject*> LoadTemplate(const std::string& path);
    /// A template file anywhere on disk (a level not among the bundled ones); the assets it refers to are
    /// still read from the assets folder. Errors name the file as given.
    Result<SceneObject*> LoadTemplateFile(const std::filesystem::path& file);
    Result<SettingsAsset*> LoadAsset(const std::string& path);
    template <class T>
    Result<T*> LoadAsset(const std::string& path);
    /// Reads a settings-asset file from anywhere (a recording named on the command line, say): the asset is the
    /// caller's, not kept here; errors name the file as given. Asset references in it are still paths inside
    /// the assets folder.
    Result<std::unique_ptr<SettingsAsset>> ReadAssetFile(const std::filesystem::path& file);
    /// Adds a scene file's objects to the running scene; their creation hooks run once all of them exist.
    Result<std::vector<SceneObject*>> LoadScene(const std::string& path);
    /// Where a template root or settings asset loaded here came from: its path under the assets folder, or, for
    /// a file given by path, that file made absolute. Empty for anything else.
    std::filesystem::path PathOf(const Object& loaded) const;

    /// How a level or other file is named where a recording names it: its path inside the assets folder
    /// ("levels/trail.json", links followed) when it lies there, else its absolute path.
    std::string NameOf(const std::filesystem::path& file) const;
    /// `NameOf` the file a template was loaded from; empty for a template that came from no file.
    std::string FileOf(const SceneObject& templateRoot) const;

    /// The version this code reads and writes.
    static constexpr int formatVersion = 1;
    /// The most entries a list field may have when its declaration sets no bound of its own.
    static constexpr std::size_t maxListLength = 1'000'000;

    /// Size and nesting bounds for the files read from now on (64 MB and 128 levels unless changed).
    void SetFileLimits(const JsonFileLimits& newLimits) { limits = newLimits; }
    const JsonFileLimits& FileLimits() const { return limits; }

private:
    friend class DataFileLoader;

    struct Loaded {
        SceneObject* templateRoot = nullptr;
        std::unique_ptr<SettingsAsset> asset;
    };

    /// Takes out what a failed load added.
    void Rollback(const std::vector<std::string>& added);
    /// Parses the file and builds from it; a failure leaves nothing of the load behind.
    template <class T, class Build>
    Result<T> Load(const std::string& path, Build build, const std::filesystem::path& outside = {});

    SceneHost& engine;
    std::filesystem::path root;
    std::map<std::string, Loaded> files;
    /// Files being loaded, to catch a file that refers to itself through others.
    std::vector<std::string> loading;
    /// What the load under way has added, while one is.
    std::vector<std::string>* transaction = nullptr;
    JsonFileLimits limits;
};

template <class T>
Result<T*> AssetDatabase::LoadAsset(const std::string& path) {
    Result<SettingsAsset*> loaded = LoadAsset(path);
    if (!loaded) {
        return loaded.Error();
    }
    T* typed = dynamic_cast<T*>(loaded.Value());
    if (typed == nullptr) {
        return DataError{path, "/type", "expected an asset of another type"};
    }
    return typed;
}

} // namespace powder
