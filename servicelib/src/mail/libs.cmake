# Mail: MIME with GMime, SMTP and POP3 with libcurl, sealed passwords with libsodium.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVOSV_GMIME REQUIRED IMPORTED_TARGET gmime-3.0)
pkg_check_modules(ORVOSV_SODIUM REQUIRED IMPORTED_TARGET libsodium)
find_package(CURL REQUIRED)
list(APPEND ORVOSV32_LIBS PkgConfig::ORVOSV_GMIME PkgConfig::ORVOSV_SODIUM CURL::libcurl)
