#include "import_patch_windows.hpp"

#include <windows.h>

#include <cstring>

namespace sovex::test {

namespace {

void write_slot(void** at, void* value)
{
    DWORD before = 0;
    ::VirtualProtect(at, sizeof(void*), PAGE_READWRITE, &before);
    *at = value;
    ::VirtualProtect(at, sizeof(void*), before, &before);
}

}  // namespace

ImportPatch::ImportPatch(const std::vector<Entry>& entries)
{
    auto* const base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name;
         ++dll) {
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base + (dll->OriginalFirstThunk ? dll->OriginalFirstThunk : dll->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (const Entry& entry : entries) {
                if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), entry.name) != 0)
                    continue;
                void** at = reinterpret_cast<void**>(&slots->u1.Function);
                *entry.original = *at;
                slots_.push_back({entry.name, at, *at});
                write_slot(at, entry.replacement);
            }
        }
    }
}

ImportPatch::~ImportPatch()
{
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
        write_slot(it->at, it->before);
}

bool ImportPatch::patched(std::string_view name) const
{
    for (const Slot& slot : slots_) {
        if (name == slot.name)
            return true;
    }
    return false;
}

}  // namespace sovex::test
