#pragma once
// Replaces entries of the test executable's own import address table, so a
// test can count or refuse the system calls the core makes: the platform
// library is linked into the executable and calls through that table.

#include <string_view>
#include <vector>

namespace sovex::test {

class ImportPatch final {
public:
    struct Entry {
        const char* name;    // as imported, from any DLL
        void* replacement;
        void** original;     // receives the function it replaces
    };

    // Patches every entry the executable imports; the rest are left out.
    explicit ImportPatch(const std::vector<Entry>& entries);
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    ~ImportPatch();  // puts every original back

    bool patched(std::string_view name) const;

private:
    struct Slot {
        const char* name;
        void** at;
        void* before;
    };
    std::vector<Slot> slots_;
};

}  // namespace sovex::test
