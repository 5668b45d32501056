#pragma once
// Rows of a parameterised test are named by their description: every run of
// letters and digits kept, each run after the first starting upper case
// ("corners reversed" -> "cornersReversed"), so a failing row names itself.
#include <cctype>
#include <string>
#include <string_view>

namespace tabelle {

inline std::string zeilenName(std::string_view text) {
    std::string name;
    bool neuesWort = false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) {
            neuesWort = !name.empty();
            continue;
        }
        name += neuesWort ? static_cast<char>(std::toupper(u)) : c;
        neuesWort = false;
    }
    return name.empty() ? std::string("Zeile") : name;
}

// For INSTANTIATE_TEST_SUITE_P: rows whose type has a `name` member.
struct NachName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return zeilenName(info.param.name);
    }
};

}  // namespace tabelle
