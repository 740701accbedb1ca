/*
 * Provides the German texts under the same keys, and in the same order, as the English and French
 * tables. Control runs from top to bottom at compile time: two support sentences are joined from
 * literals and the shared address constants, then make_text_table takes them together with the
 * plain rows. Nothing is modified afterwards, since constexpr objects are const, so threads can
 * read the finished table without a lock. German letters outside ASCII are spelled within it, as a
 * bare vowel in "offne", with an added e in "geaendert" and as ss in "Schliessen", which matters
 * when searching for a message.
 */
#include "i18n/text_table.hpp"

namespace sovex::i18n::detail {

namespace {

// A joined sentence cannot be written directly as a literal in the table, because the compiler
// merges only adjacent literals and SUPPORT_WEB_DOMAIN is a named constant; join_text does that
// work here. The order of the list is the order of the words: with D as the constant's value the
// text reads "gehe zu D > Support und offne ein Ticket." The comma after the last piece is legal
// in a braced list and adds no empty piece. The definition has to come before the table, since a
// constexpr initialiser can only use a constant whose own initialiser has already been seen.
constexpr JoinedText SUPPORT_HINT = join_text({
    "Wenn der Computer nach der Reinigung noch langsam ist, gehe zu ",
    SUPPORT_WEB_DOMAIN,
    " > Support und offne ein Ticket.",
});
// Three pieces go in, although four literals and names are visible: the closing advice and the
// question have no comma between them and so form one literal. Adding a comma there would hand
// join_text a fourth piece. With H as the value of SUPPORT_WEB_HOST, the first line reads "gehe
// auf H zur Support-Seite und offne ein Ticket.", followed by an empty line and then the question.
// The line breaks are part of the text, so a place that shows it has to allow for several lines,
// unlike the hint above, which has no line break of its own.
constexpr JoinedText SUPPORT_PROMPT = join_text({
    "Wenn der Computer noch langsam ist, gehe auf ",
    SUPPORT_WEB_HOST,
    " zur Support-Seite und offne ein Ticket.\n\n" "Support-Seite jetzt offnen?",
});

}  // namespace

// German word order shows why values have to be filled in by name and not by position. In
// log_read_error the path opens the sentence, so with P and E as the values it reads "P kann nicht
// gelesen werden: E"; in ram_status the verb follows both amounts, as in "4 GB von 16 GB verwendet
// (25%)". The last percent sign there is literal and comes after {load}, so the value must be
// passed without one. The quotation marks around the star and question mark in keep_hint are
// escaped because they sit inside a literal. A new key belongs in all three language tables.
constexpr TextTable GERMAN_TEXTS = make_text_table({{
    // Main window
    {"tagline", "Seriose PC-Reinigung ohne unnotige Bildschirme."},
    {"main_actions", "Hauptaktionen"},
    {"scan_disk", "Datentrager analysieren"},
    {"windows_tools", "Windows-Werkzeuge"},
    {"support_hint", SUPPORT_HINT.view()},
    {"open_support", "Quendal Support offnen"},
    {"machine_status", "Systemstatus"},
    {"optimization", "Optimierung"},
    {"summary", "Zusammenfassung"},
    {"live_activity", "Live-Aktivitat"},
    {"export_txt", "TXT exportieren"},
    {"export_pdf", "PDF exportieren"},
    {"settings", "Einstellungen"},

    // Status line, machine status and run summaries
    {"ready", "Bereit"},
    {"no_scan", "Noch keine Analyse ausgefuhrt"},
    {"admin_on", "Administratormodus aktiv"},
    {"admin_off", "Als Administrator starten, um auch das System-Temp zu reinigen"},
    {"disk_status", "Systemlaufwerk: {free} frei von {total}"},
    {"ram_status", "RAM: {used} von {total} verwendet ({load}%)"},
    {"scan_running", "Analyse lauft"},
    {"scan_done", "Analyse abgeschlossen"},
    {"cleanup_prep", "Reinigung wird vorbereitet"},
    {"cleanup_done", "Reinigung abgeschlossen"},
    {"scan_summary_1", "Freigebbar: {size}"},
    {"scan_summary_2", "Gefundene Elemente: {count}"},
    {"scan_summary_3", "Reihenfolge: Temp, %Temp%, Cache, Protokolle, Papierkorb"},
    {"clean_summary_1", "Freigegebener Speicher: {size}"},
    {"clean_summary_2", "Entfernte Dateien: {count}"},
    {"clean_summary_3", "Ubersprungene Dateien: {count}"},
    {"clean_summary_4", "Aktuell freier Speicher: {size}"},
    {"clean_summary_5", "Ausgefuhrte Reihenfolge: Temp, %Temp%, Cache, Protokolle, Papierkorb"},

    // Questions and messages
    {"clean_confirm", "Bevor die Datentragerbereinigung startet, leert Sovex zuerst Temp und %Temp%. Fortfahren?"},
    {"support_prompt", SUPPORT_PROMPT.view()},
    {"dism_admin", "DISM erfordert Administratorrechte."},
    {"open_error", "Die Support-Seite kann nicht geoffnet werden.\n" "{error}"},
    {"command_error", "Der Befehl konnte nicht gestartet werden.\n" "{error}"},

    // Secondary windows
    {"cleanup_title", "Sovex Reinigung"},
    {"cleanup_heading", "Datentragerbereinigung"},
    {"cleanup_subtitle", "Dieses Fenster fuhrt nur den operativen Teil aus. Kein Willkommensbildschirm."},
    {"real_sequence", "Tatsachliche Reihenfolge"},
    {"step_1", "1. Benutzer-Temp leeren"},
    {"step_2", "2. %Temp% leeren"},
    {"step_3", "3. Miniatur-Cache und Protokolle bereinigen"},
    {"step_4", "4. Papierkorb leeren"},
    {"step_5", "5. System-Temp, wenn die App als Administrator lauft"},
    {"analyze", "Analysieren"},
    {"start_cleanup", "Reinigung starten"},
    {"optimization_title", "Optimierung"},
    {"startup_programs", "Autostart-Programme"},
    {"tools_title", "Windows-Werkzeuge"},
    {"tools_subtitle", "Hier kannst du native Windows-Bereinigungstools direkt aus Sovex starten."},
    {"advanced_cleanup", "Erweiterte Datentragerbereinigung"},

    // Settings window
    {"settings_title", "Sovex Einstellungen"},
    {"language", "Sprache"},
    {"apply", "Anwenden"},

    // Report export
    {"no_report", "Kein Bericht verfugbar."},
    {"created_by", "Erstellt von {vendor}"},
    {"activity_log", "Aktivitatsprotokoll:"},
    {"save_report_txt", "TXT-Bericht exportieren"},
    {"save_report_pdf", "PDF-Bericht exportieren"},
    {"report_saved", "Bericht gespeichert unter:\n" "{path}"},
    {"pdf_unavailable", "PDF-Bericht nicht verfugbar: die Qt-Komponente QPdfWriter ist nicht installiert."},
    {"report_error", "Der Bericht konnte nicht gespeichert werden:\n" "{error}"},
    {"run_failed", "Der Vorgang ist fehlgeschlagen: {error}"},

    // Engine: target labels
    {"target_user_temp", "Benutzer-Temp"},
    {"target_percent_temp", "%Temp%"},
    {"target_system_temp", "System-Temp"},
    {"target_thumbnails", "Explorer-Miniaturansichten"},
    {"target_crash_dumps", "Absturzabbilder"},
    {"target_user_logs", "Windows-Benutzerprotokolle"},
    {"target_shared_temp", "Gemeinsamer Temp-Ordner (nur eigene Dateien)"},
    {"target_thumbnail_cache", "Miniaturansichten-Cache"},
    {"target_crash_reports", "Absturzberichte"},
    {"target_session_logs", "Sitzungsprotokolle"},
    {"target_package_cache", "Paket-Cache"},

    // Engine: log lines and progress
    {"log_scan_started", "Analyse gestartet. Temp und %Temp% werden zuerst gepruft."},
    {"log_scan_target", "Analyse: {label}"},
    {"log_read_error", "{path} kann nicht gelesen werden: {error}"},
    {"log_cleanup_started", "Reinigung gestartet."},
    {"log_cleanup_phase1", "Phase 1: Temp und %Temp% werden geleert."},
    {"log_removed", "Entfernt: {path}"},
    {"log_skipped", "Ubersprungen: {path} ({error})"},
    {"log_recycle_ok", "Papierkorb geleert."},
    {"log_recycle_fail", "Papierkorb wurde nicht geleert."},
    {"log_recycle_error", "Fehler beim Leeren des Papierkorbs: {error}"},
    {"log_target_refused", "Ziel aus Sicherheitsgrunden ausgelassen: {path} ({reason})"},
    {"log_other_file_system", "Nicht betreten, anderes Dateisystem (ein Einhangepunkt): {path}"},
    {"log_already_gone", "Bereits von anderer Seite entfernt: {path}"},
    {"log_stopped", "Auf Wunsch angehalten; der Rest blieb unberuhrt."},
    {"reason_empty_root", "Basisordner nicht gesetzt"},
    {"reason_relative", "kein absoluter Pfad"},
    {"reason_variable", "enthalt eine nicht ersetzte Variable"},
    {"reason_root", "ist die Wurzel eines Laufwerks oder Dateisystems"},
    {"reason_home", "ist oder enthalt den Benutzerordner"},
    {"reason_not_private", "gehort nicht dem Benutzer oder andere durfen hineinschreiben"},
    {"progress_cleaning_file", "Dateireinigung {current}/{total}"},
    {"progress_recycle", "Papierkorb wird geleert"},
    {"confirm_sections", "Bereinigt wird: {sections}."},
    {"confirm_browser", "Browserdaten: Sie werden von Websites abgemeldet und verlieren den Verlauf und die geoffneten Tabs."},
    {"confirm_recycle", "Papierkorb: die Dateien darin konnen nicht wiederhergestellt werden."},
    {"section_windows_core", "temporare Systemdateien und Caches"},
    {"section_browser_data", "Browserdaten"},
    {"section_third_party", "Anwendungs-Caches"},
    {"section_privacy", "Nutzungsspuren"},
    {"section_recycle_bin", "Papierkorb"},
    {"section_dns_cache", "DNS-Cache"},
    {"section_clipboard", "Zwischenablage"},
    {"no_section", "Kein Bereich ausgewahlt: Wahlen Sie mindestens einen Bereich zum Analysieren oder Bereinigen."},
    {"stop", "Anhalten"},
    {"run_stopped", "Angehalten: Nur was die Zusammenfassung zeigt, wurde erledigt."},
    {"age_label", "Kurzlich geanderte Dateien behalten"},
    {"age_any", "Nein, alle Dateien einbeziehen"},
    {"age_one_hour", "In der letzten Stunde geandert"},
    {"age_hours", "In den letzten {hours} Stunden geandert"},
    {"keep_title", "Nie anfassen"},
    {"keep_hint", "Ordner und Dateinamen (auch mit \"*\" und \"?\"), die Sovex nie analysiert oder loscht."},
    {"keep_add_folder", "Ordner hinzufugen"},
    {"keep_add_pattern", "Namen hinzufugen"},
    {"keep_remove", "Entfernen"},
    {"keep_pattern_prompt", "Dateiname oder Muster, zum Beispiel *.docx"},
    {"keep_invalid", "Ungultiger Eintrag: {entry}. Ein Ordner wird vollstandig angegeben, ein Name enthalt kein Ordnertrennzeichen."},
    {"windows_only", "{tool} gehort zu Windows und ist auf diesem System nicht verfugbar."},
    // a running browser left alone, and files another program holds
    {"log_browser_open", "{browser} ist geoffnet: Seine Daten wurden nicht angetastet. Schliessen Sie ihn und starten Sie erneut."},
    {"summary_browser_open", "{browser} war geoffnet: Seine Daten wurden nicht angetastet. Schliessen Sie ihn und starten Sie erneut."},
    {"log_in_use", "Von einem anderen Programm verwendet, nicht angetastet: {path}"},
    {"clean_summary_in_use", "Dateien in Verwendung, nicht angetastet: {count}"},
    // what every run keeps out: recent files and kept folders
    {"log_kept_recent", "Belassen, kuerzlich geaendert: {path}"},
    {"log_kept_folder", "Ordner, der nie angetastet wird, ausgelassen: {path}"},
    {"summary_age", "In den letzten {hours} Stunden geanderte Dateien wurden nicht angeruhrt."},
    {"windows_tools_note", "Diese Werkzeuge gehoren zu Windows: Sie stehen zur Verfugung, wenn Sovex unter Windows lauft."},
    // a reviewed file no longer the one the scan saw
    {"log_changed_since_scan", "Seit der Analyse geaendert, nicht angetastet: {path}"},
}});

}  // namespace sovex::i18n::detail
