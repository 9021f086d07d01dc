#include "flow/SavedProgress.h"

#include "engine/assets/SettingsStore.h"
#include "engine/core/CharConv.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace powder {

namespace {

constexpr std::string_view grainsField = "grains ";
constexpr std::string_view secondsField = " seconds ";

/// No level takes a million grains or a day: anything beyond is a damaged entry.
constexpr int mostGrains = 100'000'000;
constexpr double mostSeconds = 86'400.0;

} // namespace

std::string SavedProgress::KeyOf(const std::string& level) {
    return "LevelBest." + level;
}

std::string SavedProgress::Text(const Best& best) {
    char seconds[32];
    const auto [end, ec] = ToChars(seconds, seconds + sizeof(seconds), best.seconds);
    return std::string(grainsField) + std::to_string(best.grains) + std::string(secondsField) +
           std::string(seconds, ec == std::errc() ? end : seconds);
}

std::optional<SavedProgress::Best> SavedProgress::Parse(const std::string& text) {
    std::string_view rest(text);
    if (!rest.starts_with(grainsField)) {
        return std::nullopt;
    }
    rest.remove_prefix(grainsField.size());
    Best best;
    auto [afterGrains, grainsError] = std::from_chars(rest.data(), rest.data() + rest.size(), best.grains);
    if (grainsError != std::errc() || best.grains < 0 || best.grains > mostGrains) {
        return std::nullopt;
    }
    rest.remove_prefix(static_cast<std::size_t>(afterGrains - rest.data()));
    if (!rest.starts_with(secondsField)) {
        return std::nullopt;
    }
    rest.remove_prefix(secondsField.size());
    auto [afterSeconds, secondsError] = FromChars(rest.data(), rest.data() + rest.size(), best.seconds);
    if (secondsError != std::errc() || afterSeconds != rest.data() + rest.size() || !std::isfinite(best.seconds) ||
        best.seconds < 0.0 || best.seconds > mostSeconds) {
        return std::nullopt;
    }
    return best;
}

std::optional<SavedProgress::Best> SavedProgress::BestOf(const std::string& level) const {
    const std::string key = KeyOf(level);
    if (!store.HasKey(key)) {
        return std::nullopt;
    }
    return Parse(store.GetString(key));
}

SavedProgress::Recorded SavedProgress::RecordWin(const std::string& level, int grains, double seconds) {
    Recorded recorded;
    grains = std::max(grains, 0);
    seconds = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    const std::optional<Best> before = BestOf(level);
    recorded.first = !before;
    recorded.best = before.value_or(Best{grains, seconds});
    recorded.fewerGrains = !before || grains < before->grains;
    recorded.faster = !before || seconds < before->seconds;
    if (recorded.fewerGrains) {
        recorded.best.grains = grains;
    }
    if (recorded.faster) {
        recorded.best.seconds = seconds;
    }
    store.SetString(KeyOf(level), Text(recorded.best));
    store.Save();
    return recorded;
}

bool SavedProgress::SoundOn() const {
    // Stored with another type, it reads as the default: on.
    return store.GetInt(soundKey, 1) != 0;
}

void SavedProgress::SetSoundOn(bool on) {
    store.SetInt(soundKey, on ? 1 : 0);
    store.Save();
}

} // namespace powder
