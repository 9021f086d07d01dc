#include "game/PlayerPrefsUtils.h"

#include "engine/assets/SettingsStore.h"
#include "engine/core/CharConv.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace powder {
namespace {

std::optional<double> Parse(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars takes no sign but '-'.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = FromChars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

SettingsStore& PlayerPrefsUtils::Store() {
    return Engine::Active().Settings();
}

void PlayerPrefsUtils::SetDouble(const std::string& key, double value) {
    // The program keeps the classic locale, so the text reads the same wherever it is read back.
    std::array<char, 32> text{};
    const auto [end, error] = ToChars(text.data(), text.data() + text.size(), value);
    Store().SetString(key, error == std::errc() ? std::string_view(text.data(), end - text.data()) : "nan");
}

double PlayerPrefsUtils::GetDouble(const std::string& key, double defaultValue) {
    SettingsStore& store = Store();
    if (!store.HasKey(key)) {
        return defaultValue;
    }
    if (const std::optional<double> value = Parse(store.GetString(key))) {
        return *value;
    }
    Log::Error("PlayerPrefsUtils - GetDouble: Key '" + key + "' try parse error.");
    return defaultValue;
}

} // namespace powder
