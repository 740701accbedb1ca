#pragma once
// The texts that read the same in every language: the menu, the custom
// cleaning window, some headings, a run's detail line and a few log lines.
// Every window takes them from here, so one of them reads the same wherever
// it shows. Keyed texts, which follow the language, live in the i18n tables.

#include <string_view>

namespace sovex::ui::fixed {

// The menu bar; "&" marks each menu's Alt letter.
inline constexpr std::string_view MENU_FILE = "&File";
inline constexpr std::string_view MENU_TOOLS = "&Strumenti";
inline constexpr std::string_view MENU_SETTINGS = "&Impostazioni";
inline constexpr std::string_view MENU_HELP = "&Aiuto";
inline constexpr std::string_view SCAN_DISK = "Analizza disco";
inline constexpr std::string_view FULL_CLEAN = "Pulizia completa";
inline constexpr std::string_view CUSTOM_CLEAN = "Pulizia personalizzata";
inline constexpr std::string_view SCAN_DETAILS = "Dettagli analisi";
inline constexpr std::string_view EXPORT_TXT = "Esporta report TXT";
inline constexpr std::string_view EXPORT_PDF = "Esporta report PDF";
inline constexpr std::string_view QUIT = "Esci";
inline constexpr std::string_view CLEANUP = "Pulizia";
inline constexpr std::string_view OPTIMIZATION = "Ottimizzazione";
inline constexpr std::string_view WINDOWS_TOOLS = "Strumenti Windows";
inline constexpr std::string_view SETTINGS = "Impostazioni";
inline constexpr std::string_view CLEAN_PREFERENCES = "Preferenze di pulizia";
inline constexpr std::string_view SUPPORT = "Assistenza Quendal";
inline constexpr std::string_view MAC_INFO = "Info Mac";

// The main window's headings, and the logo's stand-in when no image loads.
inline constexpr std::string_view BRAND = "QUENDAL";
inline constexpr std::string_view PROGRESS_HEADING = "Stato operazione";
inline constexpr std::string_view STATUS_HEADING = "Stato";
inline constexpr std::string_view PERCENT_NOTE = "La percentuale resta visibile nella barra superiore durante l'esecuzione.";
// After a count of files, in the summary's list of targets.
inline constexpr std::string_view FILES_WORD = " file";

// The custom cleaning window (its title and heading are CUSTOM_CLEAN).
inline constexpr std::string_view CUSTOM_SUBTITLE
    = "Seleziona i moduli da eseguire oppure usa la pulizia completa dal menu File.";
inline constexpr std::string_view COVERED_HEADING = "Moduli coperti ora";
// Each followed by what the catalogue holds.
inline constexpr std::string_view COVERED_WINDOWS = "Windows: ";
inline constexpr std::string_view COVERED_BROWSERS = "Browser: cache, cookie, cronologia, sessioni e storage per ";
inline constexpr std::string_view COVERED_APPS = "Terze parti: ";
inline constexpr std::string_view NOT_COVERED
    = "Funzioni come registry cleaner, duplicate finder, file recovery, drive wiper e driver updater "
      "richiedono un modulo dedicato separato.";
inline constexpr std::string_view SELECT_ALL = "Seleziona tutto";
inline constexpr std::string_view SELECT_NONE = "Deseleziona tutto";
inline constexpr std::string_view SCAN_SELECTION = "Analizza selezione";
inline constexpr std::string_view CLEAN_SELECTION = "Avvia selezione";

// The progress strip's detail line and time left, before and around a run.
inline constexpr std::string_view WAITING = "In attesa";
inline constexpr std::string_view NO_ETA = "ETA --";
inline constexpr std::string_view SCAN_PREPARING = "Preparazione analisi";
inline constexpr std::string_view SCAN_FINISHED = "Analisi completata";
inline constexpr std::string_view CLEAN_PREPARING = "Preparazione pulizia";
inline constexpr std::string_view CLEAN_FINISHED = "Pulizia completata";

// The summary's lines naming the sections, each followed by their list.
inline constexpr std::string_view SECTIONS_LINE = "Moduli: ";
inline constexpr std::string_view SECTIONS_RUN_LINE = "Moduli eseguiti: ";

// Log lines, each followed by what it names.
inline constexpr std::string_view LOG_OPENING_SUPPORT = "Apertura supporto Quendal: ";
inline constexpr std::string_view LOG_COMMAND_ERROR = "Errore comando ";

// The box of "Info Mac": ten lines, the last one the list's.
inline constexpr std::string_view MAC_NOTE = "Per macOS la logica cambia: niente registry cleaner o prefetch.\n"
                                             "\n"
                                             "Da pulire seriamente:\n"
                                             "- ~/Library/Caches\n"
                                             "- browser cache e storage\n"
                                             "- log applicazioni\n"
                                             "- Mail Downloads\n"
                                             "- Xcode DerivedData se presente\n"
                                             "- cache OneDrive, Dropbox e Google Drive\n"
                                             "- Cestino";

}  // namespace sovex::ui::fixed
