// Language blocks wlEnglish … wlFinnish (values 1–12).
// One text per message, in message number order (Messages.h; the English block names each).
// Every block keeps the English block's placeholders in the same order and its "&" accelerators
// on the same buttons. A block with a text too few or too many does not compile.
#include "upgrade/lang/LanguageTexts.h"

namespace telvix::lang_texts {

// Blocks must stay in language value order, because BlockOf uses value − 1 as the index; a block
// moved here would give every language after it the wrong texts, and no check would notice. Each
// entry is a string_view onto a literal in static storage, and LoadTableString copies it out.
// Adjacent literals join into one text, so a message split over lines stays one entry. Callers
// pass the same arguments whatever block is selected. The earlier extern declaration gives this
// constexpr definition external linkage.
constexpr std::array<Block, 12> kEnglishToFinnish = {{
    // wlEnglish: ids 41000-41035
    Block{
        // DialogCaption
        "Application update wizard",
        // WizardTitleDownloading
        "Downloading files...",
        // WizardTitleCompleted
        "Upgrade completed!",
        // CurrentFileGroup
        "Current file",
        // AllFilesGroup
        "All files",
        // DownloadingFromLabel
        "Downloading file from",
        // FileSize
        "File size: %.1f Kb",
        // TransferRate
        "Transfer rate: %.1f Kb/s",
        // TimeLeft
        "Estimated time left: %d:%.2d:%.2d",
        // FileCounter
        "Downloading %d of %d",
        // CompletedNote
        "The update of %s has been successfully completed.\r\r"
        "Press the OK button to restart program.",
        // PasswordCaption
        "Enter password",
        // UserNameLabel
        "User Name",
        // PasswordLabel
        "Password",
        // YesButton
        "&Yes",
        // NoButton
        "&No",
        // OkButton
        "&OK",
        // CancelButton
        "&Cancel",
        // NextButton
        "&Next >",
        // LaterButton
        "&Later",
        // Warning
        "Warning",
        // Error
        "Error",
        // Preparing
        "Preparing. . .",
        // NewerVersionQuestion
        "A newer version of %s was released.\n"
        "%s\n"
        "Do you want to update your version with the latest one?",
        // NoNewerVersion
        "Newer version not found. You actually are\r"
        "using most recent version of this program.",
        // InfoFileNotFound
        "File which contains upgrade information was not found on developer's site.",
        // HostUnreachable
        "Host %s unreachable.\r\r"
        "Please check your Internet connection and\r"
        "try to upgrade this software again later.",
        // AbortQuestion
        "The update is not completed.\r"
        "Would you like to abort upgrading?",
        // FileLostQuestion
        "File %s not found or inaccessible.\r\r"
        "Try to skip this file and continue upgrade?",
        // PasswordRequest
        "Access to remote file \"%s\" is password protected.\n\n"
        "Please enter your username and password (received after registration) to continue "
        "software upgrade.",
        // ConnectionLost
        "Connection with remote server lost.\r\r"
        "Please restore connection and try to\r"
        "upgrade this software again later.",
        // NotSigned
        "The upgrade information is not signed by the publisher of this program.\r\r"
        "Nothing was installed.",
        // DownloadNotAsSigned
        "The downloaded file %s does not match the one the publisher signed and was deleted.\r\r"
        "Nothing was installed.",
        // OlderVersionOffered
        "The offered version is older than the one you are using.\r\r"
        "Nothing was installed.",
        // DiskFull
        "There is not enough disk space to store the file %s.\r\r"
        "Nothing was installed.",
        // HelperFailed
        "The upgrade helper could not be written or started.\r\r"
        "Nothing was installed.",
    },
    // wlRussian: ids 41050-41085
    Block{
        "Мастер обновления программы",
        "Загрузка файлов...",
        "Обновление завершено!",
        "Текущий файл",
        "Все файлы",
        "Загрузка файла с адреса",
        "Размер файла: %.1f КБ",
        "Скорость передачи: %.1f КБ/с",
        "Осталось примерно: %d:%.2d:%.2d",
        "Загрузка файла %d из %d",
        "Обновление программы %s успешно завершено.\r\r"
        "Нажмите кнопку «ОК», чтобы перезапустить программу.",
        "Введите пароль",
        "Имя пользователя",
        "Пароль",
        "&Да",
        "&Нет",
        "&ОК",
        "О&тмена",
        "&Далее >",
        "&Позже",
        "Предупреждение",
        "Ошибка",
        "Подготовка. . .",
        "Вышла новая версия программы %s.\n"
        "%s\n"
        "Обновить установленную версию до последней?",
        "Новая версия не найдена. Вы уже используете\r"
        "последнюю версию этой программы.",
        "Файл со сведениями об обновлении не найден на сайте разработчика.",
        "Сервер %s недоступен.\r\r"
        "Проверьте подключение к Интернету и\r"
        "повторите попытку обновления позже.",
        "Обновление не завершено.\r"
        "Прервать обновление?",
        "Файл %s не найден или недоступен.\r\r"
        "Пропустить этот файл и продолжить обновление?",
        "Доступ к удалённому файлу \"%s\" защищён паролем.\n\n"
        "Введите имя пользователя и пароль (полученные при регистрации), чтобы продолжить "
        "обновление программы.",
        "Соединение с удалённым сервером потеряно.\r\r"
        "Восстановите соединение и\r"
        "повторите попытку обновления позже.",
        "Сведения об обновлении не подписаны издателем этой программы.\r\r"
        "Ничего не было установлено.",
        "Загруженный файл %s не совпадает с файлом, подписанным издателем, и был удалён.\r\r"
        "Ничего не было установлено.",
        "Предлагаемая версия старше той, которую вы используете.\r\r"
        "Ничего не было установлено.",
        "Недостаточно места на диске для сохранения файла %s.\r\r"
        "Ничего не было установлено.",
        "Не удалось записать или запустить вспомогательную программу обновления.\r\r"
        "Ничего не было установлено.",
    },
    // wlGerman: ids 41100-41135
    Block{
        "Assistent zur Programmaktualisierung",
        "Dateien werden heruntergeladen...",
        "Aktualisierung abgeschlossen!",
        "Aktuelle Datei",
        "Alle Dateien",
        "Datei wird heruntergeladen von",
        "Dateigröße: %.1f KB",
        "Übertragungsrate: %.1f KB/s",
        "Geschätzte Restzeit: %d:%.2d:%.2d",
        "Datei %d von %d wird heruntergeladen",
        "Die Aktualisierung von %s wurde erfolgreich abgeschlossen.\r\r"
        "Klicken Sie auf „OK“, um das Programm neu zu starten.",
        "Kennwort eingeben",
        "Benutzername",
        "Kennwort",
        "&Ja",
        "&Nein",
        "&OK",
        "&Abbrechen",
        "&Weiter >",
        "&Später",
        "Warnung",
        "Fehler",
        "Vorbereitung. . .",
        "Eine neuere Version von %s ist erschienen.\n"
        "%s\n"
        "Möchten Sie Ihre Version auf die neueste aktualisieren?",
        "Keine neuere Version gefunden. Sie verwenden bereits\r"
        "die neueste Version dieses Programms.",
        "Die Datei mit den Aktualisierungsinformationen wurde auf der Website des Herstellers "
        "nicht gefunden.",
        "Der Server %s ist nicht erreichbar.\r\r"
        "Bitte überprüfen Sie Ihre Internetverbindung und\r"
        "versuchen Sie die Aktualisierung später erneut.",
        "Die Aktualisierung ist nicht abgeschlossen.\r"
        "Möchten Sie die Aktualisierung abbrechen?",
        "Die Datei %s wurde nicht gefunden oder ist nicht zugänglich.\r\r"
        "Diese Datei überspringen und die Aktualisierung fortsetzen?",
        "Der Zugriff auf die entfernte Datei \"%s\" ist kennwortgeschützt.\n\n"
        "Bitte geben Sie Ihren Benutzernamen und Ihr Kennwort (nach der Registrierung erhalten) "
        "ein, um die Aktualisierung fortzusetzen.",
        "Die Verbindung zum Server wurde unterbrochen.\r\r"
        "Bitte stellen Sie die Verbindung wieder her und\r"
        "versuchen Sie die Aktualisierung später erneut.",
        "Die Aktualisierungsinformationen sind nicht vom Herausgeber dieses Programms signiert.\r\r"
        "Es wurde nichts installiert.",
        "Die heruntergeladene Datei %s stimmt nicht mit der vom Herausgeber signierten Datei "
        "überein und wurde gelöscht.\r\r"
        "Es wurde nichts installiert.",
        "Die angebotene Version ist älter als die von Ihnen verwendete.\r\r"
        "Es wurde nichts installiert.",
        "Auf dem Datenträger ist nicht genug Platz, um die Datei %s zu speichern.\r\r"
        "Es wurde nichts installiert.",
        "Das Hilfsprogramm der Aktualisierung konnte nicht geschrieben oder gestartet werden.\r\r"
        "Es wurde nichts installiert.",
    },
    // wlFrench: ids 41150-41185
    Block{
        "Assistant de mise à jour",
        "Téléchargement des fichiers...",
        "Mise à jour terminée !",
        "Fichier en cours",
        "Tous les fichiers",
        "Téléchargement du fichier depuis",
        "Taille du fichier : %.1f Ko",
        "Débit : %.1f Ko/s",
        "Temps restant estimé : %d:%.2d:%.2d",
        "Téléchargement du fichier %d sur %d",
        "La mise à jour de %s s'est terminée avec succès.\r\r"
        "Cliquez sur OK pour redémarrer le programme.",
        "Entrez le mot de passe",
        "Nom d'utilisateur",
        "Mot de passe",
        "&Oui",
        "&Non",
        "&OK",
        "&Annuler",
        "&Suivant >",
        "&Plus tard",
        "Avertissement",
        "Erreur",
        "Préparation. . .",
        "Une nouvelle version de %s est disponible.\n"
        "%s\n"
        "Voulez-vous passer à la dernière version ?",
        "Aucune nouvelle version n'a été trouvée. Vous utilisez déjà\r"
        "la version la plus récente de ce programme.",
        "Le fichier contenant les informations de mise à jour est introuvable sur le site du "
        "développeur.",
        "L'hôte %s est injoignable.\r\r"
        "Vérifiez votre connexion Internet et\r"
        "réessayez la mise à jour plus tard.",
        "La mise à jour n'est pas terminée.\r"
        "Voulez-vous abandonner la mise à jour ?",
        "Le fichier %s est introuvable ou inaccessible.\r\r"
        "Ignorer ce fichier et poursuivre la mise à jour ?",
        "L'accès au fichier distant \"%s\" est protégé par un mot de passe.\n\n"
        "Veuillez saisir votre nom d'utilisateur et votre mot de passe (reçus lors de "
        "l'enregistrement) pour poursuivre la mise à jour.",
        "La connexion au serveur distant a été perdue.\r\r"
        "Rétablissez la connexion et\r"
        "réessayez la mise à jour plus tard.",
        "Les informations de mise à jour ne sont pas signées par l'éditeur de ce programme.\r\r"
        "Rien n'a été installé.",
        "Le fichier téléchargé %s ne correspond pas à celui signé par l'éditeur et a été "
        "supprimé.\r\r"
        "Rien n'a été installé.",
        "La version proposée est plus ancienne que celle que vous utilisez.\r\r"
        "Rien n'a été installé.",
        "L'espace disque est insuffisant pour enregistrer le fichier %s.\r\r"
        "Rien n'a été installé.",
        "Le programme auxiliaire de la mise à jour n'a pas pu être écrit ou lancé.\r\r"
        "Rien n'a été installé.",
    },
    // wlSpanish: ids 41200-41235
    Block{
        "Asistente de actualización",
        "Descargando archivos...",
        "¡Actualización completada!",
        "Archivo actual",
        "Todos los archivos",
        "Descargando archivo desde",
        "Tamaño del archivo: %.1f KB",
        "Velocidad de transferencia: %.1f KB/s",
        "Tiempo restante estimado: %d:%.2d:%.2d",
        "Descargando %d de %d",
        "La actualización de %s se ha completado correctamente.\r\r"
        "Pulse el botón Aceptar para reiniciar el programa.",
        "Introduzca la contraseña",
        "Nombre de usuario",
        "Contraseña",
        "&Sí",
        "&No",
        "&Aceptar",
        "&Cancelar",
        "&Siguiente >",
        "&Más tarde",
        "Advertencia",
        "Error",
        "Preparando. . .",
        "Se ha publicado una nueva versión de %s.\n"
        "%s\n"
        "¿Desea actualizar a la versión más reciente?",
        "No se encontró ninguna versión más reciente. Ya está\r"
        "utilizando la última versión de este programa.",
        "No se encontró en el sitio del desarrollador el archivo con la información de "
        "actualización.",
        "No se puede acceder al servidor %s.\r\r"
        "Compruebe su conexión a Internet e\r"
        "intente actualizar el programa más tarde.",
        "La actualización no ha finalizado.\r"
        "¿Desea cancelar la actualización?",
        "No se encontró el archivo %s o no se puede acceder a él.\r\r"
        "¿Desea omitir este archivo y continuar con la actualización?",
        "El acceso al archivo remoto \"%s\" está protegido con contraseña.\n\n"
        "Introduzca su nombre de usuario y contraseña (recibidos al registrarse) para continuar "
        "con la actualización.",
        "Se ha perdido la conexión con el servidor remoto.\r\r"
        "Restablezca la conexión e\r"
        "intente actualizar el programa más tarde.",
        "La información de actualización no está firmada por el editor de este programa.\r\r"
        "No se ha instalado nada.",
        "El archivo descargado %s no coincide con el firmado por el editor y se ha eliminado.\r\r"
        "No se ha instalado nada.",
        "La versión ofrecida es anterior a la que está utilizando.\r\r"
        "No se ha instalado nada.",
        "No hay espacio suficiente en el disco para guardar el archivo %s.\r\r"
        "No se ha instalado nada.",
        "No se pudo escribir ni iniciar el programa auxiliar de la actualización.\r\r"
        "No se ha instalado nada.",
    },
    // wlPortuguese: ids 41250-41285
    Block{
        "Assistente de atualização",
        "A transferir ficheiros...",
        "Atualização concluída!",
        "Ficheiro atual",
        "Todos os ficheiros",
        "A transferir ficheiro de",
        "Tamanho do ficheiro: %.1f KB",
        "Taxa de transferência: %.1f KB/s",
        "Tempo restante estimado: %d:%.2d:%.2d",
        "A transferir %d de %d",
        "A atualização de %s foi concluída com êxito.\r\r"
        "Prima o botão OK para reiniciar o programa.",
        "Introduza a palavra-passe",
        "Nome de utilizador",
        "Palavra-passe",
        "&Sim",
        "&Não",
        "&OK",
        "&Cancelar",
        "&Seguinte >",
        "&Mais tarde",
        "Aviso",
        "Erro",
        "A preparar. . .",
        "Foi lançada uma nova versão de %s.\n"
        "%s\n"
        "Pretende atualizar para a versão mais recente?",
        "Não foi encontrada uma versão mais recente. Já está a\r"
        "utilizar a versão mais recente deste programa.",
        "O ficheiro com as informações de atualização não foi encontrado no site do programador.",
        "O servidor %s está inacessível.\r\r"
        "Verifique a sua ligação à Internet e\r"
        "tente atualizar o programa mais tarde.",
        "A atualização não está concluída.\r"
        "Pretende cancelar a atualização?",
        "O ficheiro %s não foi encontrado ou está inacessível.\r\r"
        "Pretende ignorar este ficheiro e continuar a atualização?",
        "O acesso ao ficheiro remoto \"%s\" está protegido por palavra-passe.\n\n"
        "Introduza o seu nome de utilizador e a palavra-passe (recebidos após o registo) para "
        "continuar a atualização.",
        "A ligação ao servidor remoto foi perdida.\r\r"
        "Restabeleça a ligação e\r"
        "tente atualizar o programa mais tarde.",
        "As informações de atualização não estão assinadas pelo editor deste programa.\r\r"
        "Nada foi instalado.",
        "O ficheiro transferido %s não corresponde ao assinado pelo editor e foi eliminado.\r\r"
        "Nada foi instalado.",
        "A versão oferecida é mais antiga do que a que está a utilizar.\r\r"
        "Nada foi instalado.",
        "Não há espaço suficiente no disco para guardar o ficheiro %s.\r\r"
        "Nada foi instalado.",
        "Não foi possível escrever ou iniciar o programa auxiliar da atualização.\r\r"
        "Nada foi instalado.",
    },
    // wlPortugueseBrazilian: ids 41300-41335
    Block{
        "Assistente de atualização",
        "Baixando arquivos...",
        "Atualização concluída!",
        "Arquivo atual",
        "Todos os arquivos",
        "Baixando arquivo de",
        "Tamanho do arquivo: %.1f KB",
        "Taxa de transferência: %.1f KB/s",
        "Tempo restante estimado: %d:%.2d:%.2d",
        "Baixando %d de %d",
        "A atualização de %s foi concluída com sucesso.\r\r"
        "Clique no botão OK para reiniciar o programa.",
        "Digite a senha",
        "Nome de usuário",
        "Senha",
        "&Sim",
        "&Não",
        "&OK",
        "&Cancelar",
        "&Avançar >",
        "&Mais tarde",
        "Aviso",
        "Erro",
        "Preparando. . .",
        "Uma nova versão de %s foi lançada.\n"
        "%s\n"
        "Deseja atualizar para a versão mais recente?",
        "Nenhuma versão mais recente foi encontrada. Você já está\r"
        "usando a versão mais recente deste programa.",
        "O arquivo com as informações de atualização não foi encontrado no site do desenvolvedor.",
        "O servidor %s está inacessível.\r\r"
        "Verifique sua conexão com a Internet e\r"
        "tente atualizar o programa novamente mais tarde.",
        "A atualização não foi concluída.\r"
        "Deseja cancelar a atualização?",
        "O arquivo %s não foi encontrado ou está inacessível.\r\r"
        "Deseja ignorar este arquivo e continuar a atualização?",
        "O acesso ao arquivo remoto \"%s\" é protegido por senha.\n\n"
        "Digite seu nome de usuário e senha (recebidos após o registro) para continuar a "
        "atualização.",
        "A conexão com o servidor remoto foi perdida.\r\r"
        "Restabeleça a conexão e\r"
        "tente atualizar o programa novamente mais tarde.",
        "As informações de atualização não estão assinadas pelo editor deste programa.\r\r"
        "Nada foi instalado.",
        "O arquivo baixado %s não corresponde ao assinado pelo editor e foi excluído.\r\r"
        "Nada foi instalado.",
        "A versão oferecida é mais antiga do que a que você está usando.\r\r"
        "Nada foi instalado.",
        "Não há espaço suficiente em disco para salvar o arquivo %s.\r\r"
        "Nada foi instalado.",
        "Não foi possível gravar ou iniciar o programa auxiliar da atualização.\r\r"
        "Nada foi instalado.",
    },
    // wlItalian: ids 41350-41385
    Block{
        "Aggiornamento guidato del programma",
        "Download dei file in corso...",
        "Aggiornamento completato!",
        "File corrente",
        "Tutti i file",
        "Download del file da",
        "Dimensione del file: %.1f KB",
        "Velocità di trasferimento: %.1f KB/s",
        "Tempo residuo stimato: %d:%.2d:%.2d",
        "Download del file %d di %d",
        "L'aggiornamento di %s è stato completato correttamente.\r\r"
        "Fare clic su OK per riavviare il programma.",
        "Inserire la password",
        "Nome utente",
        "Password",
        "&Sì",
        "&No",
        "&OK",
        "&Annulla",
        "A&vanti >",
        "&Più tardi",
        "Avviso",
        "Errore",
        "Preparazione. . .",
        "È stata rilasciata una nuova versione di %s.\n"
        "%s\n"
        "Aggiornare la versione in uso a quella più recente?",
        "Nessuna versione più recente trovata. Si sta già\r"
        "utilizzando la versione più recente di questo programma.",
        "Il file con le informazioni di aggiornamento non è stato trovato sul sito dello "
        "sviluppatore.",
        "Impossibile raggiungere l'host %s.\r\r"
        "Verificare la connessione a Internet e\r"
        "riprovare ad aggiornare il programma più tardi.",
        "L'aggiornamento non è stato completato.\r"
        "Interrompere l'aggiornamento?",
        "Il file %s non è stato trovato o non è accessibile.\r\r"
        "Ignorare questo file e continuare l'aggiornamento?",
        "L'accesso al file remoto \"%s\" è protetto da password.\n\n"
        "Inserire il nome utente e la password (ricevuti dopo la registrazione) per continuare "
        "l'aggiornamento.",
        "La connessione con il server remoto è stata interrotta.\r\r"
        "Ripristinare la connessione e\r"
        "riprovare ad aggiornare il programma più tardi.",
        "Le informazioni di aggiornamento non sono firmate dall'editore di questo programma.\r\r"
        "Non è stato installato nulla.",
        "Il file scaricato %s non corrisponde a quello firmato dall'editore ed è stato "
        "eliminato.\r\r"
        "Non è stato installato nulla.",
        "La versione offerta è meno recente di quella in uso.\r\r"
        "Non è stato installato nulla.",
        "Lo spazio su disco non è sufficiente per salvare il file %s.\r\r"
        "Non è stato installato nulla.",
        "Impossibile scrivere o avviare il programma ausiliario dell'aggiornamento.\r\r"
        "Non è stato installato nulla.",
    },
    // wlDutch: ids 41400-41435
    Block{
        "Wizard voor programma-updates",
        "Bestanden downloaden...",
        "Update voltooid!",
        "Huidig bestand",
        "Alle bestanden",
        "Bestand wordt gedownload van",
        "Bestandsgrootte: %.1f KB",
        "Overdrachtssnelheid: %.1f KB/s",
        "Geschatte resterende tijd: %d:%.2d:%.2d",
        "Bestand %d van %d wordt gedownload",
        "De update van %s is voltooid.\r\r"
        "Klik op OK om het programma opnieuw te starten.",
        "Wachtwoord invoeren",
        "Gebruikersnaam",
        "Wachtwoord",
        "&Ja",
        "&Nee",
        "&OK",
        "&Annuleren",
        "&Volgende >",
        "&Later",
        "Waarschuwing",
        "Fout",
        "Voorbereiden. . .",
        "Er is een nieuwere versie van %s uitgebracht.\n"
        "%s\n"
        "Wilt u bijwerken naar de nieuwste versie?",
        "Geen nieuwere versie gevonden. U gebruikt al\r"
        "de nieuwste versie van dit programma.",
        "Het bestand met de update-informatie is niet gevonden op de website van de ontwikkelaar.",
        "Host %s is onbereikbaar.\r\r"
        "Controleer uw internetverbinding en\r"
        "probeer de update later opnieuw.",
        "De update is nog niet voltooid.\r"
        "Wilt u de update afbreken?",
        "Bestand %s is niet gevonden of niet toegankelijk.\r\r"
        "Dit bestand overslaan en doorgaan met de update?",
        "De toegang tot het externe bestand \"%s\" is beveiligd met een wachtwoord.\n\n"
        "Voer uw gebruikersnaam en wachtwoord in (ontvangen na registratie) om door te gaan met de "
        "update.",
        "De verbinding met de externe server is verbroken.\r\r"
        "Herstel de verbinding en\r"
        "probeer de update later opnieuw.",
        "De update-informatie is niet ondertekend door de uitgever van dit programma.\r\r"
        "Er is niets geïnstalleerd.",
        "Het gedownloade bestand %s komt niet overeen met het bestand dat de uitgever heeft "
        "ondertekend en is verwijderd.\r\r"
        "Er is niets geïnstalleerd.",
        "De aangeboden versie is ouder dan de versie die u gebruikt.\r\r"
        "Er is niets geïnstalleerd.",
        "Er is onvoldoende schijfruimte om het bestand %s op te slaan.\r\r"
        "Er is niets geïnstalleerd.",
        "Het hulpprogramma van de update kon niet worden geschreven of gestart.\r\r"
        "Er is niets geïnstalleerd.",
    },
    // wlDanish: ids 41450-41485
    Block{
        "Guiden Programopdatering",
        "Henter filer...",
        "Opdateringen er fuldført!",
        "Aktuel fil",
        "Alle filer",
        "Henter fil fra",
        "Filstørrelse: %.1f KB",
        "Overførselshastighed: %.1f KB/s",
        "Anslået resterende tid: %d:%.2d:%.2d",
        "Henter fil %d af %d",
        "Opdateringen af %s er fuldført.\r\r"
        "Klik på OK for at genstarte programmet.",
        "Angiv adgangskode",
        "Brugernavn",
        "Adgangskode",
        "&Ja",
        "&Nej",
        "&OK",
        "&Annuller",
        "&Næste >",
        "&Senere",
        "Advarsel",
        "Fejl",
        "Forbereder. . .",
        "Der er udgivet en nyere version af %s.\n"
        "%s\n"
        "Vil du opdatere til den nyeste version?",
        "Der blev ikke fundet en nyere version. Du bruger allerede\r"
        "den nyeste version af dette program.",
        "Filen med opdateringsoplysninger blev ikke fundet på udviklerens websted.",
        "Værten %s kan ikke nås.\r\r"
        "Kontrollér din internetforbindelse, og\r"
        "prøv at opdatere programmet igen senere.",
        "Opdateringen er ikke fuldført.\r"
        "Vil du afbryde opdateringen?",
        "Filen %s blev ikke fundet eller er ikke tilgængelig.\r\r"
        "Vil du springe filen over og fortsætte opdateringen?",
        "Adgang til fjernfilen \"%s\" er beskyttet med adgangskode.\n\n"
        "Angiv dit brugernavn og din adgangskode (modtaget ved registreringen) for at fortsætte "
        "opdateringen.",
        "Forbindelsen til fjernserveren blev afbrudt.\r\r"
        "Genopret forbindelsen, og\r"
        "prøv at opdatere programmet igen senere.",
        "Opdateringsoplysningerne er ikke signeret af udgiveren af dette program.\r\r"
        "Der blev ikke installeret noget.",
        "Den hentede fil %s svarer ikke til den, udgiveren har signeret, og er blevet slettet.\r\r"
        "Der blev ikke installeret noget.",
        "Den tilbudte version er ældre end den, du bruger.\r\r"
        "Der blev ikke installeret noget.",
        "Der er ikke nok diskplads til at gemme filen %s.\r\r"
        "Der blev ikke installeret noget.",
        "Opdateringens hjælpeprogram kunne ikke skrives eller startes.\r\r"
        "Der blev ikke installeret noget.",
    },
    // wlSwedish: ids 41500-41535
    Block{
        "Guiden Programuppdatering",
        "Hämtar filer...",
        "Uppdateringen är klar!",
        "Aktuell fil",
        "Alla filer",
        "Hämtar fil från",
        "Filstorlek: %.1f kB",
        "Överföringshastighet: %.1f kB/s",
        "Beräknad återstående tid: %d:%.2d:%.2d",
        "Hämtar fil %d av %d",
        "Uppdateringen av %s har slutförts.\r\r"
        "Klicka på OK för att starta om programmet.",
        "Ange lösenord",
        "Användarnamn",
        "Lösenord",
        "&Ja",
        "&Nej",
        "&OK",
        "&Avbryt",
        "&Nästa >",
        "&Senare",
        "Varning",
        "Fel",
        "Förbereder. . .",
        "En nyare version av %s har släppts.\n"
        "%s\n"
        "Vill du uppdatera till den senaste versionen?",
        "Ingen nyare version hittades. Du använder redan\r"
        "den senaste versionen av programmet.",
        "Filen med uppdateringsinformation hittades inte på utvecklarens webbplats.",
        "Värden %s kan inte nås.\r\r"
        "Kontrollera din internetanslutning och\r"
        "försök uppdatera programmet igen senare.",
        "Uppdateringen är inte klar.\r"
        "Vill du avbryta uppdateringen?",
        "Filen %s hittades inte eller är inte tillgänglig.\r\r"
        "Vill du hoppa över filen och fortsätta uppdateringen?",
        "Åtkomst till fjärrfilen \"%s\" är lösenordsskyddad.\n\n"
        "Ange ditt användarnamn och lösenord (som du fick vid registreringen) för att fortsätta "
        "uppdateringen.",
        "Anslutningen till fjärrservern bröts.\r\r"
        "Återställ anslutningen och\r"
        "försök uppdatera programmet igen senare.",
        "Uppdateringsinformationen är inte signerad av programmets utgivare.\r\r"
        "Ingenting installerades.",
        "Den hämtade filen %s stämmer inte med den som utgivaren signerade och har tagits bort.\r\r"
        "Ingenting installerades.",
        "Den erbjudna versionen är äldre än den du använder.\r\r"
        "Ingenting installerades.",
        "Det finns inte tillräckligt med diskutrymme för att spara filen %s.\r\r"
        "Ingenting installerades.",
        "Uppdateringens hjälpprogram kunde inte skrivas eller startas.\r\r"
        "Ingenting installerades.",
    },
    // wlFinnish: ids 41550-41585
    Block{
        "Ohjelman päivitysavustaja",
        "Ladataan tiedostoja...",
        "Päivitys on valmis!",
        "Nykyinen tiedosto",
        "Kaikki tiedostot",
        "Ladataan tiedostoa osoitteesta",
        "Tiedoston koko: %.1f kt",
        "Siirtonopeus: %.1f kt/s",
        "Arvioitu jäljellä oleva aika: %d:%.2d:%.2d",
        "Ladataan tiedostoa %d/%d",
        "Ohjelman %s päivitys onnistui.\r\r"
        "Käynnistä ohjelma uudelleen valitsemalla OK.",
        "Anna salasana",
        "Käyttäjänimi",
        "Salasana",
        "&Kyllä",
        "&Ei",
        "&OK",
        "&Peruuta",
        "&Seuraava >",
        "&Myöhemmin",
        "Varoitus",
        "Virhe",
        "Valmistellaan. . .",
        "Ohjelmasta %s on julkaistu uudempi versio.\n"
        "%s\n"
        "Haluatko päivittää uusimpaan versioon?",
        "Uudempaa versiota ei löytynyt. Käytät jo\r"
        "ohjelman uusinta versiota.",
        "Päivitystiedot sisältävää tiedostoa ei löytynyt kehittäjän sivustolta.",
        "Palvelinta %s ei tavoiteta.\r\r"
        "Tarkista Internet-yhteys ja\r"
        "yritä päivittää ohjelma myöhemmin uudelleen.",
        "Päivitys on kesken.\r"
        "Haluatko keskeyttää päivityksen?",
        "Tiedostoa %s ei löytynyt tai sitä ei voi käyttää.\r\r"
        "Ohitetaanko tiedosto ja jatketaanko päivitystä?",
        "Etätiedosto \"%s\" on suojattu salasanalla.\n\n"
        "Jatka päivitystä antamalla käyttäjänimi ja salasana (saat ne rekisteröitymisen jälkeen).",
        "Yhteys etäpalvelimeen katkesi.\r\r"
        "Muodosta yhteys uudelleen ja\r"
        "yritä päivittää ohjelma myöhemmin uudelleen.",
        "Tämän ohjelman julkaisija ei ole allekirjoittanut päivitystietoja.\r\r"
        "Mitään ei asennettu.",
        "Ladattu tiedosto %s ei vastaa julkaisijan allekirjoittamaa tiedostoa, ja se "
        "poistettiin.\r\r"
        "Mitään ei asennettu.",
        "Tarjottu versio on vanhempi kuin käyttämäsi versio.\r\r"
        "Mitään ei asennettu.",
        "Levyllä ei ole tarpeeksi tilaa tiedoston %s tallentamiseen.\r\r"
        "Mitään ei asennettu.",
        "Päivityksen apuohjelmaa ei voitu kirjoittaa tai käynnistää.\r\r"
        "Mitään ei asennettu.",
    },
}};

// A block with a text missing: the comparison below shows language value × 100 + message number.
static_assert(FirstMissingText(kEnglishToFinnish, 1) == 0, "a language block lacks a text");

}  // namespace telvix::lang_texts
