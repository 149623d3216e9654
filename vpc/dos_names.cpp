/*
 * Gives host file names unique DOS 8.3 names and matches DOS names against wildcard patterns.
 * Naming goes in three passes: names given earlier are kept, names already valid are taken
 * upper-cased, and the rest get numbered aliases. The caller's GivenNames map carries the choices
 * from one call to the next. Matching expands the pattern and the name to the same 11-character
 * layout and compares them position by position.
 */
#include "vpc/dos_names.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace vpc {
namespace {

// Characters a DOS name may hold besides letters and digits.
constexpr std::string_view dos_punctuation = "!#$%&'()-@^_`{}~";

// Dots, spaces and bytes from 80h up are refused, so each byte of a UTF-8 encoded non-ASCII letter
// fails.
bool dos_char(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    if (c >= '0' && c <= '9') return true;
    return dos_punctuation.find(char(c)) != std::string_view::npos;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }


// The first `limit` characters of `text` that DOS allows, upper-cased.
std::string valid_prefix(std::string_view text, size_t limit) {
    std::string out;
    // Refused characters are skipped without counting towards the limit: "a b+cdefgh" with limit 6
    // gives "ABCDEF".
    for (char c : text) {
        if (out.size() == limit) break;
        if (dos_char((unsigned char)c)) out += upper(c);
    }
    return out;
}

// Splits at the last dot: "archive.tar.gz" gives base "ARCHIV" and extension "GZ". Six characters
// leave room for a tail such as "~1" within eight.
std::string alias_base(std::string_view host_name, std::string* extension) {
    size_t dot = host_name.rfind('.');
    std::string_view base = dot == std::string_view::npos ? host_name : host_name.substr(0, dot);
    *extension = dot == std::string_view::npos ? "" : valid_prefix(host_name.substr(dot + 1), 3);
    std::string b = valid_prefix(base, 6);
    // A name of nothing but characters DOS cannot show still needs a base.
    return b.empty() ? "_" : b;
}

// The 11 characters DOS compares: name padded to 8, extension to 3.
std::string fcb_form(std::string_view name) {
    // "README.TXT" becomes "README  TXT". The names "." and ".." are copied whole, since splitting
    // them at a dot would leave an empty base.
    std::string out(11, ' ');
    if (name == "." || name == "..") {
        std::copy(name.begin(), name.end(), out.begin());
        return out;
    }
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    std::copy_n(base.begin(), std::min<size_t>(base.size(), 8), out.begin());
    std::copy_n(ext.begin(), std::min<size_t>(ext.size(), 3), out.begin() + 8);
    return out;
}

// A pattern part into `width` characters: '*' fills the rest with '?'.
void fcb_pattern_part(std::string_view part, char* out, size_t width) {
    for (size_t i = 0, j = 0; i < width; ++i) {
        if (j < part.size() && part[j] == '*') {
            std::fill(out + i, out + width, '?');
            return;
        }
        out[i] = j < part.size() ? part[j++] : ' ';
    }
}

}  // namespace

// Splits at the first dot, so a second dot lands in the extension and fails dos_char(). A trailing
// dot is refused too, as its extension is empty; lower case is accepted.
bool is_dos_83(std::string_view host_name) {
    size_t dot = host_name.find('.');
    std::string_view base = host_name.substr(0, dot);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos) {
        std::string_view ext = host_name.substr(dot + 1);
        if (ext.empty() || ext.size() > 3) return false;
        if (!std::all_of(ext.begin(), ext.end(), [](char c) { return dos_char((unsigned char)c); }))
            return false;
    }
    return std::all_of(base.begin(), base.end(), [](char c) { return dos_char((unsigned char)c); });
}

std::vector<std::string> dos_names_for(const std::vector<std::string>& host_names) {
    GivenNames none;
    return dos_names_for(host_names, &none);
}

std::vector<std::string> dos_names_for(const std::vector<std::string>& host_names, GivenNames* given) {
    // Sorting makes the outcome independent of the order in which the names are listed; result[i]
    // still belongs to host_names[i].
    std::vector<size_t> order(host_names.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return host_names[a] < host_names[b]; });

    std::vector<std::string> result(host_names.size());
    std::set<std::string> taken;
    // Includes names whose host file is absent from this list, so they are not handed to another
    // file.
    for (const auto& [host, dos] : *given) taken.insert(dos);
    for (size_t i = 0; i < host_names.size(); ++i) {
        auto before = given->find(host_names[i]);
        if (before != given->end()) result[i] = before->second;
    }
    // Names valid as they are claim theirs first, so no alias can take one.
    for (size_t i : order) {
        if (!result[i].empty() || !is_dos_83(host_names[i])) continue;
        std::string name = dos_upper(host_names[i]);
        // Of "README.TXT" and "Readme.txt" the first in sort order takes README.TXT; the other
        // stays empty here and becomes README~1.TXT below.
        if (taken.insert(name).second) result[i] = name;
    }
    for (size_t i : order) {
        if (!result[i].empty()) continue;
        std::string extension;
        std::string base = alias_base(host_names[i], &extension);
        for (unsigned n = 1;; ++n) {
            std::string tail = "~" + std::to_string(n);
            // The base shrinks as the number grows: ARCHIV~1 to ARCHIV~9, then ARCHI~10. The min()
            // keeps the unsigned subtraction from wrapping.
            std::string name = base.substr(0, 8 - std::min<size_t>(tail.size(), 8)) + tail;
            if (!extension.empty()) name += "." + extension;
            if (taken.insert(name).second) {
                result[i] = name;
                break;
            }
        }
    }
    // emplace() leaves existing entries alone, so a name once given does not change in later calls
    // with this map.
    for (size_t i = 0; i < host_names.size(); ++i) given->emplace(host_names[i], result[i]);
    return result;
}

// A '?' also matches padding, so "*.*" matches a name without an extension, while "*" alone
// matches only such names. Case is not folded here: pattern and name must already agree in it.
bool dos_wildcard_match(std::string_view pattern, std::string_view dos_name) {
    char want[11];
    size_t dot = pattern.find('.');
    fcb_pattern_part(pattern.substr(0, dot), want, 8);
    fcb_pattern_part(dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1),
                     want + 8, 3);
    std::string have = fcb_form(dos_name);
    for (size_t i = 0; i < 11; ++i)
        if (want[i] != '?' && want[i] != have[i]) return false;
    return true;
}

// Changes only a-z; other bytes pass through untouched, whatever the locale.
std::string dos_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

}  // namespace vpc
