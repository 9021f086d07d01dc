#include "engine/assets/DataFileWriter.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/DurableFile.h"
#include "engine/scene/ComponentRegistry.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

namespace powder {
namespace {

using Json = nlohmann::json;

// Thrown, because Visit returns nothing and the failing field may sit several lists and structs
// deep. The place is a path such as "/fields/points/2".
struct WriteFailure {
    std::string place;
    std::string expected;
};

/// Turns declared fields into JSON: each visit adds a member to the object being written, or an element to the
/// array being written when the name is empty.
class FieldWriter final : public FieldVisitor {
public:
    // The target is borrowed: it must outlive the writer and stay where it is while fields are
    // visited.
    explicit FieldWriter(Json& target, std::string place) : target(&target), place(std::move(place)) {}

    void Visit(const char* name, bool& v) override { Put(name, v); }
    void Visit(const char* name, int& v) override { Put(name, v); }
    void Visit(const char* name, float& v) override { Put(name, Number(v, name)); }
    void Visit(const char* name, std::string& v) override { Put(name, v); }
    // The components share the field's name, so a NaN in y is reported at the vector as a whole.
    // Curves and gradients report their keys the same way.
    void Visit(const char* name, Vector2& v) override { Put(name, Numbers({v.x, v.y}, name)); }
    void Visit(const char* name, Vector2Int& v) override { Put(name, Json::array({v.x, v.y})); }
    void Visit(const char* name, Vector3& v) override { Put(name, Numbers({v.x, v.y, v.z}, name)); }
    void Visit(const char* name, Quaternion& v) override { Put(name, Numbers({v.x, v.y, v.z, v.w}, name)); }
    void Visit(const char* name, Color& v) override { Put(name, Numbers({v.r, v.g, v.b, v.a}, name)); }
    void Visit(const char* name, AnimationCurve& v) override {
        Json keys = Json::array();
        for (const Keyframe& k : v.keys()) {
            // A key is four bare numbers, so their order is the format: time, value, then the
            // incoming and outgoing tangent.
            keys.push_back(Numbers({k.time, k.value, k.inTangent, k.outTangent}, name));
        }
        Put(name, std::move(keys));
    }
    void Visit(const char* name, Gradient& v) override {
        Json colors = Json::array();
        for (const GradientColorKey& k : v.colorKeys()) {
            colors.push_back(Numbers({k.time, k.color.r, k.color.g, k.color.b}, name));
        }
        Json alphas = Json::array();
        for (const GradientAlphaKey& k : v.alphaKeys()) {
            alphas.push_back(Numbers({k.time, k.alpha}, name));
        }
        // Colour and alpha keys stay in separate lists, each key starting with its time: [0.5, 1,
        // 0, 0] in "colors" is red at time 0.5, and [0.5, 1] in "alphas" is opaque there.
        Put(name, Json{{"mode", v.mode == Gradient::Mode::Fixed ? "Fixed" : "Blend"},
                       {"colors", std::move(colors)},
                       {"alphas", std::move(alphas)}});
    }
    void Visit(const char* name, RefField& v) override {
        if (v.Get() != nullptr) {
            throw WriteFailure{Place(name), "expected no reference: references are not written"};
        }
        Put(name, nullptr);
    }
    void Visit(const char* name, ArrayField& v) override {
        Json items = Json::array();
        FieldWriter inner(items, Place(name));
        for (std::size_t i = 0; i < v.Size(); ++i) {
            // Set before the visit, because an element has no name and Place falls back on the
            // index: a failure in the third element of "points" reads "/fields/points/2".
            inner.index = i;
            v.VisitElement(inner, i);
        }
        Put(name, std::move(items));
    }
    void Visit(const char* name, StructField& v) override {
        Json fields = Json::object();
        FieldWriter inner(fields, Place(name));
        v.VisitFields(inner);
        // The inner writer fills fields through its pointer, so the visit has to end before fields
        // is moved into the parent.
        Put(name, std::move(fields));
    }
    void Visit(const char* name, EnumField& v) override { Put(name, v.Get()); }

private:
    std::string Place(const char* name) const {
        return name[0] == 0 ? place + "/" + std::to_string(index) : place + "/" + name;
    }
    void Put(const char* name, Json value) {
        if (name[0] == 0) {
            target->push_back(std::move(value));
        } else {
            (*target)[name] = std::move(value);
        }
    }
    /// A float widened to double prints as a decimal that reads back to the same float.
    Json Number(float value, const char* name) const {
        // JSON has no NaN or infinity, and the library would print null for them without a word.
        if (!std::isfinite(value)) {
            throw WriteFailure{Place(name), "expected a finite number, found " + std::to_string(value)};
        }
        return static_cast<double>(value);
    }
    Json Numbers(std::initializer_list<float> values, const char* name) const {
        Json list = Json::array();
        for (float value : values) {
            list.push_back(Number(value, name));
        }
        return list;
    }

    Json* target;
    std::string place;
    // The element being visited; it matters only in a writer whose target is an array.
    std::size_t index = 0;
};

} // namespace

std::optional<DataError> DataFileWriter::WriteAsset(SettingsAsset& asset, const std::filesystem::path& file,
                                                    bool overwrite) {
    const std::string name = file.string();
    Json fields = Json::object();
    try {
        FieldWriter writer(fields, "/fields");
        asset.Fields(writer);
    } catch (const WriteFailure& failure) {
        return DataError{name, failure.place, failure.expected};
    }
    const Json document{{"format", AssetDatabase::formatVersion},
                        {"kind", "asset"},
                        {"type", ComponentRegistry::NameOf(typeid(asset))},
                        {"fields", std::move(fields)}};
    const std::string text = document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";

    const std::optional<DurableWriteError> failure =
        WriteFileDurably(file, text, DurableWriteOptions{.replace = overwrite});
    if (!failure) {
        return std::nullopt;
    }
    switch (failure->step) {
    case DurableWriteError::Step::Exists:
        return DataError{name, "", "expected a file name not in use: the file exists and is kept"};
    case DurableWriteError::Step::Create:
        return DataError{name, "", "expected a writable folder (" + failure->Reason() + ")"};
    case DurableWriteError::Step::Write:
        return DataError{name, "", "expected room to write the file (" + failure->Reason() + ")"};
    case DurableWriteError::Step::Replace:
        break;
    }
    return DataError{name, "",
                     (overwrite ? "expected a file that can be replaced (" : "expected a file that can be created (") +
                         failure->Reason() + ")"};
}

} // namespace powder
