; The installer's own texts in the five languages (the pages themselves are NSIS's).

LangString scope_title ${LANG_ENGLISH} "Who uses Sovex"
LangString scope_title ${LANG_ITALIAN} "Chi usa Sovex"
LangString scope_title ${LANG_SPANISH} "Quien usa Sovex"
LangString scope_title ${LANG_GERMAN} "Wer Sovex benutzt"
LangString scope_title ${LANG_FRENCH} "Qui utilise Sovex"

LangString scope_subtitle ${LANG_ENGLISH} "Install Sovex for everyone on this computer, or only for you."
LangString scope_subtitle ${LANG_ITALIAN} "Installa Sovex per tutti gli utenti di questo computer, o solo per te."
LangString scope_subtitle ${LANG_SPANISH} "Instala Sovex para todos los usuarios de este equipo, o solo para ti."
LangString scope_subtitle ${LANG_GERMAN} "Installiere Sovex fur alle Benutzer dieses Computers oder nur fur dich."
LangString scope_subtitle ${LANG_FRENCH} "Installe Sovex pour tous les utilisateurs de cet ordinateur, ou seulement pour toi."

LangString scope_everyone ${LANG_ENGLISH} "Everyone on this computer (in Program Files)"
LangString scope_everyone ${LANG_ITALIAN} "Tutti gli utenti di questo computer (in Programmi)"
LangString scope_everyone ${LANG_SPANISH} "Todos los usuarios de este equipo (en Archivos de programa)"
LangString scope_everyone ${LANG_GERMAN} "Alle Benutzer dieses Computers (unter Programme)"
LangString scope_everyone ${LANG_FRENCH} "Tous les utilisateurs de cet ordinateur (dans Program Files)"

LangString scope_me ${LANG_ENGLISH} "Only me"
LangString scope_me ${LANG_ITALIAN} "Solo io"
LangString scope_me ${LANG_SPANISH} "Solo yo"
LangString scope_me ${LANG_GERMAN} "Nur ich"
LangString scope_me ${LANG_FRENCH} "Moi seulement"

LangString sovex_running ${LANG_ENGLISH} "Sovex is running. Close it, then try again. Nothing was changed."
LangString sovex_running ${LANG_ITALIAN} "Sovex e in esecuzione. Chiudilo e riprova. Non e stato cambiato nulla."
LangString sovex_running ${LANG_SPANISH} "Sovex esta en ejecucion. Cierralo y vuelve a intentarlo. No se ha cambiado nada."
LangString sovex_running ${LANG_GERMAN} "Sovex lauft gerade. Schliesse es und versuche es noch einmal. Es wurde nichts geandert."
LangString sovex_running ${LANG_FRENCH} "Sovex est en cours d'execution. Ferme-le, puis reessaie. Rien n'a ete modifie."

LangString needs_admin ${LANG_ENGLISH} "Sovex is installed for everyone on this computer: run this as administrator. Nothing was changed."
LangString needs_admin ${LANG_ITALIAN} "Sovex e installato per tutti gli utenti di questo computer: avvialo come amministratore. Non e stato cambiato nulla."
LangString needs_admin ${LANG_SPANISH} "Sovex esta instalado para todos los usuarios de este equipo: ejecutalo como administrador. No se ha cambiado nada."
LangString needs_admin ${LANG_GERMAN} "Sovex ist fur alle Benutzer dieses Computers installiert: starte dies als Administrator. Es wurde nichts geandert."
LangString needs_admin ${LANG_FRENCH} "Sovex est installe pour tous les utilisateurs de cet ordinateur : lance ceci en tant qu'administrateur. Rien n'a ete modifie."

LangString already_installed ${LANG_ENGLISH} "Sovex $R0 is already installed in $INSTDIR. Install Sovex ${VERSION} over it?"
LangString already_installed ${LANG_ITALIAN} "Sovex $R0 e gia installato in $INSTDIR. Installare Sovex ${VERSION} al suo posto?"
LangString already_installed ${LANG_SPANISH} "Sovex $R0 ya esta instalado en $INSTDIR. Instalar Sovex ${VERSION} en su lugar?"
LangString already_installed ${LANG_GERMAN} "Sovex $R0 ist bereits in $INSTDIR installiert. Sovex ${VERSION} daruber installieren?"
LangString already_installed ${LANG_FRENCH} "Sovex $R0 est deja installe dans $INSTDIR. Installer Sovex ${VERSION} a sa place ?"

LangString not_installed ${LANG_ENGLISH} "Sovex is not installed in $INSTDIR (it may have been removed already). Nothing was changed."
LangString not_installed ${LANG_ITALIAN} "Sovex non e installato in $INSTDIR (forse e gia stato rimosso). Non e stato cambiato nulla."
LangString not_installed ${LANG_SPANISH} "Sovex no esta instalado en $INSTDIR (quiza ya se haya quitado). No se ha cambiado nada."
LangString not_installed ${LANG_GERMAN} "Sovex ist nicht in $INSTDIR installiert (vielleicht wurde es schon entfernt). Es wurde nichts geandert."
LangString not_installed ${LANG_FRENCH} "Sovex n'est pas installe dans $INSTDIR (il a peut-etre deja ete supprime). Rien n'a ete modifie."
