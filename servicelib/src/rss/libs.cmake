# The health-network mail layer parses received mail with GMime.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVOSV_RSS_GMIME REQUIRED IMPORTED_TARGET gmime-3.0)
list(APPEND ORVOSV32_LIBS PkgConfig::ORVOSV_RSS_GMIME)
