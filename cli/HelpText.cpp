/*
 * Holds the program's two fixed texts, the help page and the version notice, as string literals.
 * Both functions return a pointer to static storage, so a caller neither frees the text nor copies
 * it to keep it. The help page is plain text tied to no option table here: a change to a command,
 * an option, a limit or an exit status has to be carried into it by hand.
 */
#include "CommandLine.h"

#ifndef TEMPOLIX_VERSION
// Used when the build defines no version. Whatever the build passes must be a quoted string, since
// versionText() joins it to the literals around it; a bare number would not compile.
#define TEMPOLIX_VERSION "0"
#endif

// The page is one raw string literal: line breaks, quotes and accents reach the reader as they are
// typed, and a comment put inside would be printed. The literal ends at the first closing
// parenthesis directly followed by a double quote, so the text must not hold that pair; the quoted
// time in it has them the other way round.
const char *helpText()
{
    // The text starts right after the parenthesis so that no blank line comes first. Its limits
    // are 2147483647 ms on either side of zero, the largest signed 32-bit value: 596 h 31 min
    // 23.647 s. The examples agree with each other: 08:15:30.250 to 09:02:11.500 is 46:41.25, and
    // that net time taken from the arrival gives the departure back.
    return R"(Usage : tempolix                        ouvre la fenêtre
        tempolix COMMANDE VALEUR VALEUR   un calcul
        tempolix COMMANDE --csv FICHIER   une liste entière (CSV)
        tempolix COMMANDE --sheet FICHIER [-o SORTIE]    un classeur

Calcule à la milliseconde le temps net, l'arrivée ou le départ, comme la
fenêtre, sans l'ouvrir.

Commandes :
  net DEPART ARRIVEE      le temps net (aussi : tempolix net --csv)
  arrivee DEPART NET      l'arrivée (aussi : arrivée, arrival)
  depart ARRIVEE NET      le départ (aussi : départ, departure)

Valeurs :
  départ, arrivée         heures (1 à 3 chiffres), minutes, secondes et 0 à 3
                          décimales : 8:15:30, 08:15:30,25, 08:15:30.250 ; ou
                          les neuf chiffres tapés dans la fenêtre (081530250)
  temps net               5.25, 1:05.25, 1:02:03.45, .50, 100:00.00, toujours
                          avec ses décimales (00:47:12 n'en est pas un)
  Les décimales suivent un point ou une virgule ; dans une liste séparée par
  des virgules, une virgule seulement si les temps de la liste la prennent
  (entre guillemets : "08:15:30,25"), un point sinon.
  Limites des valeurs et du résultat : de -596:31:23.647 à 596:31:23.647.
  Un temps négatif s'écrit après -- : tempolix arrivee -- 08:00:00.000 -5.25

Options :
  --ms                    le temps net à la milliseconde, non au centième
  --csv FICHIER           lit une liste CSV (- : l'entrée standard) et l'écrit
                          sur la sortie standard avec la colonne calculée
  --depart COLONNE        la colonne du départ : nom ou numéro (à partir de 1)
  --arrivee COLONNE       la colonne de l'arrivée
  --net COLONNE           la colonne du temps net
  --no-header             la liste n'a pas de ligne d'en-tête
  --delimiter C           le séparateur : ',', ';' ou tab (deviné sinon)
  --strict                s'arrête à la première ligne qui ne se lit pas
  --sheet FICHIER         lit la première feuille d'un classeur .xlsx ou .ods
                          (ou une liste .csv) et écrit un fichier
  -o SORTIE               le fichier écrit : .xlsx, .ods ou .csv selon son
                          nom ; sans -o, le nom lu suivi de -net, -arrivee
                          ou -depart (course.xlsx : course-net.xlsx)
  --force                 remplace la SORTIE si elle existe déjà
  -h, --help              cette aide
  --version               la version

Exemples :
  tempolix net 08:15:30.250 09:02:11.500          affiche 46:41.25
  tempolix arrivee 081530250 1:05.25              affiche 08:16:35.500
  tempolix depart 09:02:11.500 46:41.25           affiche 08:15:30.250
  tempolix net --csv course.csv > resultats.csv
  tempolix net --sheet course.xlsx -o resultats.ods

Les colonnes se trouvent par leur nom d'en-tête : depart, départ, departure,
start ; arrivee, arrivée, arrival, finish ; net, temps net, time. La colonne
calculée est celle de ce nom dans l'en-tête, ou s'ajoute après sa dernière
(avec --no-header, après la dernière cellule de chaque ligne). Une ligne
plus longue que l'en-tête reçoit le résultat dans sa cellule à cette place
si elle est vide ; si elle tient une valeur, la ligne reste telle quelle,
avec un message. Une ligne qui ne se lit pas reçoit une cellule vide et un
message sur la sortie d'erreur.

Dans un classeur, une cellule au format d'heure est lue à la milliseconde
près, quel que soit son affichage ; un texte comme dans une liste CSV ; un
nombre sans format d'heure est une erreur pour sa ligne, qui nomme la
cellule (course.xlsx:C12:). Les temps calculés sont des heures au format
[HH]:MM:SS.000 (temps net : [HH]:MM:SS.00) ; un temps négatif est écrit en
texte (-00:00:01.50), qu'un tableur montre tel quel. Les autres cellules
gardent leur valeur et leur type ; une formule est écrite avec sa dernière
valeur calculée. Ne sont pas copiés : la mise en forme (polices, couleurs,
bordures, largeurs), les autres feuilles, les graphiques et les images.
Le classeur lu n'est jamais modifié.

Code de sortie : 0 tout est calculé (ou la sortie fermée par qui la lit,
comme | head) ; 1 une valeur ou une ligne ne se lit
pas ou sort des limites, un fichier donné à --sheet ne se lit pas comme un
classeur, ou la sortie ne s'écrit pas ; 2 erreur d'utilisation (commande,
option ou colonne inconnue, fichier absent, illisible ou dossier).
)";
}

const char *versionText()
{
    // Adjacent literals are joined at compile time, giving "tempolix 0" as the first line with the
    // fallback version. The space before the macro name is needed: without it the name would be
    // read as a suffix of the literal.
    return "tempolix " TEMPOLIX_VERSION "\n"
           "Licence GPL-3.0-or-later : GNU GPL version 3 ou ultérieure <https://www.gnu.org/licenses/gpl-3.0.html>\n";
}
