/*
 * Turns Qt's socket and TLS error codes into short French phrases that can be placed inside a
 * longer message. Both functions depend on their arguments alone and always return some text, so
 * callers need no check for an empty result. The TLS function falls back on the socket one when it
 * has no certificate error to explain.
 */
#pragma once
// A connection's failure in French, for the messages and reports the user
// reads (Qt's errorString() is the system's English text). Header only: the
// code that includes it links Qt Network; common itself does not.

#include <QAbstractSocket>
#include <QList>
#include <QSslError>
#include <QString>

namespace velorand {

// The switch has no default, so a compiler that checks enumerations can point out a value added by
// Qt. The unknown error, and a number outside the enumeration, leave the switch and reach the
// final return.
inline QString TexteErreurSocket(QAbstractSocket::SocketError erreur) {
  switch (erreur) {
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("connexion refusée");
    case QAbstractSocket::RemoteHostClosedError: return QStringLiteral("le serveur a fermé la connexion");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("serveur introuvable (nom inconnu)");
    case QAbstractSocket::SocketAccessError: return QStringLiteral("accès au réseau refusé");
    case QAbstractSocket::SocketResourceError: return QStringLiteral("ressources du système insuffisantes");
    case QAbstractSocket::SocketTimeoutError: return QStringLiteral("délai d'attente dépassé");
    case QAbstractSocket::DatagramTooLargeError: return QStringLiteral("message trop long");
    case QAbstractSocket::NetworkError: return QStringLiteral("erreur du réseau (câble, Wi-Fi ou accès coupé ?)");
    case QAbstractSocket::AddressInUseError: return QStringLiteral("adresse déjà utilisée");
    case QAbstractSocket::SocketAddressNotAvailableError: return QStringLiteral("adresse non disponible");
    case QAbstractSocket::UnsupportedSocketOperationError: return QStringLiteral("opération non prise en charge");
    case QAbstractSocket::UnfinishedSocketOperationError: return QStringLiteral("opération en cours");
    // Kept apart from the other proxy errors because the user can act on it by giving a name and
    // password.
    case QAbstractSocket::ProxyAuthenticationRequiredError:
      return QStringLiteral("le serveur mandataire (proxy) demande une authentification");
    // These five share one text, which therefore says "unreachable or refused" without choosing.
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
      return QStringLiteral("le serveur mandataire (proxy) est injoignable ou a refusé la connexion");
    case QAbstractSocket::SslHandshakeFailedError: return QStringLiteral("la connexion chiffrée (TLS) a échoué");
    case QAbstractSocket::SslInternalError: return QStringLiteral("erreur interne du chiffrement (TLS)");
    case QAbstractSocket::SslInvalidUserDataError: return QStringLiteral("données de chiffrement (TLS) invalides");
    case QAbstractSocket::OperationError: return QStringLiteral("opération impossible dans l'état de la connexion");
    case QAbstractSocket::TemporaryError: return QStringLiteral("erreur passagère, réessayez");
    case QAbstractSocket::UnknownSocketError: break;
  }
  return QStringLiteral("erreur de connexion inconnue");
}

// Why the server's certificate was refused, from the first of its errors.
inline QString TexteErreurTls(const QList<QSslError>& erreurs) {
  // A handshake can fail without any certificate error being listed. This check must come first,
  // since first() requires a list that is not empty.
  if (erreurs.isEmpty()) return TexteErreurSocket(QAbstractSocket::SslHandshakeFailedError);
  // Later errors are ignored: a list with an expired certificate followed by a wrong host name
  // reports the expiry alone.
  switch (erreurs.first().error()) {
    // Covers both a lone self-signed certificate and a chain that ends in a self-signed root that
    // is not trusted.
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
      return QStringLiteral("le certificat du serveur est signé par lui-même (non reconnu)");
    case QSslError::CertificateExpired: return QStringLiteral("le certificat du serveur a expiré");
    case QSslError::CertificateNotYetValid: return QStringLiteral("le certificat du serveur n'est pas encore valable");
    case QSslError::HostNameMismatch:
      return QStringLiteral("le certificat du serveur est établi pour un autre nom de serveur");
    case QSslError::CertificateRevoked: return QStringLiteral("le certificat du serveur a été révoqué");
    // Four ways of failing to link the certificate to a known authority; the difference would not
    // help the user.
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::CertificateUntrusted:
    case QSslError::UnableToVerifyFirstCertificate:
      return QStringLiteral("le certificat du serveur n'est pas émis par une autorité reconnue");
    case QSslError::NoPeerCertificate: return QStringLiteral("le serveur ne présente aucun certificat");
    // QSslError has many more values than those named here, so the rest share a general refusal.
    default: return QStringLiteral("le certificat du serveur est refusé");
  }
}

}  // namespace velorand
