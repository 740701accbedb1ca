/*
 * Holds the French counterpart of the English table, with the same keys in the same order, so the
 * two can be compared row by row when a text is added. The two support sentences are assembled
 * first and enter the table through view(); the other rows are plain literals. The whole chain is
 * evaluated by the compiler, and a step that is not a constant expression stops the build instead
 * of failing at run time. Accented letters are written as plain ASCII, as in "apres" or "systeme",
 * so the bytes do not depend on the encoding the compiler assumes for the source.
 */
#include "i18n/text_table.hpp"

namespace sovex::i18n::detail {

namespace {

// The unnamed namespace makes this name private to one translation unit, which is why the English
// and German sources can use the same name for their own sentence without a clash at link time.
// Only the address is shared between languages; the "> Assistance" part is translated text inside
// the last literal, so it has to be edited here if the site's section gets another name. With D as
// the value of SUPPORT_WEB_DOMAIN the result is "allez sur D > Assistance et ouvrez un ticket.",
// and the single spaces around D come from the ends of the two literals.
constexpr JoinedText SUPPORT_HINT = join_text({
    "Si l'ordinateur reste lent apres le nettoyage, allez sur ",
    SUPPORT_WEB_DOMAIN,
    " > Assistance et ouvrez un ticket.",
});
// The address stands in the middle of the French sentence, which is why the text is cut around it
// and not simply followed by it: with H as the value of SUPPORT_WEB_HOST it reads "allez sur H
// dans la page Assistance". A translator may move the constant to another place in the list, as
// long as the neighbouring literals keep their spaces. The space before the question mark is
// French usage and not a slip, and it is an ordinary space, so a narrow dialog may wrap the line
// there. The closing question stays in the same literal piece as the newlines before it.
constexpr JoinedText SUPPORT_PROMPT = join_text({
    "Si l'ordinateur est encore lent, allez sur ",
    SUPPORT_WEB_HOST,
    " dans la page Assistance et ouvrez un ticket.\n\n" "Ouvrir maintenant la page assistance ?",
});

}  // namespace

// Braced names stay exactly as in English, even inside French text, because they are identifiers
// and not words: {hours} must not become {heures}. Their place may move with the grammar. With
// hours at 24, age_hours gives "Modifies au cours des 24 dernieres heures", the number standing
// before the adjective; for a single hour the article, adjective and noun all change, hence the
// separate age_one_hour. The spaces before colons, semicolons and question marks follow French
// usage and belong to the text. In keep_hint the star and question mark stand without quotation
// marks, so that literal needs no escapes.
constexpr TextTable FRENCH_TEXTS = make_text_table({{
    // Main window
    {"tagline", "Nettoyage PC serieux, sans ecrans inutiles."},
    {"main_actions", "Actions principales"},
    {"scan_disk", "Analyser le disque"},
    {"windows_tools", "Outils Windows"},
    {"support_hint", SUPPORT_HINT.view()},
    {"open_support", "Ouvrir l'assistance Quendal"},
    {"machine_status", "Etat du systeme"},
    {"optimization", "Optimisation"},
    {"summary", "Resume"},
    {"live_activity", "Activite en direct"},
    {"export_txt", "Exporter TXT"},
    {"export_pdf", "Exporter PDF"},
    {"settings", "Parametres"},

    // Status line, machine status and run summaries
    {"ready", "Pret"},
    {"no_scan", "Aucune analyse n'a encore ete lancee"},
    {"admin_on", "Mode administrateur actif"},
    {"admin_off", "Lancez en tant qu'administrateur pour nettoyer aussi le dossier Temp systeme"},
    {"disk_status", "Disque systeme : {free} libres sur {total}"},
    {"ram_status", "RAM : {used} utilises sur {total} ({load}%)"},
    {"scan_running", "Analyse en cours"},
    {"scan_done", "Analyse terminee"},
    {"cleanup_prep", "Preparation du nettoyage"},
    {"cleanup_done", "Nettoyage termine"},
    {"scan_summary_1", "Recuperable : {size}"},
    {"scan_summary_2", "Elements trouves : {count}"},
    {"scan_summary_3", "Ordre de nettoyage : Temp, %Temp%, cache, journaux, Corbeille"},
    {"clean_summary_1", "Espace libere : {size}"},
    {"clean_summary_2", "Fichiers supprimes : {count}"},
    {"clean_summary_3", "Fichiers ignores : {count}"},
    {"clean_summary_4", "Espace libre actuel : {size}"},
    {"clean_summary_5", "Sequence executee : Temp, %Temp%, cache, journaux, Corbeille"},

    // Questions and messages
    {"clean_confirm", "Avant de lancer le nettoyage du disque, Sovex videra d'abord Temp et %Temp%. Voulez-vous continuer ?"},
    {"support_prompt", SUPPORT_PROMPT.view()},
    {"dism_admin", "DISM necessite les droits administrateur."},
    {"open_error", "Impossible d'ouvrir la page assistance.\n" "{error}"},
    {"command_error", "Impossible de lancer la commande.\n" "{error}"},

    // Secondary windows
    {"cleanup_title", "Nettoyage Sovex"},
    {"cleanup_heading", "Nettoyage du disque"},
    {"cleanup_subtitle", "Cette fenetre gere uniquement la partie operationnelle. Aucun ecran d'accueil."},
    {"real_sequence", "Sequence reelle"},
    {"step_1", "1. Vider le Temp utilisateur"},
    {"step_2", "2. Vider %Temp%"},
    {"step_3", "3. Nettoyer le cache des miniatures et les journaux"},
    {"step_4", "4. Vider la Corbeille"},
    {"step_5", "5. Temp systeme si l'application est lancee en administrateur"},
    {"analyze", "Analyser"},
    {"start_cleanup", "Lancer le nettoyage"},
    {"optimization_title", "Optimisation"},
    {"startup_programs", "Programmes au demarrage"},
    {"tools_title", "Outils Windows"},
    {"tools_subtitle", "Ici vous pouvez lancer les outils natifs de nettoyage Windows directement depuis Sovex."},
    {"advanced_cleanup", "Nettoyage avance du disque"},

    // Settings window
    {"settings_title", "Parametres Sovex"},
    {"language", "Langue"},
    {"apply", "Appliquer"},

    // Report export
    {"no_report", "Aucun rapport disponible."},
    {"created_by", "Cree par {vendor}"},
    {"activity_log", "Journal d'activite :"},
    {"save_report_txt", "Exporter le rapport TXT"},
    {"save_report_pdf", "Exporter le rapport PDF"},
    {"report_saved", "Rapport enregistre dans :\n" "{path}"},
    {"pdf_unavailable", "Rapport PDF indisponible : le composant QPdfWriter de Qt n'est pas installe."},
    {"report_error", "Impossible d'enregistrer le rapport :\n" "{error}"},
    {"run_failed", "L'operation a echoue : {error}"},

    // Engine: target labels
    {"target_user_temp", "Temp utilisateur"},
    {"target_percent_temp", "%Temp%"},
    {"target_system_temp", "Temp systeme"},
    {"target_thumbnails", "Miniatures Explorer"},
    {"target_crash_dumps", "Dumps de crash"},
    {"target_user_logs", "Journaux Windows utilisateur"},
    {"target_shared_temp", "Temp partage (fichiers propres seulement)"},
    {"target_thumbnail_cache", "Cache des miniatures"},
    {"target_crash_reports", "Rapports de plantage"},
    {"target_session_logs", "Journaux de session"},
    {"target_package_cache", "Cache des paquets"},

    // Engine: log lines and progress
    {"log_scan_started", "Analyse lancee. Temp et %Temp% sont controles en premier."},
    {"log_scan_target", "Analyse : {label}"},
    {"log_read_error", "Impossible de lire {path} : {error}"},
    {"log_cleanup_started", "Nettoyage lance."},
    {"log_cleanup_phase1", "Phase 1 : vidage de Temp et %Temp%."},
    {"log_removed", "Supprime : {path}"},
    {"log_skipped", "Ignore : {path} ({error})"},
    {"log_recycle_ok", "Corbeille videe."},
    {"log_recycle_fail", "La Corbeille n'a pas ete videe."},
    {"log_recycle_error", "Erreur lors du vidage de la Corbeille : {error}"},
    {"log_target_refused", "Cible exclue par securite : {path} ({reason})"},
    {"log_other_file_system", "Non parcouru, autre systeme de fichiers (un point de montage) : {path}"},
    {"log_already_gone", "Deja supprime par ailleurs : {path}"},
    {"log_stopped", "Arrete a la demande ; le reste n'a pas ete touche."},
    {"reason_empty_root", "dossier de base non defini"},
    {"reason_relative", "pas un chemin absolu"},
    {"reason_variable", "contient une variable non developpee"},
    {"reason_root", "est la racine d'un lecteur ou d'un systeme de fichiers"},
    {"reason_home", "est ou contient le dossier utilisateur"},
    {"reason_not_private", "n'appartient pas a l'utilisateur ou d'autres peuvent y ecrire"},
    {"progress_cleaning_file", "Nettoyage des fichiers {current}/{total}"},
    {"progress_recycle", "Vidage de la Corbeille"},
    {"confirm_sections", "Sovex va nettoyer : {sections}."},
    {"confirm_browser", "Donnees des navigateurs : vous serez deconnecte des sites web et perdrez l'historique et les onglets ouverts."},
    {"confirm_recycle", "Corbeille : les fichiers qu'elle contient ne pourront pas etre restaures."},
    {"section_windows_core", "fichiers temporaires et caches du systeme"},
    {"section_browser_data", "donnees des navigateurs"},
    {"section_third_party", "caches des applications"},
    {"section_privacy", "traces d'utilisation"},
    {"section_recycle_bin", "Corbeille"},
    {"section_dns_cache", "cache DNS"},
    {"section_clipboard", "presse-papiers"},
    {"no_section", "Aucune section n'est selectionnee : choisissez au moins une section a analyser ou a nettoyer."},
    {"stop", "Arreter"},
    {"run_stopped", "Arrete : seul ce que montre le resume a ete fait."},
    {"age_label", "Conserver les fichiers modifies recemment"},
    {"age_any", "Non, inclure tous les fichiers"},
    {"age_one_hour", "Modifies au cours de la derniere heure"},
    {"age_hours", "Modifies au cours des {hours} dernieres heures"},
    {"keep_title", "Ne jamais toucher"},
    {"keep_hint", "Dossiers et noms de fichiers (* et ? permis) que Sovex n'analyse et ne supprime jamais."},
    {"keep_add_folder", "Ajouter un dossier"},
    {"keep_add_pattern", "Ajouter un nom"},
    {"keep_remove", "Retirer"},
    {"keep_pattern_prompt", "Nom ou modele de fichier, par exemple *.docx"},
    {"keep_invalid", "Entree non valide : {entry}. Un dossier s'ecrit en entier, un nom ne contient aucun separateur de dossier."},
    {"windows_only", "{tool} fait partie de Windows et n'est pas disponible sur ce systeme."},
    // a running browser left alone, and files another program holds
    {"log_browser_open", "{browser} est ouvert : ses donnees n'ont pas ete touchees. Fermez-le et relancez."},
    {"summary_browser_open", "{browser} etait ouvert : ses donnees n'ont pas ete touchees. Fermez-le et relancez."},
    {"log_in_use", "Utilise par un autre programme, laisse tel quel : {path}"},
    {"clean_summary_in_use", "Fichiers en cours d'utilisation laisses tels quels : {count}"},
    // what every run keeps out: recent files and kept folders
    {"log_kept_recent", "Laisse, modifie recemment : {path}"},
    {"log_kept_folder", "Dossier a ne jamais toucher, laisse de cote : {path}"},
    {"summary_age", "Les fichiers modifies au cours des {hours} dernieres heures ont ete laisses."},
    {"windows_tools_note", "Ces outils font partie de Windows : ils sont disponibles lorsque Sovex tourne sous Windows."},
    // a reviewed file no longer the one the scan saw
    {"log_changed_since_scan", "Modifie depuis l'analyse, laisse tel quel : {path}"},
}});

}  // namespace sovex::i18n::detail
