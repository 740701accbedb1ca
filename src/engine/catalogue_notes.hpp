#pragma once
// What the custom clean window's notes name, read from the Windows
// catalogue's own tables, so that a note never lists what the catalogue
// does not clean, nor misses what it does.

#include <string_view>
#include <vector>

namespace sovex {

struct CatalogueNotes {
    std::vector<std::string_view> windows;      // the kinds of the system's files, each once
    std::vector<std::string_view> browsers;     // the browsers whose profiles are cleaned
    std::vector<std::string_view> third_party;  // the programs whose caches are cleaned
};

CatalogueNotes windows_catalogue_notes();

}  // namespace sovex
