# Mail: MIME with GMime, sealed passwords with libsodium (SMTP and POP3: internet/canal.h).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVOSV_GMIME REQUIRED IMPORTED_TARGET gmime-3.0)
pkg_check_modules(ORVOSV_SODIUM REQUIRED IMPORTED_TARGET libsodium)
list(APPEND ORVOSV32_LIBS PkgConfig::ORVOSV_GMIME PkgConfig::ORVOSV_SODIUM)
