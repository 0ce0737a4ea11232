/*
 * Turns an engine's error code and text into one French sentence for the user, naming the base or
 * server concerned. SQLite failures are looked up by number in one table; any other engine goes
 * through the SQLSTATE table, then through patterns searched in the engine's own text. Each path
 * ends on a default sentence, so the caller gets a message whatever the code. The tables are
 * constant and the functions keep no state, so calls need no order. The sentence leaves out the
 * engine's wording, which LigneJournalEchec joins back on for the log.
 */
#include "data/erreurs_moteur.h"

namespace velorand::data {

namespace {

// A code (or a text pattern) and its message, "%1" naming the base or the server.
struct Message {
  // Compared as text and in full, not as a prefix. In kSqlstate a key of five characters is one
  // state and a key of two is a class. The two lengths cannot be taken for each other, so a class
  // row does not hide an exact one, wherever it sits in the table.
  const char* cle;
  // UTF-8 bytes, to be read back with fromUtf8 because of the accents. A new message must hold the
  // %1 mark: without it arg() has nowhere to put the name and Qt prints a warning.
  const char* texte;
};

// SQLite: an extended code first, then its primary code (its low byte).
constexpr Message kSQLite[] = {
    {"1555", "La base %1 refuse une donnée en double : cet élément est déjà enregistré. Vérifiez la saisie."},
    {"2067", "La base %1 refuse une donnée en double : cet élément est déjà enregistré. Vérifiez la saisie."},
    {"1299", "La base %1 refuse une donnée incomplète (une valeur obligatoire manque) : complétez la saisie."},
    {"787", "La base %1 refuse une donnée qui dépend d'un élément absent ou encore utilisé : vérifiez la saisie."},
    {"275", "La base %1 refuse une valeur hors des limites admises : corrigez la saisie."},
    {"1811", "La base %1 refuse l'opération : vérifiez la saisie."},
    {"1032", "Le fichier de la base %1 a été déplacé ou remplacé pendant son utilisation : l'opération est annulée. "
             "Quittez Velorand, puis relancez-le."},
    {"13", "Le disque de la base %1 est plein : l'opération est annulée et rien n'en est enregistré. Libérez de la "
           "place sur ce disque, puis recommencez."},
    {"10", "Erreur de lecture ou d'écriture du disque sur la base %1 : l'opération est annulée et rien n'en est "
           "enregistré. Vérifiez ce disque (ou le partage réseau qui porte la base), puis recommencez ; si l'erreur "
           "revient, faites vérifier le disque."},
    {"7", "La mémoire de l'ordinateur ne suffit plus pour la base %1 : l'opération est annulée. Fermez d'autres "
          "programmes, puis recommencez."},
    {"11", "La base %1 est endommagée : l'opération est annulée. Restaurez-la depuis une sauvegarde."},
    {"26", "Le fichier %1 n'est pas une base de données Velorand ou est endommagé : restaurez-le depuis une "
           "sauvegarde."},
    {"8", "La base %1 est en lecture seule (droits d'accès du fichier ou du dossier) : l'opération est annulée. "
          "Donnez à ce poste le droit d'écrire dans ce fichier et dans son dossier, puis recommencez."},
    {"14", "La base %1 ne peut pas être ouverte : vérifiez que son dossier existe et que ce poste a le droit d'y lire "
           "et d'y écrire."},
    {"3", "Accès refusé à la base %1 : donnez à ce poste le droit de lire et d'écrire ce fichier."},
    {"23", "Accès refusé à la base %1 : donnez à ce poste le droit de lire et d'écrire ce fichier."},
    {"5", "La base %1 est occupée par un autre poste : réessayez dans un instant."},
    {"6", "La base %1 est occupée par un autre poste : réessayez dans un instant."},
    {"15", "La base %1 est occupée par un autre poste : réessayez dans un instant."},
    {"19", "La base %1 refuse une donnée en double ou incomplète : vérifiez la saisie."},
    {"20", "La base %1 refuse une valeur qui n'est pas du type attendu : corrigez la saisie."},
    {"18", "Une donnée est trop grande pour la base %1 : raccourcissez-la."},
    {"22", "Le disque de la base %1 ne prend pas de fichier aussi grand : placez la base sur un autre disque."},
    {"17", "La structure de la base %1 a changé pendant l'opération : recommencez-la."},
    {"4", "L'opération sur la base %1 a été interrompue : recommencez-la."},
    {"9", "L'opération sur la base %1 a été interrompue : recommencez-la."},
    {"1", "La base %1 a refusé l'opération : elle n'a pas la forme que ce programme attend (une table ou une colonne "
          "manque, ou la base est d'une autre version). Le détail est dans le journal des événements ; signalez-le à "
          "l'assistance."},
};

// PostgreSQL's SQLSTATE: the exact codes, then the classes ("22" for 22xxx).
constexpr Message kSqlstate[] = {
    {"53100", "Le disque du serveur de bases %1 est plein : l'opération est annulée et rien n'en est enregistré. "
              "Demandez à l'administrateur du serveur de libérer de la place, puis recommencez."},
    {"58030", "Le serveur de bases %1 n'a pas pu lire ou écrire son disque (erreur d'entrée-sortie) : l'opération est "
              "annulée et rien n'en est enregistré. Prévenez l'administrateur du serveur, puis recommencez."},
    {"53200", "La mémoire du serveur de bases %1 ne suffit plus : l'opération est annulée. Recommencez dans un "
              "instant ; si cela revient, prévenez l'administrateur du serveur."},
    {"53300", "Le serveur de bases %1 n'accepte plus de connexion (trop de postes connectés) : réessayez dans un "
              "instant, ou demandez à l'administrateur du serveur d'en admettre davantage."},
    {"57P03", "Le serveur de bases %1 démarre (ou s'arrête) et n'accepte pas encore de connexion : réessayez dans un "
              "instant ; si cela dure, prévenez l'administrateur du serveur."},
    {"57P01", "Le serveur de bases %1 a été arrêté ou redémarré pendant l'opération : elle est annulée. Recommencez-la "
              "dès qu'il répond."},
    {"57P02", "Le serveur de bases %1 a été arrêté ou redémarré pendant l'opération : elle est annulée. Recommencez-la "
              "dès qu'il répond."},
    {"57014", "Le serveur de bases %1 a interrompu l'opération (délai dépassé ou annulation) : recommencez-la."},
    {"55P03", "Des données sont verrouillées par un autre poste sur le serveur de bases %1 : réessayez dans un "
              "instant."},
    {"0A000", "Les bases du serveur %1 ont été mises à jour pendant l'opération (une instruction préparée avant ne leur "
              "correspond plus) : l'opération est annulée. Recommencez-la."},
    {"25006", "Le serveur de bases %1 est en lecture seule (un serveur de secours) : l'opération est annulée. Faites "
              "pointer ce poste sur le serveur principal du cabinet (clé serveur de la section [postgresql])."},
    {"25P02", "L'opération en cours a été annulée par le serveur de bases %1 après une erreur : recommencez-la."},
    {"42501", "Le compte de ce poste sur le serveur de bases %1 n'a pas les droits nécessaires : demandez à "
              "l'administrateur du serveur de les lui donner."},
    {"28P01", "Le serveur de bases %1 refuse le mot de passe du compte de ce poste : corrigez-le dans le fichier de "
              "mots de passe de ce poste (~/.pgpass, ou celui que nomme PGPASSFILE)."},
    {"3D000", "La base nommée dans les paramètres n'existe pas sur le serveur %1 : corrigez la clé base de la section "
              "[postgresql]."},
    {"23505", "Le serveur de bases %1 refuse une donnée en double : cet élément est déjà enregistré. Vérifiez la "
              "saisie."},
    {"23502", "Le serveur de bases %1 refuse une donnée incomplète (une valeur obligatoire manque) : complétez la "
              "saisie."},
    {"23503", "Le serveur de bases %1 refuse une donnée qui dépend d'un élément absent ou encore utilisé : vérifiez la "
              "saisie."},
    {"23514", "Le serveur de bases %1 refuse une valeur hors des limites admises : corrigez la saisie."},
    {"22001", "Une valeur est trop longue pour le serveur de bases %1 : raccourcissez-la."},
    {"22003", "Un nombre est hors des limites admises par le serveur de bases %1 : corrigez la saisie."},
    {"22007", "Une date ou une heure est incorrecte pour le serveur de bases %1 : corrigez la saisie."},
    {"22008", "Une date ou une heure est incorrecte pour le serveur de bases %1 : corrigez la saisie."},
    {"P0001", "Le serveur de bases %1 refuse l'opération : vérifiez la saisie."},
    {"08", "La connexion au serveur de bases %1 a été perdue : l'opération est annulée. Recommencez-la dès qu'il "
           "répond ; si cela revient, vérifiez le réseau."},
    {"22", "Le serveur de bases %1 refuse une valeur incorrecte : corrigez la saisie."},
    {"23", "Le serveur de bases %1 refuse une donnée en double ou incomplète : vérifiez la saisie."},
    {"28", "Le serveur de bases %1 refuse le compte de ce poste : demandez à l'administrateur du serveur de "
           "l'autoriser."},
    {"40", "Un autre poste modifiait les mêmes données au même instant sur le serveur de bases %1 : l'opération a été "
           "annulée. Recommencez-la."},
    {"42", "Le serveur de bases %1 a refusé l'opération : ses bases n'ont pas la forme que ce programme attend (une "
           "table ou une colonne manque, ou les bases sont d'une autre version). Le détail est dans le journal des "
           "événements ; signalez-le à l'assistance."},
    {"53", "Le serveur de bases %1 manque de ressources (disque, mémoire ou connexions) : l'opération est annulée. "
           "Prévenez l'administrateur du serveur."},
    {"54", "L'opération dépasse une limite du serveur de bases %1 : le détail est dans le journal des événements ; "
           "signalez-le à l'assistance."},
    {"55", "Des données sont utilisées par un autre poste sur le serveur de bases %1 : réessayez dans un instant."},
    {"57", "Le serveur de bases %1 a interrompu l'opération (arrêt ou intervention de son administrateur) : réessayez "
           "dans un instant."},
    {"58", "Le serveur de bases %1 a rencontré une erreur de son système : l'opération est annulée. Prévenez "
           "l'administrateur du serveur."},
    {"XX", "Le serveur de bases %1 a rencontré une erreur interne (des données sont peut-être endommagées) : "
           "l'opération est annulée. Prévenez l'administrateur du serveur."},
};

// libpq's own failures, which carry no SQLSTATE (a connection that could not
// be made or was lost): patterns of its text, first match wins. The server's
// messages during the connection arrive in its language: these are English.
struct Motif {
  // The row for lost connections fills all ten places, so one more pattern there needs a larger
  // array. In the shorter rows, aggregate initialisation sets the places left over to null.
  const char* textes[10];  // any of them (the rest null)
  // Same form as Message::texte, %1 included: TexteEchecMoteur picks from either kind of table and
  // finishes both in the same way.
  const char* texte;
};
// Rows go from the precise to the general, and moving one can change the message. The pattern for
// an unknown role, "FATAL:  role" and a quote, would also fit a role that exists but may not log
// in, so the row "is not permitted to log in" stands before it. "could not connect" comes last for
// the same reason: a text that also holds "Connection refused" gets the advice about address and
// port instead. The two spaces after "FATAL:" are part of the pattern.
const Motif kConnexion[] = {
    {{"does not match host name"},
     "Le certificat présenté par le serveur de bases %1 est établi pour un autre nom de serveur : ce n'est peut-être "
     "pas le serveur du cabinet, la connexion est refusée. Nommez le serveur (clé serveur de la section [postgresql]) "
     "comme son certificat le nomme, ou prévenez l'administrateur du serveur."},
    {{"certificate has expired"},
     "Le certificat du serveur de bases %1 a expiré : la connexion est refusée. Demandez à l'administrateur du serveur "
     "de le renouveler."},
    {{"certificate verify failed", "self-signed certificate", "self signed certificate", "unable to get local issuer",
      "certificate signature failure"},
     "Le certificat présenté par le serveur de bases %1 n'est pas signé par l'autorité du cabinet : ce n'est "
     "peut-être pas le serveur du cabinet, la connexion est refusée. Vérifiez l'adresse du serveur (clé serveur) et "
     "le certificat d'autorité du cabinet (clé certificatautorite de la section [postgresql]) ; sinon prévenez "
     "l'administrateur du serveur."},
    {{"server does not support SSL"},
     "Le serveur de bases %1 ne chiffre pas ses connexions (TLS) alors que ce poste l'exige (clé tls de la section "
     "[postgresql]) : demandez à l'administrateur du serveur d'activer TLS."},
    {{"root certificate file"},
     "Le certificat d'autorité du cabinet ne peut pas être lu pour le serveur de bases %1 : corrigez la clé "
     "certificatautorite de la section [postgresql]."},
    {{"no pg_hba.conf entry", "pg_hba.conf rejects connection"},
     "Le serveur de bases %1 n'a pas d'autorisation d'accès pour ce poste (aucune ligne de son fichier pg_hba.conf ne "
     "l'admet) : demandez à l'administrateur du serveur d'y ajouter ce poste (son adresse, avec le compte et la base "
     "des paramètres), puis réessayez."},
    {{"is not permitted to log in"},
     "Le compte de ce poste n'est pas autorisé à se connecter au serveur de bases %1 : demandez à l'administrateur du "
     "serveur de l'autoriser."},
    {{"password authentication failed"},
     "Le serveur de bases %1 refuse le mot de passe du compte de ce poste : corrigez-le dans le fichier de mots de "
     "passe de ce poste (~/.pgpass, ou celui que nomme PGPASSFILE)."},
    {{"no password supplied"},
     "Le serveur de bases %1 demande un mot de passe que le fichier de mots de passe de ce poste ne donne pas : "
     "ajoutez-le (~/.pgpass, ou celui que nomme PGPASSFILE)."},
    {{"FATAL:  role \""},
     "Le compte nommé dans les paramètres n'existe pas sur le serveur de bases %1 : corrigez la clé utilisateur de la "
     "section [postgresql]."},
    {{"FATAL:  database \""},
     "La base nommée dans les paramètres n'existe pas sur le serveur %1 : corrigez la clé base de la section "
     "[postgresql]."},
    {{"the database system is starting up", "not yet accepting connections", "not accepting connections",
      "the database system is in recovery mode"},
     "Le serveur de bases %1 démarre et n'accepte pas encore de connexion : réessayez dans un instant ; si cela dure, "
     "prévenez l'administrateur du serveur."},
    {{"the database system is shutting down"},
     "Le serveur de bases %1 est en train de s'arrêter : attendez qu'il redémarre, puis réessayez."},
    {{"too many clients", "remaining connection slots are reserved"},
     "Le serveur de bases %1 n'accepte plus de connexion (trop de postes connectés) : réessayez dans un instant, ou "
     "demandez à l'administrateur du serveur d'en admettre davantage."},
    {{"timeout expired"},
     "Le serveur de bases %1 ne répond pas (délai dépassé) : vérifiez qu'il est allumé et que le réseau le joint, "
     "puis réessayez."},
    {{"Connection refused"},
     "Le serveur de bases %1 ne répond pas : il est arrêté, ou l'adresse ou le port des paramètres ne sont pas les "
     "siens. Vérifiez qu'il est démarré (et les clés serveur et port de la section [postgresql]), puis réessayez."},
    {{"could not translate host name", "Name or service not known", "Temporary failure in name resolution"},
     "Le nom du serveur de bases %1 est inconnu du réseau : corrigez la clé serveur de la section [postgresql], ou "
     "vérifiez le réseau de ce poste."},
    {{"No route to host", "Network is unreachable", "Host is unreachable"},
     "Le serveur de bases %1 est injoignable par le réseau : vérifiez le réseau de ce poste et celui du serveur, puis "
     "réessayez."},
    {{"server closed the connection", "terminating connection", "no connection to the server",
      "could not receive data", "could not send data", "SSL SYSCALL", "Connection reset", "connection not open",
      "Broken pipe", "SSL connection has been closed"},
     "La connexion au serveur de bases %1 a été perdue : l'opération est annulée. Recommencez-la dès qu'il répond ; si "
     "cela revient, vérifiez le réseau."},
    {{"could not connect", "Unable to connect"},
     "Le serveur de bases %1 est injoignable : vérifiez qu'il est démarré et que le réseau le joint, puis "
     "réessayez."},
};

// Used when the code is not a number, or when neither the number nor its low byte has a row.
const char* const kParDefautSQLite =
    "La base %1 a refusé l'opération : le détail est dans le journal des événements. Recommencez ; si l'erreur "
    "revient, signalez-la à l'assistance.";
// Used when the state, its class and the patterns all fail. State 25001 can end here: 25006 and
// 25P02 have rows of their own, but class 25 has none, so only a pattern in the text could still
// give it a message.
const char* const kParDefautServeur =
    "Le serveur de bases %1 a refusé l'opération : le détail est dans le journal des événements. Recommencez ; si "
    "l'erreur revient, signalez-la à l'assistance.";

// Returns the message of the row whose key equals `cle`, case included, or null when there is
// none, which lets the caller try a wider key next. N is deduced from the array, so a row can be
// added without changing a count. The pointer leads to a string literal and stays valid after the
// call.
template <std::size_t N>
const char* chercher(const Message (&table)[N], const QString& cle) {
  for (const Message& m : table)
    if (cle == QLatin1String(m.cle)) return m.texte;
  return nullptr;
}

}  // namespace

// Tries the sources from the most exact to the least and keeps the first message found.
// `texteMoteur` counts only on the server side; a SQLite failure is judged by its code alone.
// `lieu` must suit the engine, since the sentences are built around "La base %1" for SQLite and,
// for nearly all the others, around "Le serveur de bases %1": a base's name for the first, a
// server's name for the second.
QString TexteEchecMoteur(Moteur moteur, const QString& code, const QString& texteMoteur, const QString& lieu) {
  const char* texte = nullptr;
  if (moteur == Moteur::SQLite) {
    bool nombre = false;
    // An empty code, or one with letters in it, leaves `nombre` false and goes straight to the
    // default sentence.
    const int valeur = code.trimmed().toInt(&nombre);
    if (nombre) {
      // Writing the number out again gives it the form of the keys: "0019" is looked up as "19".
      // The whole value goes first because an extended code can say more than its primary one:
      // 1032 tells of a file moved or replaced, while its low byte, 8, would only say that the
      // base is read-only.
      texte = chercher(kSQLite, QString::number(valeur));
      // An extended code without a row still gets the message of its family: 266 is 1 x 256 + 10,
      // so it falls back on the row "10", the disk error. 2067, which is 8 x 256 + 19, does not
      // come this far, having its own row. For a primary code the mask changes nothing, and this
      // search fails like the first. A code of -1 gives 255, which has no row either.
      if (!texte) texte = chercher(kSQLite, QString::number(valeur & 0xff));
    }
    if (!texte) texte = kParDefautSQLite;
  } else {
    const QString etat = code.trimmed();
    // A SQLSTATE has exactly five characters. Without this test a code of another form could pass
    // for a class by its first two characters: "230" would be read as class 23.
    if (etat.size() == 5) {
      texte = chercher(kSqlstate, etat);
      // The first two characters of a state are its class: 23P01 has no row and takes the one for
      // "23". The exact state has to be tried before it, because the two can call for different
      // actions: 42501 is a matter of rights to be granted, while class 42 tells of a missing
      // table or column.
      if (!texte) texte = chercher(kSqlstate, etat.left(2));
    }
    // Reached with a five-character state that found no row as well as with no state at all. The
    // test of `texte` does two things: it keeps a message already found from the code, and it ends
    // this loop after a match, since the break further down only leaves the loop over one row's
    // patterns.
    for (const Motif& m : kConnexion) {
      if (texte) break;
      // The null places of a row must be skipped: as a QLatin1String, a null pointer is an empty
      // text, which contains() finds in any message, so the first row would win each time. The
      // comparison respects case, so a pattern has to be spelled as libpq or the server writes it.
      for (const char* motif : m.textes)
        if (motif && texteMoteur.contains(QLatin1String(motif))) {
          texte = m.texte;
          break;
        }
    }
    if (!texte) texte = kParDefautServeur;
  }
  // `texte` cannot be null here, as both branches end on a default. With a single arg() call, a
  // "%1" that happened to be in `lieu` would stay as it is and not be replaced in turn.
  return QString::fromUtf8(texte).arg(lieu);
}

QString LigneJournalEchec(const QString& texte, const QString& texteMoteur) {
  // simplified() turns line breaks and runs of spaces into single spaces, so an engine text of
  // several lines, as PostgreSQL sends with its DETAIL or HINT, takes one line between the
  // brackets. `texte` itself is copied unchanged. An empty engine text still leaves the brackets,
  // as " []".
  return texte + QStringLiteral(" [") + texteMoteur.simplified() + u']';
}

}  // namespace velorand::data
