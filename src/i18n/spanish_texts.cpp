/*
 * Supplies the Spanish texts as SPANISH_TEXTS, a constant finished by the compiler. The two
 * support messages come first since the table's initialiser reads their views. The header's extern
 * declaration has to be seen before the definition: constexpr alone would give the table internal
 * linkage, and TRANSLATIONS in another source file could not refer to it. There it is paired with
 * the code "es" from LANGUAGE_OPTIONS[2]. translate picks it when that code is passed, looks the
 * key up by binary search and turns to the Italian table for a key not found here.
 */
#include "i18n/text_table.hpp"

namespace sovex::i18n::detail {

namespace {

// join_text is consteval, so the sentence is put together while compiling and the table entry only
// points at it. Writing join_text(...).view() straight into the table would leave a view into a
// temporary, which a constant may not hold. The Italian source has a constant of the same name;
// each is local to its own source file. With the 10-character domain the size runs 0, 54, 64, 95,
// and each piece is checked against the 256 places before it is copied. Beyond the size the array
// holds zeros, which view() leaves out and check_text would reject.
constexpr JoinedText SUPPORT_HINT = join_text({
    "Si el equipo sigue lento despues de la limpieza, ve a ",
    SUPPORT_WEB_DOMAIN,
    " > Asistencia y abre un ticket.",
});
// Spaces around the host belong to the neighbouring pieces, since join_text adds none. The host
// itself comes from SUPPORT_URL at compile time, so the question names the same site as that
// address. A comma between the last two literals would change nothing here, as four pieces join to
// the same characters; in a table entry the same comma would be one initialiser too many. The size
// goes 0, 31, 45, 133, which leaves 123 characters free. check_text sees the joined text, so its
// ASCII and brace rules cover the host too.
constexpr JoinedText SUPPORT_PROMPT = join_text({
    "Si el equipo sigue lento, ve a ",
    SUPPORT_WEB_HOST,
    " en la pagina Asistencia y abre un ticket.\n\n" "Quieres abrir ahora la pagina de asistencia?",
});

}  // namespace

// A key misspelt here is no error at run time: translate falls back to the Italian text, or to the
// key itself. A key given twice stops the build, because the sort brings equal keys together and
// make_text_table compares neighbours. Placeholders are found by name, so they may move within a
// sentence but must not be translated: disk_status with free "20 GB" and total "100 GB" reads
// "Disco del sistema: 20 GB libres de 100 GB". The cleanup order in scan_summary_3,
// clean_summary_5 and step_1 to step_5 is literal text, to be changed together.
constexpr TextTable SPANISH_TEXTS = make_text_table({{
    // Main window
    {"tagline", "Limpieza seria del PC, sin pantallas innecesarias."},
    {"main_actions", "Acciones principales"},
    {"scan_disk", "Analizar disco"},
    {"windows_tools", "Herramientas de Windows"},
    {"support_hint", SUPPORT_HINT.view()},
    {"open_support", "Abrir asistencia Quendal"},
    {"machine_status", "Estado del sistema"},
    {"optimization", "Optimizacion"},
    {"summary", "Resumen"},
    {"live_activity", "Actividad en directo"},
    {"export_txt", "Exportar TXT"},
    {"export_pdf", "Exportar PDF"},
    {"settings", "Configuracion"},

    // Status line, machine status and run summaries
    {"ready", "Listo"},
    {"no_scan", "Todavia no se ha realizado ningun analisis"},
    {"admin_on", "Modo administrador activo"},
    {"admin_off", "Ejecuta como administrador para limpiar tambien la carpeta Temp del sistema"},
    {"disk_status", "Disco del sistema: {free} libres de {total}"},
    {"ram_status", "RAM: {used} usados de {total} ({load}%)"},
    {"scan_running", "Analisis en curso"},
    {"scan_done", "Analisis completado"},
    {"cleanup_prep", "Preparando limpieza"},
    {"cleanup_done", "Limpieza completada"},
    {"scan_summary_1", "Recuperable: {size}"},
    {"scan_summary_2", "Elementos encontrados: {count}"},
    {"scan_summary_3", "Orden de limpieza: Temp, %Temp%, cache, registros, Papelera"},
    {"clean_summary_1", "Espacio liberado: {size}"},
    {"clean_summary_2", "Archivos eliminados: {count}"},
    {"clean_summary_3", "Archivos omitidos: {count}"},
    {"clean_summary_4", "Espacio libre actual: {size}"},
    {"clean_summary_5", "Secuencia ejecutada: Temp, %Temp%, cache, registros, Papelera"},

    // Questions and messages
    {"clean_confirm", "Antes de iniciar la limpieza del disco, Sovex vaciara primero Temp y %Temp%. Quieres continuar?"},
    {"support_prompt", SUPPORT_PROMPT.view()},
    {"dism_admin", "DISM requiere privilegios de administrador."},
    {"open_error", "No se puede abrir la pagina de asistencia.\n" "{error}"},
    {"command_error", "No se puede ejecutar el comando.\n" "{error}"},

    // Secondary windows
    {"cleanup_title", "Limpieza Sovex"},
    {"cleanup_heading", "Limpieza de disco"},
    {"cleanup_subtitle", "Esta ventana solo gestiona la parte operativa. Sin pantalla de bienvenida."},
    {"real_sequence", "Secuencia real"},
    {"step_1", "1. Vaciado de Temp del usuario"},
    {"step_2", "2. Vaciado de %Temp%"},
    {"step_3", "3. Limpieza de cache de miniaturas y registros"},
    {"step_4", "4. Vaciado de la Papelera"},
    {"step_5", "5. Temp del sistema si la app se ejecuta como administrador"},
    {"analyze", "Analizar"},
    {"start_cleanup", "Iniciar limpieza"},
    {"optimization_title", "Optimizacion"},
    {"startup_programs", "Programas de inicio"},
    {"tools_title", "Herramientas de Windows"},
    {"tools_subtitle", "Aqui puedes abrir las herramientas nativas de limpieza de Windows directamente desde Sovex."},
    {"advanced_cleanup", "Limpieza avanzada del disco"},

    // Settings window
    {"settings_title", "Configuracion Sovex"},
    {"language", "Idioma"},
    {"apply", "Aplicar"},

    // Report export
    {"no_report", "No hay ningun informe disponible."},
    {"created_by", "Creado por {vendor}"},
    {"activity_log", "Registro de actividad:"},
    {"save_report_txt", "Exportar informe TXT"},
    {"save_report_pdf", "Exportar informe PDF"},
    {"report_saved", "Informe guardado en:\n" "{path}"},
    {"pdf_unavailable", "Informe PDF no disponible: el componente QPdfWriter de Qt no esta instalado."},
    {"report_error", "No se puede guardar el informe:\n" "{error}"},
    {"run_failed", "La operacion ha fallado: {error}"},

    // Engine: target labels
    {"target_user_temp", "Temp del usuario"},
    {"target_percent_temp", "%Temp%"},
    {"target_system_temp", "Temp del sistema"},
    {"target_thumbnails", "Miniaturas de Explorer"},
    {"target_crash_dumps", "Volcados de error"},
    {"target_user_logs", "Registros de Windows del usuario"},
    {"target_shared_temp", "Temp compartida (solo archivos propios)"},
    {"target_thumbnail_cache", "Cache de miniaturas"},
    {"target_crash_reports", "Informes de fallos"},
    {"target_session_logs", "Registros de la sesion"},
    {"target_package_cache", "Cache de paquetes"},

    // Engine: log lines and progress
    {"log_scan_started", "Analisis iniciado. Temp y %Temp% se comprueban primero."},
    {"log_scan_target", "Analizando: {label}"},
    {"log_read_error", "No se puede leer {path}: {error}"},
    {"log_cleanup_started", "Limpieza iniciada."},
    {"log_cleanup_phase1", "Fase 1: vaciado de Temp y %Temp%."},
    {"log_removed", "Eliminado: {path}"},
    {"log_skipped", "Omitido: {path} ({error})"},
    {"log_recycle_ok", "Papelera vaciada."},
    {"log_recycle_fail", "La Papelera no se ha vaciado."},
    {"log_recycle_error", "Error al vaciar la Papelera: {error}"},
    {"log_target_refused", "Destino excluido por seguridad: {path} ({reason})"},
    {"log_other_file_system", "No se entra, es otro sistema de archivos (un punto de montaje): {path}"},
    {"log_already_gone", "Ya eliminado por otro: {path}"},
    {"log_stopped", "Detenido a peticion; el resto no se ha tocado."},
    {"reason_empty_root", "carpeta base no definida"},
    {"reason_relative", "no es una ruta absoluta"},
    {"reason_variable", "contiene una variable sin expandir"},
    {"reason_root", "es la raiz de una unidad o de un sistema de archivos"},
    {"reason_home", "es o contiene la carpeta de usuario"},
    {"reason_not_private", "no es del usuario o otros pueden escribir en ella"},
    {"progress_cleaning_file", "Limpieza de archivos {current}/{total}"},
    {"progress_recycle", "Vaciando la Papelera"},
    {"confirm_sections", "Se limpiara: {sections}."},
    {"confirm_browser", "Datos de los navegadores: se cerrara tu sesion en los sitios web y perderas el historial y las pestanas abiertas."},
    {"confirm_recycle", "Papelera: los archivos que contiene no se podran restaurar."},
    {"section_windows_core", "archivos temporales y cache del sistema"},
    {"section_browser_data", "datos de los navegadores"},
    {"section_third_party", "cache de las aplicaciones"},
    {"section_privacy", "rastros de uso"},
    {"section_recycle_bin", "Papelera"},
    {"section_dns_cache", "cache DNS"},
    {"section_clipboard", "portapapeles"},
    {"no_section", "No hay ninguna seccion seleccionada: elige al menos una seccion para analizar o limpiar."},
    {"stop", "Detener"},
    {"run_stopped", "Detenido: solo se hizo lo que muestra el resumen."},
    {"age_label", "Conservar los archivos modificados recientemente"},
    {"age_any", "No, incluir todos los archivos"},
    {"age_one_hour", "Modificados en la ultima hora"},
    {"age_hours", "Modificados en las ultimas {hours} horas"},
    {"keep_title", "No tocar nunca"},
    {"keep_hint", "Carpetas y nombres de archivo (se admiten \"*\" y \"?\") que Sovex nunca analiza ni elimina."},
    {"keep_add_folder", "Anadir carpeta"},
    {"keep_add_pattern", "Anadir nombre"},
    {"keep_remove", "Quitar"},
    {"keep_pattern_prompt", "Nombre o patron de archivo, por ejemplo *.docx"},
    {"keep_invalid", "Entrada no valida: {entry}. Una carpeta se escribe completa y un nombre no contiene separadores de carpeta."},
    {"windows_only", "{tool} forma parte de Windows y no esta disponible en este sistema."},
    // a running browser left alone, and files another program holds
    {"log_browser_open", "{browser} esta abierto: sus datos no se han tocado. Cierralo y vuelve a ejecutar."},
    {"summary_browser_open", "{browser} estaba abierto: sus datos no se han tocado. Cierralo y vuelve a ejecutar."},
    {"log_in_use", "En uso por otro programa, no se ha tocado: {path}"},
    {"clean_summary_in_use", "Archivos en uso no tocados: {count}"},
    // what every run keeps out: recent files and kept folders
    {"log_kept_recent", "Se deja, modificado hace poco: {path}"},
    {"log_kept_folder", "Carpeta que nunca se toca, omitida: {path}"},
    {"summary_age", "Se dejaron los archivos modificados en las ultimas {hours} horas."},
    {"windows_tools_note", "Estas herramientas forman parte de Windows: estan disponibles cuando Sovex se ejecuta en Windows."},
    // a reviewed file no longer the one the scan saw
    {"log_changed_since_scan", "Cambiado desde el analisis, no se ha tocado: {path}"},
}});

}  // namespace sovex::i18n::detail
