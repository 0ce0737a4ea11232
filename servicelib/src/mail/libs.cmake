# Mail: MIME with GMime, sealed passwords (velorand/secret.h) with libsodium (SMTP and POP3: mail/canal.h).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVOSV_GMIME REQUIRED IMPORTED_TARGET gmime-3.0)
pkg_check_modules(ORVOSV_SODIUM REQUIRED IMPORTED_TARGET libsodium)
list(APPEND ORVOSV32_LIBS PkgConfig::ORVOSV_GMIME PkgConfig::ORVOSV_SODIUM velorand_secret)
# The SMTP and POP3 client of the three transports: TLS with OpenSSL.
find_package(OpenSSL REQUIRED)
list(APPEND ORVOSV32_LIBS OpenSSL::SSL OpenSSL::Crypto)
