/*
 * Builds the Italian text table at compile time and exports it as ITALIAN_TEXTS. Two messages
 * naming the support site are joined first, because the table stores views into them.
 * make_text_table then sorts the entries by key and checks each text, so a lookup can search the
 * finished constant by halves. translate uses this table for the code "it", for a code not in
 * TRANSLATIONS, and for a key that the chosen language's table lacks, which makes it the last stop
 * before the bare key is shown. The texts hold no run-time state; fill_placeholders puts values
 * into a copy.
 */
#include "i18n/text_table.hpp"

namespace sovex::i18n::detail {

namespace {

// Needs to be a named constant at namespace scope: view() returns a pointer into chars and a
// length, so the storage has to outlive the table that keeps it, and find_text caches such views
// per thread. SUPPORT_WEB_DOMAIN is the host of SUPPORT_URL without its first label, so a new
// address changes the sentence by itself. The pieces are copied back to back with nothing added
// between them, which is why the first ends and the last begins with a space. Here 51 + 10 + 31
// characters give a size of 92, under the 256 allowed.
constexpr JoinedText SUPPORT_HINT = join_text({
    "Se il computer resta lento dopo la pulizia, vai su ",
    SUPPORT_WEB_DOMAIN,
    " > Assistenza e apri un ticket.",
});
// Takes the full host, first label included, where the hint above takes the shorter domain. The
// scheme and path of SUPPORT_URL are cut off by web_host_of, so only the host reaches the user.
// The last two literals have no comma between them and are one piece to the compiler; the blank
// line in the message comes from the two line feeds, the only control character that check_text
// lets through. The sizes are 38 + 14 + 81 = 133 of 256 characters. Passing 256 stops the build at
// the throw in join_text, so a text is never cut short.
constexpr JoinedText SUPPORT_PROMPT = join_text({
    "Se il computer e ancora lento, vai su ",
    SUPPORT_WEB_HOST,
    " nella pagina Assistenza e apri un ticket.\n\n" "Vuoi aprire ora la pagina assistenza?",
});

}  // namespace

// Entries are grouped for the reader; the sort puts them in byte order of the keys, so tagline,
// written first, ends up behind activity_log. An accented letter would stop the build in
// check_text, hence Attivita. A name in braces has to match the caller's value name exactly:
// progress_cleaning_file with current 3 and total 12 reads "Pulizia dei file 3/12", while an
// unmatched name stays visible in its braces. Filling knows no plural, so age_one_hour stands
// apart from age_hours, where 1 would give "ultime 1 ore". A percent sign is ordinary text, so
// %Temp% needs no escape.
constexpr TextTable ITALIAN_TEXTS = make_text_table({{
    // Main window
    {"tagline", "Pulizia seria del PC, senza schermate inutili."},
    {"main_actions", "Azioni principali"},
    {"scan_disk", "Analizza disco"},
    {"windows_tools", "Strumenti Windows"},
    {"support_hint", SUPPORT_HINT.view()},
    {"open_support", "Apri assistenza Quendal"},
    {"machine_status", "Stato macchina"},
    {"optimization", "Ottimizzazione"},
    {"summary", "Riepilogo"},
    {"live_activity", "Attivita in diretta"},
    {"export_txt", "Esporta TXT"},
    {"export_pdf", "Esporta PDF"},
    {"settings", "Impostazioni"},

    // Status line, machine status and run summaries
    {"ready", "Pronto"},
    {"no_scan", "Nessuna analisi eseguita"},
    {"admin_on", "Modalita amministratore attiva"},
    {"admin_off", "Avvia come amministratore per pulire anche il Temp di sistema"},
    {"disk_status", "Disco di sistema: {free} liberi su {total}"},
    {"ram_status", "RAM: {used} usati su {total} ({load}%)"},
    {"scan_running", "Analisi in corso"},
    {"scan_done", "Analisi completata"},
    {"cleanup_prep", "Preparazione pulizia"},
    {"cleanup_done", "Pulizia completata"},
    {"scan_summary_1", "Recuperabile: {size}"},
    {"scan_summary_2", "Elementi trovati: {count}"},
    {"scan_summary_3", "Ordine di pulizia: Temp, %Temp%, cache, log, Cestino"},
    {"clean_summary_1", "Spazio liberato: {size}"},
    {"clean_summary_2", "File rimossi: {count}"},
    {"clean_summary_3", "File saltati: {count}"},
    {"clean_summary_4", "Spazio libero attuale: {size}"},
    {"clean_summary_5", "Sequenza eseguita: Temp, %Temp%, cache, log, Cestino"},

    // Questions and messages
    {"clean_confirm", "Prima di iniziare la pulizia disco, Sovex svuotera prima Temp e %Temp%. Vuoi continuare?"},
    {"support_prompt", SUPPORT_PROMPT.view()},
    {"dism_admin", "DISM richiede l'avvio come amministratore."},
    {"open_error", "Impossibile aprire la pagina assistenza.\n" "{error}"},
    {"command_error", "Impossibile avviare il comando.\n" "{error}"},

    // Secondary windows
    {"cleanup_title", "Pulizia Sovex"},
    {"cleanup_heading", "Pulizia disco"},
    {"cleanup_subtitle", "Questa finestra esegue solo la parte operativa. Nessuna schermata di benvenuto."},
    {"real_sequence", "Sequenza reale"},
    {"step_1", "1. Svuotamento Temp utente"},
    {"step_2", "2. Svuotamento %Temp%"},
    {"step_3", "3. Pulizia cache miniature e log"},
    {"step_4", "4. Svuotamento Cestino"},
    {"step_5", "5. Temp di sistema se l'app e avviata come amministratore"},
    {"analyze", "Analizza"},
    {"start_cleanup", "Avvia pulizia"},
    {"optimization_title", "Ottimizzazione"},
    {"startup_programs", "Programmi in avvio"},
    {"tools_title", "Strumenti Windows"},
    {"tools_subtitle", "Qui puoi lanciare gli strumenti nativi di pulizia direttamente da Sovex."},
    {"advanced_cleanup", "Pulizia disco avanzata"},

    // Settings window
    {"settings_title", "Impostazioni Sovex"},
    {"language", "Lingua"},
    {"apply", "Applica"},

    // Report export
    {"no_report", "Nessun report disponibile."},
    {"created_by", "Creato da {vendor}"},
    {"activity_log", "Log attivita:"},
    {"save_report_txt", "Esporta report TXT"},
    {"save_report_pdf", "Esporta report PDF"},
    {"report_saved", "Report salvato in:\n" "{path}"},
    {"pdf_unavailable", "Report PDF non disponibile: il componente QPdfWriter di Qt non e installato."},
    {"report_error", "Impossibile salvare il report:\n" "{error}"},
    {"run_failed", "Operazione non riuscita: {error}"},

    // Engine: target labels
    {"target_user_temp", "Temp utente"},
    {"target_percent_temp", "%Temp%"},
    {"target_system_temp", "Temp di sistema"},
    {"target_thumbnails", "Miniature di Explorer"},
    {"target_crash_dumps", "Dump di arresto anomalo"},
    {"target_user_logs", "Log di Windows dell'utente"},
    {"target_shared_temp", "Temp condivisa (solo file propri)"},
    {"target_thumbnail_cache", "Cache miniature"},
    {"target_crash_reports", "Rapporti di arresto anomalo"},
    {"target_session_logs", "Log della sessione"},
    {"target_package_cache", "Cache dei pacchetti"},

    // Engine: log lines and progress
    {"log_scan_started", "Analisi avviata. Temp e %Temp% vengono controllati per primi."},
    {"log_scan_target", "Analisi: {label}"},
    {"log_read_error", "Impossibile leggere {path}: {error}"},
    {"log_cleanup_started", "Pulizia avviata."},
    {"log_cleanup_phase1", "Fase 1: svuotamento di Temp e %Temp%."},
    {"log_removed", "Rimosso: {path}"},
    {"log_skipped", "Saltato: {path} ({error})"},
    {"log_recycle_ok", "Cestino svuotato."},
    {"log_recycle_fail", "Il Cestino non e stato svuotato."},
    {"log_recycle_error", "Errore durante lo svuotamento del Cestino: {error}"},
    {"log_target_refused", "Destinazione esclusa per sicurezza: {path} ({reason})"},
    {"log_other_file_system", "Non esaminata, e un altro file system (un punto di montaggio): {path}"},
    {"log_already_gone", "Gia rimosso da altri: {path}"},
    {"log_stopped", "Operazione interrotta su richiesta; il resto non e stato toccato."},
    {"reason_empty_root", "cartella di base non definita"},
    {"reason_relative", "non e un percorso assoluto"},
    {"reason_variable", "contiene una variabile non espansa"},
    {"reason_root", "e la radice di un disco o di un file system"},
    {"reason_home", "e o contiene la cartella utente"},
    {"reason_not_private", "non appartiene all'utente o altri possono scriverci"},
    {"progress_cleaning_file", "Pulizia dei file {current}/{total}"},
    {"progress_recycle", "Svuotamento del Cestino"},
    {"confirm_sections", "Verranno puliti: {sections}."},
    {"confirm_browser", "Dati dei browser: verrai disconnesso dai siti web e perderai la cronologia e le schede aperte."},
    {"confirm_recycle", "Cestino: i file che contiene non potranno essere ripristinati."},
    {"section_windows_core", "file temporanei e cache di sistema"},
    {"section_browser_data", "dati dei browser"},
    {"section_third_party", "cache delle applicazioni"},
    {"section_privacy", "tracce di utilizzo"},
    {"section_recycle_bin", "Cestino"},
    {"section_dns_cache", "cache DNS"},
    {"section_clipboard", "appunti"},
    {"no_section", "Nessuna sezione selezionata: scegli almeno una sezione da analizzare o pulire."},
    {"stop", "Interrompi"},
    {"run_stopped", "Interrotto: e stato fatto solo quanto riportato nel riepilogo."},
    {"age_label", "Conserva i file modificati di recente"},
    {"age_any", "No, includi tutti i file"},
    {"age_one_hour", "Modificati nell'ultima ora"},
    {"age_hours", "Modificati nelle ultime {hours} ore"},
    {"keep_title", "Non toccare mai"},
    {"keep_hint", "Cartelle e nomi di file (anche con \"*\" e \"?\") che Sovex non analizza e non elimina mai."},
    {"keep_add_folder", "Aggiungi cartella"},
    {"keep_add_pattern", "Aggiungi nome"},
    {"keep_remove", "Rimuovi"},
    {"keep_pattern_prompt", "Nome o modello di file, per esempio *.docx"},
    {"keep_invalid", "Voce non valida: {entry}. Una cartella va scritta per intero, un nome non contiene separatori di cartella."},
    {"windows_only", "{tool} fa parte di Windows e non e disponibile su questo sistema."},
    // a running browser left alone, and files another program holds
    {"log_browser_open", "{browser} e aperto: i suoi dati non sono stati toccati. Chiudilo e riesegui."},
    {"summary_browser_open", "{browser} era aperto: i suoi dati non sono stati toccati. Chiudilo e riesegui."},
    {"log_in_use", "In uso da un altro programma, lasciato: {path}"},
    {"clean_summary_in_use", "File in uso lasciati: {count}"},
    // what every run keeps out: recent files and kept folders
    {"log_kept_recent", "Lasciato, modificato di recente: {path}"},
    {"log_kept_folder", "Cartella da non toccare, esclusa: {path}"},
    {"summary_age", "Lasciati i file modificati nelle ultime {hours} ore."},
    {"windows_tools_note", "Questi strumenti fanno parte di Windows: sono disponibili quando Sovex gira su Windows."},
    // a reviewed file no longer the one the scan saw
    {"log_changed_since_scan", "Cambiato dopo l'analisi, lasciato: {path}"},
}});

}  // namespace sovex::i18n::detail
