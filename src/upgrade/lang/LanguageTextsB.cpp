// Language blocks wlEstonian … wlIcelandic (values 13–25).
// One text per message, in message number order (Messages.h; the English block names each).
// Every block keeps the English block's placeholders in the same order and its "&" accelerators
// on the same buttons. A block with a text too few or too many does not compile.
#include "upgrade/lang/LanguageTexts.h"

namespace telvix::lang_texts {

// Holds the 13 blocks indexed by language value minus 13, so Estonian (13) sits at index 0 and
// Icelandic (25) at index 12. Each block has 36 texts, matching its 36-id range, for example
// 41600–41635. Adjacent string literals with no comma between them join into one text, so a
// multi-line message counts once. A missing comma merges two messages and shifts every later one.
// Each block must keep "%.1f" for size and speed, "%d:%.2d:%.2d" for hours, minutes and seconds of
// remaining time, and the same number of "%s" arguments in the same order as the English text.
constexpr std::array<Block, 13> kEstonianToIcelandic = {{
    // wlEstonian: ids 41600-41635
    Block{
        "Programmi uuendamise viisard",
        "Failide allalaadimine...",
        "Uuendamine on lõpetatud!",
        "Praegune fail",
        "Kõik failid",
        "Faili allalaadimise asukoht",
        "Faili suurus: %.1f KB",
        "Edastuskiirus: %.1f KB/s",
        "Hinnanguline järelejäänud aeg: %d:%.2d:%.2d",
        "Allalaadimine: fail %d/%d",
        "Programmi %s uuendamine õnnestus.\r\r"
        "Programmi taaskäivitamiseks klõpsake nuppu OK.",
        "Sisestage parool",
        "Kasutajanimi",
        "Parool",
        "&Jah",
        "&Ei",
        "&OK",
        "&Loobu",
        "&Edasi >",
        "&Hiljem",
        "Hoiatus",
        "Viga",
        "Ettevalmistamine. . .",
        "Programmist %s on ilmunud uuem versioon.\n"
        "%s\n"
        "Kas soovite uuendada uusimale versioonile?",
        "Uuemat versiooni ei leitud. Kasutate juba\r"
        "selle programmi uusimat versiooni.",
        "Uuendusteabega faili ei leitud arendaja veebisaidilt.",
        "Host %s pole kättesaadav.\r\r"
        "Kontrollige internetiühendust ja\r"
        "proovige programmi hiljem uuesti uuendada.",
        "Uuendamine pole lõpetatud.\r"
        "Kas soovite uuendamise katkestada?",
        "Faili %s ei leitud või see pole kättesaadav.\r\r"
        "Kas jätta see fail vahele ja jätkata uuendamist?",
        "Juurdepääs kaugfailile \"%s\" on parooliga kaitstud.\n\n"
        "Uuendamise jätkamiseks sisestage oma kasutajanimi ja parool (saadud registreerimisel).",
        "Ühendus kaugserveriga katkes.\r\r"
        "Taastage ühendus ja\r"
        "proovige programmi hiljem uuesti uuendada.",
        "Uuendusteabel puudub selle programmi väljaandja allkiri.\r\r"
        "Midagi ei installitud.",
        "Allalaaditud fail %s ei vasta väljaandja allkirjastatud failile ja see kustutati.\r\r"
        "Midagi ei installitud.",
        "Pakutud versioon on vanem kui see, mida kasutate.\r\r"
        "Midagi ei installitud.",
        "Faili %s salvestamiseks pole kettal piisavalt ruumi.\r\r"
        "Midagi ei installitud.",
        "Uuenduse abiprogrammi ei õnnestunud kirjutada ega käivitada.\r\r"
        "Midagi ei installitud.",
    },
    // wlUkrainian: ids 41650-41685
    Block{
        "Майстер оновлення програми",
        "Завантаження файлів...",
        "Оновлення завершено!",
        "Поточний файл",
        "Усі файли",
        "Завантаження файлу з адреси",
        "Розмір файлу: %.1f КБ",
        "Швидкість передавання: %.1f КБ/с",
        "Залишилося приблизно: %d:%.2d:%.2d",
        "Завантаження файлу %d з %d",
        "Оновлення програми %s успішно завершено.\r\r"
        "Натисніть кнопку «OK», щоб перезапустити програму.",
        "Введіть пароль",
        "Ім’я користувача",
        "Пароль",
        "&Так",
        "&Ні",
        "&OK",
        "&Скасувати",
        "&Далі >",
        "&Пізніше",
        "Попередження",
        "Помилка",
        "Підготовка. . .",
        "Вийшла нова версія програми %s.\n"
        "%s\n"
        "Оновити вашу версію до найновішої?",
        "Нової версії не знайдено. Ви вже використовуєте\r"
        "найновішу версію цієї програми.",
        "Файл з інформацією про оновлення не знайдено на сайті розробника.",
        "Сервер %s недоступний.\r\r"
        "Перевірте підключення до Інтернету та\r"
        "спробуйте оновити програму пізніше.",
        "Оновлення не завершено.\r"
        "Перервати оновлення?",
        "Файл %s не знайдено або він недоступний.\r\r"
        "Пропустити цей файл і продовжити оновлення?",
        "Доступ до віддаленого файлу \"%s\" захищено паролем.\n\n"
        "Введіть ім’я користувача та пароль (отримані після реєстрації), щоб продовжити оновлення "
        "програми.",
        "З’єднання з віддаленим сервером втрачено.\r\r"
        "Відновіть з’єднання та\r"
        "спробуйте оновити програму пізніше.",
        "Інформацію про оновлення не підписано видавцем цієї програми.\r\r"
        "Нічого не встановлено.",
        "Завантажений файл %s не збігається з файлом, підписаним видавцем, і його видалено.\r\r"
        "Нічого не встановлено.",
        "Запропонована версія старіша за ту, яку ви використовуєте.\r\r"
        "Нічого не встановлено.",
        "Недостатньо місця на диску для збереження файлу %s.\r\r"
        "Нічого не встановлено.",
        "Не вдалося записати або запустити допоміжну програму оновлення.\r\r"
        "Нічого не встановлено.",
    },
    // wlCzech: ids 41700-41735
    Block{
        "Průvodce aktualizací programu",
        "Stahování souborů...",
        "Aktualizace dokončena!",
        "Aktuální soubor",
        "Všechny soubory",
        "Stahování souboru z",
        "Velikost souboru: %.1f kB",
        "Přenosová rychlost: %.1f kB/s",
        "Odhadovaný zbývající čas: %d:%.2d:%.2d",
        "Stahování souboru %d z %d",
        "Aktualizace programu %s byla úspěšně dokončena.\r\r"
        "Stisknutím tlačítka OK program restartujete.",
        "Zadejte heslo",
        "Uživatelské jméno",
        "Heslo",
        "&Ano",
        "&Ne",
        "&OK",
        "&Storno",
        "&Další >",
        "&Později",
        "Upozornění",
        "Chyba",
        "Příprava. . .",
        "Byla vydána novější verze programu %s.\n"
        "%s\n"
        "Chcete aktualizovat na nejnovější verzi?",
        "Novější verze nebyla nalezena. Již používáte\r"
        "nejnovější verzi tohoto programu.",
        "Soubor s informacemi o aktualizaci nebyl na webu vývojáře nalezen.",
        "Server %s je nedostupný.\r\r"
        "Zkontrolujte připojení k Internetu a\r"
        "zkuste program aktualizovat později.",
        "Aktualizace není dokončena.\r"
        "Chcete aktualizaci přerušit?",
        "Soubor %s nebyl nalezen nebo není přístupný.\r\r"
        "Chcete tento soubor přeskočit a pokračovat v aktualizaci?",
        "Přístup ke vzdálenému souboru \"%s\" je chráněn heslem.\n\n"
        "Chcete-li pokračovat v aktualizaci, zadejte uživatelské jméno a heslo (obdržené po "
        "registraci).",
        "Spojení se vzdáleným serverem bylo přerušeno.\r\r"
        "Obnovte připojení a\r"
        "zkuste program aktualizovat později.",
        "Informace o aktualizaci nejsou podepsány vydavatelem tohoto programu.\r\r"
        "Nic nebylo nainstalováno.",
        "Stažený soubor %s neodpovídá souboru podepsanému vydavatelem a byl odstraněn.\r\r"
        "Nic nebylo nainstalováno.",
        "Nabízená verze je starší než verze, kterou používáte.\r\r"
        "Nic nebylo nainstalováno.",
        "Na disku není dost místa pro uložení souboru %s.\r\r"
        "Nic nebylo nainstalováno.",
        "Pomocný program aktualizace nelze zapsat ani spustit.\r\r"
        "Nic nebylo nainstalováno.",
    },
    // wlHungarian: ids 41750-41785
    Block{
        "Programfrissítő varázsló",
        "Fájlok letöltése...",
        "A frissítés befejeződött!",
        "Aktuális fájl",
        "Összes fájl",
        "Fájl letöltése innen",
        "Fájlméret: %.1f KB",
        "Átviteli sebesség: %.1f KB/s",
        "Becsült hátralévő idő: %d:%.2d:%.2d",
        "%d. fájl letöltése (összesen %d)",
        "A(z) %s frissítése sikeresen befejeződött.\r\r"
        "A program újraindításához kattintson az OK gombra.",
        "Jelszó megadása",
        "Felhasználónév",
        "Jelszó",
        "&Igen",
        "&Nem",
        "&OK",
        "&Mégse",
        "&Tovább >",
        "&Később",
        "Figyelmeztetés",
        "Hiba",
        "Előkészítés. . .",
        "Megjelent a(z) %s újabb verziója.\n"
        "%s\n"
        "Szeretné frissíteni a legújabb verzióra?",
        "Nem található újabb verzió. Már a program\r"
        "legújabb verzióját használja.",
        "A frissítési információkat tartalmazó fájl nem található a fejlesztő webhelyén.",
        "A(z) %s kiszolgáló nem érhető el.\r\r"
        "Ellenőrizze az internetkapcsolatot, és\r"
        "próbálja meg később újra a frissítést.",
        "A frissítés nem fejeződött be.\r"
        "Szeretné megszakítani a frissítést?",
        "A(z) %s fájl nem található vagy nem érhető el.\r\r"
        "Kihagyja ezt a fájlt, és folytatja a frissítést?",
        "A(z) \"%s\" távoli fájl elérése jelszóval védett.\n\n"
        "A frissítés folytatásához adja meg a felhasználónevét és a jelszavát (ezeket a "
        "regisztráció után kapta meg).",
        "Megszakadt a kapcsolat a távoli kiszolgálóval.\r\r"
        "Állítsa helyre a kapcsolatot, és\r"
        "próbálja meg később újra a frissítést.",
        "A frissítési információkon nem szerepel a program kiadójának aláírása.\r\r"
        "Nem történt telepítés.",
        "A letöltött %s fájl nem egyezik a kiadó által aláírt fájllal, ezért a program törölte.\r\r"
        "Nem történt telepítés.",
        "A felajánlott verzió régebbi, mint a jelenleg használt verzió.\r\r"
        "Nem történt telepítés.",
        "Nincs elég hely a lemezen a(z) %s fájl mentéséhez.\r\r"
        "Nem történt telepítés.",
        "A frissítés segédprogramját nem sikerült kiírni vagy elindítani.\r\r"
        "Nem történt telepítés.",
    },
    // wlRomanian: ids 41800-41835
    Block{
        "Asistent de actualizare a programului",
        "Se descarcă fișierele...",
        "Actualizare finalizată!",
        "Fișierul curent",
        "Toate fișierele",
        "Se descarcă fișierul de la",
        "Dimensiune fișier: %.1f KB",
        "Viteză de transfer: %.1f KB/s",
        "Timp rămas estimat: %d:%.2d:%.2d",
        "Se descarcă fișierul %d din %d",
        "Actualizarea programului %s s-a încheiat cu succes.\r\r"
        "Apăsați butonul OK pentru a reporni programul.",
        "Introduceți parola",
        "Nume utilizator",
        "Parolă",
        "&Da",
        "&Nu",
        "&OK",
        "&Anulare",
        "Î&nainte >",
        "&Mai târziu",
        "Avertisment",
        "Eroare",
        "Se pregătește. . .",
        "A fost lansată o versiune nouă a programului %s.\n"
        "%s\n"
        "Doriți să actualizați la cea mai recentă versiune?",
        "Nu a fost găsită o versiune mai nouă. Utilizați deja\r"
        "cea mai recentă versiune a acestui program.",
        "Fișierul cu informațiile de actualizare nu a fost găsit pe site-ul dezvoltatorului.",
        "Serverul %s nu poate fi accesat.\r\r"
        "Verificați conexiunea la Internet și\r"
        "încercați să actualizați programul mai târziu.",
        "Actualizarea nu s-a încheiat.\r"
        "Doriți să renunțați la actualizare?",
        "Fișierul %s nu a fost găsit sau nu este accesibil.\r\r"
        "Omiteți acest fișier și continuați actualizarea?",
        "Accesul la fișierul la distanță \"%s\" este protejat prin parolă.\n\n"
        "Introduceți numele de utilizator și parola (primite la înregistrare) pentru a continua "
        "actualizarea.",
        "Conexiunea cu serverul la distanță s-a întrerupt.\r\r"
        "Restabiliți conexiunea și\r"
        "încercați să actualizați programul mai târziu.",
        "Informațiile de actualizare nu sunt semnate de editorul acestui program.\r\r"
        "Nu s-a instalat nimic.",
        "Fișierul descărcat %s nu corespunde celui semnat de editor și a fost șters.\r\r"
        "Nu s-a instalat nimic.",
        "Versiunea oferită este mai veche decât cea pe care o utilizați.\r\r"
        "Nu s-a instalat nimic.",
        "Nu există suficient spațiu pe disc pentru a salva fișierul %s.\r\r"
        "Nu s-a instalat nimic.",
        "Programul auxiliar al actualizării nu a putut fi scris sau pornit.\r\r"
        "Nu s-a instalat nimic.",
    },
    // wlCatalan: ids 41850-41885
    Block{
        "Assistent d'actualització",
        "S'estan baixant els fitxers...",
        "Actualització completada!",
        "Fitxer actual",
        "Tots els fitxers",
        "S'està baixant el fitxer des de",
        "Mida del fitxer: %.1f KB",
        "Velocitat de transferència: %.1f KB/s",
        "Temps restant estimat: %d:%.2d:%.2d",
        "S'està baixant el fitxer %d de %d",
        "L'actualització de %s s'ha completat correctament.\r\r"
        "Feu clic a D'acord per reiniciar el programa.",
        "Introduïu la contrasenya",
        "Nom d'usuari",
        "Contrasenya",
        "&Sí",
        "&No",
        "&D'acord",
        "&Cancel·la",
        "&Següent >",
        "&Més tard",
        "Avís",
        "Error",
        "S'està preparant. . .",
        "S'ha publicat una versió nova de %s.\n"
        "%s\n"
        "Voleu actualitzar-vos a la versió més recent?",
        "No s'ha trobat cap versió més nova. Ja esteu\r"
        "utilitzant la versió més recent d'aquest programa.",
        "No s'ha trobat al lloc web del desenvolupador el fitxer amb la informació "
        "d'actualització.",
        "No es pot accedir al servidor %s.\r\r"
        "Comproveu la connexió a Internet i\r"
        "torneu a intentar l'actualització més tard.",
        "L'actualització no s'ha completat.\r"
        "Voleu cancel·lar l'actualització?",
        "No s'ha trobat el fitxer %s o no s'hi pot accedir.\r\r"
        "Voleu ometre aquest fitxer i continuar l'actualització?",
        "L'accés al fitxer remot \"%s\" està protegit amb contrasenya.\n\n"
        "Introduïu el nom d'usuari i la contrasenya (rebuts en registrar-vos) per continuar "
        "l'actualització.",
        "S'ha perdut la connexió amb el servidor remot.\r\r"
        "Restabliu la connexió i\r"
        "torneu a intentar l'actualització més tard.",
        "La informació d'actualització no està signada per l'editor d'aquest programa.\r\r"
        "No s'ha instal·lat res.",
        "El fitxer baixat %s no coincideix amb el que ha signat l'editor i s'ha suprimit.\r\r"
        "No s'ha instal·lat res.",
        "La versió oferta és més antiga que la que esteu utilitzant.\r\r"
        "No s'ha instal·lat res.",
        "No hi ha prou espai al disc per desar el fitxer %s.\r\r"
        "No s'ha instal·lat res.",
        "No s'ha pogut escriure ni iniciar el programa auxiliar de l'actualització.\r\r"
        "No s'ha instal·lat res.",
    },
    // wlBasque: ids 41900-41935
    Block{
        "Programa eguneratzeko morroia",
        "Fitxategiak deskargatzen...",
        "Eguneratzea osatu da!",
        "Uneko fitxategia",
        "Fitxategi guztiak",
        "Fitxategiaren deskarga-iturburua",
        "Fitxategiaren tamaina: %.1f KB",
        "Transferentzia-abiadura: %.1f KB/s",
        "Geratzen den denbora, gutxi gorabehera: %d:%.2d:%.2d",
        "%d. fitxategia deskargatzen (guztira %d)",
        "%s programaren eguneratzea ongi osatu da.\r\r"
        "Sakatu Ados botoia programa berrabiarazteko.",
        "Idatzi pasahitza",
        "Erabiltzaile-izena",
        "Pasahitza",
        "&Bai",
        "&Ez",
        "&Ados",
        "&Utzi",
        "&Hurrengoa >",
        "&Geroago",
        "Abisua",
        "Errorea",
        "Prestatzen. . .",
        "%s programaren bertsio berriago bat argitaratu da.\n"
        "%s\n"
        "Bertsio berrienera eguneratu nahi duzu?",
        "Ez da bertsio berriagorik aurkitu. Programa honen\r"
        "azken bertsioa erabiltzen ari zara.",
        "Eguneratze-informazioa duen fitxategia ez da aurkitu garatzailearen webgunean.",
        "Ezin da %s ostalarira iritsi.\r\r"
        "Egiaztatu Interneteko konexioa eta\r"
        "saiatu berriro programa eguneratzen geroago.",
        "Eguneratzea ez da osatu.\r"
        "Eguneratzea bertan behera utzi nahi duzu?",
        "%s fitxategia ez da aurkitu edo ezin da atzitu.\r\r"
        "Fitxategi hau saltatu eta eguneratzen jarraitu nahi duzu?",
        "\"%s\" urruneko fitxategia pasahitzez babestuta dago.\n\n"
        "Eguneratzen jarraitzeko, idatzi erabiltzaile-izena eta pasahitza (erregistratu ondoren "
        "jasoak).",
        "Urruneko zerbitzariarekiko konexioa galdu da.\r\r"
        "Berrezarri konexioa eta\r"
        "saiatu berriro programa eguneratzen geroago.",
        "Eguneratze-informazioa ez dago programa honen argitaratzaileak sinatuta.\r\r"
        "Ez da ezer instalatu.",
        "Deskargatutako %s fitxategia ez dator bat argitaratzaileak sinatutakoarekin, eta ezabatu "
        "egin da.\r\r"
        "Ez da ezer instalatu.",
        "Eskainitako bertsioa erabiltzen ari zaren bertsioa baino zaharragoa da.\r\r"
        "Ez da ezer instalatu.",
        "Ez dago leku nahikorik diskoan %s fitxategia gordetzeko.\r\r"
        "Ez da ezer instalatu.",
        "Ezin izan da eguneratzearen programa laguntzailea idatzi edo abiarazi.\r\r"
        "Ez da ezer instalatu.",
    },
    // wlAfrikaans: ids 41950-41985
    Block{
        "Programbywerkingsassistent",
        "Lêers word afgelaai...",
        "Bywerking voltooi!",
        "Huidige lêer",
        "Alle lêers",
        "Lêer word afgelaai van",
        "Lêergrootte: %.1f KB",
        "Oordragspoed: %.1f KB/s",
        "Geskatte oorblywende tyd: %d:%.2d:%.2d",
        "Lêer %d van %d word afgelaai",
        "Die bywerking van %s is suksesvol voltooi.\r\r"
        "Klik op OK om die program te herbegin.",
        "Voer wagwoord in",
        "Gebruikersnaam",
        "Wagwoord",
        "&Ja",
        "&Nee",
        "&OK",
        "&Kanselleer",
        "&Volgende >",
        "&Later",
        "Waarskuwing",
        "Fout",
        "Berei voor. . .",
        "'n Nuwer weergawe van %s is vrygestel.\n"
        "%s\n"
        "Wil jy na die nuutste weergawe opgradeer?",
        "Geen nuwer weergawe gevind nie. Jy gebruik reeds\r"
        "die nuutste weergawe van hierdie program.",
        "Die lêer met die bywerkingsinligting is nie op die ontwikkelaar se webwerf gevind nie.",
        "Gasheer %s is onbereikbaar.\r\r"
        "Gaan asseblief jou internetverbinding na en\r"
        "probeer later weer om hierdie program by te werk.",
        "Die bywerking is nie voltooi nie.\r"
        "Wil jy die bywerking staak?",
        "Lêer %s is nie gevind nie of is ontoeganklik.\r\r"
        "Wil jy hierdie lêer oorslaan en met die bywerking voortgaan?",
        "Toegang tot afgeleë lêer \"%s\" is met 'n wagwoord beskerm.\n\n"
        "Voer asseblief jou gebruikersnaam en wagwoord (ontvang ná registrasie) in om met die "
        "bywerking voort te gaan.",
        "Verbinding met die afgeleë bediener is verbreek.\r\r"
        "Herstel asseblief die verbinding en\r"
        "probeer later weer om hierdie program by te werk.",
        "Die bywerkingsinligting is nie deur die uitgewer van hierdie program onderteken nie.\r\r"
        "Niks is geïnstalleer nie.",
        "Die afgelaaide lêer %s stem nie ooreen met die een wat die uitgewer onderteken het nie en "
        "is uitgevee.\r\r"
        "Niks is geïnstalleer nie.",
        "Die aangebode weergawe is ouer as die een wat jy gebruik.\r\r"
        "Niks is geïnstalleer nie.",
        "Daar is nie genoeg skyfspasie om die lêer %s te stoor nie.\r\r"
        "Niks is geïnstalleer nie.",
        "Die hulpprogram van die opdatering kon nie geskryf of begin word nie.\r\r"
        "Niks is geïnstalleer nie.",
    },
    // wlChineseTraditional: ids 42000-42035
    Block{
        "軟體更新精靈",
        "檔案下載中",
        "更新完成！",
        "目前的檔案",
        "全部的檔案",
        "檔案下載來源",
        "檔案大小：%.1f KB",
        "傳輸速率：%.1f KB/s",
        "預估剩餘時間：%d:%.2d:%.2d",
        "正在下載：第 %d 個，共 %d 個",
        "%s 已經更新完成，\r\r"
        "請按[確定]鈕重新啟動程式。",
        "請輸入密碼",
        "帳號",
        "密碼",
        "[&Y]是",
        "[&N]否",
        "[&O]確定",
        "[&C]取消",
        "[&N]下一步>",
        "[&L]稍後",
        "警告",
        "錯誤",
        "準備中",
        "%s 已經推出新版本，\n"
        "%s\n"
        "您要更新到新版本嗎？",
        "沒有發現新的版本，您目前使用的已經是最新版本。",
        "在伺服器上找不到更新的相關資訊。",
        "無法連線到伺服器 %s。\r\r"
        "請檢查您的網路連線，稍後再進行更新。",
        "更新尚未完成，\r"
        "您確定要放棄更新嗎？",
        "找不到檔案 %s 或無法存取，\r\r"
        "您要略過這個檔案並繼續更新嗎？",
        "遠端檔案\"%s\"受密碼保護，\n\n"
        "請輸入您的帳號及密碼（註冊後取得）以繼續更新。",
        "與遠端伺服器的連線中斷，\r\r"
        "請重新連線後再進行更新。",
        "更新資訊沒有本軟體發行者的簽章，\r\r"
        "沒有安裝任何檔案。",
        "下載的檔案 %s 與發行者簽署的檔案不符，已被刪除。\r\r"
        "沒有安裝任何檔案。",
        "提供的版本比您目前使用的版本舊，\r\r"
        "沒有安裝任何檔案。",
        "磁碟空間不足，無法儲存檔案 %s。\r\r"
        "沒有安裝任何檔案。",
        "無法寫入或啟動升級輔助程式。\r\r"
        "沒有安裝任何檔案。",
    },
    // wlChineseSimplified: ids 42050-42085
    Block{
        "软件升级精灵",
        "文档下载中",
        "升级完成！",
        "当前的文档",
        "全部的文档",
        "文档下载源",
        "文档大小:%.1f Kb",
        "传输速率:%.1f Kb/s",
        "估计剩余时间: %d:%.2d:%.2d",
        "当前正在下载:%d of %d",
        "%s 已经升级完成，\r\r"
        "请按[确定]键重新启动程序",
        "请输入密码",
        "帐号",
        "密码",
        "[&Y]是",
        "[&N]否",
        "[&O]确定",
        "[&C]取消",
        "[&N]下一个>",
        "[&L]稍等一下",
        "警告",
        "错误",
        "准备中",
        "%s已经有新版本推出，\n"
        "%s\n"
        "您要升级到新版本吗？",
        "没有发现新的版本，您目前已经是最新版本。",
        "在服务器中无法找到升级的相关信息。",
        "无法与服务器%s连接。\r\r"
        "请检查您的internet设定之后再进行升级操作。",
        "升级操作尚未完成，\r"
        "您确定要放弃升级吗？",
        "文档%s找不到或者发生错误，\r\r"
        "您要忽略这个文档并且继续升级操作吗？",
        "远端的文档\"%s\"被密码保护，\n\n"
        "请输入您的帐号及密码[注册用户]来继续进行升级操作。",
        "与远端服务器的连接中断，\r\r"
        "请重新连接后再进行升级操作。",
        "升级信息没有本软件发行者的签名，\r\r"
        "没有安装任何文件。",
        "下载的文档%s与发行者签名的文档不符，已被删除。\r\r"
        "没有安装任何文件。",
        "提供的版本比您正在使用的版本旧，\r\r"
        "没有安装任何文件。",
        "磁盘空间不足，无法保存文档%s。\r\r"
        "没有安装任何文件。",
        "无法写入或启动升级辅助程序。\r\r"
        "没有安装任何文件。",
    },
    // wlIndonesian: ids 42100-42135
    Block{
        "Wisaya pembaruan aplikasi",
        "Mengunduh file...",
        "Pembaruan selesai!",
        "File saat ini",
        "Semua file",
        "Mengunduh file dari",
        "Ukuran file: %.1f KB",
        "Kecepatan transfer: %.1f KB/s",
        "Perkiraan sisa waktu: %d:%.2d:%.2d",
        "Mengunduh %d dari %d",
        "Pembaruan %s telah berhasil diselesaikan.\r\r"
        "Tekan tombol OK untuk memulai ulang program.",
        "Masukkan kata sandi",
        "Nama Pengguna",
        "Kata Sandi",
        "&Ya",
        "&Tidak",
        "&OK",
        "&Batal",
        "&Lanjut >",
        "&Nanti",
        "Peringatan",
        "Kesalahan",
        "Menyiapkan. . .",
        "Versi baru %s telah dirilis.\n"
        "%s\n"
        "Apakah Anda ingin memperbarui ke versi terbaru?",
        "Versi yang lebih baru tidak ditemukan. Anda sudah\r"
        "menggunakan versi terbaru program ini.",
        "File yang berisi informasi pembaruan tidak ditemukan di situs pengembang.",
        "Host %s tidak dapat dijangkau.\r\r"
        "Periksa koneksi Internet Anda dan\r"
        "coba perbarui perangkat lunak ini lagi nanti.",
        "Pembaruan belum selesai.\r"
        "Apakah Anda ingin membatalkan pembaruan?",
        "File %s tidak ditemukan atau tidak dapat diakses.\r\r"
        "Lewati file ini dan lanjutkan pembaruan?",
        "Akses ke file jarak jauh \"%s\" dilindungi kata sandi.\n\n"
        "Masukkan nama pengguna dan kata sandi Anda (diterima setelah pendaftaran) untuk "
        "melanjutkan pembaruan.",
        "Koneksi dengan server jarak jauh terputus.\r\r"
        "Pulihkan koneksi dan\r"
        "coba perbarui perangkat lunak ini lagi nanti.",
        "Informasi pembaruan tidak ditandatangani oleh penerbit program ini.\r\r"
        "Tidak ada yang diinstal.",
        "File unduhan %s tidak cocok dengan file yang ditandatangani penerbit dan telah "
        "dihapus.\r\r"
        "Tidak ada yang diinstal.",
        "Versi yang ditawarkan lebih lama daripada versi yang sedang Anda gunakan.\r\r"
        "Tidak ada yang diinstal.",
        "Ruang disk tidak cukup untuk menyimpan file %s.\r\r"
        "Tidak ada yang diinstal.",
        "Program bantu pembaruan tidak dapat ditulis atau dijalankan.\r\r"
        "Tidak ada yang diinstal.",
    },
    // wlMalay: ids 42150-42185
    Block{
        "Bestari kemas kini aplikasi",
        "Memuat turun fail...",
        "Kemas kini selesai!",
        "Fail semasa",
        "Semua fail",
        "Memuat turun fail daripada",
        "Saiz fail: %.1f KB",
        "Kadar pemindahan: %.1f KB/s",
        "Anggaran masa berbaki: %d:%.2d:%.2d",
        "Memuat turun %d daripada %d",
        "Kemas kini %s telah berjaya diselesaikan.\r\r"
        "Tekan butang OK untuk memulakan semula program.",
        "Masukkan kata laluan",
        "Nama Pengguna",
        "Kata Laluan",
        "&Ya",
        "&Tidak",
        "&OK",
        "&Batal",
        "&Seterusnya >",
        "&Kemudian",
        "Amaran",
        "Ralat",
        "Sedang bersedia. . .",
        "Versi baharu %s telah dikeluarkan.\n"
        "%s\n"
        "Adakah anda mahu mengemas kini kepada versi terkini?",
        "Versi yang lebih baharu tidak ditemui. Anda sudah\r"
        "menggunakan versi terkini program ini.",
        "Fail yang mengandungi maklumat kemas kini tidak ditemui di laman web pembangun.",
        "Hos %s tidak dapat dicapai.\r\r"
        "Sila semak sambungan Internet anda dan\r"
        "cuba kemas kini perisian ini sekali lagi kemudian.",
        "Kemas kini belum selesai.\r"
        "Adakah anda mahu membatalkan kemas kini?",
        "Fail %s tidak ditemui atau tidak dapat dicapai.\r\r"
        "Langkau fail ini dan teruskan kemas kini?",
        "Akses kepada fail jauh \"%s\" dilindungi kata laluan.\n\n"
        "Sila masukkan nama pengguna dan kata laluan anda (yang diterima selepas pendaftaran) "
        "untuk meneruskan kemas kini.",
        "Sambungan dengan pelayan jauh terputus.\r\r"
        "Sila pulihkan sambungan dan\r"
        "cuba kemas kini perisian ini sekali lagi kemudian.",
        "Maklumat kemas kini tidak ditandatangani oleh penerbit program ini.\r\r"
        "Tiada apa-apa yang dipasang.",
        "Fail yang dimuat turun %s tidak sepadan dengan fail yang ditandatangani oleh penerbit dan "
        "telah dipadamkan.\r\r"
        "Tiada apa-apa yang dipasang.",
        "Versi yang ditawarkan lebih lama daripada versi yang sedang anda gunakan.\r\r"
        "Tiada apa-apa yang dipasang.",
        "Ruang cakera tidak mencukupi untuk menyimpan fail %s.\r\r"
        "Tiada apa-apa yang dipasang.",
        "Program pembantu kemas kini tidak dapat ditulis atau dimulakan.\r\r"
        "Tiada apa-apa yang dipasang.",
    },
    // wlIcelandic: ids 42200-42235
    Block{
        "Uppfærsluhjálp forrits",
        "Sæki skrár...",
        "Uppfærslu lokið!",
        "Núverandi skrá",
        "Allar skrár",
        "Sæki skrá frá",
        "Skráarstærð: %.1f KB",
        "Flutningshraði: %.1f KB/s",
        "Áætlaður tími eftir: %d:%.2d:%.2d",
        "Sæki skrá %d af %d",
        "Uppfærslu á %s er lokið.\r\r"
        "Smelltu á hnappinn Í lagi til að endurræsa forritið.",
        "Sláðu inn aðgangsorð",
        "Notandanafn",
        "Aðgangsorð",
        "&Já",
        "&Nei",
        "Í &lagi",
        "&Hætta við",
        "&Næsta >",
        "&Síðar",
        "Viðvörun",
        "Villa",
        "Undirbý. . .",
        "Ný útgáfa af %s er komin út.\n"
        "%s\n"
        "Viltu uppfæra í nýjustu útgáfuna?",
        "Engin nýrri útgáfa fannst. Þú ert nú þegar\r"
        "að nota nýjustu útgáfu þessa forrits.",
        "Skráin með uppfærsluupplýsingunum fannst ekki á vefsvæði framleiðandans.",
        "Ekki næst samband við %s.\r\r"
        "Athugaðu nettenginguna og\r"
        "reyndu að uppfæra forritið aftur síðar.",
        "Uppfærslunni er ekki lokið.\r"
        "Viltu hætta við uppfærsluna?",
        "Skráin %s fannst ekki eða er ekki aðgengileg.\r\r"
        "Sleppa þessari skrá og halda uppfærslunni áfram?",
        "Aðgangur að fjarskránni \"%s\" er varinn með aðgangsorði.\n\n"
        "Sláðu inn notandanafn og aðgangsorð (sem þú fékkst við skráningu) til að halda "
        "uppfærslunni áfram.",
        "Tengingin við fjarþjóninn rofnaði.\r\r"
        "Komdu tengingunni á aftur og\r"
        "reyndu að uppfæra forritið aftur síðar.",
        "Uppfærsluupplýsingarnar eru ekki undirritaðar af útgefanda þessa forrits.\r\r"
        "Ekkert var sett upp.",
        "Sótta skráin %s passar ekki við skrána sem útgefandinn undirritaði og henni var eytt.\r\r"
        "Ekkert var sett upp.",
        "Útgáfan sem er í boði er eldri en sú sem þú notar.\r\r"
        "Ekkert var sett upp.",
        "Ekki er nóg pláss á diskinum til að vista skrána %s.\r\r"
        "Ekkert var sett upp.",
        "Ekki tókst að skrifa eða ræsa hjálparforrit uppfærslunnar.\r\r"
        "Ekkert var sett upp.",
    },
}};

// A block with a text missing: the comparison below shows language value × 100 + message number.
static_assert(FirstMissingText(kEstonianToIcelandic, 13) == 0, "a language block lacks a text");

}  // namespace telvix::lang_texts
